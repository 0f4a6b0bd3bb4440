/*
 * Supplies a text's styled runs, parsing markup only when richText is on; shownText joins their
 * characters.
 */
#include "ui/Text.h"

namespace ui {

std::vector<TextRun> Text::runs() const {
  if (richText) return RichText::Parse(text, color);
  if (text.empty()) return {};
  return {TextRun{text, color}};
}

std::string Text::shownText() const {
  std::string out;
  for (const auto& run : runs()) out += run.text;
  return out;
}

}  // namespace ui
