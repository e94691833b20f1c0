#pragma once
// Start-up hook of the task scheduler (no component types of its own).

namespace engine {

/// Installs the scheduler's stage callbacks; idempotent. The scheduler also installs itself on
/// first use, so calling this only fixes its place among the stage callbacks early.
void RegisterAsyncTypes();

}  // namespace engine
