// The backdrop cache copies each room's still parts (paper, washes, props, shadows, walls) from tiles baked
// once. Whatever it does, a frame must look as it does drawn renderable by renderable: in every level and
// the endless arena mid-play, while its first tiles are still being made (the rest drawn directly, clipped),
// after a static thing moves or goes, and while the camera pulls out. On a mismatch both frames and an
// amplified difference are kept next to the test binary.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/Link.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/platform/Window.h"
#include "engine/render/BackdropCache.h"
#include "engine/render/Camera.h"
#include "engine/render/Image.h"
#include "engine/render/InkStroke.h"
#include "engine/render/Renderer.h"
#include "harness/TestHost.h"
#include "save/SaveLoadManager.h"

using namespace engine;

namespace {

// Mean difference (0..255) allowed between a cached and a direct frame: the tiles sit on whole pixels, so
// the ground can move by under half a pixel, and soft edges round differently through a tile's alpha.
constexpr double kSameFrame = 1.0;
// A seam between tiles or a clipped edge shows as a long straight run of pixels that differ.
constexpr int kSeamRun = 48;

class Backdrop : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(testing_host::OpenHeadlessWindow());
    common::ResetLinks();
    SaveLoadManager::currentData = PlayerData();
    Random::InitState(1);
  }
  void TearDown() override {
    Renderer::SetBackdropCache(true);
    SceneManager::UnloadAll();
    common::ResetLinks();
    Time::timeScale = 1;
    Window::Close();
  }

  /// Loads `scene` past its title card and plays `frames` frames.
  void Open(const std::string& scene, int frames) {
    PlayerPrefs::SetInt(scene, 1);  // the title card was seen: the fight is on at once
    SceneManager::LoadScene(scene);
    host.Step(frames);
    ASSERT_EQ(SceneManager::GetActiveScene().name(), scene);
  }

  /// The frame as it is now, drawn `renders` times (the cache on) or once with every renderable drawn.
  static Image Frame(bool cached, int renders = 1) {
    Renderer::SetBackdropCache(cached);
    for (int i = 0; i < renders; ++i) Renderer::RenderFrame();
    Image shot;
    EXPECT_TRUE(Renderer::ReadPixels(shot));
    Renderer::Present();
    return shot;
  }

  static void ExpectSame(const Image& direct, const Image& cached, const std::string& what) {
    Image diff;
    const double d = Image::Compare(direct, cached, &diff);
    const int run = Image::LongestDifferingRun(direct, cached, 40);
    EXPECT_LE(d, kSameFrame) << what << ": the cached frame differs from the direct one";
    EXPECT_LT(run, kSeamRun) << what << ": a straight run of " << run << " differing pixels (a seam or a clip edge)";
    if (d > kSameFrame || run >= kSeamRun) {
      direct.SavePNG("backdrop_" + what + "_direct.png");
      cached.SavePNG("backdrop_" + what + "_cached.png");
      diff.SavePNG("backdrop_" + what + "_diff.png");
    }
  }

  testing_host::TestHost host;
};

TEST_F(Backdrop, EveryRoomLooksAsDrawnDirectlyOnceItsTilesAreMadeAndWhileTheyAre) {
  std::vector<std::string> scenes = {"Endless"};
  for (int n = 1; n <= 10; ++n) scenes.push_back("Level_" + std::to_string(n));
  for (const std::string& scene : scenes) {
    SCOPED_TRACE(scene);
    Open(scene, 150);
    const Image direct = Frame(false);
    // The second frame of a still backdrop makes its first tiles and draws the rest directly, clipped.
    const Image starting = Frame(true, 2);
    EXPECT_GT(Renderer::backdrop().bakedLastFrame(), 0) << "the ground is baked";
    EXPECT_GT(Renderer::backdrop().directLastFrame(), 0) << "within the budget, part of the view is drawn directly";
    ExpectSame(direct, starting, scene + "_starting");
    const Image settled = Frame(true, 60);  // the view's tiles, then the ring round it
    EXPECT_EQ(Renderer::backdrop().directLastFrame(), 0) << "every tile in view is made";
    EXPECT_EQ(Renderer::backdrop().bakedLastFrame(), 0) << "a still room bakes nothing more";
    ExpectSame(direct, settled, scene);
    SceneManager::UnloadAll();
  }
}

TEST_F(Backdrop, AStaticThingThatMovesOrGoesIsRedrawnWhereItIsNow) {
  Open("Level_2", 60);
  Frame(true, 20);
  ASSERT_EQ(Renderer::backdrop().directLastFrame(), 0);
  // The walls are static strokes; move the nearest in view, then take another away.
  std::vector<InkStroke*> walls;
  for (InkStroke* s : FindObjectsOfType<InkStroke>())
    if (s->isStatic && s->color.a > 0) walls.push_back(s);
  ASSERT_GE(walls.size(), 2u);
  const Vector2 cam = Camera::main()->transform()->position();
  std::sort(walls.begin(), walls.end(), [&](InkStroke* a, InkStroke* b) {
    return (Vector2(a->transform()->position()) - cam).sqrMagnitude() <
           (Vector2(b->transform()->position()) - cam).sqrMagnitude();
  });
  walls[0]->transform()->set_position(walls[0]->transform()->position() + Vector3{0.8f, -0.5f, 0});
  ExpectSame(Frame(false), Frame(true, 20), "moved");
  walls[1]->gameObject()->SetActive(false);
  ExpectSame(Frame(false), Frame(true, 20), "gone");
  walls[0]->color = Color(0.6f, 0.1f, 0.1f, 1.0f);
  ExpectSame(Frame(false), Frame(true, 20), "recoloured");
}

TEST_F(Backdrop, APulledOutCameraCopiesTheTilesScaledThenRemakesThemAtItsScale) {
  Open("Endless", 60);
  Frame(true, 20);
  Camera* cam = Camera::main();
  const float size = cam->orthographicSize;
  cam->orthographicSize = size * 1.3f;  // as the gathering pulls the camera out
  const Image direct = Frame(false);
  const Image scaled = Frame(true, 1);
  // Scaled copies are filtered: close, not exact.
  EXPECT_LE(Image::Compare(direct, scaled), 4.0) << "the scaled copy shows the same room";
  const Image remade = Frame(true, 120);  // held at the new scale: remade at it
  ExpectSame(direct, remade, "pulled_out");
  cam->orthographicSize = size;
}

}  // namespace
