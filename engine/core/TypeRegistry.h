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

/// What a field reader knows: where it is (for errors) and how to defer reference resolution.
class ReadContext {
 public:
  virtual ~ReadContext() = default;
  /// Throws DataError at the current place.
  // Not virtual: the compiler sees the throw, so a reader may end on a failure without a dummy return.
  [[noreturn]] void Fail(const std::string& reason) const { throw DataError(File(), Where(), reason); }
  /// Defers `fn` until the whole scene or template is built. `fn` resolves references by path.
  virtual void Defer(std::function<void(class ResolveContext&)> fn) = 0;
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
template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_enum_v<T>>> {
  static void Read(const Json& j, T& v, ReadContext& c) {
    if (!j.is_number_integer()) c.Fail("expected an integer (enum)");
    v = static_cast<T>(j.get<int64_t>());
  }
  static Json Write(const T& v, const WriteContext&) { return static_cast<int64_t>(v); }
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
    Ref<T>* slot = &v;
    Json ref = j;
    c.Defer([slot, ref](ResolveContext& r) {
      if constexpr (std::is_same_v<T, GameObject>) {
        *slot = r.ResolveObject(ref);
      } else {
        static_assert(std::is_base_of_v<Component, T>, "Ref fields point at GameObjects or Components");
        *slot = dynamic_cast<T*>(r.ResolveComponent(ref, [](Component* x) { return dynamic_cast<T*>(x) != nullptr; }));
      }
    });
  }
  static Json Write(const Ref<T>& v, const WriteContext& w) {
    return w.RefTo(v.get());
  }
};

// ---- the registry ----
struct FieldInfo {
  std::string name;
  std::function<void(Component*, const Json&, ReadContext&)> read;
  std::function<Json(const Component*, const WriteContext&)> write;
};

struct TypeInfo {
  std::string name;
  std::type_index type = typeid(void);
  int executionOrder = 0;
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
    info_.fields.push_back(FieldInfo{
        name,
        [member](Component* c, const Json& j, ReadContext& ctx) {
          FieldCodec<F>::Read(j, static_cast<T*>(c)->*member, ctx);
        },
        [member](const Component* c, const WriteContext& w) {
          return FieldCodec<F>::Write(static_cast<const T*>(c)->*member, w);
        }});
    return *this;
  }
  /// A field read and written through functions (for properties with side effects). Not for references:
  /// they are resolved after the build into the value read, which here is a temporary.
  template <class F>
  TypeBuilder& Property(const std::string& name, F (T::*getter)() const, void (T::*setter)(F)) {
    static_assert(!HoldsReference<std::decay_t<F>>::value, "a reference field must be a Field, not a Property");
    info_.fields.push_back(FieldInfo{
        name,
        [setter](Component* c, const Json& j, ReadContext& ctx) {
          std::decay_t<F> v{};
          FieldCodec<std::decay_t<F>>::Read(j, v, ctx);
          (static_cast<T*>(c)->*setter)(v);
        },
        [getter](const Component* c, const WriteContext& w) {
          return FieldCodec<std::decay_t<F>>::Write((static_cast<const T*>(c)->*getter)(), w);
        }});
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

class TypeRegistry {
 public:
  /// Registers T under `name`; T::Reflect(TypeBuilder<T>&) is called when present.
  /// A name registered twice keeps the first registration.
  template <class T>
  static TypeInfo& Register(const std::string& name, int executionOrder = 0) {
    if (auto* existing = Find(name)) return *existing;
    auto info = std::make_unique<TypeInfo>();
    info->name = name;
    info->type = typeid(T);
    info->executionOrder = executionOrder;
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
