#pragma once
// The phone's application events as SDL reports them: going to the background and coming back (the
// window turns them into the application's pause and resume), the system running low on memory, and
// the system ending the application. Scripts post the same SDL events, so a headless run goes down the
// path a phone takes.
#include <functional>
#include <string>

namespace engine {

class AppLifecycle {
 public:
  /// Follows SDL's low-memory and termination events from now on (the window already follows the
  /// background and foreground ones). Idempotent.
  static void Open();
  static void Close();
  /// Calls `fn` on every low-memory warning until RemoveLowMemoryListener(id).
  static int AddLowMemoryListener(std::function<void()> fn);
  static void RemoveLowMemoryListener(int id);
  /// Posts the SDL events of `what` ("background", "foreground", "lowmemory", "terminate") and pumps
  /// them at once, as the system would deliver them; false for another name.
  static bool Post(const std::string& what);
};

}  // namespace engine
