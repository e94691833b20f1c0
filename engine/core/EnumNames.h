#pragma once
// The names scene data gives an enumeration's values. A field of an enumeration is read from its name or its
// number, and refused when it is neither; an enumeration without names cannot be a field (the build says so).
//
//   enum class SpriteDrawMode { Simple = 0, Sliced = 1, Tiled = 2 };
//   ENGINE_ENUM_NAMES(engine::SpriteDrawMode, Simple, Sliced, Tiled)
#include <cstdint>
#include <string>
#include <type_traits>

namespace engine {

/// One value of an enumeration as scene data names it.
template <class E>
struct EnumName {
  const char* name;
  E value;
};

/// The names of an enumeration's values; declared next to the enumeration with ENGINE_ENUM_NAMES.
template <class E>
struct EnumNames;

template <class E, class = void>
struct HasEnumNames : std::false_type {};
template <class E>
struct HasEnumNames<E, std::void_t<decltype(EnumNames<E>::values)>> : std::true_type {};

namespace enum_names {
/// "Simple = 0, Sliced = 1, Tiled = 2", for messages.
template <class E>
std::string List() {
  std::string out;
  for (const auto& n : EnumNames<E>::values)
    out += (out.empty() ? "" : ", ") + std::string(n.name) + " = " +
           std::to_string(static_cast<int64_t>(n.value));
  return out;
}
}  // namespace enum_names

/// The value named `name`, or false.
template <class E>
bool EnumFromName(const std::string& name, E& v) {
  for (const auto& n : EnumNames<E>::values)
    if (name == n.name) {
      v = n.value;
      return true;
    }
  return false;
}
/// The name of `v`, or nullptr when `v` is none of the named values.
template <class E>
const char* EnumToName(E v) {
  for (const auto& n : EnumNames<E>::values)
    if (n.value == v) return n.name;
  return nullptr;
}

}  // namespace engine

// ENGINE_ENUM_NAMES(engine::SpriteDrawMode, Simple, Sliced, Tiled): the values scene data may name, each by
// its enumerator's own name; a number must be one of theirs. Written at global scope, after the enumeration.
#define ENGINE_ENUM_NAMES_PARENS ()
#define ENGINE_ENUM_NAMES_EXPAND(...) ENGINE_ENUM_NAMES_EXPAND3(ENGINE_ENUM_NAMES_EXPAND3(ENGINE_ENUM_NAMES_EXPAND3(ENGINE_ENUM_NAMES_EXPAND3(__VA_ARGS__))))
#define ENGINE_ENUM_NAMES_EXPAND3(...) ENGINE_ENUM_NAMES_EXPAND2(ENGINE_ENUM_NAMES_EXPAND2(ENGINE_ENUM_NAMES_EXPAND2(ENGINE_ENUM_NAMES_EXPAND2(__VA_ARGS__))))
#define ENGINE_ENUM_NAMES_EXPAND2(...) ENGINE_ENUM_NAMES_EXPAND1(ENGINE_ENUM_NAMES_EXPAND1(ENGINE_ENUM_NAMES_EXPAND1(ENGINE_ENUM_NAMES_EXPAND1(__VA_ARGS__))))
#define ENGINE_ENUM_NAMES_EXPAND1(...) __VA_ARGS__
#define ENGINE_ENUM_NAMES_EACH(Type, first, ...) \
  ::engine::EnumName<Type>{#first, Type::first}, __VA_OPT__(ENGINE_ENUM_NAMES_AGAIN ENGINE_ENUM_NAMES_PARENS(Type, __VA_ARGS__))
#define ENGINE_ENUM_NAMES_AGAIN() ENGINE_ENUM_NAMES_EACH
#define ENGINE_ENUM_NAMES(Type, ...)                                                           \
  template <>                                                                                  \
  struct engine::EnumNames<Type> {                                                             \
    static constexpr ::engine::EnumName<Type> values[] = {                                     \
        ENGINE_ENUM_NAMES_EXPAND(ENGINE_ENUM_NAMES_EACH(Type, __VA_ARGS__))};                  \
  };
