/*
 * Tests the markup used in labels and chat: Parse splits it into coloured runs, Strip gives the
 * characters shown, and Escape makes outside text harmless to both. Escape and Strip belong
 * together, since stripping an escaped string must give back what was typed. The last test checks
 * the same rules through a text component and its switch for rich text.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Engine.h"
#include "support/TestWorld.h"
#include "ui/RichText.h"
#include "ui/Text.h"

namespace {

using ui::TextRun;
namespace RichText = ui::RichText;

constexpr engine::Color kWhite = engine::Color::White();
// Runs are compared with ==, so the channels are written as the tag's own bytes over 255.
const engine::Color kChatGreen{0xA1 / 255.0f, 1, 0x7A / 255.0f, 1};

// A chat line as the lobby writes it, with the outside text escaped.
std::string ChatLine(const std::string& name, const std::string& message) {
  // Only the name and the message are escaped. Escaping the finished line would turn its own
  // colour tags into visible text.
  return "<#A1FF7A> " + RichText::Escape(name) + " :  </color> " + RichText::Escape(message) + "\n";
}

TEST(UiRichText, ColourTagsColourTheirSpan) {
  const auto runs = RichText::Parse("<#A1FF7A> Ann :  </color> hello\n", kWhite);
  EXPECT_EQ(runs, (std::vector<TextRun>{{" Ann :  ", kChatGreen}, {" hello\n", kWhite}}));
}

TEST(UiRichText, ShownCharacters) {
  struct Case {
    const char* markup;
    const char* shown;
  };
  // Known tags vanish, while anything that is not quite a tag stays as typed. Of the entities here
  // &lt;, &gt; and &amp; are decoded, and &copy; is left alone.
  const Case cases[] = {
      {"plain", "plain"},
      {"<color=red>red</color> and <color=#00FF00>green</color>", "red and green"},
      {"<#11223344>alpha</color>", "alpha"},
      {"<b>bold</b> <i>it</i>", "bold it"},
      {"I <3 cars", "I <3 cars"},                  // not a tag
      {"<color=nope>x</color>", "<color=nope>x"},  // unknown colour: shown; a stray close is dropped
      {"<#12345>short</color>", "<#12345>short"},
      {"a < b > c", "a < b > c"},
      {"&lt;b&gt; &amp; &copy;", "<b> & &copy;"},
      {"<<b>x</b>", "<x"},  // only the '<' next to a tag opens it
  };
  for (const auto& c : cases) EXPECT_EQ(RichText::Strip(c.markup), c.shown) << c.markup;
}

TEST(UiRichText, EscapedTextShowsAsTyped) {
  // Text that already looks escaped must survive too: if Escape left '&' alone, a typed "&lt;"
  // would show as "<".
  const char* inputs[] = {
      "<color=red>", "</color>", "<#FF0000>evil</color>", "&lt;", "&amp;amp;", "<b>x", "", "a<b>c&d", "b>", "&gt;>"};
  for (const char* s : inputs) EXPECT_EQ(RichText::Strip(RichText::Escape(s)), s) << s;
}

TEST(UiRichText, EscapedNameCannotLeaveItsColour) {
  const auto runs = RichText::Parse(ChatLine("</color><#FF0000>Eve", "<color=red>hi"), kWhite);
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_EQ(runs[0], (TextRun{" </color><#FF0000>Eve :  ", kChatGreen}));
  EXPECT_EQ(runs[1], (TextRun{" <color=red>hi\n", kWhite}));
}

TEST(UiRichText, EscapedTextCannotCloseABracketLeftOpen) {
  // The '<' comes from outside the escaped part. If Escape left '>' as it is, the two would join
  // into "<b>" and vanish as a tag.
  const auto runs = RichText::Parse("Lap <" + RichText::Escape("b>Eve"), kWhite);
  EXPECT_EQ(runs, (std::vector<TextRun>{{"Lap <b>Eve", kWhite}}));
}

TEST(UiRichText, LabelShowsTagsLiterallyWithRichTextOff) {
  support::TestWorld world;
  auto label = engine::CreateGameObject("Label")->AddComponent<ui::Text>();
  label->text = "<color=red>Ann</color>";
  EXPECT_EQ(label->shownText(), "Ann");
  label->richText = false;
  EXPECT_EQ(label->shownText(), "<color=red>Ann</color>");
}

}  // namespace
