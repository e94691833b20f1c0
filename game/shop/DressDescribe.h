#pragma once
// The name and description of one dress set, shown by the shop while the set is worn whole.
#include <string>

#include "engine/core/TypeRegistry.h"

struct DressDescribe {
  std::string dressName;
  std::string dressInfo;
};

namespace engine {
/// A set's entry in scene data: { "dressName": "...", "dressInfo": "..." }; a missing member reads empty.
template <>
struct FieldCodec<DressDescribe> {
  static void Read(const Json& j, DressDescribe& v, ReadContext& c) {
    if (!j.is_object()) c.Fail("expected an object with dressName and dressInfo");
    v = DressDescribe{};
    if (j.contains("dressName")) FieldCodec<std::string>::Read(j["dressName"], v.dressName, c);
    if (j.contains("dressInfo")) FieldCodec<std::string>::Read(j["dressInfo"], v.dressInfo, c);
  }
  static Json Write(const DressDescribe& v, const WriteContext&) {
    return Json{{"dressName", v.dressName}, {"dressInfo", v.dressInfo}};
  }
};
}  // namespace engine
