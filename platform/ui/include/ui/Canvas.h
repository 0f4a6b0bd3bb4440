#pragma once
#include <cstdint>
#include <span>
#include <vector>

#include "engine/Math.h"
#include "ui/RichText.h"

namespace ui {

class Font;
enum class TextAlign;

// An RGB picture, rows from the top.
struct Frame {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgb;

  engine::Color At(int x, int y) const;
};

// Paints into a frame in screen units (the frame is `scale` times the screen). Text uses
// the font when one is given, else one block per character.
class Canvas {
 public:
  Canvas(Frame& frame, float scale, const Font* font = nullptr) : frame_(frame), scale_(scale), font_(font) {}

  float scale() const { return scale_; }
  const Font* font() const { return font_; }
  // The frame's size in screen units.
  float width() const { return static_cast<float>(frame_.width) / scale_; }
  float height() const { return static_cast<float>(frame_.height) / scale_; }

  void Clear(engine::Color c);
  // `alpha` multiplies the colour's own.
  void Fill(engine::Rect r, engine::Color c, float alpha = 1);
  // A convex polygon, corners in order.
  void FillConvex(std::span<const engine::Vec2> corners, engine::Color c, float alpha = 1);
  // A straight band of `width` between two points.
  void Line(engine::Vec2 a, engine::Vec2 b, float width, engine::Color c, float alpha = 1);
  // Rich-text runs wrapped at the rectangle's width; centred text is also centred vertically.
  void Write(engine::Rect r, const std::vector<TextRun>& runs, int fontSize, TextAlign align, float alpha = 1);
  // Width of one line of text in screen units.
  float Measure(const std::vector<TextRun>& runs, int fontSize) const;

 private:
  void Blend(int x, int y, const std::uint8_t src[3], int alpha256);
  void Span(int y, int x0, int x1, engine::Color c, float alpha);
  void WriteBlocks(engine::Rect r, const std::vector<TextRun>& runs, int fontSize, TextAlign align, float alpha);
  void WriteGlyphs(engine::Rect r, const std::vector<TextRun>& runs, int fontSize, TextAlign align, float alpha);

  Frame& frame_;
  float scale_;
  const Font* font_;
};

}  // namespace ui
