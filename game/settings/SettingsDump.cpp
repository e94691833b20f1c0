/*
 * Builds one JSON section of the state dump from live objects and static engine state, so each
 * call describes the moment it runs and nothing is kept between calls. Install hands Settings to
 * the application as a callback. Settings first writes the manager's factors and assists, then
 * what the mixer, feedback, shake and screen effects hold, then one entry per audio source found.
 * Reading the first two parts side by side shows whether a chosen setting has reached the engine.
 */
#include "settings/SettingsDump.h"

#include "engine/app/Application.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/feedback/FeedbackSoundManager.h"
#include "engine/feedback/HitStopFeedback.h"
#include "engine/render/CameraShake.h"
#include "engine/render/ScreenEffects.h"
#include "engine/render/Volume.h"
#include "settings/SettingManager.h"

using engine::Json;
using engine::JsonFloat;

namespace {

// Climbs from the object to the root and puts each ancestor's name in front, so an object `Hit`
// under `Player` reads "/Player/Hit". `t` must not be null, and nothing here makes the path
// unique.
std::string PathOf(const engine::Transform* t) {
  std::string p = "/" + t->gameObject()->name;
  for (const engine::Transform* q = t->parent(); q; q = q->parent()) p = "/" + q->gameObject()->name + p;
  return p;
}

}  // namespace

void SettingsDump::Install() { engine::Application::AddDumpSection("settings", &SettingsDump::Settings); }

Json SettingsDump::Settings() {
  Json j;
  if (SettingManager* s = SettingManager::Instance()) {
    j["soundAllFactor"] = JsonFloat(s->soundAllFactor);
    j["soundBGMFactor"] = JsonFloat(s->soundBGMFactor);
    j["soundBreathFactor"] = JsonFloat(s->soundBreathFactor);
    j["soundVFXFactor"] = JsonFloat(s->soundVFXFactor);
    j["sfxActionFactor"] = JsonFloat(s->sfxActionFactor);
    j["assists"] = Json{{"holdFreeAim", s->assistHoldFreeAim},
                        {"gameSpeed", JsonFloat(s->assistGameSpeed)},
                        {"reduceMotion", s->assistReduceMotion},
                        {"textScale", JsonFloat(s->assistTextScale)},
                        {"threatShapes", s->assistThreatShapes}};
  } else {
    // The factor keys and "assists" are absent in this case; this one null key marks the gap,
    // while the engine part and the sources are still written.
    j["manager"] = nullptr;
  }
  Json groups = Json::object();
  // The group's name is the key, so of two groups with the same name only the later volume would
  // remain.
  for (engine::AudioMixerGroup* g : engine::AudioMixer::Groups()) groups[g->name()] = JsonFloat(g->volume());
  engine::AudioMixerGroup* fbGroup = engine::FeedbackSoundManager::group();
  j["engine"] = Json{{"mixerGroups", groups},
                     {"feedbackVolume", JsonFloat(engine::FeedbackSoundManager::volume())},
                     {"feedbackGroup", fbGroup ? Json(fbGroup->name()) : Json(nullptr)},
                     {"shakeStrength", JsonFloat(engine::CameraShake::strength())},
                     {"shakeEnabled", engine::CameraShake::enabled()},
                     {"hitStopEnabled", engine::HitStopFeedback::enabled()},
                     {"flashesEnabled", engine::ScreenEffects::flashesEnabled()},
                     {"lensDistortionEnabled", engine::ScreenEffects::lensDistortionEnabled()},
                     {"vignetteEnabled", engine::Volume::vignetteEnabled()},
                     {"gameSpeed", JsonFloat(engine::Time::gameSpeed)}};
  Json sources = Json::array();
  for (engine::AudioSource* a : engine::FindObjectsOfType<engine::AudioSource>(true)) {
    // The clip and the group are optional and read null when absent. Wrapping both outcomes in
    // Json gives the conditional a single type.
    sources.push_back(Json{{"path", PathOf(a->transform())},
                           {"clip", a->clip() ? Json(a->clip()->name()) : Json(nullptr)},
                           {"volume", JsonFloat(a->volume())},
                           {"group", a->outputAudioMixerGroup ? Json(a->outputAudioMixerGroup->name()) : Json(nullptr)},
                           {"playing", a->isPlaying()},
                           {"loop", a->loop}});
  }
  j["sources"] = sources;
  return j;
}
