#pragma once
// A hash dictionary that the engine's serialiser can keep in a scene, a template or an asset. The
// dictionary itself is the live data; `keys` and `values` are only its storage image, filled just
// before the object is written and read back into the dictionary just after it is loaded.
//
// Field form (FieldCodec below): {"keys": [...], "values": [...]}, the two lists in the same order.
#include <stdexcept>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "engine/core/TypeRegistry.h"

namespace common {

template <class TKey, class TValue>
class SerializableDictionary : public std::unordered_map<TKey, TValue> {
 public:
  using Map = std::unordered_map<TKey, TValue>;
  static constexpr bool isSerializableDictionary = true;

  /// Before the serialiser stores the object: the two lists become the pairs in enumeration order.
  void OnBeforeSerialize() {
    keys.clear();
    values.clear();
    for (const auto& [k, v] : static_cast<const Map&>(*this)) {
      keys.push_back(k);
      values.push_back(v);
    }
  }

  /// After the serialiser has filled the two lists: the dictionary becomes their pairs. Throws
  /// std::runtime_error when the lists differ in length (the dictionary is left empty), and
  /// std::invalid_argument at a repeated key (the pairs before it stay).
  void OnAfterDeserialize() {
    Map::clear();
    if (keys.size() != values.size())
      throw std::runtime_error("there are " + std::to_string(keys.size()) + " keys and " +
                               std::to_string(values.size()) +
                               " values after deserialization. Make sure that both key and value types are "
                               "serializable.");
    for (size_t i = 0; i < keys.size(); ++i) {
      if (!Map::emplace(keys[i], values[i]).second)
        throw std::invalid_argument("An item with the same key has already been added. Key: " + KeyText(keys[i]));
    }
  }

  // ---- storage image ----
  std::vector<TKey> keys;
  std::vector<TValue> values;

 private:
  static std::string KeyText(const TKey& k) {
    if constexpr (std::is_convertible_v<const TKey&, std::string>)
      return std::string(k);
    else if constexpr (std::is_arithmetic_v<TKey>)
      return std::to_string(k);
    else
      return "?";
  }
};

}  // namespace common

namespace engine {

/// Any SerializableDictionary (or a class derived from one) as a designer field.
template <class D>
struct FieldCodec<D, std::enable_if_t<D::isSerializableDictionary>> {
  static void Read(const Json& j, D& v, ReadContext& c) {
    if (!j.is_object()) c.Fail("expected an object with \"keys\" and \"values\"");
    v.keys.clear();
    v.values.clear();
    if (j.contains("keys")) {
      c.Push("keys");
      FieldCodec<decltype(v.keys)>::Read(j["keys"], v.keys, c);
      c.Pop();
    }
    if (j.contains("values")) {
      c.Push("values");
      FieldCodec<decltype(v.values)>::Read(j["values"], v.values, c);
      c.Pop();
    }
    try {
      v.OnAfterDeserialize();
    } catch (const std::exception& e) {
      c.Fail(e.what());
    }
  }
  static Json Write(const D& v, const WriteContext& w) {
    D image = v;
    image.OnBeforeSerialize();
    return Json{{"keys", FieldCodec<decltype(image.keys)>::Write(image.keys, w)},
                {"values", FieldCodec<decltype(image.values)>::Write(image.values, w)}};
  }
};

}  // namespace engine
