#pragma once
// Registry of component types and their designer fields, so scenes and templates (JSON) can build them.
//
//   void Enemy::Reflect(engine::TypeBuilder<Enemy>& t) {
//     t.Field("health", &Enemy::health).Field("player", &Enemy::player).Method("Attack", &Enemy::Attack);
//   }
//   engine::TypeRegistry::Register<Enemy>("Enemy", /*executionOrder*/ 0);
//
// A field's JSON form is given by FieldCodec<T>. Modules add codecs for their own types (sprites,
// clips, ...) by specialising FieldCodec in their headers.
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/EnumNames.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {

using Json = nlohmann::json;
class GameObject;
class Template;

/// Bad scene or template data: the file, the JSON pointer of the place, and the reason.
class DataError : public std::runtime_error {
 public:
  DataError(std::string file, std::string pointer, std::string reason)
      : std::runtime_error(file + ":" + (pointer.empty() ? "/" : pointer) + ": " + reason),
        file(std::move(file)), pointer(std::move(pointer)), reason(std::move(reason)) {}
  std::string file, pointer, reason;
};

class ResolveContext;
/// Finds the object a reference written in data names (nullptr for none; throws when it does not resolve).
using ResolveReference = std::function<Object*(ResolveContext&, const Json& ref)>;

/// What a field reader knows: where it is (for errors) and how to defer reference resolution.
class ReadContext {
 public:
  virtual ~ReadContext() = default;
  /// Throws DataError at the current place.
  // Not virtual: the compiler sees the throw, so a reader may end on a failure without a dummy return.
  [[noreturn]] void Fail(const std::string& reason) const { throw DataError(File(), Where(), reason); }
  /// Resolves the reference `ref` read at the current place once the whole scene or template is built. The
  /// answer of `resolve` is then written through the field being read (the reference itself, or element i of
  /// its list), never through an address taken now: an override may replace the list in between.
  virtual void DeferReference(const Json& ref, ResolveReference resolve) = 0;
  /// Current JSON pointer (for messages).
  virtual std::string Where() const = 0;
  virtual const std::string& File() const = 0;
  /// Descends into a member/index for error messages while reading nested values.
  virtual void Push(const std::string& token) = 0;
  virtual void Pop() = 0;
};

/// Resolves reference strings after a build:
///  "/A/B"      an object by path from a scene root
///  "./A/B" "." an object by path from the root of the template (or scene) being built
///  "...:Type"  a component of that registered type on the object
///  {"$ref": id} an object or component by instance id (used when cloning live objects)
class ResolveContext {
 public:
  virtual ~ResolveContext() = default;
  /// nullptr with a DataError thrown when the path does not resolve.
  virtual GameObject* ResolveObject(const Json& ref) = 0;
  /// The component named by ":Type" in the path, else the first one for which `isWanted` holds.
  virtual Component* ResolveComponent(const Json& ref, const std::function<bool(Component*)>& isWanted) = 0;
  [[noreturn]] virtual void Fail(const std::string& reason) const = 0;
};

/// How cloned objects write references: internal objects as ids the clone maps back.
class WriteContext {
 public:
  virtual ~WriteContext() = default;
  virtual Json RefTo(const Object* o) const { return o ? Json{{"$ref", o->GetInstanceID()}} : Json(nullptr); }
};

/// A float as a JSON number that prints as a person would type it (0.73f -> 0.73, not 0.7300000190734863).
double JsonFloat(float v);

template <class T, class Enable = void>
struct FieldCodec;  // static void Read(const Json&, T&, ReadContext&); static Json Write(const T&, const WriteContext&);

// ---- plain values ----
template <>
struct FieldCodec<bool> {
  static void Read(const Json& j, bool& v, ReadContext& c) {
    if (j.is_boolean()) v = j.get<bool>();
    else if (j.is_number_integer()) v = j.get<int64_t>() != 0;
    else c.Fail("expected a boolean");
  }
  static Json Write(const bool& v, const WriteContext&) { return v; }
};
template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_arithmetic_v<T> && !std::is_same_v<T, bool>>> {
  static void Read(const Json& j, T& v, ReadContext& c) {
    if (!j.is_number()) c.Fail("expected a number");
    if constexpr (std::is_integral_v<T>) {
      if (!j.is_number_integer()) c.Fail("expected an integer");
    }
    v = j.get<T>();
  }
  static Json Write(const T& v, const WriteContext&) {
    if constexpr (std::is_same_v<T, float>) return JsonFloat(v);
    else return v;
  }
};
// ---- enumerations: by name ("Tiled") or by number (2), nothing else ----
template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_enum_v<T>>> {
  static_assert(HasEnumNames<T>::value,
                "an enumeration read from data needs its names: ENGINE_ENUM_NAMES(Type, Value, ...) after it");
  static void Read(const Json& j, T& v, ReadContext& c) {
    if (j.is_string()) {
      const std::string s = j.get<std::string>();
      if (!EnumFromName(s, v)) c.Fail("unknown name \"" + s + "\": expected one of " + enum_names::List<T>());
      return;
    }
    if (!j.is_number_integer()) c.Fail("expected a name or a number: one of " + enum_names::List<T>());
    const int64_t i = j.get<int64_t>();
    for (const auto& n : EnumNames<T>::values)
      if (static_cast<int64_t>(n.value) == i) {
        v = n.value;
        return;
      }
    c.Fail(std::to_string(i) + " is out of range: expected one of " + enum_names::List<T>());
  }
  static Json Write(const T& v, const WriteContext&) {
    if (const char* n = EnumToName(v)) return n;
    return static_cast<int64_t>(v);
  }
};
template <>
struct FieldCodec<std::string> {
  static void Read(const Json& j, std::string& v, ReadContext& c) {
    if (!j.is_string()) c.Fail("expected a string");
    v = j.get<std::string>();
  }
  static Json Write(const std::string& v, const WriteContext&) { return v; }
};
/// [x, y]
template <>
struct FieldCodec<Vector2> {
  static void Read(const Json& j, Vector2& v, ReadContext& c);
  static Json Write(const Vector2& v, const WriteContext&) { return Json::array({JsonFloat(v.x), JsonFloat(v.y)}); }
};
/// [x, y] or [x, y, z]
template <>
struct FieldCodec<Vector3> {
  static void Read(const Json& j, Vector3& v, ReadContext& c);
  static Json Write(const Vector3& v, const WriteContext&) { return Json::array({JsonFloat(v.x), JsonFloat(v.y), JsonFloat(v.z)}); }
};
template <>
struct FieldCodec<Vector4> {
  static void Read(const Json& j, Vector4& v, ReadContext& c);
  static Json Write(const Vector4& v, const WriteContext&) { return Json::array({JsonFloat(v.x), JsonFloat(v.y), JsonFloat(v.z), JsonFloat(v.w)}); }
};
/// "#RRGGBB", "#RRGGBBAA" or [r, g, b(, a)] in 0..1
template <>
struct FieldCodec<Color> {
  static void Read(const Json& j, Color& v, ReadContext& c);
  static Json Write(const Color& v, const WriteContext&) { return Json::array({JsonFloat(v.r), JsonFloat(v.g), JsonFloat(v.b), JsonFloat(v.a)}); }
};
/// Euler degrees: a number (about z) or [x, y, z]
template <>
struct FieldCodec<Quaternion> {
  static void Read(const Json& j, Quaternion& v, ReadContext& c);
  static Json Write(const Quaternion& v, const WriteContext&);
};
template <class T>
struct FieldCodec<std::vector<T>> {
  static void Read(const Json& j, std::vector<T>& v, ReadContext& c) {
    if (!j.is_array()) c.Fail("expected an array");
    v.clear();
    v.resize(j.size());
    for (size_t i = 0; i < j.size(); ++i) {
      c.Push(std::to_string(i));
      FieldCodec<T>::Read(j[i], v[i], c);
      c.Pop();
    }
  }
  static Json Write(const std::vector<T>& v, const WriteContext& w) {
    Json a = Json::array();
    for (auto& e : v) a.push_back(FieldCodec<T>::Write(e, w));
    return a;
  }
};

// ---- references to objects and components, resolved after the build ----
template <class T>
struct FieldCodec<Ref<T>> {
  static void Read(const Json& j, Ref<T>& v, ReadContext& c) {
    v.reset();
    if (j.is_null() || (j.is_string() && j.get<std::string>().empty())) return;
    if (!j.is_string() && !(j.is_object() && j.contains("$ref"))) c.Fail("expected a reference path");
    c.DeferReference(j, [](ResolveContext& r, const Json& ref) -> Object* {
      if constexpr (std::is_same_v<T, GameObject>) {
        return r.ResolveObject(ref);
      } else {
        static_assert(std::is_base_of_v<Component, T>, "Ref fields point at GameObjects or Components");
        return r.ResolveComponent(ref, [](Component* x) { return dynamic_cast<T*>(x) != nullptr; });
      }
    });
  }
  static Json Write(const Ref<T>& v, const WriteContext& w) {
    return w.RefTo(v.get());
  }
};

/// How a resolved reference is written into a field's value: `index` is -1 for the value itself, else the
/// element of a list. Assign answers false when there is no such place (then nothing is written).
template <class F>
struct ReferenceSlots : std::false_type {};
template <class T>
struct ReferenceSlots<Ref<T>> : std::true_type {
  static bool Assign(Ref<T>& v, int64_t index, Object* o) {
    if (index != -1) return false;
    v = dynamic_cast<T*>(o);
    return true;
  }
};
template <class T>
struct ReferenceSlots<std::vector<Ref<T>>> : std::true_type {
  static bool Assign(std::vector<Ref<T>>& v, int64_t index, Object* o) {
    if (index < 0 || static_cast<size_t>(index) >= v.size()) return false;
    return ReferenceSlots<Ref<T>>::Assign(v[static_cast<size_t>(index)], -1, o);
  }
};

// ---- the registry ----
struct FieldInfo {
  std::string name;
  std::function<void(Component*, const Json&, ReadContext&)> read;
  std::function<Json(const Component*, const WriteContext&)> write;
  /// Reference fields: writes a resolved reference into the field (see ReferenceSlots).
  std::function<bool(Component*, int64_t index, Object*)> assign;
  /// A required reference: a build that leaves it unset is refused. `isSet` says whether it is set.
  bool required = false;
  std::function<bool(const Component*)> isSet;
};

/// Marks a reference field the component cannot work without: `.Field("animator", &Enemy::animator, Required)`.
struct RequiredField {};
inline constexpr RequiredField Required{};

struct TypeInfo {
  std::string name;
  std::type_index type = typeid(void);
  int executionOrder = 0;
  /// The registration's place in the source ("file:line"), for the message when a type is registered twice.
  std::string registeredAt;
  std::function<std::unique_ptr<Component>()> create;
  std::vector<FieldInfo> fields;
  std::unordered_map<std::string, std::function<void(Component*)>> methods;
  std::unordered_map<std::string, std::function<void(Component*, const Json&)>> methodsWithArg;
  const FieldInfo* FindField(const std::string& n) const;
  /// A parameterless method by name (Invoke, animation events, timeline signals, UI events).
  const std::function<void(Component*)>* FindMethod(const std::string& n) const;
};

/// Whether a field type holds object or component references (resolved after the build).
template <class F>
struct HoldsReference : std::false_type {};
template <class U>
struct HoldsReference<Ref<U>> : std::true_type {};
template <class U>
struct HoldsReference<std::vector<U>> : HoldsReference<U> {};

template <class T>
class TypeBuilder {
 public:
  explicit TypeBuilder(TypeInfo& info) : info_(info) {}
  template <class F>
  TypeBuilder& Field(const std::string& name, F T::*member) {
    FieldInfo f;
    f.name = name;
    f.read = [member](Component* c, const Json& j, ReadContext& ctx) {
      FieldCodec<F>::Read(j, static_cast<T*>(c)->*member, ctx);
    };
    f.write = [member](const Component* c, const WriteContext& w) {
      return FieldCodec<F>::Write(static_cast<const T*>(c)->*member, w);
    };
    if constexpr (ReferenceSlots<F>::value) {
      f.assign = [member](Component* c, int64_t index, Object* o) {
        return ReferenceSlots<F>::Assign(static_cast<T*>(c)->*member, index, o);
      };
    }
    info_.fields.push_back(std::move(f));
    return *this;
  }
  /// A reference that must be set once the scene or template is built (see RequiredField).
  template <class U>
  TypeBuilder& Field(const std::string& name, Ref<U> T::*member, RequiredField) {
    Field(name, member);
    info_.fields.back().required = true;
    info_.fields.back().isSet = [member](const Component* c) { return (static_cast<const T*>(c)->*member).get() != nullptr; };
    return *this;
  }
  /// A field read and written through functions (for properties with side effects). Not for references:
  /// they are resolved after the build into the value read, which here is a temporary.
  template <class F>
  TypeBuilder& Property(const std::string& name, F (T::*getter)() const, void (T::*setter)(F)) {
    static_assert(!HoldsReference<std::decay_t<F>>::value && !ReferenceSlots<std::decay_t<F>>::value,
                  "a reference field must be a Field, not a Property");
    FieldInfo f;
    f.name = name;
    f.read = [setter](Component* c, const Json& j, ReadContext& ctx) {
      std::decay_t<F> v{};
      FieldCodec<std::decay_t<F>>::Read(j, v, ctx);
      (static_cast<T*>(c)->*setter)(v);
    };
    f.write = [getter](const Component* c, const WriteContext& w) {
      return FieldCodec<std::decay_t<F>>::Write((static_cast<const T*>(c)->*getter)(), w);
    };
    info_.fields.push_back(std::move(f));
    return *this;
  }
  template <class R>
  TypeBuilder& Method(const std::string& name, R (T::*fn)()) {
    info_.methods[name] = [fn](Component* c) { (static_cast<T*>(c)->*fn)(); };
    return *this;
  }
  /// A method taking one value (animation events and UI events with an argument).
  template <class R, class A>
  TypeBuilder& Method(const std::string& name, R (T::*fn)(A)) {
    using V = std::decay_t<A>;
    info_.methodsWithArg[name] = [fn](Component* c, const Json& j) {
      if constexpr (std::is_same_v<V, std::string>) (static_cast<T*>(c)->*fn)(j.is_string() ? j.get<std::string>() : j.dump());
      else (static_cast<T*>(c)->*fn)(j.is_null() ? V{} : j.get<V>());
    };
    return *this;
  }
  /// Fields and methods of a registered base class (register the base first).
  template <class B>
  TypeBuilder& Base();
  TypeBuilder& Order(int order) { info_.executionOrder = order; return *this; }

 private:
  TypeInfo& info_;
};

template <class T, class = void>
struct HasReflect : std::false_type {};
template <class T>
struct HasReflect<T, std::void_t<decltype(T::Reflect(std::declval<TypeBuilder<T>&>()))>> : std::true_type {};

/// A component type registered twice (a name or a class taken by another registration).
class RegistrationError : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

class TypeRegistry {
 public:
  /// Registers T under `name`; T::Reflect(TypeBuilder<T>&) is called when present. Running the same
  /// registration again (a module installed anew) answers the first one; a second registration of the name
  /// or of the class elsewhere throws RegistrationError.
  // The caller's file and line come from the compilers' builtins rather than std::source_location, which
  // clang 14 (the fuzz build) cannot provide over libstdc++ 12.
  template <class T>
  static TypeInfo& Register(const std::string& name, int executionOrder = 0, const char* file = __builtin_FILE(),
                            unsigned line = __builtin_LINE()) {
    const std::string where = Place(file, line);
    if (auto* existing = Find(name)) {
      if (existing->type != std::type_index(typeid(T)) || existing->registeredAt != where)
        RefuseSecond(name, existing->registeredAt, where);
      return *existing;
    }
    if (auto* other = Find(std::type_index(typeid(T)))) RefuseSecond(other->name, other->registeredAt, where, name);
    auto info = std::make_unique<TypeInfo>();
    info->name = name;
    info->type = typeid(T);
    info->executionOrder = executionOrder;
    info->registeredAt = where;
    if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>) {
      info->create = [] { return std::unique_ptr<Component>(new T()); };
    }
    TypeInfo& ref = *info;
    Add(std::move(info));
    if constexpr (HasReflect<T>::value) {
      TypeBuilder<T> b(ref);
      T::Reflect(b);
    }
    return ref;
  }
  static TypeInfo* Find(const std::string& name);
  static TypeInfo* Find(const std::type_index& t);
  /// Execution order of a component's dynamic type (0 when unregistered).
  static int OrderOf(const Component* c);
  static const TypeInfo* InfoOf(const Component* c);
  static std::vector<const TypeInfo*> All();

 private:
  static void Add(std::unique_ptr<TypeInfo> info);
  static std::string Place(const char* file, unsigned line);
  /// Throws RegistrationError: `name` was registered at `first` and again at `second` (as `asName`).
  [[noreturn]] static void RefuseSecond(const std::string& name, const std::string& first, const std::string& second,
                                        const std::string& asName = {});
};

template <class T>
template <class B>
TypeBuilder<T>& TypeBuilder<T>::Base() {
  static_assert(std::is_base_of_v<B, T>);
  TypeInfo* b = TypeRegistry::Find(std::type_index(typeid(B)));
  if (!b) throw std::logic_error("base type must be registered before " + info_.name);
  for (auto& f : b->fields) info_.fields.push_back(f);
  for (auto& [n, m] : b->methods) info_.methods.emplace(n, m);
  for (auto& [n, m] : b->methodsWithArg) info_.methodsWithArg.emplace(n, m);
  return *this;
}

}  // namespace engine
