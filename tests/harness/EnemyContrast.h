#pragma once
// How well the enemies stand out from the ground in a frame: for each living enemy on screen, the mean
// luminance difference between its figure's pixels and the ground round it. The enemies' screen
// rectangles come from the state dump's "enemies" section (`screenRect`, the box round every sprite the
// figure shows), so whatever the figures look like, their own pixels are measured.
//
// Ground: the median luminance of a band of pixels just outside the rectangle (other enemies' rectangles
// left out), robust to a wall or a prop crossing the band. The figure's pixels: those inside the rectangle
// that differ from that ground by more than a trace (the box's corners beyond the figure are ground).
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/JsonText.h"
#include "engine/render/Image.h"

namespace testing_host {

struct EnemyContrast {
  std::string name;
  double ground = 0;      // the ground's luminance round the figure, 0..1
  double figure = 0;      // the mean luminance of the figure's pixels, 0..1
  double difference = 0;  // the mean of |figure pixel - ground| over the figure's pixels, 0..1
  int pixels = 0;         // the figure's pixels counted
};

/// Relative luminance (Rec. 709 weights on the stored values), 0..1.
inline double Luminance(engine::Color32 c) { return (0.2126 * c.r + 0.7152 * c.g + 0.0722 * c.b) / 255.0; }

/// Each living enemy of `enemies` (a state dump's "enemies") whose rectangle's centre lies in `frame`.
inline std::vector<EnemyContrast> MeasureEnemyContrast(const engine::Image& frame, const engine::Json& enemies,
                                                       int band = 10, double trace = 0.04) {
  struct Box {
    int x0, y0, x1, y1;
    bool Holds(int x, int y) const { return x >= x0 && x < x1 && y >= y0 && y < y1; }
  };
  std::vector<Box> boxes;
  std::vector<std::string> names;
  for (const engine::Json& e : enemies) {
    const engine::Json& r = e["screenRect"];
    if (!r.is_array() || e["isDie"].get<bool>()) continue;
    boxes.push_back({static_cast<int>(std::floor(r[0].get<double>())), static_cast<int>(std::floor(r[1].get<double>())),
                     static_cast<int>(std::ceil(r[2].get<double>())), static_cast<int>(std::ceil(r[3].get<double>()))});
    names.push_back(e["name"].get<std::string>());
  }
  auto inOther = [&](size_t self, int x, int y) {
    for (size_t k = 0; k < boxes.size(); ++k)
      if (k != self && boxes[k].Holds(x, y)) return true;
    return false;
  };
  std::vector<EnemyContrast> out;
  for (size_t i = 0; i < boxes.size(); ++i) {
    const Box& b = boxes[i];
    const int cx = (b.x0 + b.x1) / 2, cy = (b.y0 + b.y1) / 2;
    if (cx < 0 || cy < 0 || cx >= frame.width() || cy >= frame.height()) continue;
    std::vector<double> ring;
    for (int y = b.y0 - band; y < b.y1 + band; ++y)
      for (int x = b.x0 - band; x < b.x1 + band; ++x) {
        if (b.Holds(x, y) || x < 0 || y < 0 || x >= frame.width() || y >= frame.height() || inOther(i, x, y)) continue;
        ring.push_back(Luminance(frame.GetPixel(x, y)));
      }
    if (ring.empty()) continue;
    std::nth_element(ring.begin(), ring.begin() + ring.size() / 2, ring.end());
    EnemyContrast c;
    c.name = names[i];
    c.ground = ring[ring.size() / 2];
    double sum = 0, diff = 0;
    for (int y = std::max(b.y0, 0); y < std::min(b.y1, frame.height()); ++y)
      for (int x = std::max(b.x0, 0); x < std::min(b.x1, frame.width()); ++x) {
        if (inOther(i, x, y)) continue;
        const double l = Luminance(frame.GetPixel(x, y));
        if (std::abs(l - c.ground) <= trace) continue;
        sum += l;
        diff += std::abs(l - c.ground);
        ++c.pixels;
      }
    if (c.pixels > 0) {
      c.figure = sum / c.pixels;
      c.difference = diff / c.pixels;
    }
    out.push_back(c);
  }
  return out;
}

/// The mean difference over `measured` (0 when empty).
inline double MeanDifference(const std::vector<EnemyContrast>& measured) {
  double s = 0;
  for (const EnemyContrast& c : measured) s += c.difference;
  return measured.empty() ? 0 : s / measured.size();
}

}  // namespace testing_host
