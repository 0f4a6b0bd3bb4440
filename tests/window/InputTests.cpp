// Window events turned into the toolkit's input calls.
#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Engine.h"
#include "support/TestWorld.h"
#include "ui/Ui.h"
#include "window/InputRouter.h"

namespace windowtest {
namespace {

// Feeds hand-built SDL events to the input router and checks what the widgets did with them:
// clicks, slider values, typed text and held driving controls. Tests build their widgets, run one
// frame, and then send events in the order a user would cause them. The router remembers state
// between events, such as what was pressed, so the order within a test matters. This helper cuts
// coordinates to whole pixels and treats each type other than motion as a left button event.
SDL_Event Mouse(Uint32 type, float x, float y) {
  SDL_Event e{};
  if (type == SDL_MOUSEMOTION) {
    e.motion.type = type;
    e.motion.x = static_cast<int>(x);
    e.motion.y = static_cast<int>(y);
  } else {
    e.button.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = static_cast<int>(x);
    e.button.y = static_cast<int>(y);
  }
  return e;
}

SDL_Event KeyEvent(Uint32 type, SDL_Keycode key, bool repeat = false) {
  SDL_Event e{};
  e.key.type = type;
  e.key.keysym.sym = key;
  e.key.repeat = repeat ? 1 : 0;
  return e;
}

// The copy is cut to SDL's fixed text buffer and always terminated. The text is UTF-8, so one
// character may take several bytes.
SDL_Event Typed(const char* text) {
  SDL_Event e{};
  e.text.type = SDL_TEXTINPUT;
  SDL_strlcpy(e.text.text, text, sizeof(e.text.text));
  return e;
}

// World and router live for one test, so a press, a selection or a key binding carries over
// between the events of that test but not into the next test.
class Input : public ::testing::Test {
 protected:
  support::TestWorld world;
  window::InputRouter router;
  std::vector<std::string> clicks;

  engine::Ref<ui::Button> Button(const std::string& name, engine::Rect r, engine::Transform* parent = nullptr) {
    auto b = ui::MakeButton(name, parent, r, name);
    // The name is captured by value because the argument may be a temporary that is gone when the
    // click arrives.
    b->onClick.Add([this, name] { clicks.push_back(name); });
    return b;
  }

  void Send(const SDL_Event& e) { router.Handle(world.world(), e); }
  void ClickAt(float x, float y) {
    Send(Mouse(SDL_MOUSEBUTTONDOWN, x, y));
    Send(Mouse(SDL_MOUSEBUTTONUP, x, y));
  }
};

// One row of the table below. The cover is a plain function pointer, so the lambdas in the table
// cannot capture anything. An empty expected list means the cover swallowed the click.
struct Layer {
  const char* what;
  void (*cover)(engine::Transform* over);  // what lies over button "Under"
  std::vector<std::string> expected;
};

TEST_F(Input, TheTopmostVisibleControlTakesTheClick) {
  const Layer layers[] = {
      {"nothing on top", [](engine::Transform*) {}, {"Under"}},
      {"a later button on top",
       [](engine::Transform*) {
         ui::MakeButton("Over", nullptr, {0, 0, 50, 50});
       },
       {}},
      {"a panel with a background",
       [](engine::Transform*) {
         ui::MakePanel("Modal", nullptr, {0, 0, 100, 100}, engine::Color{0, 0, 0, 0.5f});
       },
       {}},
      {"a panel without a background",
       [](engine::Transform*) {
         ui::MakePanel("Frame", nullptr, {0, 0, 100, 100});
       },
       {"Under"}},
      {"a clear image",
       [](engine::Transform*) {
         ui::MakeImage("Clear", nullptr, {0, 0, 100, 100}, {1, 1, 1, 0});
       },
       {"Under"}},
      {"a group that lets the pointer through",
       [](engine::Transform*) {
         auto p = ui::MakePanel("Ghost", nullptr, {0, 0, 100, 100}, engine::Color{0, 0, 0, 1});
         // The panel is opaque and would block the click; only the group's flag lets it through.
         p->AddComponent<ui::CanvasGroup>()->blocksRaycasts = false;
       },
       {"Under"}},
      {"a hidden panel",
       [](engine::Transform*) {
         ui::MakePanel("Hidden", nullptr, {0, 0, 100, 100}, engine::Color{0, 0, 0, 1})->SetActive(false);
       },
       {"Under"}},
      {"the button's own label", [](engine::Transform*) {}, {"Under"}},
  };
  for (const auto& layer : layers) {
    // Each row gets its own world and router, so the cover of one row cannot lie over the button
    // of the next.
    support::TestWorld fresh;
    window::InputRouter freshRouter;
    std::vector<std::string> got;
    // The button spans 10 to 50 on both axes, so the click at (30, 30) lies within it and also
    // within every cover, the smallest of which spans 0 to 50.
    auto under = ui::MakeButton("Under", nullptr, {10, 10, 40, 40}, "Label");
    under->onClick.Add([&] { got.push_back("Under"); });
    // Covers are made after the button as roots of their own, which puts them above it. The label
    // row adds nothing, since the label already lies on the button.
    layer.cover(nullptr);
    fresh.Frames(1);
    freshRouter.Handle(fresh.world(), Mouse(SDL_MOUSEBUTTONDOWN, 30, 30));
    freshRouter.Handle(fresh.world(), Mouse(SDL_MOUSEBUTTONUP, 30, 30));
    EXPECT_EQ(got, layer.expected) << layer.what;
  }
}

TEST_F(Input, AClickNeedsPressAndReleaseOnOneControlThatTakesInput) {
  auto a = Button("A", {0, 0, 40, 40});
  auto b = Button("B", {50, 0, 40, 40});
  auto off = Button("Off", {0, 50, 40, 40});
  off->interactable = false;
  world.Frames(1);
  // The press lands on A (0 to 40) and the release on B (50 to 90), so neither button may report a
  // click.
  Send(Mouse(SDL_MOUSEBUTTONDOWN, 10, 10));
  Send(Mouse(SDL_MOUSEMOTION, 60, 10));
  Send(Mouse(SDL_MOUSEBUTTONUP, 60, 10));  // dragged off A onto B
  // This point is inside Off, which spans 50 to 90 vertically and does not take input.
  ClickAt(10, 60);
  ClickAt(200, 30);  // nothing there
  EXPECT_TRUE(clicks.empty());
  // A proper click still works, so the failed attempts left no stale press behind.
  ClickAt(60, 10);
  EXPECT_EQ(clicks, (std::vector<std::string>{"B"}));
  Send(Mouse(SDL_MOUSEBUTTONUP, 10, 10));  // a release without a press
  EXPECT_EQ(clicks.size(), 1u);
}

TEST_F(Input, SlidersFollowTheDragAndTogglesFlip) {
  auto slider = ui::MakeSlider("Volume", nullptr, {0, 0, 100, 20}, 0, 2, 0);
  auto toggle = ui::MakeToggle("Fps", nullptr, {0, 40, 20, 20});
  world.Frames(1);
  Send(Mouse(SDL_MOUSEBUTTONDOWN, 25, 10));
  // The press alone sets the value: 25 of 100 pixels along a range of 0 to 2 gives 0.5, and 75
  // pixels below gives 1.5.
  EXPECT_FLOAT_EQ(slider->value(), 0.5f);
  Send(Mouse(SDL_MOUSEMOTION, 75, 10));
  EXPECT_FLOAT_EQ(slider->value(), 1.5f);
  Send(Mouse(SDL_MOUSEMOTION, 500, 10));  // beyond the end
  EXPECT_FLOAT_EQ(slider->value(), 2);
  Send(Mouse(SDL_MOUSEBUTTONUP, 500, 10));
  Send(Mouse(SDL_MOUSEMOTION, 10, 10));
  EXPECT_FLOAT_EQ(slider->value(), 2) << "no drag once released";
  ClickAt(10, 50);
  EXPECT_TRUE(toggle->isOn());
}

TEST_F(Input, TypingGoesToTheClickedFieldInWholeCharacters) {
  // The limit of 4 counts characters, not bytes.
  auto field = ui::MakeInputField("Name", nullptr, {0, 0, 200, 30}, 4);
  std::vector<std::string> ended;
  field->onEndEdit.Add([&](const std::string& t) { ended.push_back(t); });
  world.Frames(1);
  Send(Typed("no"));  // not selected yet
  EXPECT_EQ(field->text(), "");
  ClickAt(10, 10);
  Send(Typed("Zo"));
  Send(Typed("\xC3\xA9"));  // é
  // Backspace has to remove both bytes of the last character; removing one would leave broken
  // UTF-8 after "Zo".
  Send(KeyEvent(SDL_KEYDOWN, SDLK_BACKSPACE));
  EXPECT_EQ(field->text(), "Zo");
  Send(Typed("\xC3\xA9!?"));
  // Z, o, é and ! are four characters in five bytes, so the question mark no longer fits.
  EXPECT_EQ(field->text(), "Zo\xC3\xA9!") << "cut at the limit";
  Send(KeyEvent(SDL_KEYDOWN, SDLK_RETURN));
  EXPECT_EQ(ended, (std::vector<std::string>{"Zo\xC3\xA9!"}));
  EXPECT_FALSE(ui::EventSystem::currentSelected());
  // Return ended the editing and cleared the selection, so this text has nowhere to go.
  Send(Typed("x"));
  EXPECT_EQ(field->text(), "Zo\xC3\xA9!");
}

TEST_F(Input, ClickingElsewhereEndsEditing) {
  auto field = ui::MakeInputField("Name", nullptr, {0, 0, 200, 30});
  int ends = 0;
  field->onEndEdit.Add([&](const std::string&) { ++ends; });
  world.Frames(1);
  ClickAt(10, 10);
  // Nothing lies at this point; the press on empty space is enough to deselect the field, and the
  // end is reported once.
  ClickAt(300, 300);
  EXPECT_EQ(ends, 1);
  EXPECT_FALSE(field->IsSelected());
}

TEST_F(Input, KeysAndThePointerHoldDrivingControlsTogether) {
  // The image is faint but not fully clear; a clear image would let the pointer through and the
  // control would never be pressed.
  auto image = ui::MakeImage("Throttle", nullptr, {0, 0, 50, 50}, {1, 1, 1, 0.35f});
  auto throttle = image->gameObject().AddComponent<vehicle::TouchControl>();
  int pauses = 0;
  router.BindHold(SDLK_UP, [&] { return throttle; });
  router.BindHold(SDLK_w, [&] { return throttle; });
  router.BindPress(SDLK_ESCAPE, [&] { ++pauses; });
  world.Frames(1);

  Send(KeyEvent(SDL_KEYDOWN, SDLK_UP));
  EXPECT_FLOAT_EQ(throttle->value(), 1);
  // The control now has two holders. Its value stays 1 until the last one lets go: the arrow
  // leaves, W joins, the pointer leaves, and only W's release brings it to 0.
  Send(Mouse(SDL_MOUSEBUTTONDOWN, 10, 10));
  Send(KeyEvent(SDL_KEYUP, SDLK_UP));
  EXPECT_FLOAT_EQ(throttle->value(), 1) << "the pointer still holds it";
  Send(KeyEvent(SDL_KEYDOWN, SDLK_w));
  Send(Mouse(SDL_MOUSEBUTTONUP, 10, 10));
  EXPECT_FLOAT_EQ(throttle->value(), 1) << "W still holds it";
  Send(KeyEvent(SDL_KEYUP, SDLK_w));
  EXPECT_FLOAT_EQ(throttle->value(), 0);
  Send(KeyEvent(SDL_KEYUP, SDLK_w));  // a release without a press
  EXPECT_FLOAT_EQ(throttle->value(), 0);

  Send(KeyEvent(SDL_KEYDOWN, SDLK_ESCAPE));
  Send(KeyEvent(SDL_KEYDOWN, SDLK_ESCAPE, true));  // the key's auto-repeat
  EXPECT_EQ(pauses, 1);
}

TEST_F(Input, KeysTypeIntoAFieldBeingEditedInsteadOfDriving) {
  auto field = ui::MakeInputField("Name", nullptr, {0, 0, 200, 30});
  auto throttle =
      ui::MakeImage("Throttle", nullptr, {300, 300, 50, 50})->gameObject().AddComponent<vehicle::TouchControl>();
  router.BindHold(SDLK_w, [&] { return throttle; });
  world.Frames(1);
  ClickAt(10, 10);
  // SDL reports one physical key press both as a key event and as text. While a field is selected,
  // the first must not reach the throttle and the second must reach the field.
  Send(KeyEvent(SDL_KEYDOWN, SDLK_w));
  Send(Typed("w"));
  EXPECT_FLOAT_EQ(throttle->value(), 0);
  EXPECT_EQ(field->text(), "w");
}

TEST_F(Input, AControlGoneSinceThePressIsLeftAlone) {
  auto a = Button("A", {0, 0, 40, 40});
  world.Frames(1);
  Send(Mouse(SDL_MOUSEBUTTONDOWN, 10, 10));
  engine::Destroy(a->gameObject());
  // The frame lets the destruction take effect between press and release, so the router is left
  // remembering a control that no longer exists.
  world.Frames(1);
  Send(Mouse(SDL_MOUSEBUTTONUP, 10, 10));
  EXPECT_TRUE(clicks.empty());
}

}  // namespace
}  // namespace windowtest
