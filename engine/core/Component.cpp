/*
 * Keeps a component's enabled state and guards calls into its hooks. A change of the flag goes to
 * the scene only while the owning object is active in the hierarchy. SafeCall runs a callback and
 * turns a throw into a logged error, so the caller carries on.
 */
#include "engine/core/Component.h"

#include <exception>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/TypeRegistry.h"

namespace engine {

Component::Component() = default;
Component::~Component() = default;

void Component::set_enabled(bool value) {
  if (enabled_ == value) return;
  enabled_ = value;
  // On an inactive object only the flag is stored; GameObject::RefreshActive reports the component
  // to the scene when the object's state changes.
  if (gameObject_ && gameObject_->activeInHierarchy() && gameObject_->scene())
    gameObject_->scene()->OnActivationChanged(this, value);
}

bool Component::isActiveAndEnabled() const {
  return enabled_ && gameObject_ && gameObject_->activeInHierarchy() && IsAlive();
}

Transform* Component::transform() const { return gameObject_ ? gameObject_->transform() : nullptr; }
const std::string& Component::tag() const { return gameObject_->tag(); }
bool Component::CompareTag(std::string_view t) const { return gameObject_ && gameObject_->CompareTag(t); }

const std::string& Component::TypeName() const {
  // Static because the returned reference must outlive the call.
  static const std::string empty;
  return typeInfo_ ? typeInfo_->name : empty;
}

void Component::SafeCall(Component* c, const char* what, const std::function<void()>& fn) {
  try {
    fn();
  } catch (const std::exception& e) {
    // Reads like "exception in Mover.Update (Player): bad index"; a null component prints as "?".
    Debug::LogError(fmt::format("{} in {}.{} ({}): {}", "exception", c ? c->TypeName() : std::string("?"), what,
                                c && c->gameObject() ? c->gameObject()->name : std::string("?"), e.what()));
  } catch (...) {
    Debug::LogError(fmt::format("exception in {}.{} ({})", c ? c->TypeName() : std::string("?"), what,
                                c && c->gameObject() ? c->gameObject()->name : std::string("?")));
  }
}

}  // namespace engine
