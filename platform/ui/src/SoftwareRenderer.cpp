/*
 * Draws a world's UI into an RGB frame on the CPU. RenderInto sizes and clears the frame, paints
 * the backdrop, walks the object tree from each root and writes the GUI labels last, so that they
 * lie on top. DrawTree hands the rectangle and alpha down to the children, and DrawComponents
 * chooses how each component is drawn. Font, backdrop and model painter are kept per world, so
 * they must be set on the world that is to be rendered.
 */
#include "ui/SoftwareRenderer.h"

#include <algorithm>
#include <cmath>

#include "engine/Application.h"
#include "engine/Clock.h"
#include "engine/Render.h"
#include "engine/World.h"
#include "ui/CanvasGroup.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/InputField.h"
#include "ui/RectTransform.h"
#include "ui/Slider.h"
#include "ui/Text.h"
#include "ui/Toggle.h"

namespace ui {
namespace {

// Each of these may be unset: the canvas then gets a null font, and the backdrop or model step is
// skipped.
struct RenderSettings {
  std::shared_ptr<const Font> font;
  std::function<void(Canvas&)> backdrop;
  SoftwareRenderer::ModelPainter modelPainter;
};

const engine::WorldStatic<RenderSettings> kSettings;

constexpr engine::Color kCaret{0.1f, 0.1f, 0.1f, 1};

engine::Color Tint(engine::Color a, engine::Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

void DrawSlider(Canvas& canvas, const Slider& slider, engine::Rect r, float alpha) {
  // The bar takes the middle 30% of the height: in a slider 20 high it runs from 7 to 13. The
  // second fill covers the left part of it in proportion to the value.
  canvas.Fill({r.x, r.y + r.height * 0.35f, r.width, r.height * 0.3f}, {0.35f, 0.35f, 0.35f, 1}, alpha);
  canvas.Fill({r.x, r.y + r.height * 0.35f, r.width * slider.normalizedValue(), r.height * 0.3f}, {0.3f, 0.6f, 1, 1},
              alpha);
}

void DrawToggle(Canvas& canvas, const Toggle& toggle, engine::Rect r, float alpha) {
  // The box is a square on the shorter side, at the top left of the rectangle. The mark fills its
  // middle half: a side of 20 gives a mark of 10, set in by 5.
  const float side = std::min(r.width, r.height);
  canvas.Fill({r.x, r.y, side, side}, engine::Color::White(), alpha);
  if (toggle.isOn())
    canvas.Fill({r.x + side * 0.25f, r.y + side * 0.25f, side * 0.5f, side * 0.5f}, {0.1f, 0.6f, 0.2f, 1}, alpha);
}

void DrawField(Canvas& canvas, const InputField& field, engine::Rect r, float alpha) {
  canvas.Fill(r, engine::Color::White(), alpha);
  const engine::Rect inner{r.x + 6, r.y, r.width - 12, r.height};
  const std::vector<TextRun> runs{TextRun{field.text(), field.textColor}};
  const bool glyphs = canvas.font() != nullptr;
  // Glyph text sits on the field's middle line, like the caret.
  const float fontSize = static_cast<float>(field.fontSize);
  const float lineHeight = fontSize * 1.2f;
  const engine::Rect line =
      glyphs ? engine::Rect{inner.x, r.y + (r.height - lineHeight) / 2, inner.width, lineHeight} : r;
  canvas.Write(line, runs, field.fontSize, TextAlign::Left, alpha);
  // The selected field shows a caret after its text, blinking twice a second.
  if (!field.IsSelected()) return;
  // Unscaled time keeps the caret blinking while game time is slowed or stopped. It shows in the
  // first half of each second: at 2.3 but not at 2.7.
  const double t = engine::World::Current().clock().unscaledTime();
  if (std::fmod(t, 1.0) >= 0.5) return;
  // The text width is capped at the line's, so long text leaves the caret just past the line's end
  // instead of far outside the field.
  const float x = line.x + std::min(canvas.Measure(runs, field.fontSize), line.width) + 1;
  canvas.Fill({x, r.y + (r.height - lineHeight) / 2, std::max(1.0f, fontSize / 12.0f), lineHeight}, kCaret, alpha);
}

void DrawComponents(Canvas& canvas, const RenderSettings& settings, const engine::GameObject& go, engine::Rect r,
                    float alpha) {
  for (const auto& handle : go.componentHandles()) {
    // The handle's state is checked before its object is touched.
    if (!handle->alive) continue;
    auto* component = dynamic_cast<engine::Component*>(handle->object.get());
    if (!component || !component->enabled()) continue;
    // The first matching type wins, so a component is drawn by one branch only. Components paint
    // in handle order, later ones over earlier ones.
    if (auto* image = dynamic_cast<Image*>(component)) {
      canvas.Fill(r, image->sprite ? Tint(image->color, image->sprite->color) : image->color, alpha);
    } else if (auto* text = dynamic_cast<Text*>(component)) {
      canvas.Write(r, text->runs(), text->fontSize, text->alignment, alpha);
    } else if (auto* slider = dynamic_cast<Slider*>(component)) {
      DrawSlider(canvas, *slider, r, alpha);
    } else if (auto* toggle = dynamic_cast<Toggle*>(component)) {
      DrawToggle(canvas, *toggle, r, alpha);
    } else if (auto* field = dynamic_cast<InputField*>(component)) {
      DrawField(canvas, *field, r, alpha);
    } else if (auto* model = dynamic_cast<engine::Renderer*>(component); model && settings.modelPainter) {
      // The painter is given the rectangle but no alpha, so any fading of models is up to it.
      settings.modelPainter(canvas, *model, r);
    }
  }
}

// Gives the same rectangles as ScreenRect and the same alphas as GroupAlpha, but carries them down
// the tree instead of climbing to the root for each object.
void DrawTree(Canvas& canvas, const RenderSettings& settings, const engine::GameObject& go, engine::Rect parentRect,
              float parentAlpha) {
  // Returning here leaves out the whole subtree, not just this object.
  if (!go.activeSelf() || go.IsDestroyPending()) return;
  engine::Rect r = parentRect;
  if (const auto own = go.GetComponent<RectTransform>())
    r = {parentRect.x + own->rect.x, parentRect.y + own->rect.y, own->rect.width, own->rect.height};
  float alpha = parentAlpha;
  for (const auto& group : go.GetComponents<CanvasGroup>())
    if (group->enabled()) alpha *= group->alpha;
  if (alpha <= 0) return;  // nothing under a fully faded group shows
  // Drawn before the children, so that they appear on top of their parent.
  DrawComponents(canvas, settings, go, r, alpha);
  for (const auto* child : go.transform().children()) DrawTree(canvas, settings, child->gameObject(), r, alpha);
}

TextRun LabelRun(const engine::GuiLabel& label) {
  const auto style = label.style.fontStyle;
  return {label.text, label.style.textColor,
          style == engine::FontStyle::Bold || style == engine::FontStyle::BoldAndItalic,
          style == engine::FontStyle::Italic || style == engine::FontStyle::BoldAndItalic};
}

}  // namespace

Frame SoftwareRenderer::Render(int scale) { return Render(engine::World::Current(), scale); }

Frame SoftwareRenderer::Render(engine::World& world, int scale) {
  Frame frame;
  RenderInto(world, scale, frame);
  return frame;
}

void SoftwareRenderer::RenderInto(engine::World& world, int scale, Frame& frame) {
  // The settings, and the clock that DrawField reads, are looked up in the current world, so all
  // drawing has to happen inside Run.
  world.Run([&] {
    scale = std::max(1, scale);
    const engine::Rect screen{0, 0, static_cast<float>(engine::Screen::width()),
                              static_cast<float>(engine::Screen::height())};
    // A 1920 x 1080 screen at scale 2 gives 3840 x 2160 pixels, or 24,883,200 bytes at three per
    // pixel.
    frame.width = engine::Screen::width() * scale;
    frame.height = engine::Screen::height() * scale;
    frame.rgb.resize(static_cast<std::size_t>(frame.width) * static_cast<std::size_t>(frame.height) * 3);
    const RenderSettings& settings = kSettings.Get();
    Canvas canvas(frame, static_cast<float>(scale), settings.font.get());
    // Needed for a frame that is used again, because resize keeps the old pixels.
    canvas.Clear(kBackground);
    if (settings.backdrop) settings.backdrop(canvas);
    world.ForEachObject(
        [&](engine::GameObject& go) {
          // Only roots start a walk; DrawTree reaches the children itself, and they would
          // otherwise be drawn twice.
          if (!go.transform().parent()) DrawTree(canvas, settings, go, screen, 1);
        },
        true);
    for (const auto& label : world.gui().labels())
      canvas.Write(label.rect, {LabelRun(label)}, label.style.fontSize, TextAlign::Left, 1);
  });
}

void SoftwareRenderer::SetFont(engine::World& world, std::shared_ptr<const Font> font) {
  // Run makes Get find the settings of the given world, not those of the caller's.
  world.Run([&] { kSettings.Get().font = std::move(font); });
}

void SoftwareRenderer::SetModelPainter(engine::World& world, ModelPainter painter) {
  world.Run([&] { kSettings.Get().modelPainter = std::move(painter); });
}

void SoftwareRenderer::SetBackdrop(engine::World& world, std::function<void(Canvas&)> backdrop) {
  world.Run([&] { kSettings.Get().backdrop = std::move(backdrop); });
}

}  // namespace ui
