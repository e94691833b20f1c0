#pragma once
// JSON form of the UI's enumerations: the value's name ("MiddleCenter") or its number.
#include <initializer_list>
#include <string>

#include "engine/core/TypeRegistry.h"

namespace engine::ui {

/// Reads a name from `names` (index = value) or an integer in range; fails at the place otherwise.
inline int ReadEnumValue(const Json& j, std::initializer_list<const char*> names, ReadContext& c) {
  int n = static_cast<int>(names.size());
  if (j.is_number_integer()) {
    int v = j.get<int>();
    if (v < 0 || v >= n) c.Fail("enumeration value out of range");
    return v;
  }
  if (j.is_string()) {
    int i = 0;
    for (const char* name : names) {
      if (j.get<std::string>() == name) return i;
      ++i;
    }
  }
  std::string list;
  for (const char* name : names) list += std::string(list.empty() ? "" : ", ") + name;
  c.Fail("expected one of " + list);
  return 0;  // not reached: Fail throws
}

}  // namespace engine::ui

/// Declares the JSON codec of a UI enumeration whose values are 0, 1, 2... in the order of the names.
#define ENGINE_UI_ENUM_CODEC(EnumType, ...)                                                          \
  namespace engine {                                                                                \
  template <>                                                                                       \
  struct FieldCodec<EnumType> {                                                                     \
    static void Read(const Json& j, EnumType& v, ReadContext& c) {                                  \
      v = static_cast<EnumType>(::engine::ui::ReadEnumValue(j, {__VA_ARGS__}, c));                  \
    }                                                                                               \
    static Json Write(const EnumType& v, const WriteContext&) {                                     \
      static const char* const names[] = {__VA_ARGS__};                                             \
      return Json(names[static_cast<int>(v)]);                                                      \
    }                                                                                               \
  };                                                                                                \
  }
