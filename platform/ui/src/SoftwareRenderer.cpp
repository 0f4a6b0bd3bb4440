#include "ui/SoftwareRenderer.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string_view>

#include "engine/Application.h"
#include "engine/Render.h"
#include "engine/World.h"
#include "ui/CanvasGroup.h"
#include "ui/Image.h"
#include "ui/InputField.h"
#include "ui/RectTransform.h"
#include "ui/Slider.h"
#include "ui/Text.h"
#include "ui/Toggle.h"

namespace ui {
namespace {

std::uint8_t ToByte(float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

engine::Color Tint(engine::Color a, engine::Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

// A coordinate as a pixel index in [0, limit]: content rectangles may hold any float, and
// casting one beyond int (or NaN) is undefined.
int ToPixel(float v, int limit) {
  if (!(v > 0)) return 0;
  return v >= static_cast<float>(limit) ? limit : static_cast<int>(v);
}

class Canvas {
 public:
  Canvas(Frame& frame, float scale) : frame_(frame), scale_(scale) {}

  // `r` in screen units; `alpha` multiplies the colour's own.
  void Fill(engine::Rect r, engine::Color c, float alpha) {
    const float a = std::clamp(c.a * alpha, 0.0f, 1.0f);
    if (a <= 0) return;
    const int x0 = ToPixel(std::floor(r.x * scale_), frame_.width);
    const int y0 = ToPixel(std::floor(r.y * scale_), frame_.height);
    const int x1 = ToPixel(std::ceil((r.x + r.width) * scale_), frame_.width);
    const int y1 = ToPixel(std::ceil((r.y + r.height) * scale_), frame_.height);
    const float src[3] = {c.r, c.g, c.b};
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) {
        auto* px = &frame_.rgb[(static_cast<std::size_t>(y) * frame_.width + x) * 3];
        for (int k = 0; k < 3; ++k)
          px[k] = ToByte(src[k] * a + (px[k] / 255.0f) * (1 - a));
      }
  }

  // Glyph blocks: one block per shown character, wrapped at the rectangle's width.
  void Write(engine::Rect r, const std::vector<TextRun>& runs, int fontSize, TextAlign align, float alpha) {
    const float cellW = std::max(1.0f, fontSize * 0.6f);
    const float cellH = std::max(1.0f, fontSize * 1.2f);
    const int perLine = std::max(1, ToPixel(r.width / cellW, std::numeric_limits<int>::max()));
    struct Glyph {
      engine::Color color;
      bool blank;
    };
    std::vector<std::vector<Glyph>> lines(1);
    for (const auto& run : runs)
      for (std::size_t i = 0; i < run.text.size(); ++i) {
        const char ch = run.text[i];
        if ((static_cast<unsigned char>(ch) & 0xC0) == 0x80) continue;  // inside a UTF-8 character
        if (ch == '\n') {
          lines.emplace_back();
          continue;
        }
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
          Fill({x + k * cellW + cellW * 0.1f, y + cellH * 0.2f, cellW * 0.8f, cellH * 0.7f}, line[k].color, alpha);
    }
  }

 private:
  Frame& frame_;
  float scale_;
};

void DrawComponents(Canvas& canvas, const engine::GameObject& go, engine::Rect r, float alpha) {
  for (const auto& handle : go.componentHandles()) {
    if (!handle->alive) continue;
    auto* component = dynamic_cast<engine::Component*>(handle->object.get());
    if (!component || !component->enabled()) continue;
    if (auto* image = dynamic_cast<Image*>(component)) {
      canvas.Fill(r, image->sprite ? Tint(image->color, image->sprite->color) : image->color, alpha);
    } else if (auto* text = dynamic_cast<Text*>(component)) {
      canvas.Write(r, text->runs(), text->fontSize, text->alignment, alpha);
    } else if (auto* slider = dynamic_cast<Slider*>(component)) {
      canvas.Fill({r.x, r.y + r.height * 0.35f, r.width, r.height * 0.3f}, {0.35f, 0.35f, 0.35f, 1}, alpha);
      canvas.Fill({r.x, r.y + r.height * 0.35f, r.width * slider->normalizedValue(), r.height * 0.3f},
                  {0.3f, 0.6f, 1, 1}, alpha);
    } else if (auto* toggle = dynamic_cast<Toggle*>(component)) {
      const float side = std::min(r.width, r.height);
      canvas.Fill({r.x, r.y, side, side}, engine::Color::White(), alpha);
      if (toggle->isOn())
        canvas.Fill({r.x + side * 0.25f, r.y + side * 0.25f, side * 0.5f, side * 0.5f}, {0.1f, 0.6f, 0.2f, 1}, alpha);
    } else if (auto* field = dynamic_cast<InputField*>(component)) {
      canvas.Fill(r, engine::Color::White(), alpha);
      canvas.Write(r, {TextRun{field->text(), field->textColor}}, field->fontSize, TextAlign::Left, alpha);
    }
  }
}

void DrawTree(Canvas& canvas, const engine::GameObject& go, engine::Rect parentRect, float parentAlpha) {
  if (!go.activeSelf() || go.IsDestroyPending()) return;
  engine::Rect r = parentRect;
  if (const auto own = go.GetComponent<RectTransform>())
    r = {parentRect.x + own->rect.x, parentRect.y + own->rect.y, own->rect.width, own->rect.height};
  float alpha = parentAlpha;
  for (const auto& group : go.GetComponents<CanvasGroup>())
    if (group->enabled()) alpha *= group->alpha;
  DrawComponents(canvas, go, r, alpha);
  for (const auto* child : go.transform().children()) DrawTree(canvas, child->gameObject(), r, alpha);
}

}  // namespace

engine::Color Frame::At(int x, int y) const {
  const auto* px = &rgb.at((static_cast<std::size_t>(y) * width + x) * 3);
  return {px[0] / 255.0f, px[1] / 255.0f, px[2] / 255.0f, 1};
}

Frame SoftwareRenderer::Render(int scale) { return Render(engine::World::Current(), scale); }

Frame SoftwareRenderer::Render(engine::World& world, int scale) {
  return world.Run([&] {
    scale = std::max(1, scale);
    const engine::Rect screen{0, 0, static_cast<float>(engine::Screen::width()),
                              static_cast<float>(engine::Screen::height())};
    Frame frame;
    frame.width = engine::Screen::width() * scale;
    frame.height = engine::Screen::height() * scale;
    frame.rgb.resize(static_cast<std::size_t>(frame.width) * frame.height * 3);
    for (std::size_t i = 0; i < frame.rgb.size(); i += 3) {
      frame.rgb[i] = ToByte(kBackground.r);
      frame.rgb[i + 1] = ToByte(kBackground.g);
      frame.rgb[i + 2] = ToByte(kBackground.b);
    }
    Canvas canvas(frame, static_cast<float>(scale));
    world.ForEachObject(
        [&](engine::GameObject& go) {
          if (!go.transform().parent()) DrawTree(canvas, go, screen, 1);
        },
        true);
    for (const auto& label : world.gui().labels())
      canvas.Write(label.rect, {TextRun{label.text, label.style.textColor}}, label.style.fontSize, TextAlign::Left, 1);
    return frame;
  });
}

}  // namespace ui
