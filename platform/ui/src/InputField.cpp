/*
 * Keeps a field's text clean and within its limit, and tells listeners about changes. Input from
 * the user must pass CanReceiveInput, and selects the field before setting the text.
 */
#include "ui/InputField.h"

#include "text/Utf8.h"

namespace ui {

std::string InputField::Fit(std::string text) const {
  std::string clean = text::utf8::Sanitize(text);
  // Cut after sanitising, so the limit counts code points as stored; zero or less means no limit.
  if (characterLimit > 0) clean = text::utf8::Truncate(clean, static_cast<std::size_t>(characterLimit));
  return clean;
}

void InputField::SetText(std::string text) {
  std::string next = Fit(std::move(text));
  if (next == text_) return;
  text_ = std::move(next);
  const std::string copy = text_;  // a listener may change the text
  onValueChanged.Invoke(copy);
}

void InputField::SetTextWithoutNotify(std::string text) { text_ = Fit(std::move(text)); }

bool InputField::SetTextFromInput(std::string text) {
  if (!CanReceiveInput()) return false;
  Select();
  SetText(std::move(text));
  return true;
}

bool InputField::EndEdit() {
  if (!CanReceiveInput()) return false;
  const std::string copy = text_;  // a listener may change the text
  onEndEdit.Invoke(copy);
  return true;
}

}  // namespace ui
