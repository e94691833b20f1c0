#pragma once
// Writes what Input is fed during a run as an input script (--record), so a played session can be played
// again with --script. Each line is timed at the end of the frame it was fed in, which is when the script
// reader delivers it again. Pointer moves within one frame keep only the last (and none that leaves the
// pointer where it was); the left button, keys (at their press; how long a key was held is not kept) and
// focus changes are written as they come.
#include <cstdio>
#include <string>

#include "engine/platform/Input.h"

namespace engine {

class InputRecorder final : public Input::FeedListener {
 public:
  ~InputRecorder() override;
  /// Opens `file` for writing and starts listening to Input; false with the reason in `error`. `screen` is
  /// the screen's size in pixels, noted in the file's head: the positions mean what they say at that size.
  bool Open(const std::string& file, Vector2 screen, std::string& error);
  /// The end of the frame whose input is being fed (real seconds since the start of the run).
  void SetFrameTime(float t);
  /// The application gained (true) or lost focus.
  void Focus(bool focused);
  /// Ends the recording with a quit at the last frame's time, so a replay stops where the run stopped;
  /// false when the file could not be written.
  bool Close();
  bool isOpen() const { return out_ != nullptr; }

  void OnPointerMove(Vector2 p) override;
  void OnPointerButton(bool pressed, Vector2 p) override;
  void OnKey(const std::string& key, bool pressed) override;
  void OnWheel(Vector2 notches) override;
  void OnText(const std::string& utf8) override;

 private:
  void FlushMove();
  void Line(float time, const std::string& event);

  std::FILE* out_ = nullptr;
  std::string file_;
  float time_ = 0;
  bool focused_ = true;
  bool movePending_ = false;
  Vector2 move_{};
  float moveTime_ = 0;
  bool havePointer_ = false;  // a position has been written; pointer_ is it
  Vector2 pointer_{};
  bool failed_ = false;
};

}  // namespace engine
