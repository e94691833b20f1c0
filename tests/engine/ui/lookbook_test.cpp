// The UI look-book scene: every control builds from scene data and draws.
#include <cstdlib>

#include "UiFixture.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

using namespace engine;
using namespace engine::ui;
using ui_test::UiFixture;

TEST_F(UiFixture, LookBookBuildsAndDraws) {
  SceneManager::Initialise();
  SceneManager::LoadScene("UiLookBook");
  for (int i = 0; i < 3; ++i) Shot();
  engine::Image img = Shot();
  if (const char* out = std::getenv("UI_LOOKBOOK_PNG")) img.SavePNG(out);
  for (auto& l : host.log().lines()) EXPECT_NE(l.level, LogLevel::Error) << l.text;
}
