// Seams: a large stretched Image is one smooth picture on the software renderer, with no band along the
// diagonal between its two triangles and no stray line of texels past its edges; a sliced panel's nine pieces
// meet without a crack wherever a fraction of a pixel puts their edges.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "UiFixture.h"
#include "engine/ui/Image.h"

using namespace engine;
using ui_test::UiFixture;

namespace {

// Largest difference of one channel between any two pixels along each line of the picture: lines run down
// the columns when the art changes only from left to right, along the rows when it changes only from top to bottom.
int WorstLineSpread(const engine::Image& img, bool columns) {
  int worst = 0;
  int lines = columns ? img.width() : img.height(), length = columns ? img.height() : img.width();
  for (int a = 0; a < lines; ++a) {
    int lo[3] = {255, 255, 255}, hi[3] = {0, 0, 0};
    for (int b = 0; b < length; ++b) {
      Color32 c = columns ? img.GetPixel(a, b) : img.GetPixel(b, a);
      int ch[3] = {c.r, c.g, c.b};
      for (int k = 0; k < 3; ++k) {
        lo[k] = std::min(lo[k], ch[k]);
        hi[k] = std::max(hi[k], ch[k]);
      }
    }
    for (int k = 0; k < 3; ++k) worst = std::max(worst, hi[k] - lo[k]);
  }
  return worst;
}

}  // namespace

TEST_F(UiFixture, StretchedImageHasNoSeams) {
  auto dir = std::filesystem::temp_directory_path() / ("ui_seams_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  struct Case {
    const char* name;
    bool acrossX;  // the bands follow each other from left to right (else from top to bottom)
  } cases[] = {{"across", true}, {"down", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A picture the size of a backdrop (1800 x 600) of eight bands from red to blue, each drawn over the rest of
    // the picture so that no anti-aliased edge lies between two bands, stretched over the whole 960 x 540 frame.
    std::string file = (dir / (std::string(c.name) + ".svg")).string();
    std::ofstream svg(file);
    svg << "<svg xmlns='http://www.w3.org/2000/svg' width='1800' height='600'>";
    for (int i = 0; i < 8; ++i) {
      char fill[8];
      std::snprintf(fill, sizeof fill, "#%02X00%02X", 255 - i * 32, i * 32 + 31);
      if (c.acrossX)
        svg << "<rect x='" << i * 225 << "' y='0' width='" << 1800 - i * 225 << "' height='600' fill='" << fill
            << "'/>";
      else
        svg << "<rect x='0' y='" << i * 75 << "' width='1800' height='" << 600 - i * 75 << "' fill='" << fill << "'/>";
    }
    svg << "</svg>";
    svg.close();
    CanvasScene(R"({"name": "Backdrop", "transform": {"type": "RectTransform", "anchorMin": [0, 0],
                    "anchorMax": [1, 1], "sizeDelta": [0, 0]},
                    "components": [{"type": "Image", "sprite": ")" +
                file + R"("}]})");
    engine::Image img = Shot();
    if (const char* d = std::getenv("SEAMS_SHOT_DIR")) img.SavePNG(std::string(d) + "/ui_" + c.name + ".png");
    // Every pixel is the art's (no white background), and the art is the same all along each line.
    int white = 0;
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x)
        if (img.GetPixel(x, y).g > 40) ++white;
    EXPECT_EQ(white, 0);
    EXPECT_LE(WorstLineSpread(img, c.acrossX), 6);
    // and it really is the art: red at one end, blue at the other
    Color32 first = img.GetPixel(2, 2), last = img.GetPixel(kW - 3, kH - 3);
    EXPECT_GT(first.r, 200);
    EXPECT_GT(last.b, 200);
  }
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
}

TEST_F(UiFixture, SlicedPanelHasNoCracks) {
  auto dir = std::filesystem::temp_directory_path() / ("ui_slices_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  // A solid paper panel with sliced borders; it lies on black, as a panel lies on the dimmed level, so any
  // crack between two of its pieces shows as a dark line.
  std::string file = (dir / "paper.svg").string();
  std::ofstream(file) << "<svg xmlns='http://www.w3.org/2000/svg' width='240' height='240' data-ppu='100' "
                         "data-border='64 64 64 64'><rect x='0' y='0' width='240' height='240' fill='#F2EBDD'/></svg>";
  struct Case {
    Vector2 position, size;  // canvas units from the centre: at half a pixel a unit, odd tenths fall inside pixels
  } cases[] = {{{13.3f, -7.7f}, {701.7f, 493.1f}}, {{-101.9f, 40.5f}, {555.5f, 333.3f}}, {{0.7f, 0.3f}, {181.1f, 161.9f}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "panel " << c.size.x << " x " << c.size.y << " at " << c.position.x << ", "
                                    << c.position.y);
    CanvasScene(R"({"name": "Dim", "transform": {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1],
                    "sizeDelta": [0, 0]}, "components": [{"type": "Image", "color": "#000000"}]},
                   {"name": "Panel", "transform": {"type": "RectTransform", "sizeDelta": [)" +
                std::to_string(c.size.x) + ", " + std::to_string(c.size.y) + R"(], "anchoredPosition": [)" +
                std::to_string(c.position.x) + ", " + std::to_string(c.position.y) + R"(]},
                    "components": [{"type": "Image", "sprite": ")" +
                file + R"(", "imageType": "Sliced"}]})");
    engine::Image img = Shot();
    if (const char* d = std::getenv("SEAMS_SHOT_DIR")) img.SavePNG(std::string(d) + "/ui_sliced.png");
    // the panel's inside, a pixel in from its outer edges: paper everywhere
    Vector2 lo = Screen({c.position.x - c.size.x / 2, c.position.y + c.size.y / 2});
    Vector2 hi = Screen({c.position.x + c.size.x / 2, c.position.y - c.size.y / 2});
    int dark = 0;
    for (int y = static_cast<int>(lo.y) + 2; y < static_cast<int>(hi.y) - 1; ++y)
      for (int x = static_cast<int>(lo.x) + 2; x < static_cast<int>(hi.x) - 1; ++x)
        if (img.GetPixel(x, y).r < 200) ++dark;
    EXPECT_EQ(dark, 0);
    // and the black around it is still drawn: the panel is where it was asked to be
    EXPECT_LT(img.GetPixel(static_cast<int>(lo.x) - 3, static_cast<int>(lo.y) - 3).r, 40);
    SceneManager::UnloadAll();
  }
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
}
