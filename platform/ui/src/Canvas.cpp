/*
 * Paints shapes and text into an RGB frame by writing its bytes directly. Drawing calls take
 * screen units, scale them to pixels and clip to the frame. Rectangles and polygons become rows
 * handed to Span, lines become polygons and block text becomes rectangles, while font glyphs go
 * pixel by pixel through Blend. Opacity travels as an integer from 0 to 256.
 */
#include "ui/Canvas.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <stdexcept>

#include "text/Utf8.h"
#include "ui/Font.h"
#include "ui/Text.h"

namespace ui {
namespace {

std::uint8_t ToByte(float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

// A coordinate as a pixel index in [0, limit]: content rectangles may hold any float, and
// casting one beyond int (or NaN) is undefined.
int ToPixel(float v, int limit) {
  // The negated test also sends NaN to 0. The limit may be the largest int: as a float it rounds
  // up to 2^31, and any float below that still fits an int.
  if (!(v > 0)) return 0;
  return v >= static_cast<float>(limit) ? limit : static_cast<int>(v);
}

// The first byte of pixel (x, y) in a frame `width` pixels wide; both lie inside the frame.
std::size_t PixelOffset(int x, int y, int width) {
  return (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 3;
}

// 256, not 255, stands for opaque, so a shift by 8 gives the source colour back unchanged. An
// alpha of 0.5 becomes 128.
int Alpha256(float a) { return static_cast<int>(std::lround(std::clamp(a, 0.0f, 1.0f) * 256.0f)); }

// Fills `count` pixels from `at` with one colour: one pixel, then doubling copies.
void Repeat(std::uint8_t* at, std::size_t count, const std::uint8_t src[3]) {
  if (count == 0) return;
  std::copy(src, src + 3, at);
  std::size_t done = 1;
  while (done < count) {
    // Never more than is already filled, so the copied ranges cannot overlap: five pixels take
    // copies of 1, 2 and then 1.
    const std::size_t n = std::min(done, count - done);
    std::memcpy(at + done * 3, at, n * 3);
    done += n;
  }
}

// A font size in screen units as the glyph size in pixels, within what the font rasterises.
int PixelSize(int fontSize, float scale) {
  return static_cast<int>(std::clamp(std::lround(static_cast<float>(fontSize) * scale), 1L, 512L));
}

// The font's cache keeps every glyph in place, so a line holds them by address.
struct PlacedGlyph {
  const Glyph* glyph;
  engine::Color color;
};

}  // namespace

engine::Color Frame::At(int x, int y) const {
  // A column outside the row would read the neighbouring row's pixel.
  if (x < 0 || x >= width || y < 0 || y >= height) throw std::out_of_range("Frame::At: pixel outside the frame");
  const auto* px = &rgb.at(PixelOffset(x, y, width));
  return {px[0] / 255.0f, px[1] / 255.0f, px[2] / 255.0f, 1};
}

void Canvas::Clear(engine::Color c) {
  const std::uint8_t src[3] = {ToByte(c.r), ToByte(c.g), ToByte(c.b)};
  Repeat(frame_.rgb.data(), frame_.rgb.size() / 3, src);
}

// The pixel must lie inside the frame, since nothing is checked here; WriteGlyphs clips first.
// Source 200 over 100 at alpha 128 gives (25600 + 12800) >> 8 = 150.
void Canvas::Blend(int x, int y, const std::uint8_t src[3], int alpha256) {
  auto* px = &frame_.rgb[PixelOffset(x, y, frame_.width)];
  for (int k = 0; k < 3; ++k) px[k] = static_cast<std::uint8_t>((src[k] * alpha256 + px[k] * (256 - alpha256)) >> 8);
}

void Canvas::Span(int y, int x0, int x1, engine::Color c, float alpha) {
  const int a = Alpha256(c.a * alpha);
  if (a <= 0 || y < 0 || y >= frame_.height) return;
  x0 = std::max(x0, 0);
  x1 = std::min(x1, frame_.width);
  const std::uint8_t src[3] = {ToByte(c.r), ToByte(c.g), ToByte(c.b)};
  if (x1 <= x0) return;
  auto* px = &frame_.rgb[PixelOffset(x0, y, frame_.width)];
  if (a >= 256) {
    Repeat(px, static_cast<std::size_t>(x1 - x0), src);
    return;
  }
  const int keep = 256 - a;
  const int add[3] = {src[0] * a, src[1] * a, src[2] * a};
  for (auto* end = px + static_cast<std::size_t>(x1 - x0) * 3; px < end; px += 3)
    for (int k = 0; k < 3; ++k) px[k] = static_cast<std::uint8_t>((add[k] + px[k] * keep) >> 8);
}

// Edges round outwards, so a pixel touched only in part is painted whole: x 10.2 with width 5.5 at
// scale 1 covers columns 10 to 15.
void Canvas::Fill(engine::Rect r, engine::Color c, float alpha) {
  if (Alpha256(c.a * alpha) <= 0) return;
  const int x0 = ToPixel(std::floor(r.x * scale_), frame_.width);
  const int y0 = ToPixel(std::floor(r.y * scale_), frame_.height);
  const int x1 = ToPixel(std::ceil((r.x + r.width) * scale_), frame_.width);
  const int y1 = ToPixel(std::ceil((r.y + r.height) * scale_), frame_.height);
  for (int y = y0; y < y1; ++y) Span(y, x0, x1, c, alpha);
}

// Works row by row: finds where the edges cross the row's centre line and fills between the
// leftmost and rightmost crossing, which matches the shape only while it is convex.
void Canvas::FillConvex(std::span<const engine::Vec2> corners, engine::Color c, float alpha) {
  if (corners.size() < 3 || Alpha256(c.a * alpha) <= 0) return;
  float minY = std::numeric_limits<float>::max(), maxY = std::numeric_limits<float>::lowest();
  for (const auto& p : corners) {
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) return;
    minY = std::min(minY, p.y * scale_);
    maxY = std::max(maxY, p.y * scale_);
  }
  const int y0 = ToPixel(std::floor(minY), frame_.height);
  const int y1 = ToPixel(std::ceil(maxY), frame_.height);
  for (int y = y0; y < y1; ++y) {
    const float yc = static_cast<float>(y) + 0.5f;
    float left = std::numeric_limits<float>::max(), right = std::numeric_limits<float>::lowest();
    for (std::size_t i = 0; i < corners.size(); ++i) {
      const engine::Vec2 p = corners[i] * scale_;
      const engine::Vec2 q = corners[(i + 1) % corners.size()] * scale_;
      // A corner exactly on the line counts as above it, so it is never on both sides. Horizontal
      // edges are skipped too, which keeps the division below from hitting zero.
      if ((p.y <= yc) == (q.y <= yc)) continue;  // the edge does not cross this row
      const float x = p.x + (yc - p.y) * (q.x - p.x) / (q.y - p.y);
      left = std::min(left, x);
      right = std::max(right, x);
    }
    if (left > right) continue;
    // Paints the columns whose centres lie between the crossings: 2.3 to 5.6 gives columns 2 to 5,
    // with centres 2.5 to 5.5.
    Span(y, ToPixel(std::ceil(left - 0.5f), frame_.width), ToPixel(std::floor(right - 0.5f) + 1, frame_.width), c,
         alpha);
  }
}

void Canvas::Line(engine::Vec2 a, engine::Vec2 b, float width, engine::Color c, float alpha) {
  const engine::Vec2 d = b - a;
  const float length = d.Length();
  if (!(length > 1e-6f)) return;
  // The direction turned by a right angle and cut to half the width: from (0,0) to (10,0) at width
  // 2, n is (0,1) and the band spans y -1 to 1. Its ends stay flat at a and b.
  const engine::Vec2 n = engine::Vec2{-d.y, d.x} * (width * 0.5f / length);
  const engine::Vec2 quad[4] = {a + n, b + n, b - n, a - n};
  FillConvex(quad, c, alpha);
}

void Canvas::Write(engine::Rect r, const std::vector<TextRun>& runs, int fontSize, TextAlign align, float alpha) {
  if (font_)
    WriteGlyphs(r, runs, fontSize, align, alpha);
  else
    WriteBlocks(r, runs, fontSize, align, alpha);
}

// One block per shown character, wrapped at the rectangle's width.
void Canvas::WriteBlocks(engine::Rect r, const std::vector<TextRun>& runs, int fontSize, TextAlign align, float alpha) {
  // Cells are in screen units, as Fill does the scaling: size 10 gives 6 by 12, and a rectangle
  // 100 wide holds 16 per line.
  const float cellW = std::max(1.0f, static_cast<float>(fontSize) * 0.6f);
  const float cellH = std::max(1.0f, static_cast<float>(fontSize) * 1.2f);
  const int perLine = std::max(1, ToPixel(r.width / cellW, std::numeric_limits<int>::max()));
  struct Cell {
    engine::Color color;
    bool blank;
  };
  std::vector<std::vector<Cell>> lines(1);
  for (const auto& run : runs)
    for (std::size_t i = 0; i < run.text.size();) {
      // Characters as the glyph path and Measure count them: a malformed byte is one.
      const char32_t ch = text::utf8::Next(run.text, i);
      if (ch == '\n') {
        lines.emplace_back();
        continue;
      }
      // Wraps only when another character arrives, so a line that is exactly full leaves no empty
      // line behind it.
      if (static_cast<int>(lines.back().size()) == perLine) lines.emplace_back();
      lines.back().push_back({run.color, ch == ' ' || ch == '\t'});
    }
  for (std::size_t row = 0; row < lines.size(); ++row) {
    const auto& line = lines[row];
    const float width = static_cast<float>(line.size()) * cellW;
    float x = r.x;
    if (align == TextAlign::Center) x += (r.width - width) / 2;
    if (align == TextAlign::Right) x += r.width - width;
    const float y = r.y + static_cast<float>(row) * cellH;
    for (std::size_t k = 0; k < line.size(); ++k)
      if (!line[k].blank)
        Fill({x + static_cast<float>(k) * cellW + cellW * 0.1f, y + cellH * 0.2f, cellW * 0.8f, cellH * 0.7f},
             line[k].color, alpha);
  }
}

// Takes everything as one line, blanks included. Without a font it uses the cell width of
// WriteBlocks: five characters at size 10 measure 30. With one, it sums advances in pixels and
// divides by the scale.
float Canvas::Measure(const std::vector<TextRun>& runs, int fontSize) const {
  if (!font_) {
    std::size_t count = 0;
    for (const auto& run : runs) count += text::utf8::Length(run.text);
    return static_cast<float>(count) * std::max(1.0f, static_cast<float>(fontSize) * 0.6f);
  }
  const int px = PixelSize(fontSize, scale_);
  float width = 0;
  for (const auto& run : runs)
    for (std::size_t i = 0; i < run.text.size();)
      width += font_->Get(text::utf8::Next(run.text, i), px, run.bold, run.italic).advance;
  return width / scale_;
}

void Canvas::WriteGlyphs(engine::Rect r, const std::vector<TextRun>& runs, int fontSize, TextAlign align, float alpha) {
  // Far off-screen (or broken) rectangles show nothing, and would overflow the pixel maths.
  constexpr float kFar = 1e6f;
  if (!(std::abs(r.x) < kFar && std::abs(r.y) < kFar)) return;
  const int px = PixelSize(fontSize, scale_);
  const float maxWidth = std::max(1.0f, r.width * scale_);
  // Lines of glyphs, broken at '\n' and wrapped at the last space that fits.
  std::vector<std::vector<PlacedGlyph>> lines(1);
  // Kept in step with lines: each entry is the sum of that line's advances, which alignment later
  // relies on.
  std::vector<float> widths(1, 0);
  // Index of the newest space in the current line, or npos; it must be reset whenever a line
  // starts.
  std::size_t lastSpace = std::string::npos;
  for (const auto& run : runs)
    for (std::size_t i = 0; i < run.text.size();) {
      const char32_t cp = text::utf8::Next(run.text, i);
      if (cp == '\n') {
        lines.emplace_back();
        widths.push_back(0);
        lastSpace = std::string::npos;
        continue;
      }
      const Glyph& glyph = font_->Get(cp, px, run.bold, run.italic);
      // A space never triggers the wrap and may hang over the edge. The empty check lets a glyph
      // wider than the rectangle take a line without leaving a blank one. With advances of 10 and
      // a width of 45, the d of "ab cd" overflows: "ab" stays, c moves down and d joins it.
      if (widths.back() + glyph.advance > maxWidth && !lines.back().empty() && cp != ' ') {
        std::vector<PlacedGlyph> carried;
        // The glyphs after the space move down and the space itself is dropped; with no space,
        // nothing is carried and the break falls before the current glyph.
        if (lastSpace != std::string::npos) {
          carried.assign(lines.back().begin() + static_cast<std::ptrdiff_t>(lastSpace) + 1, lines.back().end());
          lines.back().resize(lastSpace);
        }
        float carriedWidth = 0;
        for (const auto& g : carried) carriedWidth += g.glyph->advance;
        float kept = 0;
        for (const auto& g : lines.back()) kept += g.glyph->advance;
        widths.back() = kept;
        lines.push_back(std::move(carried));
        widths.push_back(carriedWidth);
        lastSpace = std::string::npos;
      }
      if (cp == ' ') lastSpace = lines.back().size();
      lines.back().push_back({&glyph, run.color});
      widths.back() += glyph.advance;
    }
  const float lineHeight = font_->LineHeight(px);
  float top = r.y * scale_;
  if (align == TextAlign::Center) top += (r.height * scale_ - lineHeight * static_cast<float>(lines.size())) / 2;
  for (std::size_t row = 0; row < lines.size(); ++row) {
    float pen = r.x * scale_;
    if (align == TextAlign::Center) pen += (maxWidth - widths[row]) / 2;
    if (align == TextAlign::Right) pen += maxWidth - widths[row];
    const int baseline = static_cast<int>(std::lround(top + lineHeight * static_cast<float>(row) + font_->Ascent(px)));
    for (const auto& placed : lines[row]) {
      const Glyph& g = *placed.glyph;
      const int a = Alpha256(placed.color.a * alpha);
      const std::uint8_t src[3] = {ToByte(placed.color.r), ToByte(placed.color.g), ToByte(placed.color.b)};
      const int gx = static_cast<int>(std::lround(pen)) + g.left;
      const int gy = baseline + g.top;
      // The loop bounds cut off what lies outside the frame, which Blend depends on. Coverage
      // scales the opacity: 128 of 255 at a = 256 blends with 128.
      for (int y = std::max(0, -gy); y < g.height && gy + y < frame_.height; ++y)
        for (int x = std::max(0, -gx); x < g.width && gx + x < frame_.width; ++x)
          if (const int cover = g.coverage[static_cast<std::size_t>(y) * static_cast<std::size_t>(g.width) +
                                           static_cast<std::size_t>(x)])
            Blend(gx + x, gy + y, src, (cover * a) / 255);
      // The pen keeps its fraction and is rounded per glyph, so rounding errors do not add up
      // along the line.
      pen += g.advance;
    }
  }
}

}  // namespace ui
