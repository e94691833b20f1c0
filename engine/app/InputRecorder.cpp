#include "engine/app/InputRecorder.h"

#include <cerrno>
#include <charconv>
#include <cstring>

namespace engine {

namespace {
// The shortest text that reads back to the same float: a replay with the same frame delta delivers
// every line on the very frame it was recorded in.
std::string Num(float v) {
  char b[32];
  auto r = std::to_chars(b, b + sizeof b, v);
  return std::string(b, r.ptr);
}
std::string At(Vector2 p) { return Num(p.x) + " " + Num(p.y); }
// Key names may hold spaces ("Left Shift") or the script's own signs ("#", "\""): those are quoted.
std::string Word(const std::string& s) {
  if (!s.empty() && s.find_first_of(" \t#\"\\") == std::string::npos) return s;
  std::string q = "\"";
  for (char c : s) {
    if (c == '"' || c == '\\') q += '\\';
    q += c;
  }
  return q + "\"";
}
}  // namespace

InputRecorder::~InputRecorder() {
  if (out_) Close();
}

bool InputRecorder::Open(const std::string& file, Vector2 screen, std::string& error) {
  out_ = std::fopen(file.c_str(), "wb");
  if (!out_) {
    error = "cannot write the recording " + file + ": " + std::strerror(errno);
    return false;
  }
  file_ = file;
  const std::string size =
      std::to_string(static_cast<int>(screen.x)) + "x" + std::to_string(static_cast<int>(screen.y));
  const std::string head =
      "# recorded input at " + size + " screen pixels: replay with --size " + size + " --script " + file + "\n";
  std::fputs(head.c_str(), out_);
  Input::SetFeedListener(this);
  return true;
}

void InputRecorder::SetFrameTime(float t) {
  FlushMove();
  time_ = t;
}

void InputRecorder::Line(float time, const std::string& event) {
  if (!out_) return;
  const std::string s = Num(time) + " " + event + "\n";
  if (std::fputs(s.c_str(), out_) < 0) failed_ = true;
}

void InputRecorder::FlushMove() {
  if (!movePending_) return;
  movePending_ = false;
  if (havePointer_ && move_ == pointer_) return;  // a move to where the pointer is changes nothing
  havePointer_ = true;
  pointer_ = move_;
  Line(moveTime_, "move " + At(move_));
}

void InputRecorder::OnPointerMove(Vector2 p) {
  movePending_ = true;
  move_ = p;
  moveTime_ = time_;
}

void InputRecorder::OnPointerButton(bool pressed, Vector2 p) {
  movePending_ = false;  // the press carries the position
  havePointer_ = true;
  pointer_ = p;
  Line(time_, std::string(pressed ? "down " : "up ") + At(p));
}

void InputRecorder::OnKey(const std::string& key, bool pressed) {
  if (!pressed) return;
  FlushMove();
  Line(time_, "key " + Word(key));
}

void InputRecorder::OnWheel(Vector2 notches) {
  if (notches.y == 0) return;  // the script's wheel is the vertical one
  FlushMove();
  Line(time_, "wheel " + Num(notches.y));
}

void InputRecorder::OnText(const std::string& utf8) {
  // a script line holds no line break: typed text never carries one (Return is a key)
  if (utf8.find_first_of("\r\n") != std::string::npos) return;
  FlushMove();
  Line(time_, "type " + Word(utf8));
}

void InputRecorder::Focus(bool focused) {
  if (focused == focused_) return;
  focused_ = focused;
  FlushMove();
  Line(time_, std::string("focus ") + (focused ? "1" : "0"));
}

bool InputRecorder::Close() {
  if (!out_) return !failed_;
  FlushMove();
  Line(time_, "quit");
  Input::SetFeedListener(nullptr);
  if (std::fclose(out_) != 0) failed_ = true;
  out_ = nullptr;
  return !failed_;
}

}  // namespace engine
