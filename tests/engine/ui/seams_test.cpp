// Seams: a large stretched Image is one smooth picture on the software renderer, with no band along the
// diagonal between its two triangles and no stray line of texels past its edges.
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
