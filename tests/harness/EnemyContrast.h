#pragma once
// How well the enemies stand out from the ground in a frame: for each living enemy on screen, the mean
// luminance difference between its figure's pixels and the ground round it. Where the figures are comes
// from the state dump's "enemyFigures" section (each sprite a figure shows as a quad on screen, and the
// rectangle round them), so whatever the figures look like, their own pixels are measured.
//
// Ground: the median luminance of a band of pixels just outside the figure's rectangle (other figures
// left out), robust to a wall or a prop crossing the band. The figure's pixels: those inside one of its
// sprites' quads that differ from that ground by more than a trace (a sprite's clear margin is ground).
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

/// Each figure of `figures` (a state dump's "enemyFigures") whose rectangle's centre lies in `frame`.
inline std::vector<EnemyContrast> MeasureEnemyContrast(const engine::Image& frame, const engine::Json& figures,
                                                       int band = 10, double trace = 0.04) {
  struct Quad {
    double x[4], y[4];
    bool Holds(double px, double py) const {  // inside, whichever way round the corners go
      int sign = 0;
      for (int i = 0; i < 4; ++i) {
        const int j = (i + 1) % 4;
        const double c = (x[j] - x[i]) * (py - y[i]) - (y[j] - y[i]) * (px - x[i]);
        if (c == 0) continue;
        if (sign == 0) sign = c > 0 ? 1 : -1;
        else if ((c > 0 ? 1 : -1) != sign) return false;
      }
      return true;
    }
  };
  struct Figure {
    std::string name;
    int x0, y0, x1, y1;
    std::vector<Quad> quads;
    bool InBox(int x, int y) const { return x >= x0 && x < x1 && y >= y0 && y < y1; }
    bool Covers(int x, int y) const {
      if (!InBox(x, y)) return false;
      for (const Quad& q : quads)
        if (q.Holds(x + 0.5, y + 0.5)) return true;
      return false;
    }
  };
  std::vector<Figure> all;
  for (const engine::Json& e : figures) {
    const engine::Json& r = e["screenRect"];
    if (!r.is_array()) continue;
    Figure f;
    f.name = e["name"].get<std::string>();
    f.x0 = static_cast<int>(std::floor(r[0].get<double>()));
    f.y0 = static_cast<int>(std::floor(r[1].get<double>()));
    f.x1 = static_cast<int>(std::ceil(r[2].get<double>()));
    f.y1 = static_cast<int>(std::ceil(r[3].get<double>()));
    for (const engine::Json& s : e["sprites"]) {
      Quad q;
      for (int i = 0; i < 4; ++i) q.x[i] = s[2 * i].get<double>(), q.y[i] = s[2 * i + 1].get<double>();
      f.quads.push_back(q);
    }
    all.push_back(f);
  }
  auto inOther = [&](size_t self, int x, int y) {
    for (size_t k = 0; k < all.size(); ++k)
      if (k != self && all[k].Covers(x, y)) return true;
    return false;
  };
  std::vector<EnemyContrast> out;
  for (size_t i = 0; i < all.size(); ++i) {
    const Figure& f = all[i];
    const int cx = (f.x0 + f.x1) / 2, cy = (f.y0 + f.y1) / 2;
    if (cx < 0 || cy < 0 || cx >= frame.width() || cy >= frame.height()) continue;
    std::vector<double> ring;
    for (int y = f.y0 - band; y < f.y1 + band; ++y)
      for (int x = f.x0 - band; x < f.x1 + band; ++x) {
        if (f.InBox(x, y) || x < 0 || y < 0 || x >= frame.width() || y >= frame.height() || inOther(i, x, y)) continue;
        ring.push_back(Luminance(frame.GetPixel(x, y)));
      }
    if (ring.empty()) continue;
    std::nth_element(ring.begin(), ring.begin() + ring.size() / 2, ring.end());
    EnemyContrast c;
    c.name = f.name;
    c.ground = ring[ring.size() / 2];
    double sum = 0, diff = 0;
    for (int y = std::max(f.y0, 0); y < std::min(f.y1, frame.height()); ++y)
      for (int x = std::max(f.x0, 0); x < std::min(f.x1, frame.width()); ++x) {
        if (!f.Covers(x, y) || inOther(i, x, y)) continue;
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
