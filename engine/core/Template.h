#pragma once
// Templates (reusable object trees in JSON) and Instantiate.
//
// Object entry (scenes and templates alike):
//   { "name": "Enemy", "tag": "Untagged", "layer": 6 | "Enemy", "active": true,
//     "position": [x, y(, z)], "rotation": degreesAboutZ | [x, y, z], "scale": s | [x, y(, z)],
//     "rect": {...RectTransform fields...},
//     "components": [ { "type": "Enemy", "enabled": true, "health": 3, "player": "/Player" } ],
//     "children": [ ...entries... ],
//     "template": "templates/enemy.json",                   // builds that template here first
//     "override": { "Enemy": { "health": 5 }, "Body/Hat:SpriteRenderer": { ... } } }
// References: "/Root/Child" from the scene root, "./Child" or "." from the template root,
// an optional ":Type" suffix names a component.
#include <memory>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/TypeRegistry.h"

namespace engine {

class GameObject;
class Transform;
class Scene;

class Template {
 public:
  Template(std::string file, Json data) : file_(std::move(file)), data_(std::move(data)) {}
  /// Loads (once, cached) a template from a content path; throws DataError on bad data.
  static std::shared_ptr<const Template> Load(const std::string& contentPath);
  /// A template from JSON text (tests); throws DataError naming `file` on bad data.
  static std::shared_ptr<const Template> FromText(const std::string& file, const std::string& text);
  const std::string& file() const { return file_; }
  const Json& data() const { return data_; }

 private:
  std::string file_;
  Json data_;
};
using TemplateRef = std::shared_ptr<const Template>;

/// A template field: a content path to a template file.
template <>
struct FieldCodec<TemplateRef> {
  static void Read(const Json& j, TemplateRef& v, ReadContext& c);
  static Json Write(const TemplateRef& v, const WriteContext&) { return v ? Json(v->file()) : Json(nullptr); }
};

/// Builds a template into the active scene. Awake/OnEnable of the new objects run after the whole
/// tree is built and its references resolved. Throws DataError (and builds nothing) on bad data.
GameObject* Instantiate(const TemplateRef& t, Transform* parent = nullptr, bool worldPositionStays = false);
GameObject* Instantiate(const TemplateRef& t, Vector3 position, Quaternion rotation, Transform* parent = nullptr);
/// Clones a live object tree (its designer fields; references inside the tree point at the clone).
GameObject* Instantiate(GameObject* original, Transform* parent = nullptr, bool worldPositionStays = true);
GameObject* Instantiate(GameObject* original, Vector3 position, Quaternion rotation, Transform* parent = nullptr);
template <class T>
T* Instantiate(T* componentOfOriginal, Transform* parent = nullptr, bool worldPositionStays = true) {
  GameObject* g = Instantiate(static_cast<Component*>(componentOfOriginal)->gameObject(), parent, worldPositionStays);
  return g ? g->template GetComponent<T>() : nullptr;
}

/// JSON text of a data file; a syntax error throws DataError naming the file, line and column.
Json ParseDataText(const std::string& file, const std::string& text);

/// Builds a whole scene document ({"objects": [...]}) into `scene` and makes it active. Throws
/// DataError on bad data; on failure the scene is left empty and the previous active scene stays.
/// `beforeAwake` runs once the data is known good, before the first Awake (the loader drops the old
/// scene there).
void BuildScene(Scene& scene, const std::string& file, const Json& doc, const std::function<void()>& beforeAwake = {});

/// Layer names (32 layers). Unnamed layers answer "".
struct LayerMask {
  static int NameToLayer(const std::string& name);
  static std::string LayerToName(int layer);
  static void SetLayerName(int layer, std::string name);
  static int GetMask(std::initializer_list<const char*> names);
};

}  // namespace engine
