/*
 * Builds widgets as new objects under a given parent, sets a rectangle on them, then adds the
 * component that makes them a panel, image, label or control. The makers share one helper for the
 * object and its rectangle and then fill in fields. Starting values are set without notifying, so
 * building a control runs none of its change listeners.
 */
#include "ui/Build.h"

#include "engine/World.h"
#include "ui/RectTransform.h"

namespace ui {
namespace {

engine::Ref<engine::GameObject> MakeObject(std::string name, engine::Transform* parent, engine::Rect rect) {
  auto go = engine::CreateGameObject(std::move(name), parent);
  SetRect(*go, rect);
  return go;
}

}  // namespace

engine::Ref<engine::GameObject> MakePanel(std::string name, engine::Transform* parent, engine::Rect rect,
                                          std::optional<engine::Color> background) {
  auto go = MakeObject(std::move(name), parent, rect);
  // The image sits on the panel's own object, so it fills the panel's rectangle; with no
  // background the panel gets no graphic.
  if (background) go->AddComponent<Image>()->color = *background;
  return go;
}

engine::Ref<Image> MakeImage(std::string name, engine::Transform* parent, engine::Rect rect, engine::Color color,
                             SpriteRef sprite) {
  auto image = MakeObject(std::move(name), parent, rect)->AddComponent<Image>();
  image->color = color;
  image->sprite = std::move(sprite);
  return image;
}

engine::Ref<Text> MakeText(std::string name, engine::Transform* parent, engine::Rect rect, std::string text,
                           int fontSize, engine::Color color) {
  auto label = MakeObject(std::move(name), parent, rect)->AddComponent<Text>();
  label->text = std::move(text);
  label->fontSize = fontSize;
  label->color = color;
  return label;
}

engine::Ref<Button> MakeButton(std::string name, engine::Transform* parent, engine::Rect rect, std::string label,
                               engine::Color color) {
  auto go = MakeObject(std::move(name), parent, rect);
  go->AddComponent<Image>()->color = color;
  auto button = go->AddComponent<Button>();
  // The label lives on a child without a rectangle, so it fills the button. An empty label creates
  // no child.
  if (!label.empty()) {
    auto text = engine::CreateGameObject("Label", &go->transform())->AddComponent<Text>();
    text->text = std::move(label);
    text->alignment = TextAlign::Center;
  }
  return button;
}

engine::Ref<Slider> MakeSlider(std::string name, engine::Transform* parent, engine::Rect rect, float minValue,
                               float maxValue, float value) {
  auto slider = MakeObject(std::move(name), parent, rect)->AddComponent<Slider>();
  // The range must come first: a new slider spans 0 to 1, so a value of 50 meant for 0 to 100
  // would be clamped to 1 if set before it.
  slider->SetRange(minValue, maxValue);
  slider->SetValueWithoutNotify(value);
  return slider;
}

engine::Ref<Toggle> MakeToggle(std::string name, engine::Transform* parent, engine::Rect rect, bool isOn) {
  auto toggle = MakeObject(std::move(name), parent, rect)->AddComponent<Toggle>();
  toggle->SetIsOnWithoutNotify(isOn);
  return toggle;
}

engine::Ref<InputField> MakeInputField(std::string name, engine::Transform* parent, engine::Rect rect,
                                       int characterLimit) {
  auto field = MakeObject(std::move(name), parent, rect)->AddComponent<InputField>();
  field->characterLimit = characterLimit;
  return field;
}

}  // namespace ui
