// The Android back end (SDL's Android activity): the app's internal storage as the data folder, the
// content unpacked there from the APK's assets, the system's CJK font, and the game's own share plug-in
// (the Java class com.morvane.common.PluginInstance) reached through JNI.
#ifdef __ANDROID__

#include <SDL.h>
#include <SDL_system.h>
#include <jni.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "engine/core/Log.h"
#include "engine/platform/PlatformBackend.h"

namespace engine::backend {

namespace {
namespace fs = std::filesystem;

// A whole asset of the APK (SDL opens relative paths from the assets); false when it is missing.
bool ReadAsset(const std::string& name, std::string& out) {
  SDL_RWops* rw = SDL_RWFromFile(name.c_str(), "rb");
  if (!rw) return false;
  out.clear();
  char buf[64 * 1024];
  size_t n;
  while ((n = SDL_RWread(rw, buf, 1, sizeof buf)) > 0) out.append(buf, n);
  SDL_RWclose(rw);
  return true;
}

bool WriteFile(const fs::path& file, const std::string& bytes) {
  std::error_code ec;
  fs::create_directories(file.parent_path(), ec);
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out.flush());
}

// The build packs the content under assets/content/ with assets/content.list beside it: its first line
// names this build of the content, every further line is one file's path below content/. The files are
// copied out once per build of the content (the game reads its content as plain files); the stamp is
// written last, so an unpacking cut short is done again at the next start.
std::string UnpackContent() {
  const char* internal = SDL_AndroidGetInternalStoragePath();
  if (!internal) {
    Debug::LogError(std::string("no internal storage for the content: ") + SDL_GetError());
    return "";
  }
  std::string list;
  if (!ReadAsset("content.list", list)) {
    Debug::LogError("the APK holds no content.list: the content was not packed");
    return "";
  }
  std::istringstream lines(list);
  std::string stamp;
  std::getline(lines, stamp);
  const fs::path root = fs::path(internal) / "content";
  const fs::path stampFile = fs::path(internal) / "content.stamp";
  std::string have;
  {
    std::ifstream in(stampFile);
    std::getline(in, have);
  }
  std::error_code ec;
  if (have == stamp && fs::is_regular_file(root / "build_order.json", ec)) return root.string();

  fs::remove(stampFile, ec);
  fs::remove_all(root, ec);
  std::string file, bytes;
  while (std::getline(lines, file)) {
    if (file.empty()) continue;
    if (!ReadAsset("content/" + file, bytes) || !WriteFile(root / file, bytes)) {
      Debug::LogError("cannot unpack the content file " + file);
      return "";
    }
  }
  if (!WriteFile(stampFile, stamp + "\n")) Debug::LogError("cannot write " + stampFile.string());
  return root.string();
}

// Clears a pending Java exception; true when there was one (its text goes to the log).
bool Failed(JNIEnv* env, const char* step, std::string& failure) {
  if (!env->ExceptionCheck()) return false;
  env->ExceptionDescribe();
  env->ExceptionClear();
  failure = std::string("the share plug-in failed at ") + step;
  return true;
}
}  // namespace

std::string UserDataFolder() {
  char* pref = SDL_GetPrefPath("InkStudio", "InkBlade");
  if (!pref) return "";
  std::string out(pref);
  SDL_free(pref);
  return out;
}

std::string InstalledContentFolder() {
  static const std::string root = UnpackContent();
  return root;
}

bool OpenWebAddress(const std::string& url) { return SDL_OpenURL(url.c_str()) == 0; }

std::string FontFile(Platform::FontRole) {
  // Android ships one CJK face for every role: Noto Sans CJK since Android 7, Droid Sans Fallback before.
  for (const char* f : {"/system/fonts/NotoSansCJK-Regular.ttc", "/system/fonts/DroidSansFallback.ttf"}) {
    std::error_code ec;
    if (fs::is_regular_file(f, ec)) return f;
  }
  return "/system/fonts/NotoSansCJK-Regular.ttc";
}

Platform::SharePluginAnswer RunSharePlugin() {
  Platform::SharePluginAnswer a;
  auto* env = static_cast<JNIEnv*>(SDL_AndroidGetJNIEnv());
  if (!env) {
    a.failure = "no Java environment on this thread";
    return a;
  }
  // Every reference below is local to this frame: popping it releases the activity, the class and the
  // plug-in, also when a step fails.
  if (env->PushLocalFrame(16) != 0) {
    env->ExceptionClear();
    a.failure = "no room for the plug-in's references";
    return a;
  }
  [&] {
    auto activity = static_cast<jobject>(SDL_AndroidGetActivity());
    if (!activity) {
      a.failure = "no current activity";
      return;
    }
    // The game's classes come from the activity's class loader: SDL's thread sees only the system's.
    jclass activityClass = env->GetObjectClass(activity);
    jmethodID getLoader = env->GetMethodID(activityClass, "getClassLoader", "()Ljava/lang/ClassLoader;");
    if (Failed(env, "getClassLoader", a.failure)) return;
    jobject loader = env->CallObjectMethod(activity, getLoader);
    if (Failed(env, "getClassLoader", a.failure)) return;
    jclass loaderClass = env->FindClass("java/lang/ClassLoader");
    jmethodID loadClass = env->GetMethodID(loaderClass, "loadClass", "(Ljava/lang/String;)Ljava/lang/Class;");
    if (Failed(env, "loadClass", a.failure)) return;
    jstring name = env->NewStringUTF("com.morvane.common.PluginInstance");
    auto plugin = static_cast<jclass>(env->CallObjectMethod(loader, loadClass, name));
    if (Failed(env, "loading com.morvane.common.PluginInstance", a.failure)) return;

    jmethodID create = env->GetMethodID(plugin, "<init>", "()V");
    if (Failed(env, "its constructor", a.failure)) return;
    jobject instance = env->NewObject(plugin, create);
    if (Failed(env, "its constructor", a.failure)) return;

    jmethodID add = env->GetMethodID(plugin, "Add", "()I");
    if (Failed(env, "Add", a.failure)) return;
    const jint added = env->CallIntMethod(instance, add);
    if (Failed(env, "Add", a.failure)) return;
    a.add = added;

    jmethodID setActivity = env->GetStaticMethodID(plugin, "SetActivity", "(Landroid/app/Activity;)V");
    if (Failed(env, "SetActivity", a.failure)) return;
    env->CallStaticVoidMethod(plugin, setActivity, activity);
    if (Failed(env, "SetActivity", a.failure)) return;

    jmethodID share = env->GetMethodID(plugin, "Share", "()I");
    if (Failed(env, "Share", a.failure)) return;
    const jint shared = env->CallIntMethod(instance, share);
    if (Failed(env, "Share", a.failure)) return;
    a.share = shared;
  }();
  env->PopLocalFrame(nullptr);
  return a;
}

}  // namespace engine::backend

#endif  // __ANDROID__
