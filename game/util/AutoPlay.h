#pragma once
// The autoplay bot. It plays a fight the way a player with a mouse would: each frame it moves the
// pointer and presses or lets go of the left button through engine::Input, so every dash goes through
// PCControl and the controller exactly as a hand's would. To decide, it reads the scene: the
// swordsman, the planner's preview path while he gathers, the enemies, their facings and attack zones.
//
// A dash is chosen by tracing the bounce path of many aim directions against the walls, as the planner
// does, and sweeping the swordsman's strike circle along it over the enemies. Each candidate is
// weighed by what it kills, what its breath costs and how exposed its end point is to the enemies that
// survive it. While gathering the bot keeps re-aiming and watches the planner's own preview; it lets go
// once the preview crosses the enemies it aims at. When a swing is coming and no dash kills, it dashes
// to the safest spot in reach. It plays to clear the level: a dash that would reach an exit zone while
// enemies remain is never chosen.
//
// Given the same seed (and a fixed frame delta) it plays the same run. With AUTOPLAY_TRACE=1 in the
// environment it prints each decision (presses, releases, blows taken) to stderr.
//
// Its skill can be lowered to a person's: each press and release it decides reaches the mouse only
// after a reaction delay (it decides nothing new meanwhile), and every aim it points is off by an
// error drawn at each press. That is how the levels' difficulty is measured for a newcomer.
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/TypeRegistry.h"

class CharacterController;
class Enemy;
namespace engine {
class Collider2D;
}

namespace util {

class AutoPlayBoss;

class AutoPlay {
 public:
  /// What a dash is for.
  enum class Intent { Strike, Evade, Approach };

  /// A dash the bot means to make: the aim, the path length it wants and what that path should cross.
  struct Plan {
    bool valid = false;
    Intent intent = Intent::Strike;
    /// Unit aim direction from the swordsman.
    engine::Vector2 direction;
    /// World units of path to gather for.
    float length = 0.0f;
    /// Where the dash ends.
    engine::Vector2 end;
    /// The enemies the path should cross, and how many of them it kills.
    std::vector<engine::Ref<Enemy>> targets;
    int kills = 0;
    float score = 0.0f;
  };

  /// How well the bot plays: its hand's delay and its aim's error.
  struct Skill {
    /// Real seconds from deciding a press or release to the button moving.
    float reactionSeconds = 0.0f;
    /// Standard deviation, in degrees, of the aim error drawn at each press.
    float aimNoiseDegrees = 0.0f;
    /// "full" (no delay, no error), "human" (250 ms, 4 degrees) or "MS/DEGREES" (e.g. "300/6");
    /// false for anything else.
    static bool Parse(const std::string& text, Skill& out);
  };

  /// Makes a bot seeded with `seed` the application's frame driver and adds the "autoplay" section to
  /// the state dump. Call once, before the run starts.
  static void Install(uint64_t seed, Skill skill);
  /// The same at full skill.
  static void Install(uint64_t seed);

  AutoPlay(uint64_t seed, Skill skill);
  explicit AutoPlay(uint64_t seed);

  /// One frame of play; call before the frame runs (it feeds the input that frame will read).
  void Step();
  /// The run's figures: presses, dashes, evasions, hurts, the frames of the level's end.
  engine::Json Dump() const;

  /// The best dash from the swordsman's position for the enemies as they stand now, with at most
  /// `maxLength` of path. With `keep`, only aims near the current plan's that still cross all of its
  /// living targets are weighed. Reads the physics world; changes nothing.
  Plan Choose(const CharacterController& cc, float maxLength, bool keep = false);

 private:
  // The fight against the boss plays through the bot's pointer and path tracing.
  friend class AutoPlayBoss;
  std::shared_ptr<AutoPlayBoss> boss_;

  /// One enemy as the bot sees it this frame.
  struct Foe {
    engine::Ref<Enemy> enemy;
    engine::Vector2 position;
    engine::Vector2 facing;
    float radius = 0.6f;
    int health = 0;
    /// Extent of the attack zone along and across the facing.
    float reach = 1.5f;
    float halfWidth = 1.0f;
    float attackDistance = 2.0f;
    float attackAngle = 25.0f;
    float moveSpeed = 2.0f;
    float turnSpeed = 120.0f;
    float pursuitDistance = 12.0f;
    /// Enemy-clock seconds before its next swing may start.
    float cooldown = 0.0f;
    /// Awake and already closing in (an idle one starts only once the swordsman is near).
    bool awake = true;
    bool pursuing = false;
    /// The zone is live (a swing is on).
    bool swinging = false;
  };
  /// A traced path: corners and the path length at each corner.
  struct Path {
    std::vector<engine::Vector2> points;
    std::vector<float> along;
    bool stuck = false;
  };
  /// Where a path's strike circle first meets an enemy: path distance of the contact and of the
  /// nearest approach, and how many corners' segments touch it.
  struct Contact {
    size_t foe = 0;
    float contactAt = 0.0f;
    float passAt = 0.0f;
    int segments = 0;
  };

  void GatherFoes();
  /// The planner's bounce path from `origin` along `dir` for `length` units.
  Path Trace(engine::Vector2 origin, engine::Vector2 dir, float length, float regenRatio) const;
  /// Enemies the strike circle of `radius` meets along `path` (the dash's own sweep: each segment
  /// from its corner up to `radius` short of its end), the enemies standing at `centres` (one per foe).
  std::vector<Contact> Sweep(const Path& path, float radius, const std::vector<engine::Vector2>& centres) const;
  /// Where each enemy will stand after `seconds` of enemy time, closing in on `player` if it pursues.
  std::vector<engine::Vector2> Predict(engine::Vector2 player, float seconds) const;
  /// Whether the swordsman would touch an exit zone anywhere along `path`.
  bool CrossesExit(const Path& path) const;
  /// A path a dash can take: it leaves the spot, does not stick in a wall and touches no exit.
  bool Usable(const Path& path) const;
  /// Makes `best` this plan (no targets, no kills) when it scores higher or `best` is empty; answers whether.
  static bool Offer(Plan& best, Intent intent, engine::Vector2 dir, float length, engine::Vector2 end, float score);
  /// Cuts `path` to `length`.
  static Path Cut(const Path& path, float length);
  /// Seconds of enemy time before `f` can swing at a swordsman standing at `p` (0: it can now).
  static float TimeToThreat(const Foe& f, engine::Vector2 p);
  /// Whether `p` lies in `f`'s attack zone widened by `pad`.
  static bool InZone(const Foe& f, engine::Vector2 p, float pad);
  /// Seconds before the first enemy can swing at `p`.
  float SafeTime(engine::Vector2 p) const;
  /// How dangerous it is to end a dash at `p`, from the enemies that survive it (`killed` by index),
  /// when the next dash can start no sooner than `recovery` seconds after the end.
  float Danger(engine::Vector2 p, const std::vector<bool>& killed, float recovery = 0.0f) const;
  /// Mana for a path of `length` with this controller.
  static float ManaFor(const CharacterController& cc, float length);
  /// Longest path the current mana can gather.
  static float ReachableLength(const CharacterController& cc);
  /// The shortest dash that reaches the nearest enemy's neighbourhood (when nothing else is worth doing).
  Plan ApproachPlan(const CharacterController& cc, float maxLength);
  /// Walking distances (world units round the walls) from every cell of the room to the nearest
  /// enemy, on a grid of the walls' extent built once per scene.
  void BuildDistanceField();
  /// The field's value at `p` (large outside the grid or in a wall).
  float FieldAt(engine::Vector2 p) const;
  /// The safest end point in reach, as a plan.
  Plan EvadePlan(const CharacterController& cc, float maxLength);

  /// Pointer helpers: screen pixel over the aim point for `dir`, and the feeds.
  engine::Vector2 AimPixel(const CharacterController& cc, engine::Vector2 dir) const;
  void MoveTo(engine::Vector2 pixel);
  void Press(engine::Vector2 pixel);
  void Release(engine::Vector2 pixel);
  /// A guide open over the level is closed first, as a player would: a click on its close button.
  /// Answers whether one was open (this frame went to it).
  bool CloseOpenGuide();
  /// A press or release decided now: fed at once at full skill, else after the reaction delay.
  void Decide(bool press, engine::Vector2 pixel);
  /// `dir` turned by the aim error of the current press.
  engine::Vector2 Aimed(engine::Vector2 dir) const;

  void StepIdle(CharacterController& cc);
  void StepGathering(CharacterController& cc);
  void TrackOutcome(CharacterController* cc);

  struct Grid {
    bool built = false;
    engine::Vector2 origin;
    float cell = 0.5f;
    int width = 0, height = 0;
    std::vector<bool> blocked;
    std::vector<float> distance;
    /// The walls as they stood when `blocked` was filled: a gate that swings makes it stale.
    std::vector<std::pair<engine::Ref<engine::Collider2D>, engine::Rect>> walls;
  } grid_;
  /// Exit zones of the level (world bounds), gathered with the enemies.
  std::vector<engine::Rect> exits_;

  std::mt19937_64 rng_;
  uint64_t seed_ = 0;
  Skill skill_;
  /// The aim error of the current press, radians.
  float aimError_ = 0.0f;
  /// A decided press or release waiting out the reaction delay (real time it is due).
  struct Pending {
    bool active = false;
    bool press = false;
    engine::Vector2 pixel;
    float due = 0.0f;
  } pending_;
  std::vector<Foe> foes_;
  Plan plan_;
  /// Angle of the first aim direction tried (radians): seeded at each press, kept while gathering.
  float aimOffset_ = 0.0f;
  bool held_ = false;
  engine::Vector2 pointer_;
  /// The controller this bot last played (a new scene brings a new one).
  engine::Ref<CharacterController> player_;
  int lastHealth_ = -1;
  /// Real time of the last blow taken (the blow throws the enemies back over 0.4 s).
  float lastHurt_ = -100.0f;
  /// Frames spent idle with full breath and nothing to strike.
  int idleFrames_ = 0;
  /// Frames since the press that the controller has not yet taken.
  int pressFrames_ = 0;
  /// Real time at which the last dash ended, and whether one is running.
  float lastDashEnd_ = -100.0f;
  bool wasOut_ = false;
  int lastState_ = -1;
  /// Enemies' health when the last dash began: its strikes land a moment after it ends.
  std::vector<std::pair<engine::Ref<Enemy>, int>> healthAtDash_;

  // Figures for the dump.
  int presses_ = 0;
  int dashes_ = 0;
  int evasions_ = 0;
  int approaches_ = 0;
  int hurts_ = 0;
  int plannedKills_ = 0;
  long succeedFrame_ = -1;
  long succeedPanelFrame_ = -1;
  long diedFrame_ = -1;
};

}  // namespace util
