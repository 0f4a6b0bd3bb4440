/*
 * Turns markup with colour, bold and italic tags into runs of evenly styled text. Parse walks the
 * string once with a Style: ApplyTag changes it at each recognised tag, and Append adds the shown
 * characters under it. Strip keeps only the text of those runs, while Escape prepares text so that
 * Parse shows it exactly as it was.
 */
#include "ui/RichText.h"

#include <array>
#include <utility>

namespace ui::RichText {
namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Takes 6 or 8 digits without the '#'; with 6, alpha stays 1. "FF8000" gives red 1, green 128 /
// 255 = 0.502 and blue 0. `out` is written only on success.
bool ParseHex(std::string_view hex, engine::Color& out) {
  if (hex.size() != 6 && hex.size() != 8) return false;
  std::array<float, 4> channels{0, 0, 0, 1};
  for (std::size_t k = 0; k < hex.size() / 2; ++k) {
    const int hi = HexDigit(hex[2 * k]);
    const int lo = HexDigit(hex[2 * k + 1]);
    if (hi < 0 || lo < 0) return false;
    channels[k] = static_cast<float>(hi * 16 + lo) / 255.0f;
  }
  out = {channels[0], channels[1], channels[2], channels[3]};
  return true;
}

struct NamedColor {
  std::string_view name;
  engine::Color color;
};
constexpr std::array kNamed{
    NamedColor{"black", {0, 0, 0, 1}},         NamedColor{"white", {1, 1, 1, 1}},
    NamedColor{"red", {1, 0, 0, 1}},           NamedColor{"green", {0, 1, 0, 1}},
    NamedColor{"blue", {0, 0, 1, 1}},          NamedColor{"yellow", {1, 0.92156863f, 0.015686275f, 1}},
    NamedColor{"cyan", {0, 1, 1, 1}},          NamedColor{"magenta", {1, 0, 1, 1}},
    NamedColor{"grey", {0.5f, 0.5f, 0.5f, 1}}, NamedColor{"gray", {0.5f, 0.5f, 0.5f, 1}},
    NamedColor{"orange", {1, 0.5f, 0, 1}},     NamedColor{"purple", {0.5f, 0, 0.5f, 1}},
};

// Bold and italic are depths, so after two opening tags and one closing tag the text is still
// bold. `colors` is a stack whose bottom entry is the base colour from Parse; it must never be
// empty, as Append reads its top.
struct Style {
  std::vector<engine::Color> colors;
  int bold = 0;
  int italic = 0;
};

// Applies a recognised tag to the style; false leaves the tag to be shown as typed.
bool ApplyTag(std::string_view tag, Style& style) {
  engine::Color c;
  if (!tag.empty() && tag.front() == '#') {
    if (!ParseColor(tag, c)) return false;
    style.colors.push_back(c);
    return true;
  }
  if (tag.starts_with("color=")) {
    std::string_view value = tag.substr(6);
    // Quotes are dropped only as a matching pair; the length test keeps a lone quote mark from
    // counting as both ends.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
      value = value.substr(1, value.size() - 2);
    if (!ParseColor(value, c)) return false;
    style.colors.push_back(c);
    return true;
  }
  if (tag == "/color") {
    // The base colour is never popped, so a surplus closing tag is swallowed without effect.
    if (style.colors.size() > 1) style.colors.pop_back();
    return true;
  }
  if (tag == "b") return ++style.bold, true;
  if (tag == "i") return ++style.italic, true;
  // Stops at zero; a negative depth would make a later opening tag do nothing.
  if (tag == "/b") return style.bold = style.bold > 0 ? style.bold - 1 : 0, true;
  if (tag == "/i") return style.italic = style.italic > 0 ? style.italic - 1 : 0, true;
  return false;
}

constexpr std::array<std::pair<std::string_view, char>, 3> kEntities{std::pair{std::string_view("&lt;"), '<'},
                                                                     std::pair{std::string_view("&gt;"), '>'},
                                                                     std::pair{std::string_view("&amp;"), '&'}};

// Extends the last run when the style is the same, so Parse can add single bytes and still get one
// run per stretch of style.
void Append(std::vector<TextRun>& runs, const Style& style, std::string_view text) {
  const TextRun probe{{}, style.colors.back(), style.bold > 0, style.italic > 0};
  if (!runs.empty() && runs.back().color == probe.color && runs.back().bold == probe.bold &&
      runs.back().italic == probe.italic) {
    runs.back().text.append(text);
    return;
  }
  runs.push_back(probe);
  runs.back().text.assign(text);
}

}  // namespace

bool ParseColor(std::string_view text, engine::Color& out) {
  // A leading '#' allows only hex digits. Without it the names are tried first, in exact lower
  // case, and then hex, so "ff0000" works as well.
  if (!text.empty() && text.front() == '#') return ParseHex(text.substr(1), out);
  for (const auto& named : kNamed)
    if (named.name == text) {
      out = named.color;
      return true;
    }
  return ParseHex(text, out);
}

std::vector<TextRun> Parse(std::string_view markup, engine::Color baseColor) {
  std::vector<TextRun> runs;
  Style style;
  style.colors.push_back(baseColor);
  for (std::size_t i = 0; i < markup.size();) {
    const char c = markup[i];
    if (c == '<') {
      // Stopping at the next '<' too keeps the scan linear on text full of '<'.
      const std::size_t close = markup.find_first_of("<>", i + 1);
      if (close != std::string_view::npos && markup[close] == '>' &&
          ApplyTag(markup.substr(i + 1, close - i - 1), style)) {
        i = close + 1;
        continue;
      }
    } else if (c == '&') {
      bool matched = false;
      for (const auto& [entity, shown] : kEntities)
        if (markup.substr(i).starts_with(entity)) {
          Append(runs, style, std::string_view(&shown, 1));
          // Skips the whole entity, so the character it stands for is not scanned again: an
          // escaped '<' cannot open a tag.
          i += entity.size();
          matched = true;
          break;
        }
      if (matched) continue;
    }
    // A '<' or '&' that began nothing known also lands here and is shown as typed, with scanning
    // going on right behind it. The bytes of a UTF-8 character are added one by one but stay in
    // one run, because the style changes only at a '<'.
    Append(runs, style, markup.substr(i, 1));
    ++i;
  }
  return runs;
}

std::string Strip(std::string_view markup) {
  std::string out;
  for (const auto& run : Parse(markup, engine::Color::White())) out += run.text;
  return out;
}

std::string Escape(std::string_view text) {
  std::string out;
  // Only a lower bound: each escaped character grows to four or five bytes.
  out.reserve(text.size());
  for (const char c : text) {
    // '>' too: it could close a '<' that the surrounding markup left open.
    if (c == '&')
      out += "&amp;";
    else if (c == '<')
      out += "&lt;";
    else if (c == '>')
      out += "&gt;";
    else
      out += c;
  }
  return out;
}

}  // namespace ui::RichText
