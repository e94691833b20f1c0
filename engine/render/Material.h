#pragma once
// A shader name with named float and vector properties, shared by every renderer that holds it.
// Shaders: "Default" (flat vertex colour, or `mainTexture` stretched over the shape) and "Ink" (a brush
// texture repeated `_tilling`.x times along a line and dissolved by a noise threshold `_disappear`:
// 0 solid, 1 gone). Content file or inline field value:
//   { "shader": "Ink", "color": "#1B1B1B", "mainTexture": "art/x.svg",
//     "floats": { "_disappear": 0 }, "vectors": { "_tilling": [1, 1, 0, 0] } }
#include <map>
#include <memory>
#include <string>

#include "engine/core/Math.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/Sprite.h"

namespace engine {

class Material {
 public:
  Material() = default;
  explicit Material(std::string shaderName) : shader(std::move(shaderName)) {}

  /// A material file from content (cached, so every holder shares it); null with `error` set on bad data.
  static std::shared_ptr<Material> Load(const std::string& contentPath, std::string* error = nullptr);
  /// A material from JSON in the format above; throws DataError naming `file`.
  static std::shared_ptr<Material> FromJson(const std::string& file, const Json& j);
  /// An unshared copy (the same properties).
  std::shared_ptr<Material> Clone() const;
  Json ToJson() const;

  void SetFloat(const std::string& name, float v) { floats_[name] = v; }
  /// The property's value, or 0 when it was never set.
  float GetFloat(const std::string& name) const;
  void SetVector(const std::string& name, Vector4 v) { vectors_[name] = v; }
  /// The property's value, or zero when it was never set.
  Vector4 GetVector(const std::string& name) const;
  bool HasFloat(const std::string& name) const { return floats_.count(name) > 0; }
  bool HasVector(const std::string& name) const { return vectors_.count(name) > 0; }
  bool HasProperty(const std::string& name) const { return HasFloat(name) || HasVector(name); }
  /// Content path when loaded from a file, else "".
  const std::string& path() const { return path_; }

  std::string shader = "Default";
  Color color = Color::white();
  SpriteRef mainTexture;

 private:
  std::string path_;
  std::map<std::string, float> floats_;
  std::map<std::string, Vector4> vectors_;
};

using MaterialRef = std::shared_ptr<Material>;

/// A material field: a content path (shared) or an inline object (this holder's own).
template <>
struct FieldCodec<MaterialRef> {
  static void Read(const Json& j, MaterialRef& v, ReadContext& c);
  static Json Write(const MaterialRef& v, const WriteContext&);
};

}  // namespace engine
