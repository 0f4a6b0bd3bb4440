#pragma once
#include <string>

#include "engine/Event.h"
#include "engine/Math.h"
#include "ui/Selectable.h"

namespace ui {

// A single text entry.
class InputField : public Selectable {
 public:
  // Runs with the new text whenever the text really changes, typed or set from code.
  engine::Event<const std::string&> onValueChanged;
  // Runs with the text when editing ends.
  engine::Event<const std::string&> onEndEdit;
  // Longest text in characters (Unicode code points); 0 means no limit.
  int characterLimit = 0;
  int fontSize = 14;
  engine::Color textColor = engine::Color::Black();

  const std::string& text() const { return text_; }
  // Cut to the limit; invalid UTF-8 is replaced.
  void SetText(std::string text);
  void SetTextWithoutNotify(std::string text);

  // Typing, as a renderer's input delivers it: the field's whole new text. Ignored unless
  // the field can receive input. True if it acted.
  bool SetTextFromInput(std::string text);
  // The user finished editing (submit or focus lost). True if it acted.
  bool EndEdit();

 private:
  std::string Fit(std::string text) const;
  std::string text_;
};

}  // namespace ui
