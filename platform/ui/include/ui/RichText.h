#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/Math.h"

namespace ui {

// A stretch of shown text in one style.
struct TextRun {
  std::string text;
  engine::Color color;
  bool bold = false;
  bool italic = false;
  bool operator==(const TextRun&) const = default;
};

// Rich-text markup: <#RRGGBB>, <#RRGGBBAA>, <color=#RRGGBB>, <color=name> ... </color>,
// <b>...</b>, <i>...</i>, and the entities &lt; &gt; &amp;. Anything else is shown as typed.
namespace RichText {

std::vector<TextRun> Parse(std::string_view markup, engine::Color baseColor);
// The characters a rich-text label shows.
std::string Strip(std::string_view markup);
// Outside text (player names, chat) made safe to embed: it shows exactly as typed and
// can open or close no tag. Strip(Escape(s)) == s.
std::string Escape(std::string_view text);
// "#RRGGBB" / "#RRGGBBAA" (also without '#') or a colour name; false when not a colour.
bool ParseColor(std::string_view text, engine::Color& out);

}  // namespace RichText

}  // namespace ui
