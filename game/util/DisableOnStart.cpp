/*
 * Applies the flag once, in Awake; nothing here sets the active state again later.
 */
#include "util/DisableOnStart.h"

#include "engine/core/GameObject.h"

namespace util {

void DisableOnStart::Awake() { gameObject()->SetActive(!disable); }

void DisableOnStart::Reflect(engine::TypeBuilder<DisableOnStart>& t) { t.Field("disable", &DisableOnStart::disable); }

}  // namespace util
