// The player's text size reaches every text: a scene starts with it, a change shows from the next
// frame, and without settings the text is at its designed size.
#include <gtest/gtest.h>

#include "common/Link.h"
#include "engine/ui/Text.h"
#include "harness/FakeLinks.h"
#include "harness/TestHost.h"

namespace {

TEST(TextSizeAssist, TheTextSizeFollowsTheAssistFromTheNextFrame) {
  testing_host::TestHost host;
  common::ResetLinks();
  host.EmptyScene();
  {
    links::FakeAssists assists;
    assists.textScale = 1.25f;
    assists.Install();
    host.Step(1);
    EXPECT_FLOAT_EQ(engine::ui::Text::sizeFactor(), 1.25f) << "the scene's first frame has it";
    assists.textScale = 1.5f;
    host.Step(1);
    EXPECT_FLOAT_EQ(engine::ui::Text::sizeFactor(), 1.5f) << "a change shows on the next frame";
  }
  host.Step(1);
  EXPECT_FLOAT_EQ(engine::ui::Text::sizeFactor(), 1.0f) << "no settings: the designed size";
}

}  // namespace
