#pragma once
// Registers the audio components (AudioSource, AudioListener) and the per-frame audio step
// (Stage::Animate, after tweens). Idempotent. Opening the sound device is AudioSystem::Initialise.
namespace engine {
void RegisterAudioTypes();
}  // namespace engine
