#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "support/TestWorld.h"

using namespace engine;

namespace {

using Journal = std::vector<std::string>;

// Journals the per-frame hooks it uses. `kDeclares` off: the class keeps the default (every
// hook listed), so the engine calls all four and the unused ones do nothing, as every
// component had it before phases ran over hook lists.
template <bool kDeclares>
class Recorder : public Component {
 public:
  using Script = std::function<void(Recorder&, const char* hook)>;
  Recorder(FrameHook uses, int order) : uses_(uses), order_(order) {}

  std::shared_ptr<Journal> journal;
  std::string tag;
  Script script;

  FrameHook frameHooks() const override { return kDeclares ? uses_ : FrameHook::All; }
  int ExecutionOrder() const override { return order_; }

 protected:
  void FixedUpdate() override { Hook(FrameHook::FixedUpdate, "Fixed"); }
  void Update() override { Hook(FrameHook::Update, "Update"); }
  void LateUpdate() override { Hook(FrameHook::LateUpdate, "Late"); }
  void OnGUI() override { Hook(FrameHook::OnGUI, "GUI"); }

 private:
  void Hook(FrameHook hook, const char* name) {
    if (!Has(uses_, hook)) return;
    journal->push_back(std::to_string(Time::frameCount()) + " " + tag + "." + name);
    if (script) script(*this, name);
  }
  FrameHook uses_;
  int order_;
};

using enum FrameHook;

// A scene of recorders with mixed hooks and orders, and a director that, in the middle of
// frames, adds a component, disables and enables others, deactivates an object and destroys
// a component and an object. Returns what ran, frame by frame.
template <bool kDeclares>
Journal Play() {
  using R = Recorder<kDeclares>;
  support::TestWorld tw;
  auto journal = std::make_shared<Journal>();
  std::vector<Ref<R>> made;
  auto add = [&](GameObject& go, std::string tag, FrameHook uses, int order) {
    BuildScope build;
    auto r = go.AddComponent<R>(uses, order);
    r->journal = journal;
    r->tag = std::move(tag);
    made.push_back(r);
    return r;
  };
  auto stage = CreateGameObject("stage");
  auto other = CreateGameObject("other");
  auto director = add(*stage, "director", FixedUpdate | Update | LateUpdate | OnGUI, 0);
  auto a = add(*stage, "a", Update | LateUpdate, 0);
  auto b = add(*other, "b", FixedUpdate, -5);
  auto c = add(*stage, "c", OnGUI, 0);
  auto d = add(*stage, "d", None, 0);
  auto e = add(*other, "e", All, 5);
  auto f = add(*stage, "f", Update, -1);
  Ref<R> late;
  director->script = [&](R&, const std::string& hook) {
    const int frame = Time::frameCount();
    if (frame == 3 && hook == "Fixed") late = add(*stage, "late", Update | OnGUI, -2);
    if (frame == 3 && hook == "Update") a->SetEnabled(false);
    if (frame == 3 && hook == "Late") c->SetEnabled(false);
    if (frame == 4 && hook == "Update") e->SetEnabled(false);
    if (frame == 4 && hook == "GUI") c->SetEnabled(true);
    if (frame == 5 && hook == "Fixed") a->SetEnabled(true);
    if (frame == 5 && hook == "Update") Destroy(*f);
    if (frame == 6 && hook == "Fixed") other->SetActive(false);
    if (frame == 6 && hook == "Late") e->SetEnabled(true);
    if (frame == 7 && hook == "Update") other->SetActive(true);
    if (frame == 8 && hook == "Fixed") Destroy(*other);
    if (frame == 9 && hook == "Update") Destroy(*late);
  };
  // b turns a off for one frame from a phase before a's.
  b->script = [&](R&, const std::string&) {
    if (Time::frameCount() == 2) a->SetEnabled(false);
    if (Time::frameCount() == 3) a->SetEnabled(true);
  };
  tw.Frames(11);
  return *journal;
}

std::vector<std::string> Frame(const Journal& journal, int frame) {
  std::vector<std::string> out;
  const std::string prefix = std::to_string(frame) + " ";
  for (const auto& line : journal)
    if (line.starts_with(prefix)) out.push_back(line.substr(prefix.size()));
  return out;
}

TEST(EngineFrameHooks, DeclaredHooksRunExactlyWhenEveryHookDid) {
  const Journal declared = Play<true>();
  const Journal everyHook = Play<false>();
  EXPECT_EQ(declared, everyHook);
  ASSERT_FALSE(declared.empty());
}

TEST(EngineFrameHooks, PhasesRunInExecutionOrderAndFollowMidFrameChanges) {
  const Journal journal = Play<true>();
  struct Case {
    int frame;
    std::vector<std::string> ran;
  };
  const Case cases[] = {
      {1,
       {"b.Fixed", "director.Fixed", "e.Fixed", "f.Update", "director.Update", "a.Update", "e.Update", "director.Late",
        "a.Late", "e.Late", "director.GUI", "c.GUI", "e.GUI"}},
      // b switches a off and on again from FixedUpdate: a misses frame 2, is back in frame 3
      // until the director switches it off in its Update, ahead of a's.
      {2,
       {"b.Fixed", "director.Fixed", "e.Fixed", "f.Update", "director.Update", "e.Update", "director.Late", "e.Late",
        "director.GUI", "c.GUI", "e.GUI"}},
      // "late" is added in FixedUpdate: it starts next frame, first of the Update phase.
      {3,
       {"b.Fixed", "director.Fixed", "e.Fixed", "f.Update", "director.Update", "e.Update", "director.Late", "e.Late",
        "director.GUI", "e.GUI"}},
      {4,
       {"b.Fixed", "director.Fixed", "e.Fixed", "late.Update", "f.Update", "director.Update", "director.Late",
        "late.GUI", "director.GUI", "c.GUI"}},
      // f is destroyed in the director's Update, after its own; gone from frame 6 on.
      {5,
       {"b.Fixed", "director.Fixed", "late.Update", "f.Update", "director.Update", "a.Update", "director.Late",
        "a.Late", "late.GUI", "director.GUI", "c.GUI"}},
      // "other" goes inactive in the director's FixedUpdate, after b's.
      {6,
       {"b.Fixed", "director.Fixed", "late.Update", "director.Update", "a.Update", "director.Late", "a.Late",
        "late.GUI", "director.GUI", "c.GUI"}},
      // "other" comes back in the director's Update: e, later in that phase, runs in it.
      {7,
       {"director.Fixed", "late.Update", "director.Update", "a.Update", "e.Update", "director.Late", "a.Late", "e.Late",
        "late.GUI", "director.GUI", "c.GUI", "e.GUI"}},
      {8,
       {"b.Fixed", "director.Fixed", "late.Update", "director.Update", "a.Update", "director.Late", "a.Late",
        "late.GUI", "director.GUI", "c.GUI"}},
      {10, {"director.Fixed", "director.Update", "a.Update", "director.Late", "a.Late", "director.GUI", "c.GUI"}},
  };
  for (const auto& [frame, ran] : cases) EXPECT_EQ(Frame(journal, frame), ran) << "frame " << frame;
}

}  // namespace
