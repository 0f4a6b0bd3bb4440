#pragma once
#include <string>
#include <vector>

#include "ui/Graphic.h"
#include "ui/RichText.h"

namespace ui {

enum class TextAlign { Left, Center, Right };

// A label. With rich text on, colour tags in `text` colour parts of it.
class Text : public Graphic {
 public:
  engine::FrameHook frameHooks() const override { return engine::FrameHook::None; }
  std::string text;
  bool richText = true;
  int fontSize = 14;
  TextAlign alignment = TextAlign::Left;

  // What the label shows, tags applied.
  std::vector<TextRun> runs() const;
  // What the label shows, as plain characters.
  std::string shownText() const;
};

}  // namespace ui
