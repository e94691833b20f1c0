/*
 * Builds live objects from JSON entries: whole scenes, templates, and clones, which are first
 * written back to an entry. Builder walks the entries, creates objects and components and reads
 * their fields, but queues references, since a target may not exist yet. Once the tree stands,
 * Resolver finds the targets and writes them through the fields. This runs inside a scene batch,
 * so Awake and OnEnable wait until fields and references are set. Refused data throws DataError
 * with its file and pointer after the partial tree is destroyed. The layer name table lives here
 * too.
 */
#include "engine/core/Template.h"

#include <array>
#include <map>
#include <set>
#include <unordered_map>

#include "engine/core/Assets.h"
#include "engine/core/GameObject.h"
#include "engine/core/JsonText.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"

namespace engine {

namespace {

/// The deepest object hierarchy a scene or template may build.
constexpr int kMaxObjectDepth = 256;

// Escapes one JSON Pointer token so that a slash inside a key is not taken for a separator:
// "a/b~c" becomes "a~1b~0c". Working character by character keeps a "~" written here from being
// escaped again.
std::string EscapeToken(const std::string& t) {
  std::string out;
  for (char ch : t) {
    if (ch == '~') out += "~0";
    else if (ch == '/') out += "~1";
    else out += ch;
  }
  return out;
}


class Builder;

/// A reference read during the build, resolved once everything is built: written through `field` of
/// `component` (element `index` of a list, or the reference itself at -1).
struct Deferred {
  // File and pointer are copied as text because the builder has moved on by the time the reference
  // is resolved, and an error must still name the place it was read.
  std::string file;
  std::string pointer;
  GameObject* root;  // root of the template (or null for the scene)
  Json ref;
  ResolveReference resolve;
  Component* component;
  const FieldInfo* field;
  int64_t index;
};

/// A component built from data, with its place, for the check of its required references.
struct BuiltComponent {
  Component* component;
  const TypeInfo* info;
  std::string file;
  std::string pointer;
  std::string builtBy;  // "file:pointer" of the scene entry whose template made it, or empty
};

/// Where a field was last read, by component and field name.
struct ReadPlace {
  std::string file;
  std::string pointer;
};

// Tracks the current file and JSON pointer while it recurses, so errors and queued references know
// their place. Push and Pop must pair on every path that goes on; a path that throws leaves the
// pointer as it is, so a builder is not used for further entries after a failure.
class Builder final : public ReadContext {
 public:
  Builder(Scene& scene) : scene_(scene) {}

  // ReadContext
  void DeferReference(const Json& ref, ResolveReference resolve) override {
    if (!readingComponent_ || !readingField_ || !readingField_->assign)
      Fail("a reference can only be set in a reference field or a list of references");
    // The place below the field: nothing for the reference itself, one index for an element of its list.
    int64_t index = -1;
    // Tokens below the field being read. For /objects/3/components/0/targets/12 the field sits at
    // depth 5 and the pointer holds 6, so below is 1 and the token "12" becomes index 12. At 0 the
    // field itself is the reference and the index stays -1.
    const size_t below = pointer_.size() - readingDepth_;
    if (below == 1) {
      const std::string& token = pointer_.back();
      index = 0;
      for (char ch : token) {
        if (ch < '0' || ch > '9') Fail("a reference can only be set in a reference field or a list of references");
        index = index * 10 + (ch - '0');
      }
    } else if (below > 1) {
      Fail("a reference can only be set in a reference field or a list of references");
    }
    deferred_.push_back({file_, Where(), currentRoot_, ref, std::move(resolve), readingComponent_, readingField_, index});
  }
  std::string Where() const override {
    std::string s;
    for (auto& t : pointer_) {
      s += '/';
      s += EscapeToken(t);
    }
    return s;
  }
  const std::string& File() const override { return file_; }
  void Push(const std::string& token) override { pointer_.push_back(token); }
  void Pop() override { pointer_.pop_back(); }

  /// Builds one object entry under `parent`. `isTemplateRoot` marks where "./" paths start.
  GameObject* BuildEntry(const Json& e, Transform* parent, bool isTemplateRoot) {
    if (!e.is_object()) Fail("expected an object entry");
    // Every walk over the hierarchy (transforms, activation, destruction, dumps) recurses by depth.
    if (objectDepth_ >= kMaxObjectDepth)
      Fail("objects nested deeper than " + std::to_string(kMaxObjectDepth) + " levels");
    ++objectDepth_;
    // Restores the depth on return and on a throw alike.
    struct Leave {
      int& depth;
      ~Leave() { --depth; }
    } leave{objectDepth_};
    static const std::set<std::string> keys = {"name",     "tag",      "layer",    "active",   "position",
                                               "rotation", "scale",    "components", "children", "template",
                                               "override", "transform"};
    // Unknown members are refused so that a misspelt key is not silently ignored. The key is
    // pushed first, so the error points at it.
    for (auto& [k, v] : e.items())
      if (!keys.count(k)) {
        Push(k);
        Fail("unknown member \"" + k + "\" of an object entry");
      }

    GameObject* g = nullptr;
    GameObject* savedRoot = currentRoot_;
    if (e.contains("template")) {
      Push("template");
      if (!e["template"].is_string()) Fail("expected a template path");
      std::string path = e["template"].get<std::string>();
      TemplateRef t = LoadTemplateHere(path);
      Pop();
      const bool outermost = builtBy_.empty();
      // Only the outermost template entry is recorded. Components from templates nested inside it
      // report that same entry, such as "scenes/a.json:/objects/3", which is where a reader would
      // start looking.
      if (outermost) builtBy_ = file_ + ":" + (Where().empty() ? "/" : Where());
      g = BuildTemplate(*t, parent);
      if (outermost) builtBy_.clear();
    } else {
      // Plain entries create their own object. Below a template root, currentRoot_ then stays on
      // that root for components and children, so their "./" references start there and not at the
      // nearest parent.
      g = CreateObject(e, parent);
      if (isTemplateRoot) currentRoot_ = g;
    }

    ApplyObjectMembers(e, g);

    if (e.contains("components")) {
      Push("components");
      const Json& comps = e["components"];
      if (!comps.is_array()) Fail("expected an array of components");
      for (size_t i = 0; i < comps.size(); ++i) {
        Push(std::to_string(i));
        BuildComponent(comps[i], g);
        Pop();
      }
      Pop();
    }
    if (e.contains("children")) {
      Push("children");
      const Json& kids = e["children"];
      if (!kids.is_array()) Fail("expected an array of children");
      for (size_t i = 0; i < kids.size(); ++i) {
        Push(std::to_string(i));
        BuildEntry(kids[i], g->transform(), false);
        Pop();
      }
      Pop();
    }
    if (e.contains("override")) {
      Push("override");
      ApplyOverrides(e["override"], g);
      Pop();
    }
    // Without this member SetActive is not called, so an object from a template keeps the state
    // the template gave it.
    if (e.contains("active")) {
      Push("active");
      bool a = true;
      FieldCodec<bool>::Read(e["active"], a, *this);
      g->SetActive(a);
      Pop();
    }
    currentRoot_ = savedRoot;
    return g;
  }

  // Switches file, pointer and reference root to the template and back, so that errors inside name
  // the template's file while overrides read afterwards belong to the including document.
  GameObject* BuildTemplate(const Template& t, Transform* parent) {
    // The stack holds the templates being built right now. A including B including A is refused,
    // while using A twice side by side is fine, because its name is erased after each build.
    if (templateStack_.count(t.file())) Fail("template \"" + t.file() + "\" includes itself");
    templateStack_.insert(t.file());
    std::string savedFile = file_;
    auto savedPointer = pointer_;
    GameObject* savedRoot = currentRoot_;
    file_ = t.file();
    pointer_.clear();
    GameObject* g = BuildEntry(t.data(), parent, true);
    file_ = savedFile;
    pointer_ = savedPointer;
    currentRoot_ = savedRoot;
    templateStack_.erase(t.file());
    return g;
  }

  void SetFile(const std::string& f) { file_ = f; }
  void SetRoot(GameObject* r) { currentRoot_ = r; }
  std::vector<Deferred>& deferred() { return deferred_; }
  std::vector<GameObject*>& created() { return created_; }

  /// Refuses the build when a component built here has a required reference unset once references are
  /// resolved: at the place that set it to nothing, else at the component's entry. A component the data
  /// leaves disabled does not run, so it is a stand-in that needs none.
  void CheckRequiredReferences() const {
    for (const BuiltComponent& b : built_) {
      if (!b.component->enabled()) continue;
      for (const FieldInfo& f : b.info->fields) {
        if (!f.required || f.isSet(b.component)) continue;
        std::string reason = "required reference \"" + f.name + "\" of " + b.info->name + " is not set";
        if (!b.builtBy.empty()) reason += " (in the template built at " + b.builtBy + ")";
        // Prefers the place that last read the field, which may be an override that set it to
        // null. A field the data never mentioned has no such place, so the component's entry is
        // named instead.
        auto it = readAt_.find({b.component, f.name});
        if (it != readAt_.end()) throw DataError(it->second.file, it->second.pointer, reason);
        throw DataError(b.file, b.pointer, reason);
      }
    }
  }

 private:
  TemplateRef LoadTemplateHere(const std::string& path) {
    try {
      return Template::Load(path);
    } catch (const DataError&) {
      throw;
    }
  }

  // The transform is made before the object, because the scene takes it at creation, but its
  // fields are read afterwards, once it has an owner. Without a "transform" member the scene
  // supplies a plain one.
  GameObject* CreateObject(const Json& e, Transform* parent) {
    std::unique_ptr<Transform> t;
    const Json* tfFields = nullptr;
    const TypeInfo* tinfo = nullptr;
    if (e.contains("transform")) {
      Push("transform");
      const Json& tj = e["transform"];
      if (!tj.is_object() || !tj.contains("type") || !tj["type"].is_string()) Fail("expected {\"type\": ...}");
      std::string type = tj["type"].get<std::string>();
      tinfo = TypeRegistry::Find(type);
      if (!tinfo || !tinfo->create) Fail("unknown transform type \"" + type + "\"");
      auto c = tinfo->create();
      // Ownership moves in two steps: t takes the pointer and c lets go only after the cast is
      // known to have worked. When it fails, c still owns the component and frees it as the error
      // unwinds.
      t.reset(dynamic_cast<Transform*>(c.get()));
      if (!t) Fail("\"" + type + "\" is not a transform type");
      c.release();
      tfFields = &tj;
      Pop();
    }
    std::string name = "GameObject";
    if (e.contains("name")) {
      Push("name");
      FieldCodec<std::string>::Read(e["name"], name, *this);
      Pop();
    }
    GameObject* g = scene_.CreateObject(name, parent, std::move(t));
    // Recorded at once, so that a failure in any later step can still destroy this object.
    created_.push_back(g);
    if (tfFields) {
      Push("transform");
      built_.push_back({g->transform(), tinfo, file_, Where(), builtBy_});
      ReadFields(*tfFields, *tinfo, g->transform(), {"type"});
      Pop();
    }
    return g;
  }

  // Applied on top of what a template built, so a member given here replaces the template's value
  // and an absent one leaves it alone. The name is read here only for template entries;
  // CreateObject has already read it for plain ones.
  void ApplyObjectMembers(const Json& e, GameObject* g) {
    if (e.contains("name") && e.contains("template")) {
      Push("name");
      FieldCodec<std::string>::Read(e["name"], g->name, *this);
      Pop();
    }
    if (e.contains("tag")) {
      Push("tag");
      std::string tag;
      FieldCodec<std::string>::Read(e["tag"], tag, *this);
      g->set_tag(tag);
      Pop();
    }
    if (e.contains("layer")) {
      Push("layer");
      const Json& l = e["layer"];
      // Stays -1 for an unknown name or a value of the wrong kind, so one range check refuses all
      // of these.
      int layer = -1;
      if (l.is_string()) layer = LayerMask::NameToLayer(l.get<std::string>());
      else if (l.is_number_integer()) layer = l.get<int>();
      if (layer < 0 || layer > 31) Fail("expected a layer number 0..31 or a layer name");
      g->set_layer(layer);
      Pop();
    }
    Transform* t = g->transform();
    if (e.contains("position")) {
      Push("position");
      Vector3 p;
      FieldCodec<Vector3>::Read(e["position"], p, *this);
      t->set_localPosition(p);
      Pop();
    }
    if (e.contains("rotation")) {
      Push("rotation");
      Quaternion q;
      FieldCodec<Quaternion>::Read(e["rotation"], q, *this);
      t->set_localRotation(q);
      Pop();
    }
    if (e.contains("scale")) {
      Push("scale");
      const Json& s = e["scale"];
      Vector3 v{1, 1, 1};
      // A single number scales all three axes: 2 gives (2, 2, 2). A pair leaves depth unscaled:
      // [2, 3] gives (2, 3, 1).
      if (s.is_number()) v = {s.get<float>(), s.get<float>(), s.get<float>()};
      else {
        FieldCodec<Vector3>::Read(s, v, *this);
        if (s.size() == 2) v.z = 1;
      }
      t->set_localScale(v);
      Pop();
    }
  }

  // Reads the members of a component or override object into the component through its registered
  // fields. "enabled" is handled apart, as it belongs to the component itself rather than to its
  // type's field list. Names in skip, such as "type", have been used by the caller.
  void ReadFields(const Json& obj, const TypeInfo& info, Component* c, std::initializer_list<const char*> skip) {
    for (auto& [k, v] : obj.items()) {
      bool skipped = false;
      for (const char* s : skip)
        if (k == s) skipped = true;
      if (skipped) continue;
      Push(k);
      if (k == "enabled") {
        bool en = true;
        FieldCodec<bool>::Read(v, en, *this);
        c->set_enabled(en);
      } else {
        const FieldInfo* f = info.FindField(k);
        if (!f) Fail("unknown field \"" + k + "\" of " + info.name);
        // An override reads a field the template already set: the references that read left pending
        // belong to the value this read replaces, so they go.
        if (overriding_)
          std::erase_if(deferred_, [&](const Deferred& d) { return d.component == c && d.field == f; });
        // A later read overwrites the place, so after an override this points at the override and
        // not at the template.
        if (f->required) readAt_[{c, k}] = {file_, Where()};
        // DeferReference needs these three to know which field a reference belongs to and how deep
        // below it the reader is. They are cleared after the read, so a reference outside a field
        // is refused.
        readingComponent_ = c;
        readingField_ = f;
        readingDepth_ = pointer_.size();
        f->read(c, v, *this);
        readingComponent_ = nullptr;
        readingField_ = nullptr;
      }
      Pop();
    }
  }

  // Attaches the component before reading its fields. That is sound because the open batch holds
  // back Awake, which would otherwise see fields still at their defaults.
  void BuildComponent(const Json& cj, GameObject* g) {
    if (!cj.is_object() || !cj.contains("type") || !cj["type"].is_string()) Fail("expected {\"type\": ...}");
    std::string type = cj["type"].get<std::string>();
    const TypeInfo* info = TypeRegistry::Find(type);
    if (!info) {
      Push("type");
      Fail("unknown component type \"" + type + "\"");
    }
    if (!info->create) Fail("component type \"" + type + "\" cannot be created from data");
    auto c = info->create();
    if (dynamic_cast<Transform*>(c.get())) Fail("a transform type goes in \"transform\", not in \"components\"");
    Component* raw = g->AttachComponent(std::move(c));
    built_.push_back({raw, info, file_, Where(), builtBy_});
    ReadFields(cj, *info, raw, {"type"});
  }

  // Each key is an optional child path and a component type, split at the last colon:
  // "Arm/Hand:Light" overrides Light on the child Arm/Hand, and plain "Light" means the entry's
  // own object. Missing children and components are errors; nothing is added here.
  void ApplyOverrides(const Json& o, GameObject* g) {
    if (!o.is_object()) Fail("expected an object of overrides");
    for (auto& [key, fields] : o.items()) {
      Push(key);
      std::string path, type = key;
      if (auto colon = key.rfind(':'); colon != std::string::npos) {
        path = key.substr(0, colon);
        type = key.substr(colon + 1);
      }
      Transform* t = path.empty() ? g->transform() : g->transform()->Find(path);
      if (!t) Fail("no child \"" + path + "\" to override");
      const TypeInfo* info = TypeRegistry::Find(type);
      if (!info) Fail("unknown component type \"" + type + "\"");
      Component* target = nullptr;
      // The first component with that type info wins, so a second one of the same type on the same
      // object cannot be reached by an override.
      for (auto& c : t->gameObject()->components())
        if (TypeRegistry::InfoOf(c.get()) == info) {
          target = c.get();
          break;
        }
      if (!target) Fail("\"" + t->gameObject()->name + "\" has no " + type + " to override");
      if (!fields.is_object()) Fail("expected an object of fields");
      // Lets ReadFields drop references still queued from the template. Otherwise both would be
      // resolved later, and leftover elements of a replaced list could be written into the new
      // one.
      overriding_ = true;
      ReadFields(fields, *info, target, {});
      overriding_ = false;
      Pop();
    }
  }

  Scene& scene_;
  std::string file_;
  std::vector<std::string> pointer_;
  GameObject* currentRoot_ = nullptr;
  int objectDepth_ = 0;  // object entries being built, one inside the other (templates included)
  std::vector<Deferred> deferred_;
  Component* readingComponent_ = nullptr;  // the field being read, for DeferReference
  const FieldInfo* readingField_ = nullptr;
  size_t readingDepth_ = 0;  // length of the pointer at the field
  bool overriding_ = false;  // reading an entry's "override"
  std::vector<GameObject*> created_;
  std::vector<BuiltComponent> built_;
  std::map<std::pair<const Component*, std::string>, ReadPlace> readAt_;  // required fields read
  std::string builtBy_;  // the scene entry whose template is being built
  std::set<std::string> templateStack_;
};

// Turns a queued reference into a live object. Text is a path with an optional ":Type" suffix; an
// object {"$ref": id} names an instance id, as clones use. Set must be called before each
// reference, because relative paths and error places come from it.
class Resolver final : public ResolveContext {
 public:
  Resolver(Scene& scene, std::unordered_map<int64_t, Object*>* idMap) : scene_(scene), idMap_(idMap) {}
  void Set(const Deferred& d) { cur_ = &d; }

  [[noreturn]] void Fail(const std::string& reason) const override {
    throw DataError(cur_ ? cur_->file : "", cur_ ? cur_->pointer : "", reason);
  }

  GameObject* ResolveObject(const Json& ref) override {
    std::string suffix;
    GameObject* g = Lookup(ref, suffix);
    if (!suffix.empty()) Fail("reference \"" + ref.dump() + "\" names a component where an object is expected");
    return g;
  }

  // isWanted decides whether a component suits the field. An id may name the component itself or
  // an object, whose first suitable component is then taken. For a path, a type suffix narrows the
  // choice before isWanted is asked.
  Component* ResolveComponent(const Json& ref, const std::function<bool(Component*)>& isWanted) override {
    if (ref.is_object()) {
      Object* o = ById(ref);
      if (auto* c = dynamic_cast<Component*>(o); c && isWanted(c)) return c;
      if (auto* g = dynamic_cast<GameObject*>(o))
        for (auto& c : g->components())
          if (isWanted(c.get())) return c.get();
      Fail("dangling reference " + ref.dump());
    }
    std::string typeName;
    GameObject* g = Lookup(ref, typeName);
    for (auto& c : g->components()) {
      if (!typeName.empty()) {
        const TypeInfo* i = TypeRegistry::InfoOf(c.get());
        if (!i || i->name != typeName) continue;
      }
      if (isWanted(c.get())) return c.get();
    }
    Fail("reference \"" + ref.get<std::string>() + "\": \"" + g->name + "\" has no " +
         (typeName.empty() ? std::string("component of the wanted type") : typeName));
  }

 private:
  Object* ById(const Json& ref) {
    if (!ref["$ref"].is_number_integer()) Fail("bad reference " + ref.dump());
    int64_t id = ref["$ref"].get<int64_t>();
    // The map comes first, so a reference within a cloned tree leads to the copy. Ids outside that
    // tree are not in it and fall through to the scene search, so they keep pointing at the
    // original target.
    if (idMap_) {
      auto it = idMap_->find(id);
      if (it != idMap_->end()) return it->second;
    }
    Object* found = nullptr;
    // Objects are found through their components, inactive ones included. ForEachComponent offers
    // no early exit, so the remaining calls return at once after a match.
    scene_.ForEachComponent([&](Component* c) {
      if (found) return;
      if (c->GetInstanceID() == id) found = c;
      else if (c->gameObject()->GetInstanceID() == id) found = c->gameObject();
    }, true);
    if (!found) Fail("dangling reference " + ref.dump());
    return found;
  }

  GameObject* Lookup(const Json& ref, std::string& suffix) {
    if (ref.is_object()) {
      auto* g = dynamic_cast<GameObject*>(ById(ref));
      if (!g) Fail("reference " + ref.dump() + " is not an object");
      return g;
    }
    std::string s = ref.get<std::string>();
    // "/Canvas/Panel/Ok:Button" splits into the suffix "Button", the root name "Canvas" and the
    // tail "Panel/Ok".
    if (auto colon = s.rfind(':'); colon != std::string::npos) {
      suffix = s.substr(colon + 1);
      s = s.substr(0, colon);
    }
    GameObject* g = nullptr;
    if (!s.empty() && s[0] == '/') {
      std::string rest = s.substr(1);
      size_t slash = rest.find('/');
      std::string rootName = rest.substr(0, slash);
      std::string tail = slash == std::string::npos ? "" : rest.substr(slash + 1);
      // Roots may share a name, so the search goes on until one of them also has the tail.
      for (GameObject* r : scene_.GetRootGameObjects()) {
        if (r->name != rootName) continue;
        if (Transform* t = r->transform()->Find(tail)) {
          g = t->gameObject();
          break;
        }
      }
    } else {
      // Relative paths start at the root of the template that held the reference. "." is that
      // root, and "./Door" and "Door" mean the same.
      GameObject* root = cur_ ? cur_->root : nullptr;
      std::string rel = s;
      if (rel == ".") rel.clear();
      else if (rel.rfind("./", 0) == 0) rel = rel.substr(2);
      if (root) {
        if (Transform* t = root->transform()->Find(rel)) g = t->gameObject();
      } else {
        // a scene document: relative paths start at the scene's roots
        std::string r2 = "/" + rel;
        return Lookup(Json(r2 + (suffix.empty() ? "" : ":" + suffix)), suffix);
      }
    }
    if (!g) Fail("dangling reference \"" + ref.get<std::string>() + "\"");
    return g;
  }

  Scene& scene_;
  std::unordered_map<int64_t, Object*>* idMap_;
  const Deferred* cur_ = nullptr;
};

/// Resolves every reference the build read and writes each through its field.
void ResolveAll(Scene& scene, Builder& b, std::unordered_map<int64_t, Object*>* idMap) {
  Resolver r(scene, idMap);
  for (const Deferred& d : b.deferred()) {
    r.Set(d);
    Object* o = d.resolve(r, d.ref);
    if (!d.field->assign(d.component, d.index, o))
      r.Fail("the reference's place in \"" + d.field->name + "\" is gone");
  }
}

/// Runs a build in a batch; on any error the partial tree is destroyed and the error rethrown.
template <class F>
GameObject* RunBuild(Scene& scene, Builder& b, std::unordered_map<int64_t, Object*>* idMap, F&& build,
                     const std::function<void()>& beforeAwake = {}) {
  scene.BeginBatch();
  GameObject* root = nullptr;
  try {
    root = build();
    ResolveAll(scene, b, idMap);
    b.CheckRequiredReferences();
  } catch (...) {
    // Newest first, so children go before their parents; the alive check skips objects already
    // gone. This happens while the batch is open, because closing it would start the waiting
    // hooks. The batch must still be closed, or later components would never wake.
    for (auto it = b.created().rbegin(); it != b.created().rend(); ++it)
      if ((*it)->IsAlive()) scene.DestroyImmediate(*it);
    scene.EndBatch();
    throw;
  }
  if (beforeAwake) beforeAwake();
  scene.EndBatch();
  return root;
}

// ---- cloning a live object: written to an entry, references as instance ids ----
Json WriteEntry(const GameObject* g, const WriteContext& w) {
  Json e;
  e["name"] = g->name;
  e["tag"] = g->tag();
  e["layer"] = g->layer();
  if (!g->activeSelf()) e["active"] = false;
  const Transform* t = g->transform();
  e["position"] = FieldCodec<Vector3>::Write(t->localPosition(), w);
  Quaternion q = t->localRotation();
  e["rotation"] = Json::array();
  e.erase("rotation");
  e["scale"] = FieldCodec<Vector3>::Write(t->localScale(), w);
  if (const TypeInfo* ti = TypeRegistry::InfoOf(t)) {
    Json tj;
    tj["type"] = ti->name;
    for (auto& f : ti->fields) tj[f.name] = f.write(t, w);
    e["transform"] = tj;
  }
  Json comps = Json::array();
  for (auto& c : g->components()) {
    // The transform is left out because it has its own member, and the builder refuses one among
    // the components.
    if (c.get() == t || c->IsDestroyPending()) continue;
    const TypeInfo* ti = TypeRegistry::InfoOf(c.get());
    if (!ti || !ti->create) {
      Debug::LogWarning("Instantiate: component of an unregistered type on \"" + g->name + "\" is not copied");
      comps.push_back(nullptr);  // keeps component order aligned with the original
      continue;
    }
    Json cj;
    cj["type"] = ti->name;
    if (!c->enabled()) cj["enabled"] = false;
    for (auto& f : ti->fields) cj[f.name] = f.write(c.get(), w);
    comps.push_back(cj);
  }
  e["components"] = comps;
  Json kids = Json::array();
  for (Transform* ch : t->children())
    if (!ch->gameObject()->IsDestroyPending()) kids.push_back(WriteEntry(ch->gameObject(), w));
  e["children"] = kids;
  (void)q;
  return e;
}

// Removes the null placeholders through the whole tree before building, since BuildComponent
// accepts only objects with a type.
void StripNullComponents(Json& e) {
  Json keep = Json::array();
  for (auto& c : e["components"])
    if (!c.is_null()) keep.push_back(c);
  e["components"] = keep;
  for (auto& k : e["children"]) StripNullComponents(k);
}

// Pairs original ids with the copies for the resolver. It must run after the build and before
// references are resolved.
void MapClone(const GameObject* orig, GameObject* clone, std::unordered_map<int64_t, Object*>& m) {
  m[orig->GetInstanceID()] = clone;
  m[orig->transform()->GetInstanceID()] = clone->transform();
  // components line up in order, skipping those that were not copied
  size_t k = 1;
  // Slot 0 is the transform on both sides. If the original holds Transform, A, an unregistered
  // type and B, the copy holds Transform, A and B, so B at i = 3 pairs with k = 2.
  for (size_t i = 1; i < orig->components().size(); ++i) {
    const Component* oc = orig->components()[i].get();
    if (oc->IsDestroyPending()) continue;
    const TypeInfo* ti = TypeRegistry::InfoOf(oc);
    if (!ti || !ti->create) continue;
    if (k < clone->components().size()) m[oc->GetInstanceID()] = clone->components()[k].get();
    ++k;
  }
  std::vector<Transform*> ok;
  for (Transform* ch : orig->transform()->children())
    if (!ch->gameObject()->IsDestroyPending()) ok.push_back(ch);
  auto& ck = clone->transform()->children();
  for (size_t i = 0; i < ok.size() && i < ck.size(); ++i) MapClone(ok[i]->gameObject(), ck[i]->gameObject(), m);
}

// One table for the whole process, with 32 slots to match the bits of a layer mask. Slots without
// a name here stay empty until SetLayerName fills them.
std::array<std::string, 32>& LayerNames() {
  static std::array<std::string, 32> names = [] {
    std::array<std::string, 32> n{};
    n[0] = "Default";
    n[1] = "TransparentFX";
    n[2] = "Ignore Raycast";
    n[4] = "Water";
    n[5] = "UI";
    return n;
  }();
  return names;
}

}  // namespace

Json ParseDataText(const std::string& file, const std::string& text) { return ParseJsonText(file, text); }

// ---------------------------------------------------------------- templates
std::shared_ptr<const Template> Template::Load(const std::string& contentPath) {
  static Assets::Cache<const Template> cache;
  if (auto t = cache.Get(contentPath)) return t;
  std::string text, err;
  auto file = Assets::Resolve(contentPath);
  if (!Assets::ReadText(file, text, &err)) throw DataError(contentPath, "", err);
  auto t = FromText(contentPath, text);
  cache.Put(contentPath, t);
  return t;
}

// Checks only that the document is an object. Its members are checked when it is built, so a
// template can load and still be refused later.
std::shared_ptr<const Template> Template::FromText(const std::string& file, const std::string& text) {
  Json j = ParseDataText(file, text);
  if (!j.is_object()) throw DataError(file, "", "a template is one object entry");
  return std::make_shared<const Template>(file, std::move(j));
}

// Null leaves the field empty. The template is loaded but not built, so a component may name the
// template it belongs to without tripping the check for inclusion in itself. The load error is
// wrapped so that it also names this field.
void FieldCodec<TemplateRef>::Read(const Json& j, TemplateRef& v, ReadContext& c) {
  v.reset();
  if (j.is_null()) return;
  if (!j.is_string()) c.Fail("expected a template path");
  try {
    v = Template::Load(j.get<std::string>());
  } catch (const DataError& e) {
    c.Fail("template \"" + j.get<std::string>() + "\": " + e.what());
  }
}

GameObject* Instantiate(const TemplateRef& t, Transform* parent, bool worldPositionStays) {
  if (!t) {
    Debug::LogError("Instantiate: the template is null");
    return nullptr;
  }
  Scene& s = Scene::Active();
  Builder b(s);
  GameObject* g = RunBuild(s, b, nullptr, [&] { return b.BuildTemplate(*t, nullptr); });
  // Attached after the build has closed its batch, so unless an outer batch is open, Awake runs
  // while the object still has no parent.
  if (parent) g->transform()->SetParent(parent, worldPositionStays);
  return g;
}

GameObject* Instantiate(const TemplateRef& t, Vector3 position, Quaternion rotation, Transform* parent) {
  if (!t) {
    Debug::LogError("Instantiate: the template is null");
    return nullptr;
  }
  Scene& s = Scene::Active();
  Builder b(s);
  GameObject* g = RunBuild(s, b, nullptr, [&] {
    // Built under the parent and placed before the batch closes, so Awake already sees the final
    // parent, position and rotation.
    GameObject* r = b.BuildTemplate(*t, parent);
    r->transform()->set_position(position);
    r->transform()->set_rotation(rotation);
    return r;
  });
  return g;
}

// Copies by writing the original to an entry and building that. It does not use RunBuild, because
// the id map has to be filled between building and resolving.
GameObject* Instantiate(GameObject* original, Transform* parent, bool worldPositionStays) {
  if (!original || !original->IsAlive()) {
    Debug::LogError("Instantiate: the original is null or destroyed");
    return nullptr;
  }
  WriteContext w;
  Json e = WriteEntry(original, w);
  StripNullComponents(e);
  Scene& s = Scene::Active();
  Builder b(s);
  b.SetFile("clone of " + original->name);
  std::unordered_map<int64_t, Object*> ids;
  GameObject* g = nullptr;
  s.BeginBatch();
  try {
    g = b.BuildEntry(e, nullptr, true);
    MapClone(original, g, ids);
    // a copy of live objects: their references are what the game left them, not data to check
    ResolveAll(s, b, &ids);
    // keep the original's world placement, then attach
    g->transform()->set_position(original->transform()->position());
    g->transform()->set_rotation(original->transform()->rotation());
    if (parent) g->transform()->SetParent(parent, worldPositionStays);
  } catch (...) {
    for (auto it = b.created().rbegin(); it != b.created().rend(); ++it)
      if ((*it)->IsAlive()) s.DestroyImmediate(*it);
    s.EndBatch();
    throw;
  }
  s.EndBatch();
  return g;
}

GameObject* Instantiate(GameObject* original, Vector3 position, Quaternion rotation, Transform* parent) {
  GameObject* g = Instantiate(original, parent, true);
  if (g) {
    // The copy's hooks have normally run by now, so Awake sees the original's placement and not
    // this one.
    g->transform()->set_position(position);
    g->transform()->set_rotation(rotation);
  }
  return g;
}

// Everything is checked before beforeAwake is called, so a caller can keep its old scene until
// then. On refusal the new scene is emptied, the previous one is made active again and the error
// goes on to the caller.
void BuildScene(Scene& scene, const std::string& file, const Json& doc, const std::function<void()>& beforeAwake) {
  if (!doc.is_object()) throw DataError(file, "", "a scene is an object with \"objects\"");
  for (auto& [k, v] : doc.items())
    if (k != "objects" && k != "name" && k != "layers")
      throw DataError(file, "/" + EscapeToken(k), "unknown member \"" + k + "\" of a scene");
  if (doc.contains("layers")) {
    const Json& l = doc["layers"];
    if (!l.is_object()) throw DataError(file, "/layers", "expected {\"name\": number}");
    for (auto& [n, v] : l.items()) {
      if (!v.is_number_integer() || v.get<int>() < 0 || v.get<int>() > 31)
        throw DataError(file, "/layers/" + EscapeToken(n), "expected a layer number 0..31");
      // Done before any object is built, because entries may give their layer by name.
      LayerMask::SetLayerName(v.get<int>(), n);
    }
  }
  if (!doc.contains("objects") || !doc["objects"].is_array())
    throw DataError(file, "/objects", "expected an array of objects");
  Scene* prev = Scene::ActivePtr();
  Scene::SetActive(&scene);  // hooks that run at the end of the build see their own scene
  Builder b(scene);
  b.SetFile(file);
  try {
    RunBuild(scene, b, nullptr, [&]() -> GameObject* {
      b.Push("objects");
      const Json& objs = doc["objects"];
      for (size_t i = 0; i < objs.size(); ++i) {
        b.Push(std::to_string(i));
        // A null root makes relative references in a scene start at the scene's roots.
        b.SetRoot(nullptr);
        b.BuildEntry(objs[i], nullptr, false);
        b.Pop();
      }
      b.Pop();
      return nullptr;
    }, [&] {
      if (beforeAwake) beforeAwake();
      // The callback may have made the old scene active to tear it down, so the new one is set
      // again before its hooks run.
      Scene::SetActive(&scene);
    });
  } catch (...) {
    scene.Clear();
    Scene::SetActive(prev);
    throw;
  }
}

// ---------------------------------------------------------------- layers
int LayerMask::NameToLayer(const std::string& name) {
  auto& n = LayerNames();
  for (int i = 0; i < 32; ++i)
    if (n[static_cast<size_t>(i)] == name) return i;
  return -1;
}
std::string LayerMask::LayerToName(int layer) {
  if (layer < 0 || layer > 31) return "";
  return LayerNames()[static_cast<size_t>(layer)];
}
// A number outside 0..31 is ignored.
void LayerMask::SetLayerName(int layer, std::string name) {
  if (layer >= 0 && layer < 32) LayerNames()[static_cast<size_t>(layer)] = std::move(name);
}
// Names without a layer add no bit. With the built-in names, "Default" and "Water" give 1 | 16 =
// 17.
int LayerMask::GetMask(std::initializer_list<const char*> names) {
  int m = 0;
  for (const char* n : names) {
    int l = NameToLayer(n);
    if (l >= 0) m |= 1 << l;
  }
  return m;
}

}  // namespace engine
