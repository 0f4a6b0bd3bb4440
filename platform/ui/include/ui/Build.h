#pragma once
#include <optional>
#include <string>

#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/InputField.h"
#include "ui/Slider.h"
#include "ui/Text.h"
#include "ui/Toggle.h"

// Helpers for content code that lays out panels. Each makes a new object with a
// rectangle under `parent` (a root when null); fields can still be set afterwards, inside
// the same build.
namespace ui {

// A panel object, with a background image when a colour is given.
engine::Ref<engine::GameObject> MakePanel(std::string name, engine::Transform* parent, engine::Rect rect,
                                          std::optional<engine::Color> background = std::nullopt);
engine::Ref<Image> MakeImage(std::string name, engine::Transform* parent, engine::Rect rect,
                             engine::Color color = engine::Color::White(), SpriteRef sprite = nullptr);
engine::Ref<Text> MakeText(std::string name, engine::Transform* parent, engine::Rect rect, std::string text,
                           int fontSize = 14, engine::Color color = engine::Color::White());
// A button with a background image; with a label, a child Text that fills it.
engine::Ref<Button> MakeButton(std::string name, engine::Transform* parent, engine::Rect rect, std::string label = {},
                               engine::Color color = {0.25f, 0.25f, 0.3f, 1});
engine::Ref<Slider> MakeSlider(std::string name, engine::Transform* parent, engine::Rect rect, float minValue = 0,
                               float maxValue = 1, float value = 0);
engine::Ref<Toggle> MakeToggle(std::string name, engine::Transform* parent, engine::Rect rect, bool isOn = false);
engine::Ref<InputField> MakeInputField(std::string name, engine::Transform* parent, engine::Rect rect,
                                       int characterLimit = 0);

}  // namespace ui
