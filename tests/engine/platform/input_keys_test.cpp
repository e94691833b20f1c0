// Keys by name: any name SDL reads gives the key's SDL name, and a key fed or asked for under any of
// its names is the same key.
#include <gtest/gtest.h>

#include <string>

#include "engine/platform/Input.h"

using engine::Input;

namespace {

TEST(InputKeys, KeyNamesAreSdlsWhateverTheLetterCase) {
  struct Case {
    const char* written;
    const char* name;
  };
  const Case cases[] = {
      {"Escape", "Escape"},
      {"escape", "Escape"},
      {"ESCAPE", "Escape"},
      {"space", "Space"},
      {"a", "A"},
      {"A", "A"},
      {"f11", "F11"},
      {"return", "Return"},
      {"left", "Left"},
      {"left shift", "Left Shift"},
      {"Keypad Enter", "Keypad Enter"},
      {"#", "#"},
      {"Escpe", ""},
      {"", ""},
      {"F99", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(Input::KeyName(c.written), c.name) << '"' << c.written << '"';
}

TEST(InputKeys, AKeyFedUnderOneNameIsReadUnderAny) {
  Input::Reset();
  Input::BeginFrame();
  Input::FeedKey("escape", true);  // as a script may write it
  EXPECT_TRUE(Input::GetKeyDown("Escape"));
  EXPECT_TRUE(Input::GetKey("ESCAPE"));
  EXPECT_FALSE(Input::GetKeyDown("Space"));
  Input::BeginFrame();
  EXPECT_FALSE(Input::GetKeyDown("Escape"));
  EXPECT_TRUE(Input::GetKey("Escape")) << "still held";
  Input::FeedKey("Escape", false);  // as the window names it
  EXPECT_TRUE(Input::GetKeyUp("escape"));
  EXPECT_FALSE(Input::GetKey("Escape"));
  Input::Reset();
}

}  // namespace
