/*
 * Plays particles in one of two ways. With a template path it creates a temporary copy at the play
 * position, and the target settings are ignored. Otherwise it finds an existing particle system
 * from the target path and stops or restarts it. Play intensity has no effect on either way.
 */
#include "engine/feedback/ParticlesFeedback.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Template.h"
#include "engine/feedback/FeedbackPlayer.h"
#include "engine/render/ParticleSystem.h"

namespace engine {

void ParticlesFeedback::Play(FeedbackPlayer& owner, Vector3 position, float) {
  if (!templatePath.empty()) {
    try {
      GameObject* g = Instantiate(Template::Load(templatePath), position, Quaternion::identity());
      if (!g) return;
      for (auto* ps : g->GetComponentsInChildren<ParticleSystem>())
        if (!ps->isPlaying()) ps->Play(false);
      Destroy(g, lifetime);
    } catch (const DataError& e) {
      // Logged rather than passed on, so bad template data doesn't keep the player from starting
      // the effects after this one. There is no fallback to the target.
      Debug::LogError(std::string("particles feedback: ") + e.what());
    }
    return;
  }
  Transform* t = nullptr;
  if (target.empty()) t = owner.transform();
  else if (target[0] == '/') {
    // The leading slash is cut off before the scene search, so "/Root/Path" is looked up as
    // "Root/Path".
    if (GameObject* g = GameObject::Find(target.substr(1))) t = g->transform();
  } else {
    t = owner.transform()->Find(target);
  }
  ParticleSystem* ps = t ? t->gameObject()->GetComponent<ParticleSystem>() : nullptr;
  if (!ps) {
    Debug::LogWarning("particles feedback: no particle system at \"" + target + "\" for " + owner.gameObject()->name);
    return;
  }
  // Handled before the move, so a stopping effect leaves its target where it is, even with
  // moveToPosition set.
  if (stop) {
    ps->Stop();
    return;
  }
  if (moveToPosition) ps->transform()->set_position(position);
  ps->Stop(true, ParticleSystemStopBehavior::StopEmitting);
  ps->Play();
}

bool ParticlesFeedback::ReadField(const std::string& k, const Json& v, ReadContext& c) {
  if (k == "target") FieldCodec<std::string>::Read(v, target, c);
  else if (k == "template") FieldCodec<std::string>::Read(v, templatePath, c);
  else if (k == "stop") FieldCodec<bool>::Read(v, stop, c);
  else if (k == "moveToPosition") FieldCodec<bool>::Read(v, moveToPosition, c);
  else if (k == "lifetime") FieldCodec<float>::Read(v, lifetime, c);
  else return false;
  return true;
}

void ParticlesFeedback::WriteFields(Json& j) const {
  j["target"] = target;
  if (!templatePath.empty()) j["template"] = templatePath;
  j["stop"] = stop;
  j["moveToPosition"] = moveToPosition;
  j["lifetime"] = JsonFloat(lifetime);
}

}  // namespace engine
