// Trigger enter, stay and exit: when they come, to whom, and how contacts end.
#include <cmath>
#include <functional>

#include "PhysicsFixture.h"

namespace physics_test {
namespace {

// One trigger message as its receiver saw it: self is the object that was told, other the object
// of the collider it met, and step the fixed step of delivery. A single contact therefore gives
// separate events for each side.
struct Event {
  std::string kind, self, other;
  int step;
  // Compares all four fields, so a test can check a whole message against an expected Event, step
  // included.
  bool operator==(const Event&) const = default;
};
// GoogleTest finds this through Event's namespace and prints failures as, for example, "walker
// enter zone @16".
std::ostream& operator<<(std::ostream& os, const Event& e) {
  return os << e.self << " " << e.kind << " " << e.other << " @" << e.step;
}

// Points at the running test's events, and is null outside a test. The fixture's events are
// destroyed before the base class's host, so a message sent while the host goes down must find
// null here and not a dead vector.
std::vector<Event>* g_events = nullptr;
// Rounds instead of truncating, because the quotient of two floating-point times can fall just
// below a whole number: 15.9999 has to count as step 16.
int StepIndex() { return static_cast<int>(std::lround(Time::fixedTime / kStep)); }

/// Writes down every trigger message its object receives.
struct TriggerLog : Component {
  std::function<void(Collider2D*)> onEnter;
  void Note(const char* kind, Collider2D* other) {
    // Takes the name from the collider's own object, so a collider on a child is written down
    // under the child's name and not under that of the body's object.
    if (g_events) g_events->push_back({kind, gameObject()->name, other->gameObject()->name, StepIndex()});
  }
  void OnTriggerEnter2D(Collider2D* o) override {
    // The message is recorded before onEnter runs, so it stays in the log whatever the handler
    // switches off.
    Note("enter", o);
    if (onEnter) onEnter(o);
  }
  void OnTriggerStay2D(Collider2D* o) override { Note("stay", o); }
  void OnTriggerExit2D(Collider2D* o) override { Note("exit", o); }
};

// Connects the TriggerLog components to this test's events. The base set-up runs before the
// pointer is set, and the pointer is cleared before the base tear-down, so recording covers just
// the test body.
class TriggersTest : public PhysicsTest {
 protected:
  void SetUp() override {
    PhysicsTest::SetUp();
    g_events = &events;
  }
  void TearDown() override {
    g_events = nullptr;
    PhysicsTest::TearDown();
  }
  // Gives the messages self received, in order of arrival; an empty kind selects every kind. The
  // result is a copy, so a later events.clear() does not touch it.
  std::vector<Event> Of(const std::string& self, const std::string& kind = "") const {
    std::vector<Event> out;
    for (auto& e : events)
      if (e.self == self && (kind.empty() || e.kind == kind)) out.push_back(e);
    return out;
  }
  // The zone gets no Rigidbody2D, which makes it a static trigger until a test adds a body to it.
  BoxCollider2D* Zone(const std::string& name, Vector2 at, Vector2 size, int layer = 0) {
    auto* c = Place(name, at, layer)->AddComponent<BoxCollider2D>();
    c->set_size(size);
    c->set_isTrigger(true);
    c->gameObject()->AddComponent<TriggerLog>();
    return c;
  }
  std::vector<Event> events;
};

// The walker overlaps the zone while its centre is within 1 + 0.5 = 1.5 of the zone's. Starting at
// -3.05 puts the steps on either side of that limit: -1.55 at step 15, -1.45 at step 16, 1.45 at
// step 45 and 1.55 at step 46. No expected step then depends on how an exact touch is rounded.
TEST_F(TriggersTest, EnterOnceStayEveryStepExitOnPartingOnBothObjects) {
  Zone("zone", {0, 0}, {2, 2});
  Rigidbody2D* walker = Body("walker", {-3.05f, 0}, RigidbodyType2D::Kinematic, 0.5f, false);
  walker->gameObject()->AddComponent<TriggerLog>();
  walker->set_velocity({5, 0});  // 0.1 per step: touches at step 16 (x -1.45), last overlaps at step 45 (x 1.45)
  Steps(60);

  ExpectNear(Vector2(walker->transform()->position().x, 0), {-3.05f + 6.0f, 0}, 1e-3f);
  for (const char* self : {"walker", "zone"}) {
    SCOPED_TRACE(self);
    const std::string other = std::string(self) == "walker" ? "zone" : "walker";
    auto enters = Of(self, "enter"), stays = Of(self, "stay"), exits = Of(self, "exit");
    ASSERT_EQ(enters.size(), 1u);
    EXPECT_EQ(enters[0], (Event{"enter", self, other, 16}));
    // The step that enters sends no stay, and neither does the one that exits: stays run from step
    // 17 to step 45, which makes 29.
    ASSERT_EQ(stays.size(), 29u);
    for (size_t i = 0; i < stays.size(); ++i) EXPECT_EQ(stays[i].step, 17 + static_cast<int>(i)) << "one per step";
    ASSERT_EQ(exits.size(), 1u);
    EXPECT_EQ(exits[0], (Event{"exit", self, other, 46}));
  }
}

// The player is a kinematic trigger moved by code: a push written in FixedUpdate and synced is met
// by that very step, and queries see the new place as soon as it is synced.
TEST_F(TriggersTest, KinematicTriggerMovedByCodeMeetsWallsAtOnceAfterSyncTransforms) {
  // Makes one move each time go is set, inside FixedUpdate, and notes the step it happened in. The
  // test compares that step with the one in the enter events.
  struct Mover : Component {
    Vector2 target{};
    bool go = false;
    void FixedUpdate() override {
      if (!go) return;
      go = false;
      transform()->set_position(Vector3(target.x, target.y, 0));
      Physics2D::SyncTransforms();
      moved = StepIndex();
    }
    // Stays -1 until a move has run, which the test checks before using it as a step number.
    int moved = -1;
  };
  Wall("wall", {0, 0}, {2, 2})->gameObject()->AddComponent<TriggerLog>();
  Rigidbody2D* player = Body("player", {-5, 0}, RigidbodyType2D::Kinematic, 0.5f, true, kPlayerBody);
  player->gameObject()->AddComponent<TriggerLog>();
  auto* mover = player->gameObject()->AddComponent<Mover>();
  // The player spans -5.5 to -4.5 here, well short of the wall's face at -1, so no message may
  // come yet.
  Steps(3);
  EXPECT_TRUE(events.empty());

  // Moved outside the frame: queries see it only once synced.
  MoveTo(player->gameObject(), {0.2f, 3});
  // At y = 3 the player's lower edge is at 2.5 and the wall's top at 1. This part tests only the
  // queries and starts no contact that would spoil the enter count below.
  EXPECT_EQ(Physics2D::OverlapPoint({0.2f, 3}, 1 << kPlayerBody), nullptr);
  Physics2D::SyncTransforms();
  ASSERT_NE(Physics2D::OverlapPoint({0.2f, 3}, 1 << kPlayerBody), nullptr);
  EXPECT_EQ(Physics2D::OverlapPoint({0.2f, 3}, 1 << kPlayerBody)->gameObject()->name, "player");
  EXPECT_FALSE(player->gameObject()->GetComponent<Collider2D>()->Distance({0.2f, 3}) > 0);

  mover->target = {0.2f, 0};
  mover->go = true;
  Steps(1);
  ASSERT_GE(mover->moved, 0);
  ASSERT_EQ(Of("player", "enter").size(), 1u);
  // Both sides must hear the enter in the very step that made the move; one step later would fail
  // here.
  EXPECT_EQ(Of("player", "enter")[0], (Event{"enter", "player", "wall", mover->moved}));
  EXPECT_EQ(Of("wall", "enter")[0], (Event{"enter", "wall", "player", mover->moved}));
}

// Every way a contact can end reports the exit at once; the collider leaves the queries at once.
TEST_F(TriggersTest, ContactsEndWithAnExitWhenAColliderIsDisabledDeactivatedOrDestroyed) {
  // The enum is scoped, so Way::DestroyImmediate does not hide the function of the same name
  // called below.
  enum class Way { DisableCollider, DeactivateObject, DestroyObject, DestroyCollider, DestroyImmediate };
  struct Case {
    const char* name;
    Way way;
    bool onZone;          // act on the trigger zone rather than on the body
    // True where only the collider goes away and its object stays active to listen; false where
    // the object itself is deactivated or destroyed.
    bool selfHearsExit;   // the side that went away hears its own exit
    bool afterFrameOnly;  // the exit comes when the frame ends (deferred destruction)
  } cases[] = {
      {"disable body's collider", Way::DisableCollider, false, true, false},
      {"disable zone's collider", Way::DisableCollider, true, true, false},
      {"deactivate body", Way::DeactivateObject, false, false, false},
      {"destroy body", Way::DestroyObject, false, false, true},
      {"destroy zone", Way::DestroyObject, true, false, true},
      {"destroy body's collider", Way::DestroyCollider, false, true, true},
      {"destroy zone at once", Way::DestroyImmediate, true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    events.clear();
    BoxCollider2D* zone = Zone("zone", {0, 0}, {2, 2});
    Rigidbody2D* body = Body("body", {0.5f, 0}, RigidbodyType2D::Kinematic, 0.5f, false);
    body->gameObject()->AddComponent<TriggerLog>();
    Collider2D* bodyCollider = body->gameObject()->GetComponent<Collider2D>();
    // The first step brings the enter and the next two a stay each. This proves that a contact is
    // running before it is ended.
    Steps(3);
    ASSERT_EQ(Of("body", "enter").size(), 1u);
    ASSERT_EQ(Of("body", "stay").size(), 2u);
    events.clear();

    Collider2D* target = c.onZone ? static_cast<Collider2D*>(zone) : bodyCollider;
    // The name is read now because target may be destroyed by the time the events are checked.
    const std::string self = target->gameObject()->name;
    const std::string other = c.onZone ? "body" : "zone";
    switch (c.way) {
      case Way::DisableCollider:
        target->set_enabled(false);
        break;
      case Way::DeactivateObject:
        target->gameObject()->SetActive(false);
        break;
      case Way::DestroyObject:
        Destroy(target->gameObject());
        break;
      case Way::DestroyCollider:
        Destroy(target);
        break;
      case Way::DestroyImmediate:
        DestroyImmediate(target->gameObject());
        break;
    }
    if (c.afterFrameOnly) {
      EXPECT_TRUE(events.empty()) << "nothing before the frame's end";
      host.Step(1, 0.001f);  // a frame without a fixed step: only the deferred destruction
    }
    // Counts every kind of message, so the exit must be the only thing the remaining side hears.
    ASSERT_EQ(Of(other).size(), 1u);
    EXPECT_EQ(Of(other)[0].kind, "exit");
    EXPECT_EQ(Of(other)[0].other, self);
    EXPECT_EQ(Of(self, "exit").size(), c.selfHearsExit ? 1u : 0u);
    // The zone spans -1 to 1 and the body 0 to 1, so both cover this small circle while the
    // contact lasts. One result means that the collider that went away has left the queries and
    // the other has not.
    EXPECT_EQ(Physics2D::OverlapCircleAll({0.5f, 0}, 0.1f, Physics2D::AllLayers).size(), 1u) << "one left";

    events.clear();
    Steps(3);
    EXPECT_TRUE(events.empty()) << "no stay or new enter afterwards";

    // Clears the scene for the next case, whose zone and body use the same names and places;
    // leftovers would add contacts and break the counts.
    for (GameObject* g : Scene::Active().AllObjects()) DestroyImmediate(g);
  }
}

// Every pair overlaps from the start, so a missing enter comes from the kinds of body or the
// layers and not from distance. Being a trigger does not matter here, but at least one side needs
// a body that is not static.
TEST_F(TriggersTest, WhoMeetsWhom) {
  struct Case {
    const char* name;
    RigidbodyType2D mover;  // of the second collider; Static means no Rigidbody2D at all
    bool secondTrigger;
    bool zoneHasBody;
    bool ignoreLayers;
    bool meet;
  } cases[] = {
      {"static zone, kinematic body", RigidbodyType2D::Kinematic, false, false, false, true},
      {"static zone, dynamic body", RigidbodyType2D::Dynamic, false, false, false, true},
      {"static zone, kinematic trigger", RigidbodyType2D::Kinematic, true, false, false, true},
      {"two kinematic triggers", RigidbodyType2D::Kinematic, true, true, false, true},
      {"static zone, static wall", RigidbodyType2D::Static, false, false, false, false},
      {"static zone, wall with a static body", RigidbodyType2D::Static, false, false, false, false},
      {"layers ignore each other", RigidbodyType2D::Kinematic, false, false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    events.clear();
    BoxCollider2D* zone = Zone("zone", {0, 0}, {2, 2}, 0);
    if (c.zoneHasBody) zone->gameObject()->AddComponent<Rigidbody2D>()->set_bodyType(RigidbodyType2D::Kinematic);
    GameObject* second = Place("second", {0.5f, 0}, 5);
    // A static mover gets a Rigidbody2D only if the case's name contains "static body". The two
    // static cases differ in nothing but their names, so renaming one can change what it tests.
    if (c.mover != RigidbodyType2D::Static || std::string(c.name).find("static body") != std::string::npos) {
      auto* rb = second->AddComponent<Rigidbody2D>();
      rb->set_bodyType(c.mover);
      rb->set_gravityScale(0);
    }
    auto* col = second->AddComponent<CircleCollider2D>();
    col->set_isTrigger(c.secondTrigger);
    second->AddComponent<TriggerLog>();
    // Set in every case, also to false, so that one case's choice does not carry over into the
    // next.
    Physics2D::IgnoreLayerCollision(0, 5, c.ignoreLayers);
    // Two steps give a meeting pair one enter and then one stay, which is why the same count of 1
    // fits both checks.
    Steps(2);
    EXPECT_EQ(Of("zone", "enter").size(), c.meet ? 1u : 0u);
    EXPECT_EQ(Of("second", "enter").size(), c.meet ? 1u : 0u);
    EXPECT_EQ(Of("second", "stay").size(), c.meet ? 1u : 0u);
    for (GameObject* g : Scene::Active().AllObjects()) DestroyImmediate(g);
  }
  Physics2D::IgnoreLayerCollision(0, 5, false);
}

TEST_F(TriggersTest, LayerChangesAndMatrixChangesApplyFromTheNextStep) {
  Zone("zone", {0, 0}, {2, 2}, 0);
  Rigidbody2D* body = Body("body", {0.5f, 0}, RigidbodyType2D::Kinematic, 0.5f, false, kEnemy);
  body->gameObject()->AddComponent<TriggerLog>();
  Physics2D::IgnoreLayerCollision(0, kFragment);
  // Asked with the layers swapped: the setting holds for the pair in either order. The mask on the
  // next line has a bit for each layer that does collide, so the ignored one must read 0.
  EXPECT_TRUE(Physics2D::GetIgnoreLayerCollision(kFragment, 0));
  EXPECT_EQ(Physics2D::GetLayerCollisionMask(0) & (1 << kFragment), 0);
  Steps(2);
  EXPECT_EQ(Of("body", "enter").size(), 1u);
  // The body does not move. Only its layer changes, to one the zone's layer ignores, and the next
  // step must end the contact with an exit.
  body->gameObject()->set_layer(kFragment);  // as a pushed fragment is moved between layers
  Steps(1);
  EXPECT_EQ(Of("body", "exit").size(), 1u);
  body->gameObject()->set_layer(kEnemy);
  Steps(1);
  // The events are not cleared in this test, so 2 is the first enter plus the one after the layer
  // was changed back.
  EXPECT_EQ(Of("body", "enter").size(), 2u);
}

// Messages go to the collider's object and to its body's object, disabled components included;
// handlers may switch colliders off in the middle of the delivery.
TEST_F(TriggersTest, MessagesReachBothObjectsOfACompoundBodyAndSurviveHandlersThatSwitchCollidersOff) {
  // The collider sits on the child hitbox and the body on the player, so the two logs tell apart
  // messages to the collider's object and to the body's object.
  GameObject* player = Place("player", {-3, 0}, kPlayerBody);
  auto* rb = player->AddComponent<Rigidbody2D>();
  rb->set_bodyType(RigidbodyType2D::Kinematic);
  auto* playerLog = player->AddComponent<TriggerLog>();
  playerLog->set_enabled(false);
  GameObject* hitbox = GameObject::Create("hitbox", player->transform());
  hitbox->AddComponent<CircleCollider2D>()->set_isTrigger(true);
  hitbox->AddComponent<TriggerLog>();
  EXPECT_EQ(hitbox->GetComponent<Collider2D>()->attachedRigidbody(), rb);

  // Two enemies in reach; the first one's handler switches the second off before its turn.
  CircleCollider2D* a = Enemy("a", {0, 0});
  CircleCollider2D* b = Enemy("b", {0.2f, 0});
  a->gameObject()->AddComponent<TriggerLog>()->onEnter = [b](Collider2D*) { b->set_enabled(false); };
  b->gameObject()->AddComponent<TriggerLog>();
  Steps(1);
  EXPECT_TRUE(events.empty());
  // Moving the body carries the child's collider along, from 3 away to a place overlapping both
  // enemies.
  rb->set_position({0, 0});
  Steps(1);
  EXPECT_EQ(Of("hitbox", "enter").size(), 1u) << "b went away before it met the hitbox";
  EXPECT_EQ(Of("player", "enter").size(), 1u) << "the body's object hears it, even with its component disabled";
  // One message is enough for a, although the contact was reported to two objects on the player's
  // side.
  EXPECT_EQ(Of("a", "enter").size(), 1u);
  EXPECT_TRUE(Of("b").empty());
  EXPECT_TRUE(Of("hitbox", "exit").empty()) << "no exit for a contact that never began";
  Steps(1);
  // The single stay comes from a; b is still disabled and adds nothing.
  EXPECT_EQ(Of("hitbox", "stay").size(), 1u);
}

}  // namespace
}  // namespace physics_test
