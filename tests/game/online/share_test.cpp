// The store page, the update check and the screenshot share on the real start screen, in a headless
// 1280x720 window: the screenshot's name, the plug-in's answers, the pictures folder and the clipboard,
// and the version line's check against the embedded services. With ONLINE_SHOTS=DIR the cases also write
// the achievements panel and the share's result there as pictures.
#include "tests/game/online/OnlineFixture.h"

#include <cstdlib>
#include <fstream>

#include "engine/core/GameObject.h"
#include "engine/platform/Window.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Text.h"
#include "level/LevelGoalDB.h"
#include "menus/StartManager.h"
#include "online/AchievementManager.h"
#include "online/AchievementPanel.h"
#include "online/AnalyticsSender.h"
#include "online/AndroidSharePlugin.h"
#include "online/SharePlugin.h"
#include "online/ShareToast.h"
#include "online/TapLoginManager.h"

namespace online_test {
namespace {

using engine::GameObject;
using quorvel::scripts::contentDB::LevelGoalDB;

constexpr const char* kPage = "https://store.example.com/app/246810";
constexpr const char* kLink = "https://l.example.com/s/ink?channel=inkblade";

/// A plug-in that answers as it is told and notes what it was handed.
struct ScriptedPlugin : SharePlugin {
  static inline int answer = 0, adds = 0, shares = 0;
  static inline std::string sharedPicture;
  int Add() override { return ++adds; }
  int Share() override {
    ++shares;
    sharedPicture = activity() ? activity()->picture : "";
    return answer;
  }
};

size_t LinesWith(const engine::Debug::Capture& log, const std::string& text) {
  size_t n = 0;
  for (const engine::LogLine& l : log.lines()) n += l.text.find(text) != std::string::npos;
  return n;
}

class StoreAndShare : public OnlineFixture {
 protected:
  void SetUp() override {
    OnlineFixture::SetUp();
    AnalyticsSender::Close();
    LevelGoalDB::set_instance(nullptr);
    pictures = scratch.path / "Pictures";
    setenv("XDG_PICTURES_DIR", pictures.c_str(), 1);
    setenv("INKBLADE_STORE_ID", "246810", 1);
    setenv("INKBLADE_STORE_PAGE", kPage, 1);
    setenv("INKBLADE_STORE_LINK", kLink, 1);
    setenv("INKBLADE_LATEST_VERSION", "1.2.0", 1);
    engine::WindowOptions o;
    o.width = 1280;
    o.height = 720;
    o.headless = true;
    ASSERT_TRUE(engine::Window::Open(o));
    ScriptedPlugin::answer = 0;
    ScriptedPlugin::adds = ScriptedPlugin::shares = 0;
    ScriptedPlugin::sharedPicture.clear();
  }
  void TearDown() override {
    SharePlugin::SetMaker(nullptr);
    engine::SceneManager::UnloadAll();
    engine::Window::Close();
    AnalyticsSender::Close();
    for (const char* v : {"XDG_PICTURES_DIR", "INKBLADE_STORE_ID", "INKBLADE_STORE_PAGE", "INKBLADE_STORE_LINK",
                          "INKBLADE_LATEST_VERSION"})
      unsetenv(v);
    OnlineFixture::TearDown();
  }
  /// The start screen, signed in: a returning player (a kept adult account), so no sign-in screen covers it.
  void OpenStart() {
    testing_host::KeepAdultAccount(data.string());
    engine::SceneManager::LoadScene("Start");
    host.Step(1);
    SignIn();
    host.Step(3);
  }
  std::vector<std::string> Pictures() {
    std::vector<std::string> out;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(pictures, ec)) out.push_back(e.path().string());
    return out;
  }
  /// A new frame of the screen as it is now.
  engine::Image Frame() {
    engine::Renderer::RenderFrame();
    engine::Image frame;
    EXPECT_TRUE(engine::Renderer::ReadPixels(frame));
    return frame;
  }
  void Shot(const std::string& name) {
    if (const char* dir = std::getenv("ONLINE_SHOTS")) {
      engine::Renderer::RenderFrame();
      std::filesystem::create_directories(dir);
      EXPECT_TRUE(engine::Renderer::SaveScreenshot(std::string(dir) + "/" + name));
    }
  }
  std::filesystem::path pictures;
};

INSTANTIATE_TEST_SUITE_P(Embedded, StoreAndShare, testing::Values(Backend::InProcess), BackendName);

TEST(ScreenshotName, WritesTheMinuteWhereTheMonthWouldStand) {
  struct Case {
    int year, month, day, hour, minute, second;
    const char* name;
  } cases[] = {
      {2026, 12, 18, 1, 30, 59, "kestruneScreenshot18-30-2026-01-30-59.png"},
      {2027, 1, 5, 23, 7, 9, "kestruneScreenshot05-07-2027-23-07-09.png"},
      {2026, 3, 31, 0, 0, 0, "kestruneScreenshot31-00-2026-00-00-00.png"},
  };
  for (const Case& c : cases) {
    std::tm t{};
    t.tm_year = c.year - 1900;
    t.tm_mon = c.month - 1;
    t.tm_mday = c.day;
    t.tm_hour = c.hour;
    t.tm_min = c.minute;
    t.tm_sec = c.second;
    EXPECT_EQ(TapLoginManager::ScreenshotName(t), c.name);
  }
}

TEST(UpdateCheck, ComparesVersionsPartByPartAsNumbers) {
  struct Case {
    const char *a, *b;
    bool newer;
  } cases[] = {
      {"1.2.0", "1.0.0", true},  {"1.0.0", "1.0.0", false}, {"1.10.0", "1.9.2", true}, {"1.9.2", "1.10.0", false},
      {"2", "1.99.99", true},    {"1.0", "1.0.0", false},   {"1.0.1", "1.0", true},    {"0.9", "1.0.0", false},
  };
  for (const Case& c : cases) EXPECT_EQ(TapLoginManager::IsNewerVersion(c.a, c.b), c.newer) << c.a << " vs " << c.b;
}

TEST_P(StoreAndShare, ASharedScreenshotLandsInThePicturesFolderWithItsPathOnTheClipboard) {
  OpenStart();
  TapLoginManager::Instance()->Share();
  const std::vector<std::string> files = Pictures();
  ASSERT_EQ(files.size(), 1u);
  const std::string path = files[0];
  EXPECT_EQ(std::filesystem::path(path).filename().string().rfind("kestruneScreenshot", 0), 0u) << path;
  engine::Image png;
  ASSERT_TRUE(engine::Image::Load(path, png));
  EXPECT_EQ(png.width(), 1280);
  EXPECT_EQ(png.height(), 720);
  EXPECT_TRUE(host.log().Contains("图片保存" + path));
  EXPECT_TRUE(host.log().Contains("分享成功"));
  EXPECT_EQ(engine::Platform::ClipboardText(), path);
  // Headless, the folder is not opened: the run says which it would have opened.
  EXPECT_TRUE(host.log().Contains("无窗口运行，不打开文件夹：" + pictures.string()));
  EXPECT_EQ(SharePlugin::activity(), nullptr) << "the activity is released";
  // The note on screen says where the picture went, and goes after a few seconds.
  GameObject* toast = GameObject::Find("/MainCanvas/ShareToast");
  ASSERT_TRUE(toast && toast->activeSelf());
  EXPECT_EQ(GameObject::Find("/MainCanvas/ShareToast/Title")->GetComponent<engine::ui::Text>()->text(), "截图已保存　路径已复制");
  host.Step(30);
  // The note's paper strip stands at the bottom, over the hint, with the picture's thumbnail at its left.
  const engine::Image shown = Frame();
  EXPECT_LT(engine::Image::Compare(shown, png), 255.0);
  EXPECT_GT(engine::Image::Compare(shown, png), 0.5) << "the note shows over the screen that was shared";
  Shot("share_result.png");
  host.Step(5 * 60);
  EXPECT_FALSE(toast->activeSelf());
}

TEST_P(StoreAndShare, ThePlugInsAnswerDecidesBetweenSharedTheStorePageAndNotSupported) {
  OpenStart();
  SharePlugin::SetMaker([] { return std::make_unique<ScriptedPlugin>(); });
  struct Case {
    int answer;
    const char* says;
    size_t pagesOpened;
  } cases[] = {{0, "分享成功", 0}, {-1, "未安装TapTap", 1}, {1, "sdk不支持", 0}, {-2, "sdk不支持", 0}, {42, "sdk不支持", 0}};
  for (const Case& c : cases) {
    host.log().lines();  // one case's log at a time
    const_cast<engine::Debug::Capture&>(host.log()).Clear();
    ScriptedPlugin::answer = c.answer;
    const int sharesBefore = ScriptedPlugin::shares;
    TapLoginManager::Instance()->Share();
    EXPECT_EQ(ScriptedPlugin::shares, sharesBefore + 1) << c.answer;
    EXPECT_TRUE(host.log().Contains(c.says)) << c.answer;
    EXPECT_TRUE(host.log().Contains(std::to_string(c.answer))) << "the answer is logged";
    EXPECT_EQ(LinesWith(host.log(), std::string("无窗口运行，不打开网页：") + kLink), c.pagesOpened) << c.answer;
    EXPECT_EQ(ScriptedPlugin::sharedPicture.rfind(pictures.string() + "/kestruneScreenshot", 0), 0u)
        << "the plug-in was handed the activity with the picture";
    EXPECT_EQ(SharePlugin::activity(), nullptr) << "released after answer " << c.answer;
    host.Step(61);
  }
}

TEST_P(StoreAndShare, WithoutAScreenToCaptureTheShareFailsAndHoldsNothing) {
  OpenStart();
  engine::Window::Close();
  SharePlugin::SetMaker([] { return std::make_unique<ScriptedPlugin>(); });
  EXPECT_THROW(TapLoginManager::Instance()->Share(), std::runtime_error);
  EXPECT_EQ(ScriptedPlugin::shares, 0);
  EXPECT_EQ(SharePlugin::activity(), nullptr);
  EXPECT_TRUE(Pictures().empty());
  // Through the result panel's button the failure is logged and the game goes on.
  common::Link<common::IShareService>::Get()->ShareScore();
  EXPECT_TRUE(host.log().Contains("截图失败", engine::LogLevel::Error));
}

TEST_P(StoreAndShare, WhereTheAndroidBridgeIsMissingTheShareFailsAfterReleasingWhatItHolds) {
  OpenStart();
  // The Android plug-in on this desktop: the engine's bridge has no plug-in to run.
  SharePlugin::SetMaker([] { return std::make_unique<AndroidSharePlugin>(); });
  try {
    TapLoginManager::Instance()->Share();
    ADD_FAILURE() << "the share went on without its plug-in";
  } catch (const std::runtime_error& e) {
    EXPECT_EQ(std::string(e.what()).rfind("分享插件不可用", 0), 0u) << e.what();
  }
  EXPECT_EQ(SharePlugin::activity(), nullptr);
  EXPECT_FALSE(host.log().Contains("分享成功"));
  EXPECT_FALSE(host.log().Contains("sdk不支持"));
  // The picture itself was saved before the plug-in was asked.
  EXPECT_EQ(Pictures().size(), 1u);
}

TEST_P(StoreAndShare, TheVersionLineShowsANewerVersionWithItsStorePageAndOpensIt) {
  OpenStart();
  engine::ui::Text* line = StartManager::Instance()->textVersion.get();
  ASSERT_TRUE(line);
  EXPECT_EQ(line->text().rfind("Version-", 0), 0u);
  TapLoginManager::Instance()->UpdateGameVersion();
  host.Step(2);
  EXPECT_EQ(line->text(), std::string("新版本 1.2.0：") + kPage);
  EXPECT_TRUE(host.log().Contains("发现新版本1.2.0"));
  EXPECT_EQ(LinesWith(host.log(), std::string("无窗口运行，不打开网页：") + kPage), 1u);
}

TEST_P(StoreAndShare, TheUpdateCheckOpensOnlyAWebStorePageAndOnlyForANewerVersion) {
  struct Case {
    const char* what;
    const char* latest;
    const char* page;
    const char* storeId;
    const char* says;
    bool opens;
  } cases[] = {
      {"the same version", "1.0.0", kPage, "246810", "已是最新版本", false},
      {"an older version", "0.9.0", kPage, "246810", "已是最新版本", false},
      {"a page that is no web address", "1.2.0", "javascript:alert(1)", "246810", "商店页不是网页地址", false},
      {"a file address", "1.2.0", "file:///etc/passwd", "246810", "商店页不是网页地址", false},
      {"no store id", "1.2.0", kPage, "", "没有设置商店编号", false},
      {"a newer version", "1.2.0", kPage, "246810", "发现新版本1.2.0", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    setenv("INKBLADE_LATEST_VERSION", c.latest, 1);
    setenv("INKBLADE_STORE_PAGE", c.page, 1);
    setenv("INKBLADE_STORE_ID", c.storeId, 1);
    ServicesClient::Configure("");  // the embedded services read their settings anew
    ServicesClient::SetWaitForReplies(true);
    OpenStart();
    const_cast<engine::Debug::Capture&>(host.log()).Clear();
    TapLoginManager::Instance()->UpdateGameVersion();
    host.Step(2);
    EXPECT_TRUE(host.log().Contains(c.says));
    EXPECT_EQ(LinesWith(host.log(), "无窗口运行，不打开网页："), c.opens ? 1u : 0u);
    engine::SceneManager::UnloadAll();
  }
}

TEST_P(StoreAndShare, TheAchievementsPanelListsEveryGoalWithItsState) {
  // Goals 0 to 4 met in this save.
  {
    PlayerData d;
    d.finishedAchievement = {0, 1, 2, 3, 4};
    d.coins = 380;
    std::ofstream(SaveLoadManager::PathFor(SaveLoadManager::kFileName)) << d.ToText();
  }
  OpenStart();
  const LevelGoalDB* db = LevelGoalDB::instance();
  // The start screen's load and the data's initialisation report every met goal: the service catches up.
  json reached = ServicesClient::RequestNow("GET", "/v1/achievements/me", nullptr, true).body["achievements"];
  EXPECT_EQ(reached.size(), 5u) << reached;
  AchievementManager::Instance()->Page();
  host.Step(3);
  AchievementPanel* panel = AchievementPanel::Instance();
  ASSERT_EQ(panel->states().size(), db->levelGoals.size());
  EXPECT_EQ(std::count(panel->states().begin(), panel->states().end(), AchievementPanel::State::Reached), 5);
  EXPECT_EQ(GameObject::Find("/MainCanvas/AchievementPanel/Sync")->GetComponent<engine::ui::Text>()->text(),
            "已与成就服务同步");
  // As the panel shows it while the service has heard of goals 0 and 2 only (the others wait for their report).
  panel->Fill({{db->levelGoals[0].id, services_test::WallMs()}, {db->levelGoals[2].id, services_test::WallMs()}}, true);
  host.Step(2);
  using S = AchievementPanel::State;
  EXPECT_EQ(panel->states()[0], S::Reached);
  EXPECT_EQ(panel->states()[1], S::Pending);
  EXPECT_EQ(panel->states()[2], S::Reached);
  EXPECT_EQ(panel->states()[5], S::Open);
  // The panel's paper covers the middle of the screen, under its title.
  const engine::Color32 mid = Frame().GetPixel(640, 150);
  EXPECT_GT(mid.r, 200);
  EXPECT_GT(mid.g, 190);
  Shot("achievements_panel.png");
}

}  // namespace
}  // namespace online_test
