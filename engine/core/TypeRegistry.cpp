/*
 * Keeps a process-wide table of component types, found by name or by C++ type, and holds the JSON
 * readers for vector, colour and rotation fields. Register in the header calls Find for both keys
 * before Add, so Add itself checks no duplicates. The readers report bad data through
 * ReadContext::Fail, which throws, so code after a failed check does not run.
 */
#include "engine/core/TypeRegistry.h"

#include <mutex>

#include <charconv>
#include <cstdlib>

namespace engine {

double JsonFloat(float v) {
  if (!std::isfinite(v)) return 0.0;
  char buf[32];
  // to_chars writes no terminator; the byte held back leaves room for the zero strtod needs.
  auto r = std::to_chars(buf, buf + sizeof(buf) - 1, v);
  *r.ptr = 0;
  return std::strtod(buf, nullptr);
}

namespace {
struct Reg {
  // Owns the entries. The maps' raw pointers survive growth of this vector, since only the
  // unique_ptrs move.
  std::vector<std::unique_ptr<TypeInfo>> all;
  std::unordered_map<std::string, TypeInfo*> byName;
  std::unordered_map<std::type_index, TypeInfo*> byType;
};
Reg& R() {
  // Built on first use, so a registration during static initialisation finds it ready.
  static Reg r;
  return r;
}

float Num(const Json& j, ReadContext& c) {
  if (!j.is_number()) c.Fail("expected a number");
  return j.get<float>();
}
}  // namespace

void TypeRegistry::Add(std::unique_ptr<TypeInfo> info) {
  auto& r = R();
  // Both maps take the raw pointer before the move below empties info.
  r.byName[info->name] = info.get();
  r.byType.emplace(info->type, info.get());
  r.all.push_back(std::move(info));
}
std::string TypeRegistry::Place(const char* fileName, unsigned line) {
  std::string file = fileName;
  // build folders see sources as "../../engine/..."; the message names them from the source tree
  while (file.rfind("../", 0) == 0) file.erase(0, 3);
  return file + ":" + std::to_string(line);
}
void TypeRegistry::RefuseSecond(const std::string& name, const std::string& first, const std::string& second,
                                const std::string& asName) {
  // An empty asName means the name itself was taken; otherwise the class was already registered
  // under another name.
  if (asName.empty() || asName == name)
    throw RegistrationError("component type \"" + name + "\" is registered twice: at " + first + " and at " + second);
  throw RegistrationError("component type \"" + name + "\" (registered at " + first + ") is registered again as \"" +
                          asName + "\" at " + second);
}
TypeInfo* TypeRegistry::Find(const std::string& name) {
  auto it = R().byName.find(name);
  return it == R().byName.end() ? nullptr : it->second;
}
TypeInfo* TypeRegistry::Find(const std::type_index& t) {
  auto it = R().byType.find(t);
  return it == R().byType.end() ? nullptr : it->second;
}
// typeid on the dereferenced pointer gives the dynamic type, and would throw on null.
const TypeInfo* TypeRegistry::InfoOf(const Component* c) { return c ? Find(std::type_index(typeid(*c))) : nullptr; }
int TypeRegistry::OrderOf(const Component* c) {
  const TypeInfo* i = InfoOf(c);
  return i ? i->executionOrder : 0;
}
std::vector<const TypeInfo*> TypeRegistry::All() {
  std::vector<const TypeInfo*> out;
  for (auto& i : R().all) out.push_back(i.get());
  return out;
}

const FieldInfo* TypeInfo::FindField(const std::string& n) const {
  for (auto& f : fields)
    if (f.name == n) return &f;
  return nullptr;
}
const std::function<void(Component*)>* TypeInfo::FindMethod(const std::string& n) const {
  auto it = methods.find(n);
  return it == methods.end() ? nullptr : &it->second;
}

void FieldCodec<Vector2>::Read(const Json& j, Vector2& v, ReadContext& c) {
  // A third element is accepted and ignored: [1, 2, 9] reads as (1, 2).
  if (!j.is_array() || j.size() < 2 || j.size() > 3) c.Fail("expected [x, y]");
  v = {Num(j[0], c), Num(j[1], c)};
}
void FieldCodec<Vector3>::Read(const Json& j, Vector3& v, ReadContext& c) {
  if (!j.is_array() || j.size() < 2 || j.size() > 3) c.Fail("expected [x, y] or [x, y, z]");
  // A missing z becomes 0; it does not keep the field's earlier value.
  v = {Num(j[0], c), Num(j[1], c), j.size() == 3 ? Num(j[2], c) : 0.0f};
}
void FieldCodec<Vector4>::Read(const Json& j, Vector4& v, ReadContext& c) {
  if (!j.is_array() || j.size() != 4) c.Fail("expected [x, y, z, w]");
  v = {Num(j[0], c), Num(j[1], c), Num(j[2], c), Num(j[3], c)};
}
void FieldCodec<Color>::Read(const Json& j, Color& v, ReadContext& c) {
  if (j.is_string()) {
    if (!Color::FromHex(j.get<std::string>().c_str(), v)) c.Fail("expected a colour \"#RRGGBB\" or \"#RRGGBBAA\"");
    return;
  }
  if (!j.is_array() || j.size() < 3 || j.size() > 4) c.Fail("expected a colour [r, g, b(, a)] or \"#RRGGBB\"");
  v = {Num(j[0], c), Num(j[1], c), Num(j[2], c), j.size() == 4 ? Num(j[3], c) : 1.0f};
}
void FieldCodec<Quaternion>::Read(const Json& j, Quaternion& v, ReadContext& c) {
  // A bare number turns about z, so 90 equals [0, 0, 90].
  if (j.is_number()) {
    v = Quaternion::Euler(0, 0, j.get<float>());
    return;
  }
  Vector3 e;
  FieldCodec<Vector3>::Read(j, e, c);
  v = Quaternion::Euler(e);
}
Json FieldCodec<Quaternion>::Write(const Quaternion& v, const WriteContext&) {
  Vector3 e = v.eulerAngles();
  return Json::array({JsonFloat(e.x), JsonFloat(e.y), JsonFloat(e.z)});
}

}  // namespace engine
