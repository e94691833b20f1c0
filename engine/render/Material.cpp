/*
 * Reads materials from JSON, strictly, and writes them back. A material given by content path
 * comes through one shared cache and remembers its path; one given inline, or cloned, has an empty
 * path. That path decides how the field codec saves it: as the path alone, or as its full values.
 */
#include "engine/render/Material.h"

#include "engine/core/Assets.h"
#include "engine/core/FileReadContext.h"

namespace engine {

namespace {
Assets::Cache<Material>& Cache() {
  static Assets::Cache<Material> c;
  return c;
}

}  // namespace

float Material::GetFloat(const std::string& name) const {
  auto it = floats_.find(name);
  return it == floats_.end() ? 0.0f : it->second;
}

Vector4 Material::GetVector(const std::string& name) const {
  auto it = vectors_.find(name);
  return it == vectors_.end() ? Vector4{} : it->second;
}

std::shared_ptr<Material> Material::FromJson(const std::string& file, const Json& j) {
  FileReadContext ctx(file);
  if (!j.is_object()) ctx.Fail("a material is an object with a \"shader\"");
  auto m = std::make_shared<Material>();
  // The key stays pushed while its value is read, so a failure can name the place; each Push needs
  // its Pop.
  for (auto& [key, value] : j.items()) {
    ctx.Push(key);
    if (key == "shader") {
      if (!value.is_string() || (value != "Default" && value != "Ink")) ctx.Fail("shader must be \"Default\" or \"Ink\"");
      m->shader = value.get<std::string>();
    } else if (key == "color") {
      FieldCodec<Color>::Read(value, m->color, ctx);
    } else if (key == "mainTexture") {
      FieldCodec<SpriteRef>::Read(value, m->mainTexture, ctx);
    } else if (key == "floats" || key == "vectors") {
      if (!value.is_object()) ctx.Fail("expected an object of name: value");
      for (auto& [name, v] : value.items()) {
        ctx.Push(name);
        if (key == "floats") {
          float f = 0;
          FieldCodec<float>::Read(v, f, ctx);
          m->floats_[name] = f;
        } else {
          if (!v.is_array() || v.size() < 2 || v.size() > 4) ctx.Fail("expected [x, y(, z, w)]");
          Vector4 vec;
          // Lets the array index pick the component: [2, 1] sets x to 2 and y to 1 and leaves z
          // and w as constructed.
          float* parts[4] = {&vec.x, &vec.y, &vec.z, &vec.w};
          for (size_t i = 0; i < v.size(); ++i) FieldCodec<float>::Read(v[i], *parts[i], ctx);
          m->vectors_[name] = vec;
        }
        ctx.Pop();
      }
    } else {
      ctx.Fail("unknown material field \"" + key + "\"");
    }
    ctx.Pop();
  }
  return m;
}

std::shared_ptr<Material> Material::Load(const std::string& contentPath, std::string* error) {
  return Assets::LoadJsonOnce(Cache(), contentPath, error, [&](const Json& doc) {
    auto m = FromJson(contentPath, doc);
    m->path_ = contentPath;
    return m;
  });
}

std::shared_ptr<Material> Material::Clone() const {
  auto m = std::make_shared<Material>(*this);
  // With the path kept, the copy would be saved as a reference to the file and its own changes
  // lost.
  m->path_.clear();
  return m;
}

Json Material::ToJson() const {
  WriteContext w;
  Json j{{"shader", shader}, {"color", FieldCodec<Color>::Write(color, w)}};
  if (mainTexture) j["mainTexture"] = FieldCodec<SpriteRef>::Write(mainTexture, w);
  Json f = Json::object(), v = Json::object();
  for (auto& [k, x] : floats_) f[k] = JsonFloat(x);
  for (auto& [k, x] : vectors_) v[k] = FieldCodec<Vector4>::Write(x, w);
  j["floats"] = f;
  j["vectors"] = v;
  return j;
}

void FieldCodec<MaterialRef>::Read(const Json& j, MaterialRef& v, ReadContext& c) {
  // Cleared first, so null or a failed read does not leave the former material in place.
  v.reset();
  if (j.is_null()) return;
  if (j.is_string()) {
    std::string error;
    v = Material::Load(j.get<std::string>(), &error);
    if (!v) c.Fail(error);
    return;
  }
  try {
    // The inline object is parsed with a context of its own, so its error is raised again through
    // c with the inner pointer kept in the text.
    v = Material::FromJson(c.File(), j);
  } catch (const DataError& e) {
    c.Fail(e.pointer + ": " + e.reason);
  }
}

Json FieldCodec<MaterialRef>::Write(const MaterialRef& v, const WriteContext&) {
  if (!v) return nullptr;
  // Changes made in code to a loaded material are not written, since only its path goes out.
  if (!v->path().empty()) return v->path();
  return v->ToJson();
}

}  // namespace engine
