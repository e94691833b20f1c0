/*
 * Turns a JSON controller description into a read-only state machine and shares the result by
 * content path. Names in the JSON become indices while parsing, so a thing must exist before
 * something refers to it: parameters come first, then a layer's states, then its transitions. The
 * reader tracks the entered keys and indices so that errors can name the place, which is why each
 * Enter needs a Leave unless Fail throws in between. Load puts a mutex-guarded cache in front of
 * FromJson, and the field codec goes through Load.
 */
#include "engine/anim/AnimatorController.h"

#include <mutex>
#include <unordered_map>

#include "engine/anim/AnimDataReader.h"
#include "engine/anim/Animator.h"

namespace engine {

namespace {
// The map holds strong references, so a loaded controller lives at least until ClearCache, even
// when nothing else uses it. The mutex guards the map, not the parsing.
struct ControllerCache {
  std::mutex m;
  std::unordered_map<std::string, AnimatorControllerRef> all;
};
// The function-local static is built on first use, so the cache is ready even if a Load runs
// during static initialisation.
ControllerCache& C() {
  static ControllerCache c;
  return c;
}

// Matching is exact, so "Float" is rejected. The key is entered only on failure, to make the error
// point at "type" and not at the whole parameter.
AnimatorControllerParameterType ParamType(AnimDataReader& r, const std::string& s) {
  if (s == "float") return AnimatorControllerParameterType::Float;
  if (s == "int") return AnimatorControllerParameterType::Int;
  if (s == "bool") return AnimatorControllerParameterType::Bool;
  if (s == "trigger") return AnimatorControllerParameterType::Trigger;
  r.Enter("type");
  r.Fail("expected \"float\", \"int\", \"bool\" or \"trigger\"");
  return AnimatorControllerParameterType::Float;  // not reached: Fail throws
}

AnimatorConditionMode Mode(AnimDataReader& r, const std::string& s) {
  if (s == "if") return AnimatorConditionMode::If;
  if (s == "ifNot") return AnimatorConditionMode::IfNot;
  if (s == "greater") return AnimatorConditionMode::Greater;
  if (s == "less") return AnimatorConditionMode::Less;
  if (s == "equals") return AnimatorConditionMode::Equals;
  if (s == "notEqual") return AnimatorConditionMode::NotEqual;
  r.Enter("mode");
  r.Fail("expected if, ifNot, greater, less, equals or notEqual");
  return AnimatorConditionMode::If;  // not reached: Fail throws
}
}  // namespace

// The result is above zero in every case, so it can serve as a divisor for normalised time.
float AnimatorState::length() const {
  if (!motion) return 1.0f;
  return motion->length() > 0 ? motion->length() : 1.0f / 60.0f;
}

// FromJson also calls this on a layer still being filled, where it sees just the states added so
// far. That is how it catches duplicates.
int AnimatorControllerLayer::FindState(const std::string& n) const {
  for (size_t i = 0; i < states.size(); ++i)
    if (states[i].name == n) return static_cast<int>(i);
  return -1;
}

// Both hashes of a state are tested before the next state, so the earliest state that matches
// either way wins.
int AnimatorControllerLayer::FindState(int hash) const {
  for (size_t i = 0; i < states.size(); ++i)
    if (states[i].nameHash == hash || states[i].fullPathHash == hash) return static_cast<int>(i);
  return -1;
}

int AnimatorController::FindParameter(const std::string& n) const {
  for (size_t i = 0; i < parameters_.size(); ++i)
    if (parameters_[i].name == n) return static_cast<int>(i);
  return -1;
}

int AnimatorController::FindParameter(int hash) const {
  for (size_t i = 0; i < parameters_.size(); ++i)
    if (parameters_[i].nameHash == hash) return static_cast<int>(i);
  return -1;
}

// Clips come out in layer order, then state order, each at its first appearance. States without a
// clip are skipped.
std::vector<AnimationClipRef> AnimatorController::animationClips() const {
  std::vector<AnimationClipRef> out;
  for (auto& l : layers_)
    for (auto& s : l.states)
      if (s.motion && std::find(out.begin(), out.end(), s.motion) == out.end()) out.push_back(s.motion);
  return out;
}

// The lock is dropped while the file is parsed, so a slow load doesn't hold up lookups of other
// controllers. If two threads miss on the same path, both parse it and the later insert stays in
// the cache.
AnimatorControllerRef AnimatorController::Load(const std::string& contentPath) {
  {
    std::lock_guard lk(C().m);
    auto it = C().all.find(contentPath);
    if (it != C().all.end()) return it->second;
  }
  auto c = FromJson(contentPath, AnimDataReader::ParseFile(contentPath));
  // FromJson gets the path only as a label for errors and leaves path_ empty. It must be set here
  // because the field codec writes a controller back as its path. The object was created
  // non-const, so the cast is well defined.
  const_cast<AnimatorController&>(*c).path_ = contentPath;
  std::lock_guard lk(C().m);
  C().all[contentPath] = c;
  return c;
}

// Drops only the cache's references. Controllers still held elsewhere stay alive, and the next
// Load of a path parses its file again.
void AnimatorController::ClearCache() {
  std::lock_guard lk(C().m);
  C().all.clear();
}

AnimatorControllerRef AnimatorController::FromJson(const std::string& file, const Json& doc) {
  AnimDataReader r(file);
  if (!doc.is_object()) r.Fail("an animator controller is a JSON object");
  auto c = std::make_shared<AnimatorController>();
  c->name_ = r.String(doc, "name", file);

  // Parameters are read before the layers because conditions and speedParameter are resolved to
  // indices in this list.
  const Json& params = r.Array(doc, "parameters");
  r.Enter("parameters");
  for (size_t i = 0; i < params.size(); ++i) {
    r.Enter(i);
    const Json& p = params[i];
    if (!p.is_object()) r.Fail("expected a parameter object");
    AnimatorControllerParameter ap;
    ap.name = r.RequiredString(p, "name");
    // The new parameter isn't in the list yet, so a hit can only be an earlier one. Names must be
    // unique because the layers refer to parameters by name.
    if (c->FindParameter(ap.name) >= 0) r.Fail("a second parameter named \"" + ap.name + "\"");
    ap.type = ParamType(r, r.RequiredString(p, "type"));
    ap.nameHash = Animator::StringToHash(ap.name);
    if (p.contains("default")) {
      r.Enter("default");
      const Json& d = p["default"];
      switch (ap.type) {
        case AnimatorControllerParameterType::Float:
          if (!d.is_number()) r.Fail("expected a number");
          ap.defaultFloat = d.get<float>();
          break;
        case AnimatorControllerParameterType::Int:
          if (!d.is_number_integer()) r.Fail("expected an integer");
          ap.defaultInt = d.get<int>();
          break;
        // Bool and Trigger share this case, so a trigger's default is also true or false.
        default:
          if (!d.is_boolean()) r.Fail("expected true or false");
          ap.defaultBool = d.get<bool>();
      }
      r.Leave();
    }
    c->parameters_.push_back(std::move(ap));
    r.Leave();
  }
  r.Leave();

  // Needs a layer whose states have all been read, since the destination is stored as an index
  // into them. It must be called with the reader positioned on the transition, so that errors name
  // the right entry.
  auto readTransition = [&](const Json& t, const AnimatorControllerLayer& layer) {
    AnimatorStateTransition tr;
    std::string to = r.RequiredString(t, "to");
    tr.destination = layer.FindState(to);
    if (tr.destination < 0) {
      r.Enter("to");
      r.Fail("no state named \"" + to + "\" in layer \"" + layer.name + "\"");
    }
    tr.hasExitTime = r.Bool(t, "hasExitTime", false);
    tr.exitTime = r.Number(t, "exitTime", 0.75f);
    tr.duration = r.Number(t, "duration", 0.0f);
    tr.hasFixedDuration = r.Bool(t, "fixedDuration", true);
    tr.offset = r.Number(t, "offset", 0.0f);
    tr.canTransitionToSelf = r.Bool(t, "canTransitionToSelf", true);
    if (tr.duration < 0) {
      r.Enter("duration");
      r.Fail("must not be negative");
    }
    const Json& conds = r.Array(t, "conditions");
    r.Enter("conditions");
    for (size_t k = 0; k < conds.size(); ++k) {
      r.Enter(k);
      const Json& cj = conds[k];
      if (!cj.is_object()) r.Fail("expected a condition object");
      std::string pname = r.RequiredString(cj, "parameter");
      AnimatorCondition cond;
      cond.parameter = c->FindParameter(pname);
      if (cond.parameter < 0) {
        r.Enter("parameter");
        r.Fail("no parameter named \"" + pname + "\"");
      }
      auto type = c->parameters_[static_cast<size_t>(cond.parameter)].type;
      bool flag = type == AnimatorControllerParameterType::Bool || type == AnimatorControllerParameterType::Trigger;
      // Without a "mode" the condition keeps its initial If, which suits a bool or trigger. A
      // number has no such default and is refused.
      if (cj.contains("mode")) cond.mode = Mode(r, r.String(cj, "mode", ""));
      else if (!flag) r.Fail("a condition on a number needs a \"mode\"");
      bool flagMode = cond.mode == AnimatorConditionMode::If || cond.mode == AnimatorConditionMode::IfNot;
      // The kind of parameter and the kind of mode must agree. An int with "if" gives flag false
      // and flagMode true and fails, as does a bool with "greater" the other way round.
      if (flag != flagMode) r.Fail(flag ? "a bool or trigger condition is \"if\" or \"ifNot\"" : "a number condition compares");
      if (type == AnimatorControllerParameterType::Trigger && cond.mode != AnimatorConditionMode::If)
        r.Fail("a trigger condition is \"if\"");
      cond.threshold = r.Number(cj, "threshold", 0.0f);
      tr.conditions.push_back(cond);
      r.Leave();
    }
    r.Leave();
    // Checked after leaving "conditions", so the error points at the transition itself.
    if (tr.conditions.empty() && !tr.hasExitTime) r.Fail("a transition needs a condition or an exit time");
    return tr;
  };

  const Json& layers = r.Array(doc, "layers");
  if (layers.empty()) r.Fail("a controller needs at least one layer");
  r.Enter("layers");
  for (size_t li = 0; li < layers.size(); ++li) {
    r.Enter(li);
    const Json& lj = layers[li];
    if (!lj.is_object()) r.Fail("expected a layer object");
    AnimatorControllerLayer layer;
    layer.name = r.String(lj, "name", li == 0 ? "Base Layer" : "Layer " + std::to_string(li));
    // The first layer has weight 1 whatever the file says; "weight" is read from the second layer
    // on.
    layer.defaultWeight = li == 0 ? 1.0f : r.Number(lj, "weight", 1.0f);
    const Json& states = r.Array(lj, "states");
    if (states.empty()) r.Fail("a layer needs at least one state");
    r.Enter("states");
    for (size_t si = 0; si < states.size(); ++si) {
      r.Enter(si);
      const Json& sj = states[si];
      if (!sj.is_object()) r.Fail("expected a state object");
      AnimatorState st;
      st.name = r.RequiredString(sj, "name");
      // State names must be unique within a layer because transitions and defaultState find states
      // by name. Other layers may reuse them.
      if (layer.FindState(st.name) >= 0) r.Fail("a second state named \"" + st.name + "\"");
      st.nameHash = Animator::StringToHash(st.name);
      // A state "idle" in "Base Layer" is hashed as "Base Layer.idle", so the layer name has to be
      // settled before its states are read.
      st.fullPathHash = Animator::StringToHash(layer.name + "." + st.name);
      st.tag = r.String(sj, "tag", "");
      st.tagHash = Animator::StringToHash(st.tag);
      if (sj.contains("clip") && !sj["clip"].is_null()) {
        r.Enter("clip");
        const Json& cj = sj["clip"];
        try {
          if (cj.is_string()) st.motion = AnimationClip::Load(cj.get<std::string>());
          else if (cj.is_object()) st.motion = AnimationClip::FromJson(file + r.Where(), cj, st.name);
          else r.Fail("expected a clip path or an inline clip");
        } catch (const DataError& e) {
          // An error that already carries this file's name comes from the Fail just above and has
          // its place, so it passes unchanged. One from the clip bears another label and is
          // wrapped to show which state uses that clip.
          if (e.file == file) throw;
          r.Fail(std::string("in the clip: ") + e.what());
        }
        r.Leave();
      }
      st.speed = r.Number(sj, "speed", 1.0f);
      std::string sp = r.String(sj, "speedParameter", "");
      if (!sp.empty()) {
        st.speedParameter = c->FindParameter(sp);
        if (st.speedParameter < 0 ||
            c->parameters_[static_cast<size_t>(st.speedParameter)].type != AnimatorControllerParameterType::Float) {
          r.Enter("speedParameter");
          r.Fail("no float parameter named \"" + sp + "\"");
        }
      }
      // Read after the clip because the clip supplies the default. A state without a clip defaults
      // to not looping.
      st.loop = r.Bool(sj, "loop", st.motion && st.motion->isLooping());
      st.writeDefaultValues = r.Bool(sj, "writeDefaults", true);
      layer.states.push_back(std::move(st));
      r.Leave();
    }
    r.Leave();
    // front() is valid here because an empty state list was refused above.
    std::string def = r.String(lj, "defaultState", layer.states.front().name);
    layer.defaultState = layer.FindState(def);
    if (layer.defaultState < 0) {
      r.Enter("defaultState");
      r.Fail("no state named \"" + def + "\"");
    }
    // Transitions are read in a second pass over the layer, so one may lead to a state listed
    // later in the file.
    const Json& trs = r.Array(lj, "transitions");
    r.Enter("transitions");
    for (size_t ti = 0; ti < trs.size(); ++ti) {
      r.Enter(ti);
      const Json& tj = trs[ti];
      if (!tj.is_object()) r.Fail("expected a transition object");
      std::string from = r.RequiredString(tj, "from");
      AnimatorStateTransition tr = readTransition(tj, layer);
      // "any" is tested before the state names, so as a source it means the whole layer even if a
      // state has that name.
      if (from == "any") {
        layer.anyStateTransitions.push_back(std::move(tr));
      } else {
        int s = layer.FindState(from);
        if (s < 0) {
          r.Enter("from");
          r.Fail("no state named \"" + from + "\" (or \"any\")");
        }
        layer.states[static_cast<size_t>(s)].transitions.push_back(std::move(tr));
      }
      r.Leave();
    }
    r.Leave();
    c->layers_.push_back(std::move(layer));
    r.Leave();
  }
  r.Leave();
  return c;
}

// The field is cleared first, so null, an empty path and a failed load all leave it without a
// controller. A load error is reported again through the context, which ties it to the field being
// read.
void FieldCodec<AnimatorControllerRef>::Read(const Json& j, AnimatorControllerRef& v, ReadContext& c) {
  v.reset();
  if (j.is_null()) return;
  if (!j.is_string()) c.Fail("expected an animator controller path");
  std::string path = j.get<std::string>();
  if (path.empty()) return;
  try {
    v = AnimatorController::Load(path);
  } catch (const DataError& e) {
    c.Fail(std::string("animator controller: ") + e.what());
  }
}

}  // namespace engine
