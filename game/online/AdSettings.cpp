/*
 * Gathers the advert configuration for both ends: Read serves the game, EmbeddedConfig the
 * embedded service. Both take the key from MediaKey, because a signature made at one end must
 * verify at the other. A key in the settings wins; otherwise KeptKey supplies one made once and
 * stored in the data folder.
 */
#include "online/AdSettings.h"

#include <sys/stat.h>

#include <mutex>
#include <random>

#include "engine/core/Log.h"
#include "engine/platform/Platform.h"
#include "save/AtomicFile.h"
#include "services/devservices/Settings.h"

namespace {

/// 64 mixed-case letters and digits, as the advert service issues its media keys.
std::string NewKey() {
  static const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::random_device rd;
  // Both bounds are inclusive and sizeof counts the terminating zero: 63 - 2 = 61, the index of
  // the last of 62 characters.
  std::uniform_int_distribution<int> pick(0, static_cast<int>(sizeof kAlphabet) - 2);
  std::string key;
  for (int i = 0; i < 64; ++i) key += kAlphabet[pick(rd)];
  return key;
}

std::string KeptKey() {
  // The game's main thread and the embedded services' worker both ask; one of them makes the key.
  static std::mutex mutex;
  std::lock_guard lock(mutex);
  const std::string path = engine::Platform::PathInDataFolder("ad_media_key");
  std::string text, error;
  if (AtomicFile::Read(path, text, error) == AtomicFile::ReadResult::Ok) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    // A shorter text is not accepted as a key and is replaced by a new one.
    if (text.size() >= 32) return text;
  }
  const std::string key = NewKey();
  if (!AtomicFile::Write(path, key + "\n", error)) {
    engine::Debug::LogError("广告服务：无法在数据目录保存媒体密钥");
    // An unsaved key is not handed out: the next caller would make a different one and signatures
    // would no longer match.
    return "";
  }
  chmod(path.c_str(), 0600);
  return key;
}

}  // namespace

std::string AdSettings::MediaKey() {
  try {
    devservices::Settings settings("INKBLADE_SETTINGS");
    const std::string key = settings.Get("INKBLADE_AD_MEDIA_KEY");
    if (!key.empty()) return key;
  } catch (const std::exception& e) {
    engine::Debug::LogError(std::string("广告服务：") + e.what());
    // Unreadable settings give no key instead of the kept one, as they might have named another.
    return "";
  }
  return KeptKey();
}

AdSettings AdSettings::Read() {
  AdSettings a;
  try {
    devservices::Settings settings("INKBLADE_SETTINGS");
    a.mediaName = settings.Get("INKBLADE_AD_MEDIA_NAME");
    a.mediaId = static_cast<int>(settings.GetInt("INKBLADE_AD_MEDIA_ID", 0));
    a.spaceId = static_cast<int>(settings.GetInt("INKBLADE_AD_SPACE_ID", 0));
  } catch (const std::exception& e) {
    engine::Debug::LogError(std::string("广告服务：") + e.what());
    // Returns with an empty mediaKey, which keeps AdManager uninitialised.
    return a;
  }
  a.mediaKey = MediaKey();
  return a;
}

devservices::AdConfig AdSettings::EmbeddedConfig() {
  devservices::AdConfig c;
  try {
    c = devservices::AdConfig::FromSettings(devservices::Settings("INKBLADE_SETTINGS"), "INKBLADE_AD_");
  } catch (const std::exception& e) {
    engine::Debug::LogError(std::string("广告服务：") + e.what());
  }
  // Replaces any key FromSettings set, so the service signs with the key the game checks against.
  c.mediaKey = MediaKey();
  return c;
}
