// The look-book scene drawn headless and compared with the picture a person approved. On a mismatch the
// drawn frame and an amplified difference are kept next to the test binary. GAME_UPDATE_EXPECTED=1
// rewrites the expected picture (look at it before committing).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "engine/core/SceneManager.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/platform/Window.h"
#include "engine/render/Explodable.h"
#include "engine/render/Image.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/PolygonSprite.h"
#include "engine/render/RenderTypes.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"
#include "engine/render/Volume.h"
#include "harness/TestHost.h"

using namespace engine;

namespace {

const std::filesystem::path kExpected = std::filesystem::path(GAME_TEST_DIR) / "engine/render/expected/lookbook.png";

TEST(LookBook, MatchesTheApprovedPicture) {
  testing_host::TestHost host;
  RegisterRenderTypes();
  RegisterPhysicsTypes();
  WindowOptions o;
  o.width = 640;
  o.height = 360;
  o.headless = true;
  ASSERT_TRUE(Window::Open(o));
  SceneManager::Initialise();
  ASSERT_EQ(SceneManager::BuildIndexOf("LookBook"), -1) << "a tool scene, outside the build order";
  ASSERT_TRUE(SceneManager::Exists("LookBook"));
  SceneManager::LoadScene("LookBook");
  host.Step(60);  // one second: the stone has broken, the splash is in full flow

  // What the look-book is meant to show, one of each.
  EXPECT_FALSE(FindObjectsOfType<ParticleSystem>().empty());
  EXPECT_GE(FindObjectsOfType<PolygonSprite>().size(), 20u) << "the stone lies in pieces";
  ASSERT_NE(Volume::Current(), nullptr);
  EXPECT_GT(Volume::Current()->vignette().intensity(), 0.0f);

  Image shot;
  ASSERT_TRUE(Renderer::ReadPixels(shot));
  const bool update = std::getenv("GAME_UPDATE_EXPECTED") != nullptr;
  if (update) {
    ASSERT_TRUE(shot.SavePNG(kExpected.string()));
    GTEST_SKIP() << "wrote " << kExpected;
  }
  Image expected;
  ASSERT_TRUE(Image::Load(kExpected.string(), expected)) << "no expected picture at " << kExpected;
  Image diff;
  double d = Image::Compare(shot, expected, &diff);
  // Small changes in rasterising are fine; a missing layer or a moved object is not.
  if (d >= 1.5) {
    auto out = std::filesystem::current_path();
    shot.SavePNG((out / "lookbook_actual.png").string());
    if (!diff.empty()) diff.SavePNG((out / "lookbook_diff.png").string());
    ADD_FAILURE() << "the look-book differs from " << kExpected << " by " << d << " on average (0..255); see "
                  << (out / "lookbook_actual.png") << " and " << (out / "lookbook_diff.png");
  }
  SceneManager::UnloadAll();
  Sprite::ClearCache();
  Window::Close();
}

}  // namespace
