/*
 * Resolves a type name and property name to a pair of accessors that animation can run against a
 * live object. The accessors sit in one process-wide table, and registering or finding takes its
 * mutex and installs the built-in entries first. A lookup that finds nothing registered builds
 * accessors from the type's designer field and stores them for next time. Find hands out pointers
 * owned by the table, and registering the same pair again destroys the old entry, so registration
 * belongs before any lookup whose pointer is kept. Values are read and written, and messages sent,
 * outside that lock.
 */
#include "engine/anim/AnimBinding.h"

#include <map>
#include <memory>
#include <mutex>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"

namespace engine {

namespace {

/// Reads a field value outside scene loading: failures throw, references are refused.
class FieldValueContext : public ReadContext {
 public:
  explicit FieldValueContext(std::string where) : where_(std::move(where)) {}
  void DeferReference(const Json&, ResolveReference) override { Fail("references cannot be set by animation"); }
  std::string Where() const override { return where_; }
  const std::string& File() const override { return file_; }
  // Extends the pointer that Where() reports: "/offset" becomes "/offset/y", and Pop cuts it back
  // at the last slash.
  void Push(const std::string& token) override { where_ += "/" + token; }
  void Pop() override {
    size_t s = where_.find_last_of('/');
    if (s != std::string::npos) where_.resize(s);
  }

 private:
  std::string file_ = "animation";
  std::string where_;
};

struct Registry {
  std::mutex m;
  std::map<std::string, std::unique_ptr<AnimProperty>> props;  // "type\nproperty"
};
// A function-local static is built on first use, so registering from another file's static
// initialiser does not depend on initialisation order.
Registry& R() {
  static Registry r;
  return r;
}
// The newline keeps pairs apart that would otherwise join to the same text, such as "A" + "Bc" and
// "AB" + "c".
std::string Key(const std::string& t, const std::string& p) { return t + "\n" + p; }

// The caller must already hold the registry mutex, which is not recursive. Assigning over an
// existing key frees the previous property.
void Put(const std::string& type, const std::string& prop, AnimProperty p) {
  R().props[Key(type, prop)] = std::make_unique<AnimProperty>(std::move(p));
}

// Leaves `direct` at None, so GetFloat and SetFloat reach these accessors through their default
// branch.
AnimProperty FloatProp(std::function<float(Object*)> g, std::function<void(Object*, float)> s) {
  AnimProperty p;
  p.kind = AnimValueKind::Float;
  p.getFloat = std::move(g);
  p.setFloat = std::move(s);
  return p;
}

float Axis(Vector3 v, int i) { return i == 0 ? v.x : (i == 1 ? v.y : v.z); }
// Works on a copy: the conditional yields a reference to one member, so (1, 2, 3) with i = 1 and f
// = 9 returns (1, 9, 3). Any index other than 0 or 1 means z.
Vector3 WithAxis(Vector3 v, int i, float f) {
  (i == 0 ? v.x : (i == 1 ? v.y : v.z)) = f;
  return v;
}

AnimProperty TransformAxis(AnimProperty::Direct d, int i) {
  AnimProperty p;
  p.kind = AnimValueKind::Float;
  p.direct = d;
  p.axis = i;
  // Lets callers that use the std::function directly get the same result as GetFloat. The
  // temporary carries a Transform `direct` value, so its switch never comes back to getFloat and
  // cannot recurse.
  p.getFloat = [d, i](Object* o) {
    AnimProperty q;
    q.direct = d;
    q.axis = i;
    return q.GetFloat(o);
  };
  p.setFloat = [d, i](Object* o, float v) {
    AnimProperty q;
    q.direct = d;
    q.axis = i;
    q.SetFloat(o, v);
  };
  return p;
}

// The flag is unguarded here and relies on callers holding the registry mutex. They call this
// before their own Put, so registering a built-in pair replaces the built-in instead of being
// overwritten by it later.
void InstallBuiltins() {
  static bool done = false;
  if (done) return;
  done = true;
  const char* axes[] = {"x", "y", "z"};
  for (int i = 0; i < 3; ++i) {
    std::string a = axes[i];
    Put("Transform", "localPosition." + a, TransformAxis(AnimProperty::Direct::LocalPosition, i));
    Put("Transform", "localScale." + a, TransformAxis(AnimProperty::Direct::LocalScale, i));
    Put("Transform", "localEulerAngles." + a, TransformAxis(AnimProperty::Direct::LocalEuler, i));
  }
  AnimProperty active;
  active.kind = AnimValueKind::Discrete;
  active.getValue = [](Object* o) { return Json(static_cast<GameObject*>(o)->activeSelf()); };
  active.setValue = [](Object* o, const Json& v) {
    // Accepts true/false or a number above 0.5: 1 switches on, 0.5 switches off, and so does any
    // other kind of value.
    bool on = v.is_boolean() ? v.get<bool>() : (v.is_number() && v.get<double>() > 0.5);
    auto* g = static_cast<GameObject*>(o);
    if (g->activeSelf() != on) g->SetActive(on);
  };
  Put("GameObject", "active", std::move(active));
}

int ElementIndex(const std::string& e) {
  if (e == "x" || e == "r") return 0;
  if (e == "y" || e == "g") return 1;
  if (e == "z" || e == "b") return 2;
  if (e == "w" || e == "a") return 3;
  return -1;
}

/// A property made from a registered designer field (whole, or one element of an array value).
std::unique_ptr<AnimProperty> FromField(const std::string& type, const std::string& property, bool numeric) {
  const TypeInfo* info = TypeRegistry::Find(type);
  if (!info) return nullptr;
  // Tested before the designer fields, so "enabled" switches even when its keys are numbers.
  if (property == "enabled") {
    auto p = std::make_unique<AnimProperty>();
    p->kind = AnimValueKind::Discrete;
    p->getValue = [](Object* o) { return Json(static_cast<Component*>(o)->enabled()); };
    p->setValue = [](Object* o, const Json& v) {
      bool on = v.is_boolean() ? v.get<bool>() : (v.is_number() && v.get<double>() > 0.5);
      static_cast<Component*>(o)->set_enabled(on);
    };
    return p;
  }
  std::string field = property;
  int element = -1;
  // The whole name is tried first, so a field whose own name contains a dot still matches.
  // Otherwise the last dot splits it: "color.a" gives field "color" and element 3.
  if (!info->FindField(property)) {
    size_t dot = property.find_last_of('.');
    if (dot == std::string::npos) return nullptr;
    field = property.substr(0, dot);
    element = ElementIndex(property.substr(dot + 1));
    if (element < 0 || !info->FindField(field)) return nullptr;
    // A single element can only blend; keys that are not numbers have to address the whole field.
    if (!numeric) return nullptr;
  }
  // The lambdas below keep this pointer as long as the table keeps the entry, so the type's field
  // info must stay at the same address.
  const FieldInfo* fi = info->FindField(field);
  auto p = std::make_unique<AnimProperty>();
  WriteContext w;
  if (numeric) {
    p->kind = AnimValueKind::Float;
    p->getFloat = [fi, element, w](Object* o) {
      Json j = fi->write(static_cast<Component*>(o), w);
      // An element beyond the array reads as 0, as does any value that is not a number.
      if (element >= 0) j = j.is_array() && static_cast<int>(j.size()) > element ? j[static_cast<size_t>(element)] : Json(0);
      return j.is_number() ? j.get<float>() : 0.0f;
    };
    p->setFloat = [fi, element, w, field](Object* o, float v) {
      auto* c = static_cast<Component*>(o);
      Json j = JsonFloat(v);
      if (element >= 0) {
        // A field is read back only as a whole, so one element is changed by writing out the
        // array, patching it and reading it in again: [1, 1, 1, 1] with element 3 and v = 0.5
        // becomes [1, 1, 1, 0.5]. An array too short for the element is left alone.
        Json whole = fi->write(c, w);
        if (!whole.is_array() || static_cast<int>(whole.size()) <= element) return;
        whole[static_cast<size_t>(element)] = j;
        j = std::move(whole);
      }
      // A value the field rejects throws out of SetFloat to its caller; WriteField is the route
      // that turns this into a warning.
      FieldValueContext ctx("/" + field);
      fi->read(c, j, ctx);
    };
  } else {
    p->kind = AnimValueKind::Discrete;
    p->getValue = [fi, w](Object* o) { return fi->write(static_cast<Component*>(o), w); };
    p->setValue = [fi, field](Object* o, const Json& v) {
      FieldValueContext ctx("/" + field);
      fi->read(static_cast<Component*>(o), v, ctx);
    };
  }
  return p;
}

}  // namespace

// The casts are unchecked, so `o` must be the object TargetOn gives for the property's type. Call
// this only when `kind` is Float: a discrete property has no getFloat, and calling an empty
// std::function throws.
float AnimProperty::GetFloat(Object* o) const {
  switch (direct) {
    case Direct::LocalPosition: return Axis(static_cast<Transform*>(o)->localPosition(), axis);
    case Direct::LocalScale: return Axis(static_cast<Transform*>(o)->localScale(), axis);
    case Direct::LocalEuler: return Axis(static_cast<Transform*>(o)->localEulerAngles(), axis);
    case Direct::Plain: return plainGet(o);
    default: return getFloat(o);
  }
}

void AnimProperty::SetFloat(Object* o, float v) const {
  switch (direct) {
    case Direct::LocalPosition: {
      auto* t = static_cast<Transform*>(o);
      t->set_localPosition(WithAxis(t->localPosition(), axis, v));
      return;
    }
    case Direct::LocalScale: {
      auto* t = static_cast<Transform*>(o);
      t->set_localScale(WithAxis(t->localScale(), axis, v));
      return;
    }
    case Direct::LocalEuler: {
      auto* t = static_cast<Transform*>(o);
      Vector3 e = t->localEulerAngles();
      // Compares around the circle, so asking for 360 when the stored angle is 0 writes nothing.
      if (Mathf::Approximately(Mathf::DeltaAngle(Axis(e, axis), v), 0.0f)) return;
      t->set_localEulerAngles(WithAxis(e, axis, v));
      return;
    }
    case Direct::Plain: plainSet(o, v); return;
    default: setFloat(o, v); return;
  }
}

bool AnimProperty::SetFloatIfChanged(Object* o, float v) const {
  switch (direct) {
    case Direct::LocalPosition: {
      auto* t = static_cast<Transform*>(o);
      const Vector3 p = t->localPosition();
      // Exact comparison, so even the smallest change is written; only the Euler case below has a
      // tolerance.
      if (Axis(p, axis) == v) return false;
      t->set_localPosition(WithAxis(p, axis, v));
      return true;
    }
    case Direct::LocalScale: {
      auto* t = static_cast<Transform*>(o);
      const Vector3 s = t->localScale();
      if (Axis(s, axis) == v) return false;
      t->set_localScale(WithAxis(s, axis, v));
      return true;
    }
    case Direct::LocalEuler: {
      auto* t = static_cast<Transform*>(o);
      const Vector3 e = t->localEulerAngles();
      if (Axis(e, axis) == v || Mathf::Approximately(Mathf::DeltaAngle(Axis(e, axis), v), 0.0f)) return false;
      t->set_localEulerAngles(WithAxis(e, axis, v));
      return true;
    }
    case Direct::Plain:
      if (plainGet(o) == v) return false;
      plainSet(o, v);
      return true;
    default:
      if (getFloat(o) == v) return false;
      setFloat(o, v);
      return true;
  }
}

void AnimBinding::RegisterFloat(const std::string& type, const std::string& property,
                                std::function<float(Object*)> get, std::function<void(Object*, float)> set) {
  std::lock_guard lk(R().m);
  InstallBuiltins();
  Put(type, property, FloatProp(std::move(get), std::move(set)));
}

void AnimBinding::RegisterFloat(const std::string& type, const std::string& property, float (*get)(Object*),
                                void (*set)(Object*, float)) {
  std::lock_guard lk(R().m);
  InstallBuiltins();
  AnimProperty p = FloatProp(get, set);
  // Plain makes the switch call the raw pointers. The std::function forms from FloatProp remain
  // filled for code that uses them directly.
  p.direct = AnimProperty::Direct::Plain;
  p.plainGet = get;
  p.plainSet = set;
  Put(type, property, std::move(p));
}

void AnimBinding::RegisterDiscrete(const std::string& type, const std::string& property,
                                   std::function<Json(Object*)> get, std::function<void(Object*, const Json&)> set) {
  std::lock_guard lk(R().m);
  InstallBuiltins();
  AnimProperty p;
  p.kind = AnimValueKind::Discrete;
  p.getValue = std::move(get);
  p.setValue = std::move(set);
  Put(type, property, std::move(p));
}

// A registered pair wins whatever `numericKeys` says, so the result can be Float for keys that are
// not numbers, or Discrete for numeric ones; callers have to check `kind`.
const AnimProperty* AnimBinding::Find(const std::string& type, const std::string& property, bool numericKeys) {
  std::lock_guard lk(R().m);
  InstallBuiltins();
  auto it = R().props.find(Key(type, property));
  if (it != R().props.end()) return it->second.get();
  // Plain designer fields are cached per (type, property, blending), since the keys decide blending.
  std::string key = Key(type, property) + (numericKeys ? "\n#" : "\n$");
  it = R().props.find(key);
  if (it != R().props.end()) return it->second.get();
  auto p = FromField(type, property, numericKeys);
  // Misses are not stored, so a type registered later is found by the next call.
  if (!p) return nullptr;
  const AnimProperty* raw = p.get();
  R().props[key] = std::move(p);
  return raw;
}

Component* AnimBinding::ComponentOn(GameObject* go, const std::string& type) {
  if (!go) return nullptr;
  // Taken straight from the object, without the search by registered name.
  if (type == "Transform") return go->transform();
  for (auto& c : go->components()) {
    if (c->IsDestroyPending()) continue;
    const TypeInfo* info = TypeRegistry::InfoOf(c.get());
    if (info && info->name == type) return c.get();
  }
  return nullptr;
}

Object* AnimBinding::TargetOn(GameObject* go, const std::string& type) {
  if (type == "GameObject") return go;
  return ComponentOn(go, type);
}

bool AnimBinding::WriteField(Component* c, const std::string& field, const Json& value) {
  const TypeInfo* info = TypeRegistry::InfoOf(c);
  const FieldInfo* fi = info ? info->FindField(field) : nullptr;
  if (!fi) {
    // Also reached for a component whose type is not registered. Past this block `info` is known
    // to be non-null, which the catch handler needs.
    Debug::LogWarning(fmt::format("{} has no field \"{}\" to set", info ? info->name : std::string("component"), field));
    return false;
  }
  try {
    FieldValueContext ctx("/" + field);
    fi->read(c, value, ctx);
    return true;
  } catch (const DataError& e) {
    Debug::LogWarning(fmt::format("cannot set {}.{}: {}", info->name, field, e.reason));
    return false;
  }
}

int AnimBinding::SendMessage(GameObject* go, const std::string& method, const Json& arg, const std::string& onlyType) {
  if (!go) return 0;
  // Handlers may add or destroy components, which would upset a loop over the live list, so the
  // receivers are gathered first and each is checked again just before its call.
  std::vector<Ref<Component>> targets;
  for (auto& c : go->components())
    if (!c->IsDestroyPending()) targets.emplace_back(c.get());
  int received = 0;
  for (auto& r : targets) {
    Component* c = r.get();
    if (!c) continue;  // an earlier receiver destroyed it
    const TypeInfo* info = TypeRegistry::InfoOf(c);
    if (!info || (!onlyType.empty() && info->name != onlyType)) continue;
    auto withArg = info->methodsWithArg.find(method);
    const auto* plain = info->FindMethod(method);
    // With an argument, the one-argument form is preferred and the plain form is the fallback.
    // With a null argument the plain form goes first, and a method that exists only in the
    // one-argument form is called with null.
    if (!arg.is_null() && withArg != info->methodsWithArg.end()) {
      auto fn = withArg->second;
      Component::SafeCall(c, method.c_str(), [&] { fn(c, arg); });
    } else if (plain) {
      auto fn = *plain;
      Component::SafeCall(c, method.c_str(), [&] { fn(c); });
    } else if (withArg != info->methodsWithArg.end()) {
      auto fn = withArg->second;
      Component::SafeCall(c, method.c_str(), [&] { fn(c, arg); });
    } else {
      continue;
    }
    // Counts calls made, not components visited; FireEvents reads a total of 0 as a missing
    // receiver.
    ++received;
  }
  return received;
}

}  // namespace engine
