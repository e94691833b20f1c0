#pragma once
// Shared pieces of the animation tests: a component that records the calls it receives and exposes
// plain designer fields to animate, and a helper that builds controllers from JSON text.
#include <string>
#include <vector>

#include "engine/anim/AnimTypes.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"

namespace animtest {

/// Receives animation events and timeline signals; its fields are animated through the registry.
class Receiver : public engine::Component {
 public:
  void ShowWeapon() { calls.push_back("ShowWeapon@" + std::to_string(engine::Time::time)); ++shown; }
  void Hit(int strength) { hits.push_back(strength); }
  void Say(const std::string& s) { said.push_back(s); }
  static void Reflect(engine::TypeBuilder<Receiver>& t) {
    t.Field("glow", &Receiver::glow)
        .Field("label", &Receiver::label)
        .Field("tint", &Receiver::tint)
        .Method("ShowWeapon", &Receiver::ShowWeapon)
        .Method("Hit", &Receiver::Hit)
        .Method("Say", &Receiver::Say);
  }
  static void Register() { engine::TypeRegistry::Register<Receiver>("AnimTestReceiver"); }

  float glow = 0;
  std::string label = "none";
  engine::Color tint = engine::Color::white();
  int shown = 0;
  std::vector<std::string> calls;
  std::vector<int> hits;
  std::vector<std::string> said;
};

inline engine::AnimatorControllerRef Controller(const std::string& text) {
  return engine::AnimatorController::FromJson("test_controller.json", engine::Json::parse(text));
}

}  // namespace animtest
