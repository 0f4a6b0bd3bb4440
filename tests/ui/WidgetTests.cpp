/*
 * Tests the UI controls: clicks, toggles, sliders, input fields, selection, bound handlers and
 * nested rects. Most tests attach listeners to the controls of a Screen, act on them as a user or
 * as code would, and compare the recorded events with what was really changed. Two rules run
 * through the file: events report changes, not calls, and a control out of reach takes no input
 * and holds no selection. Tests that go through several ways of losing a control build a new world
 * and Screen for each.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "engine/Engine.h"
#include "support/TestWorld.h"
#include "ui/Ui.h"

using engine::Ref;

namespace {

// A panel holding one control of each kind, built as a scene would build it.
struct Screen {
  Ref<engine::GameObject> panel;
  Ref<ui::Button> button;
  Ref<ui::Toggle> toggle;
  Ref<ui::Slider> slider;
  Ref<ui::InputField> field;

  Screen() {
    // Lives until the constructor returns, so the whole panel is built inside one scope.
    engine::BuildScope build;
    panel = ui::MakePanel("Panel", nullptr, {0, 0, 200, 100});
    button = ui::MakeButton("Button", &panel->transform(), {0, 0, 50, 20}, "OK");
    toggle = ui::MakeToggle("Toggle", &panel->transform(), {0, 30, 20, 20});
    slider = ui::MakeSlider("Slider", &panel->transform(), {0, 60, 100, 20}, 0, 1, 0.5f);
    field = ui::MakeInputField("Field", &panel->transform(), {100, 0, 100, 20});
  }
};

class UiWidgets : public ::testing::Test {
 protected:
  // Must stay above screen, whose constructor creates its objects in this world.
  support::TestWorld world;
  Screen screen;
};

TEST_F(UiWidgets, ClickListenersRunInOrderAdded) {
  std::vector<int> calls;
  for (int i = 1; i <= 3; ++i) screen.button->onClick.Add([&calls, i] { calls.push_back(i); });
  EXPECT_TRUE(screen.button->Click());
  EXPECT_EQ(calls, (std::vector<int>{1, 2, 3}));
  EXPECT_TRUE(screen.button->IsSelected());
}

TEST_F(UiWidgets, ListenersChangedDuringAClickTakeEffectFromTheNext) {
  std::vector<int> calls;
  auto& click = screen.button->onClick;
  // Declared ahead of its listener, because the first listener captures it by reference before the
  // token exists.
  engine::Event<>::Token third = 0;
  bool changed = false;
  click.Add([&] {
    calls.push_back(1);
    // Only the first click changes the list. The second returns here, or it would add yet another
    // listener.
    if (std::exchange(changed, true)) return;
    click.Remove(third);
    click.Add([&] { calls.push_back(4); });
  });
  click.Add([&] { calls.push_back(2); });
  third = click.Add([&] { calls.push_back(3); });
  screen.button->Click();
  screen.button->Click();
  // Removing and adding differ: listener 3 is gone before its turn in the same click, while
  // listener 4 waits for the second click.
  EXPECT_EQ(calls, (std::vector<int>{1, 2, 1, 2, 4}));
}

// Every way a control can be out of reach of the pointer, for every kind of control.
struct Gate {
  const char* name;
  // Gets both the screen and one control, since some gates act on the control and others on the
  // panel around it.
  std::function<void(Screen&, ui::Selectable&)> apply;
};

// The test applies a gate once for each control, so those that act on the panel run four times on
// the same one.
const Gate kGates[] = {
    {"not interactable", [](Screen&, ui::Selectable& c) { c.interactable = false; }},
    {"object inactive", [](Screen&, ui::Selectable& c) { c.gameObject().SetActive(false); }},
    {"panel inactive", [](Screen& s, ui::Selectable&) { s.panel->SetActive(false); }},
    {"component disabled", [](Screen&, ui::Selectable& c) { c.SetEnabled(false); }},
    {"group not interactable",
     [](Screen& s, ui::Selectable&) { s.panel->AddComponent<ui::CanvasGroup>()->interactable = false; }},
    {"group lets the pointer through",
     [](Screen& s, ui::Selectable&) { s.panel->AddComponent<ui::CanvasGroup>()->blocksRaycasts = false; }},
    {"destroyed", [](Screen&, ui::Selectable& c) { engine::Destroy(c.gameObject()); }},
};

TEST_F(UiWidgets, InputOutOfReachIsIgnored) {
  for (const auto& gate : kGates) {
    SCOPED_TRACE(gate.name);
    // A gate cannot be undone in general, so each gets its own world. The Screen has to come after
    // it to be built there.
    support::TestWorld fresh;
    Screen s;
    int events = 0;
    s.button->onClick.Add([&] { ++events; });
    s.toggle->onValueChanged.Add([&](bool) { ++events; });
    s.slider->onValueChanged.Add([&](float) { ++events; });
    s.field->onValueChanged.Add([&](const std::string&) { ++events; });
    s.field->onEndEdit.Add([&](const std::string&) { ++events; });
    // These raw pointers are used only in the next loop, before the frame in which a destroyed
    // control goes away.
    const std::vector<ui::Selectable*> controls{s.button.get(), s.toggle.get(), s.slider.get(), s.field.get()};
    for (auto* c : controls) gate.apply(s, *c);
    fresh.Frames(1);  // a destroy takes effect at the end of the frame

    // In the destroyed case these calls go through Refs whose component is gone, and they must
    // still answer false.
    EXPECT_FALSE(s.button->Click());
    EXPECT_FALSE(s.toggle->Click());
    EXPECT_FALSE(s.slider->DragTo(0.9f));
    EXPECT_FALSE(s.field->SetTextFromInput("typed"));
    EXPECT_FALSE(s.field->EndEdit());
    EXPECT_EQ(events, 0);
    EXPECT_FALSE(s.toggle->isOn());
    // Still the value the Screen was built with, so the refused drag left no trace.
    EXPECT_FLOAT_EQ(s.slider->value(), 0.5f);
    EXPECT_EQ(s.field->text(), "");
    EXPECT_FALSE(ui::EventSystem::currentSelected());
  }
}

TEST_F(UiWidgets, ToggleReportsOnlyRealChanges) {
  std::vector<bool> seen;
  screen.toggle->onValueChanged.Add([&](bool on) { seen.push_back(on); });
  screen.toggle->SetIsOn(false);  // already off
  EXPECT_TRUE(screen.toggle->Click());
  screen.toggle->SetIsOn(true);  // already on
  // Turns the toggle off without an event, so the next click turns it on again. That is why two
  // reports of true follow each other with no false between them.
  screen.toggle->SetIsOnWithoutNotify(false);
  EXPECT_TRUE(screen.toggle->Click());
  EXPECT_EQ(seen, (std::vector<bool>{true, true}));
}

TEST_F(UiWidgets, SliderClampsIntoItsRange) {
  constexpr float kBig = std::numeric_limits<float>::max();
  struct Case {
    float min, max, set, expected, position;
  };
  // The position is (value - min) / (max - min). For the reversed range that is (0.25 - 1) / (0 -
  // 1) = 0.75, and a range without width gives 0. Setting NaN keeps the 0.5 from before.
  const Case cases[] = {
      {0, 1, 0.25f, 0.25f, 0.25f},
      {0, 1, -3, 0, 0},
      {0, 1, 7, 1, 1},
      {0, 1, NAN, 0.5f, 0.5f},
      {-5, 5, -6, -5, 0},
      {2, 8, 0.5f, 2, 0},
      {0, 100, 150, 100, 1},
      {0, 1, INFINITY, 1, 1},
      {0, 1, -INFINITY, 0, 0},
      {1, 0, 0.25f, 0.25f, 0.75f},  // reversed range
      {3, 3, 9, 3, 0},
      {-INFINITY, INFINITY, 7, 1, 1},  // an endless range is ignored
      {0, NAN, 7, 1, 1},
      {-kBig, kBig, kBig, kBig, 1},  // the span overflows a float
      {-kBig, kBig, 0, 0, 0.5f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "[" << c.min << ", " << c.max << "] set " << c.set);
    // The range has to be put back before the value, or 0.5 would be clamped into the last case's
    // range. The cases with an ignored range count on [0, 1] still being in force.
    screen.slider->SetRange(0, 1);
    screen.slider->SetValueWithoutNotify(0.5f);
    screen.slider->SetRange(c.min, c.max);
    screen.slider->SetValue(c.set);
    EXPECT_FLOAT_EQ(screen.slider->value(), c.expected);
    EXPECT_FLOAT_EQ(screen.slider->normalizedValue(), c.position);
  }
}

TEST_F(UiWidgets, SliderEventsCarryTheClampedValueOnce) {
  std::vector<float> seen;
  screen.slider->onValueChanged.Add([&](float v) { seen.push_back(v); });
  screen.slider->DragTo(5);          // clamped to 1
  screen.slider->SetValue(9);        // still 1: no event
  screen.slider->SetRange(0, 0.5f);  // value pulled into the new range
  EXPECT_EQ(seen, (std::vector<float>{1, 0.5f}));
  // The value halved, but 0.5 is the top of the new range, so the position is still 1.
  EXPECT_FLOAT_EQ(screen.slider->normalizedValue(), 1);
}

TEST_F(UiWidgets, InputFieldReportsOnlyRealChanges) {
  std::vector<std::string> changes, ends;
  screen.field->onValueChanged.Add([&](const std::string& t) { changes.push_back(t); });
  screen.field->onEndEdit.Add([&](const std::string& t) { ends.push_back(t); });
  EXPECT_TRUE(screen.field->SetTextFromInput("Ann"));
  // The return value says that the input was accepted, not that the text changed, so it is true
  // here without an event.
  EXPECT_TRUE(screen.field->SetTextFromInput("Ann"));  // same text
  screen.field->SetText("Ann");                        // same text from code
  screen.field->SetText("");                           // a real change from code
  screen.field->SetTextWithoutNotify("Bo");
  // Reports the text as it stands, including "Bo", which was set without a change event.
  EXPECT_TRUE(screen.field->EndEdit());
  EXPECT_EQ(changes, (std::vector<std::string>{"Ann", ""}));
  EXPECT_EQ(ends, (std::vector<std::string>{"Bo"}));
}

TEST_F(UiWidgets, InputFieldKeepsWithinLimitAndValidText) {
  struct Case {
    int limit;
    std::string typed, expected;
  };
  // The limit counts characters, not bytes: two of the two-byte characters fit a limit of 2 and
  // take four bytes. A limit of 0 means none. EF BF BD is the replacement character, U+FFFD. Some
  // literals are split because a hex escape runs on through following hex digits, and "b" is one.
  const Case cases[] = {
      {0, "no limit at all", "no limit at all"},
      {3, "abcdef", "abc"},
      {2, "\xC3\xA9\xC3\xA9\xC3\xA9", "\xC3\xA9\xC3\xA9"},  // counted in characters, never split
      {0,
       "a\xFF"
       "b",
       "a\xEF\xBF\xBD"
       "b"},                                        // a malformed byte is replaced
      {2, "\xE2\x82", "\xEF\xBF\xBD\xEF\xBF\xBD"},  // a cut-off character too
      // an encoded surrogate is no character: each of its bytes is replaced
      {0,
       "a\xED\xA0\x80"
       "b",
       "a\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"
       "b"},
      {0, "\xED\xA0\xBD\xED\xB8\x80",  // a pair of them too
       "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    // Each case starts from an empty field, so a result cannot be left over from the case before.
    screen.field->SetTextWithoutNotify("");
    screen.field->characterLimit = c.limit;
    screen.field->SetTextFromInput(c.typed);
    EXPECT_EQ(screen.field->text(), c.expected);
  }
}

TEST_F(UiWidgets, OneSelectedControlAtATime) {
  // Selecting the toggle must take the selection from the button without the button being told.
  screen.button->Select();
  screen.toggle->Select();
  EXPECT_FALSE(screen.button->IsSelected());
  EXPECT_TRUE(screen.toggle->IsSelected());
  engine::Destroy(screen.toggle->gameObject());
  world.Frames(1);
  EXPECT_FALSE(ui::EventSystem::currentSelected());
}

// Every way a selected control can leave the screen: the selection goes with it at once,
// and the control can neither take input nor take the selection back.
TEST_F(UiWidgets, SelectionGoesWithItsControl) {
  const std::pair<const char*, std::function<void(Screen&)>> ways[] = {
      {"panel inactive", [](Screen& s) { s.panel->SetActive(false); }},
      {"object inactive", [](Screen& s) { s.button->gameObject().SetActive(false); }},
      {"component disabled", [](Screen& s) { s.button->SetEnabled(false); }},
      {"destroyed this frame", [](Screen& s) { engine::Destroy(s.button->gameObject()); }},
  };
  for (const auto& [name, leave] : ways) {
    SCOPED_TRACE(name);
    support::TestWorld fresh;
    Screen s;
    s.button->Select();
    ASSERT_TRUE(s.button->IsSelected());
    leave(s);
    // No frame has run since, so a destroyed control counts as gone at once, although its object
    // lasts until the end of the frame.
    EXPECT_FALSE(ui::EventSystem::currentSelected());
    EXPECT_FALSE(s.button->Click());
    // Asks for the selection again while the control is still out of reach, which must change
    // nothing.
    s.button->Select();
    EXPECT_FALSE(ui::EventSystem::currentSelected());
  }
}

struct Menu : engine::Component {
  std::vector<std::string> calls;
  void Play(bool locked) { calls.push_back(locked ? "locked" : "open"); }
  // The cast drops the fraction. 0.25 is exact in a float, so it gives 25 and not 24.
  void Volume(float v) { calls.push_back("volume " + std::to_string(static_cast<int>(v * 100))); }
  void Name(const std::string& n) { calls.push_back("name " + n); }
};

TEST_F(UiWidgets, BoundHandlersTakeFixedThenEventArguments) {
  auto menu = engine::CreateGameObject("Menu")->AddComponent<Menu>();
  // The click event carries no argument, so Play gets the fixed true. The two below have no fixed
  // argument and get the event's own value.
  screen.button->onClick.Add(ui::Bind(menu, &Menu::Play, true));
  screen.slider->onValueChanged.Add(ui::Bind(menu, &Menu::Volume));
  screen.field->onValueChanged.Add(ui::Bind(menu, &Menu::Name));
  screen.button->Click();
  screen.slider->DragTo(0.25f);
  screen.field->SetTextFromInput("Zed");
  EXPECT_EQ(menu->calls, (std::vector<std::string>{"locked", "volume 25", "name Zed"}));

  engine::Destroy(menu->gameObject());
  world.Frames(1);
  screen.button->Click();  // the destroyed target is skipped
  // The listener is still attached, so the click reaches the binding, which must not call Play on
  // the destroyed menu.
  EXPECT_EQ(menu->calls.size(), 3u);
}

TEST_F(UiWidgets, RectsAndGroupAlphaNest) {
  auto inner = ui::MakePanel("Inner", &screen.button->transform(), {5, 6, 10, 10});
  auto plain = engine::CreateGameObject("Plain", &inner->transform());  // fills its parent
  // Moved after the children were made, so their place has to follow the parent's. 100 + 0 + 5
  // gives 105 and 50 + 0 + 6 gives 56, and Plain takes its size from Inner.
  ui::SetRect(*screen.panel, {100, 50, 200, 100});
  EXPECT_EQ(ui::ScreenRect(*plain), (engine::Rect{105, 56, 10, 10}));

  screen.panel->AddComponent<ui::CanvasGroup>()->alpha = 0.5f;
  inner->AddComponent<ui::CanvasGroup>()->alpha = 0.5f;
  // The alphas of all groups above multiply: 0.5 * 0.5 = 0.25.
  EXPECT_FLOAT_EQ(ui::GroupAlpha(*plain), 0.25f);
}

}  // namespace
