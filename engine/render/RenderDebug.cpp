/*
 * Shows a small panel of frame figures over the picture, switched by a key. One static state holds
 * whether the panel shows, whether the key works and whether developer mode protects that key.
 * Draw takes its text from Lines, turns each lit font cell into two triangles and sends all the
 * text in one SDL call.
 */
#include "engine/render/RenderDebug.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/platform/Input.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"

namespace engine {

namespace {
// Starts hidden, with the key working and developer mode off; Reset returns to these values.
struct DebugState {
  bool visible = false;
  bool toggle = true;
  bool developer = false;
};
DebugState& D() {
  static DebugState s;
  return s;
}

// A 5x7 pixel face of its own, so the panel needs no font file and draws the same on every machine:
// seven rows of five cells per glyph, '#' lit. Letters are capitals; lower case is drawn as capitals.
struct Glyph {
  // Also the lookup key, so a letter has to be stored as a capital: Find raises its argument
  // before comparing.
  char c;
  const char* rows[7];
};
// Every row must hold five characters and every glyph seven rows, because Draw indexes them
// without checking.
constexpr Glyph kGlyphs[] = {
    {'0', {" ### ", "#   #", "#  ##", "# # #", "##  #", "#   #", " ### "}},
    {'1', {"  #  ", " ##  ", "  #  ", "  #  ", "  #  ", "  #  ", " ### "}},
    {'2', {" ### ", "#   #", "    #", "   # ", "  #  ", " #   ", "#####"}},
    {'3', {"#####", "   # ", "  #  ", "   # ", "    #", "#   #", " ### "}},
    {'4', {"   # ", "  ## ", " # # ", "#  # ", "#####", "   # ", "   # "}},
    {'5', {"#####", "#    ", "#### ", "    #", "    #", "#   #", " ### "}},
    {'6', {"  ## ", " #   ", "#    ", "#### ", "#   #", "#   #", " ### "}},
    {'7', {"#####", "    #", "   # ", "  #  ", " #   ", " #   ", " #   "}},
    {'8', {" ### ", "#   #", "#   #", " ### ", "#   #", "#   #", " ### "}},
    {'9', {" ### ", "#   #", "#   #", " ####", "    #", "   # ", " ##  "}},
    {'A', {" ### ", "#   #", "#   #", "#####", "#   #", "#   #", "#   #"}},
    {'B', {"#### ", "#   #", "#   #", "#### ", "#   #", "#   #", "#### "}},
    {'C', {" ### ", "#   #", "#    ", "#    ", "#    ", "#   #", " ### "}},
    {'D', {"#### ", "#   #", "#   #", "#   #", "#   #", "#   #", "#### "}},
    {'E', {"#####", "#    ", "#    ", "#### ", "#    ", "#    ", "#####"}},
    {'F', {"#####", "#    ", "#    ", "#### ", "#    ", "#    ", "#    "}},
    {'G', {" ### ", "#   #", "#    ", "# ###", "#   #", "#   #", " ####"}},
    {'H', {"#   #", "#   #", "#   #", "#####", "#   #", "#   #", "#   #"}},
    {'I', {" ### ", "  #  ", "  #  ", "  #  ", "  #  ", "  #  ", " ### "}},
    {'J', {"  ###", "   # ", "   # ", "   # ", "   # ", "#  # ", " ##  "}},
    {'K', {"#   #", "#  # ", "# #  ", "##   ", "# #  ", "#  # ", "#   #"}},
    {'L', {"#    ", "#    ", "#    ", "#    ", "#    ", "#    ", "#####"}},
    {'M', {"#   #", "## ##", "# # #", "# # #", "#   #", "#   #", "#   #"}},
    {'N', {"#   #", "#   #", "##  #", "# # #", "#  ##", "#   #", "#   #"}},
    {'O', {" ### ", "#   #", "#   #", "#   #", "#   #", "#   #", " ### "}},
    {'P', {"#### ", "#   #", "#   #", "#### ", "#    ", "#    ", "#    "}},
    {'Q', {" ### ", "#   #", "#   #", "#   #", "# # #", "#  # ", " ## #"}},
    {'R', {"#### ", "#   #", "#   #", "#### ", "# #  ", "#  # ", "#   #"}},
    {'S', {" ####", "#    ", "#    ", " ### ", "    #", "    #", "#### "}},
    {'T', {"#####", "  #  ", "  #  ", "  #  ", "  #  ", "  #  ", "  #  "}},
    {'U', {"#   #", "#   #", "#   #", "#   #", "#   #", "#   #", " ### "}},
    {'V', {"#   #", "#   #", "#   #", "#   #", "#   #", " # # ", "  #  "}},
    {'W', {"#   #", "#   #", "#   #", "# # #", "# # #", "# # #", " # # "}},
    {'X', {"#   #", "#   #", " # # ", "  #  ", " # # ", "#   #", "#   #"}},
    {'Y', {"#   #", "#   #", " # # ", "  #  ", "  #  ", "  #  ", "  #  "}},
    {'Z', {"#####", "    #", "   # ", "  #  ", " #   ", "#    ", "#####"}},
    {':', {"     ", "  #  ", "  #  ", "     ", "  #  ", "  #  ", "     "}},
    {'.', {"     ", "     ", "     ", "     ", "     ", " ##  ", " ##  "}},
    {',', {"     ", "     ", "     ", "     ", " ##  ", "  #  ", " #   "}},
    {'/', {"     ", "    #", "   # ", "  #  ", " #   ", "#    ", "     "}},
    {'%', {"##   ", "##  #", "   # ", "  #  ", " #   ", "#  ##", "   ##"}},
    {'-', {"     ", "     ", "     ", "#####", "     ", "     ", "     "}},
    {'+', {"     ", "  #  ", "  #  ", "#####", "  #  ", "  #  ", "     "}},
    {'=', {"     ", "     ", "#####", "     ", "#####", "     ", "     "}},
    {'(', {"   # ", "  #  ", " #   ", " #   ", " #   ", "  #  ", "   # "}},
    {')', {" #   ", "  #  ", "   # ", "   # ", "   # ", "  #  ", " #   "}},
};

// Returns null for a character without a glyph, the space among them; Draw then leaves a gap.
const Glyph* Find(char c) {
  // The cast to unsigned char is required: toupper is undefined for negative values, which bytes
  // above 127 can be where char is signed.
  c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  for (const Glyph& g : kGlyphs)
    if (g.c == c) return &g;
  return nullptr;
}

/// Adds one lit cell as two triangles.
void Cell(std::vector<SDL_Vertex>& v, std::vector<int>& idx, float x, float y, float s, SDL_Color c) {
  // Indices count from the vertices already queued, so cells can share one pair of arrays.
  const int base = static_cast<int>(v.size());
  // The texture coordinates stay zero because the cells are drawn without a texture.
  v.push_back({{x, y}, c, {0, 0}});
  v.push_back({{x + s, y}, c, {0, 0}});
  v.push_back({{x + s, y + s}, c, {0, 0}});
  v.push_back({{x, y + s}, c, {0, 0}});
  for (int k : {0, 1, 2, 0, 2, 3}) idx.push_back(base + k);
}
}  // namespace

bool RenderDebug::visible() { return D().visible; }
void RenderDebug::SetVisible(bool on) { D().visible = on; }
bool RenderDebug::runtimeToggle() { return D().toggle; }
bool RenderDebug::developerMode() { return D().developer; }
// Turning it on also gives the key back if it was disabled earlier. Turning it off leaves the key
// as it is.
void RenderDebug::SetDeveloperMode(bool on) {
  D().developer = on;
  if (on) D().toggle = true;
}
void RenderDebug::Reset() { D() = DebugState{}; }

// Returns whether the key was really disabled; in developer mode nothing changes and the result is
// false.
bool RenderDebug::DisableRuntimeToggle() {
  if (D().developer) {
    Debug::Log("渲染调试面板：开发者模式保留其开关键 " + std::string(kToggleKey));
    return false;
  }
  D().toggle = false;
  // An open panel is hidden too, since the key could no longer close it. SetVisible can still show
  // it.
  D().visible = false;
  return true;
}

void RenderDebug::HandleInput() {
  if (D().toggle && Input::GetKeyDown(kToggleKey)) D().visible = !D().visible;
}

std::vector<std::string> RenderDebug::Lines() {
  char buf[160];
  std::vector<std::string> out;
  out.emplace_back("RENDER DEBUG (" + std::string(kToggleKey) + ")");
  const float dt = Time::unscaledDeltaTime;
  // Uses unscaled time, so slowing or pausing the game does not distort the figures. A dt of 0.02
  // reads 20.0 MS and 50 FPS; a dt of zero reads 0 FPS instead of dividing by it.
  std::snprintf(buf, sizeof buf, "FRAME %.1f MS  %.0f FPS", dt * 1000.0f, dt > 0 ? 1.0f / dt : 0.0f);
  out.emplace_back(buf);
  std::snprintf(buf, sizeof buf, "WORLD %d CALLS  %d DRAWN", Renderer::lastDrawCalls(), Renderer::lastDrawnCount());
  out.emplace_back(buf);
  std::snprintf(buf, sizeof buf, "OVERLAY %d CALLS  %d QUADS", Renderer::overlayDrawCalls(), Renderer::overlayQuads());
  out.emplace_back(buf);
  std::snprintf(buf, sizeof buf, "TEXTURES %d", Texture::liveCount());
  out.emplace_back(buf);
  Scene* s = Scene::ActivePtr();
  // Without an active scene the count is 0.
  std::snprintf(buf, sizeof buf, "OBJECTS %zu", s ? s->objectCount() : size_t{0});
  out.emplace_back(buf);
  std::snprintf(buf, sizeof buf, "FRAME SIZE %dX%d  TIME SCALE %.2f", Renderer::width(), Renderer::height(),
                Time::timeScale);
  out.emplace_back(buf);
  return out;
}

void RenderDebug::Draw() {
  if (!D().visible) return;
  const int w = Renderer::width(), h = Renderer::height();
  // A frame with no area has nowhere to put the panel.
  if (w <= 0 || h <= 0) return;
  // Two screen pixels per font cell at 720 lines, more on taller frames; never less than one.
  const float s = std::max(1.0f, std::floor(static_cast<float>(std::min(w, h)) / 360.0f));
  const std::vector<std::string> lines = Lines();
  size_t longest = 0;
  for (auto& l : lines) longest = std::max(longest, l.size());
  // A character takes five cells plus one of space, and a line takes seven rows plus three of
  // space.
  const float pad = 4 * s, advance = 6 * s, lineHeight = 10 * s;
  // The width follows the longest line. The last 3 * s removes the space below the final line:
  // seven lines at s = 2 make 16 + 140 - 6 = 150 pixels.
  const Rect panel{8 * s, 8 * s, pad * 2 + advance * static_cast<float>(longest),
                   pad * 2 + lineHeight * static_cast<float>(lines.size()) - 3 * s};
  // Clears any clip rectangle left by earlier drawing, which could cut the panel off.
  Renderer::SetClipRect(nullptr);
  Renderer::FillRect(panel, {0.08f, 0.07f, 0.06f, 0.78f});
  std::vector<SDL_Vertex> v;
  std::vector<int> idx;
  for (size_t li = 0; li < lines.size(); ++li) {
    // the heading in the game's vermilion, the figures in paper white
    const SDL_Color c = li == 0 ? SDL_Color{232, 92, 64, 255} : SDL_Color{242, 235, 221, 255};
    float x = panel.x + pad;
    const float y = panel.y + pad + lineHeight * static_cast<float>(li);
    // Walks bytes, not characters, so a multi-byte character would take several blank places.
    for (char ch : lines[li]) {
      if (const Glyph* g = Find(ch))
        for (int r = 0; r < 7; ++r)
          for (int col = 0; col < 5; ++col)
            if (g->rows[r][col] == '#') Cell(v, idx, x + col * s, y + r * s, s, c);
      // Advances even without a glyph, which is how spaces get their width and columns stay even.
      x += advance;
    }
  }
  // Goes straight to SDL with a null texture, so only the vertex colours show.
  if (SDL_Renderer* ren = Renderer::sdl())
    SDL_RenderGeometry(ren, nullptr, v.data(), static_cast<int>(v.size()), idx.data(), static_cast<int>(idx.size()));
}

}  // namespace engine
