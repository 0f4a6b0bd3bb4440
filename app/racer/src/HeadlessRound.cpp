/*
 * Plays a whole single-player round by pressing the game's own menu buttons on a fixed clock. Play
 * runs the stages in order, and each stage returns false after recording a failure, which ends the
 * round. Everything that advances the game goes through Step, which also checks that the
 * preference store still accepts writes. The helpers for logging, configuration and the result
 * table serve other ways of running the game too.
 */
#include "racer/HeadlessRound.h"

#include <algorithm>
#include <functional>
#include <iomanip>
#include <ostream>

#include "content/build/GameBuild.h"
#include "content/core/BootScene.h"
#include "content/menu/MainMenuScene.h"
#include "core/GameManager.h"
#include "engine/Engine.h"
#include "engine/PlayerPrefs.h"
#include "menus/MainMenuUI.h"
#include "menus/SinglePlayerLevelController.h"
#include "race/RaceEndItem.h"
#include "race/RaceManagement.h"
#include "race/RaceUI.h"
#include "race/SceneInitializer.h"
#include "racer/Autopilot.h"
#include "ui/Button.h"
#include "ui/InputField.h"

namespace racer {
namespace {

namespace names = content::menu;
using engine::GameObject;
using engine::Ref;

// Turns the time limits below into frame counts.
constexpr int kFps = 60;
constexpr const char* kFirstName = "Player";

// "1 lap", "2 laps".
std::string Count(int n, const std::string& thing) { return std::to_string(n) + " " + thing + (n == 1 ? "" : "s"); }

// Looks only beneath the given panel, so buttons of the same name on other panels are not mistaken
// for it. An absent panel and an absent button both give an empty reference.
Ref<ui::Button> FindButton(const Ref<GameObject>& panel, const std::string& name) {
  if (!panel) return {};
  for (auto& button : panel->GetComponentsInChildren<ui::Button>(true))
    if (button->gameObject().name() == name) return button;
  return {};
}

// One headless round, step by step; every step fails with a message rather than hanging.
class Round {
 public:
  // Logging is attached before Run, so the lines of the boot scene are printed as well.
  Round(const RoundOptions& options, std::ostream& out)
      : options_(options), out_(out), world_(GameConfig(options, engine::ClockMode::Fixed)) {
    PrintLogTo(world_, out_);
  }

  // The report starts with exit code 1 and gets 0 only if no step recorded a failure, so an early
  // return from Play cannot pass for success without a reason being noted.
  RoundReport Run() {
    world_.Run([&] { Play(); });
    if (report_.failure.empty()) report_.exitCode = 0;
    return report_;
  }

 private:
  void Say(const std::string& line) { out_ << "racer: " << line << '\n'; }

  // Keeps the first failure, as later ones tend to follow from it. The constant false lets a
  // caller record and leave with one return statement.
  bool Fail(const std::string& what) {
    if (report_.failure.empty()) report_.failure = what;
    return false;
  }

  // A write that did not reach the store ends the round: what the game shows is not kept.
  bool Stored() {
    const std::string& failure = world_.prefs().failure();
    return failure.empty() || Fail(failure);
  }

  bool Step() {
    world_.Step();
    return Stored();
  }

  // Steps until `done` holds or the time is up, running `each` before every frame.
  bool Wait(const std::function<bool()>& done, float seconds, const std::function<void()>& each = {}) {
    // The limit is counted in frames: 10 seconds are 600 steps, however long they take to compute.
    // The condition is tested before each step and once more after the last, so a result of the
    // final frame still counts.
    for (int frame = 0; frame < static_cast<int>(seconds * kFps); ++frame) {
      if (done()) return true;
      if (each) each();
      // False here means a failed write, not the end of the time; the reason is already in the
      // report.
      if (!Step()) return false;
    }
    return done();
  }

  // The store is opened (and checked) before anything uses it, so that a store that
  // cannot be used is what the round reports.
  bool OpenStore() {
    try {
      // The call is made for its effect: a store that cannot be opened throws here, before the
      // boot scene is loaded.
      world_.prefs();
      return true;
    } catch (const std::exception& e) {
      return Fail(e.what());
    }
  }

  bool Until(const std::function<bool()>& done, float seconds, const std::string& what,
             const std::function<void()>& each = {}) {
    // When Wait ended on a failed write, Fail keeps that earlier message and the timeout text is
    // dropped.
    return Wait(done, seconds, each) || Fail("timed out waiting for " + what);
  }

  static bool MenuReady() {
    return engine::SceneManager::GetActiveScene().buildIndex == content::kMainMenuSceneIndex &&
           static_cast<bool>(game::MainMenuUI::Instance);
  }

  bool Press(const Ref<GameObject>& panel, const std::string& name) {
    const auto button = FindButton(panel, name);
    if (!button) return Fail("no control '" + name + "'");
    // Stored goes first, so if the click ran into a failed write, that is what gets reported and
    // not the missing response.
    if (!button->Click()) return Stored() && Fail("control '" + name + "' did not respond");
    return Step();  // a shown panel starts before its controls are used
  }

  // Presses a stepper until `value()` reaches `target`.
  bool StepTo(const Ref<GameObject>& panel, const std::function<int()>& value, int target, const char* less,
              const char* more) {
    // The value is read again before every press, so the direction follows what the panel shows.
    // Going from 1 to 3 presses `more` twice, if each press moves by one. The cap of 20 ends the
    // loop when the panel stops short of the target.
    for (int i = 0; i < 20 && value() != target; ++i)
      if (!Press(panel, value() < target ? more : less)) return false;
    return value() == target || Fail(std::string("the set-up panel refused the value ") + std::to_string(target));
  }

  // The panel offers starts up to the number of opponents; a later one is taken as the last.
  bool StepToStart(const Ref<GameObject>& panel, const game::SinglePlayerLevelController& level) {
    const int wanted = *options_.start;
    // With 3 opponents a wanted start of 6 becomes 3, and 0 becomes 1. Without this StepTo would
    // press towards a value the panel never shows and fail the round.
    const int start = std::clamp(wanted, 1, level.opponentCountValue());
    if (start != wanted)
      Say(engine::Format("start {0} is not offered with {1}; starting {2}", wanted,
                         Count(level.opponentCountValue(), "opponent"), start));
    return StepTo(
        panel, [&] { return level.startPositionValue(); }, start, names::kStartPosDecrease, names::kStartPosIncrease);
  }

  // Order matters throughout: the store before the boot scene, the name before the play button,
  // and the coins read once before the race and once after it.
  void Play() {
    if (!OpenStore()) return;
    world_.LoadSceneNow(content::kBootSceneIndex);
    // The extra step gives the menu one more frame after its instance appears, before its panels
    // are used.
    if (!Until(MenuReady, 10, "the main menu") || !Step()) return;
    game::MainMenuUI& menu = *game::MainMenuUI::Instance.Get();
    // The name panel is filled in only if it is showing, so a folder that already has a name skips
    // this.
    if (menu.NameSetPanel && menu.NameSetPanel->activeSelf() && !EnterName(menu)) return;
    report_.playerName = game::GameManager::Instance->gameData->PlayerName;
    Say("main menu for " + report_.playerName);

    if (!Press(menu.MainPanel, names::kPlayButton) || !Press(menu.ModePanel, names::kSinglePlayerButton) ||
        !SetUpRace(menu))
      return;
    report_.coinsBefore = game::GameManager::Instance->PlayerCoin();
    const auto& data = *game::GameManager::Instance->gameData;
    // Taken from the game's record and not from the options, because the map may have been left to
    // the panel. The wait for the race scene and the result heading use this value.
    report_.map = data.sceneIndex;
    // playerCount includes the player, so a record of 4 is announced as 3 opponents.
    Say(engine::Format("race on map {0}: {1}, {2}, {3}, start {4}", data.sceneIndex, Count(data.laps, "lap"),
                       Count(data.playerCount - 1, "opponent"), data.difficulty, data.playerPos));
    if (!Press(menu.LevelSelectPanel, names::kRaceButton)) return;
    // Both conditions are needed, as Race works through objects that the scene's initializer
    // stands for.
    if (!Until(
            [&] {
              return engine::SceneManager::GetActiveScene().buildIndex == report_.map &&
                     static_cast<bool>(game::SceneInitializer::Instance);
            },
            10, "the race scene"))
      return;
    if (!Race()) return;
    if (!Until(MenuReady, 10, "the main menu after the race") || !Step()) return;
    // Read only once the main menu is back, so a reward credited during the race or on the way out
    // is included.
    report_.coinsAfter = game::GameManager::Instance->PlayerCoin();
    PrintResults();
    Say("back at the main menu");
  }

  bool EnterName(game::MainMenuUI& menu) {
    const auto input = menu.NameSetPanel->GetComponentInChildren<ui::InputField>(true);
    if (!input || !input->SetTextFromInput(kFirstName)) return Fail("the name panel took no name");
    if (!Press(menu.NameSetPanel, names::kSaveNameButton)) return false;
    // Set only after the save button has worked, so the report never claims a name that was typed
    // but not saved.
    report_.nameEntered = true;
    Say(std::string("entered the name ") + kFirstName);
    return true;
  }

  bool SetUpRace(game::MainMenuUI& menu) {
    const auto panel = menu.LevelSelectPanel;
    const auto level = panel ? panel->GetComponent<game::SinglePlayerLevelController>() : nullptr;
    if (!level) return Fail("no single-player set-up panel");
    // Each option that is not set is skipped and leaves the panel's own value in place.
    if (options_.map && !Press(panel, names::MapCardName(*options_.map))) return false;
    if (options_.laps &&
        !StepTo(
            panel, [&] { return level->lapCountValue(); }, *options_.laps, names::kLapDecrease, names::kLapIncrease))
      return false;
    if (options_.opponents && !StepTo(
                                  panel, [&] { return level->opponentCountValue(); }, *options_.opponents,
                                  names::kOpponentDecrease, names::kOpponentIncrease))
      return false;
    // Must follow the opponents, because StepToStart limits the start by the count the panel holds
    // at that moment.
    if (options_.start && !StepToStart(panel, *level)) return false;
    if (options_.difficulty &&
        !StepTo(
            panel, [&] { return level->difficultyIndexValue(); }, static_cast<int>(*options_.difficulty),
            names::kDifficultyDecrease, names::kDifficultyIncrease))
      return false;
    return true;
  }

  // Leaves through the finish panel's continue button; the caller then waits for the main menu.
  bool Race() {
    engine::Ref<Autopilot> pilot;
    const auto finished = [] {
      const auto ui = game::RaceUI::instance.Get();
      return ui && ui->gameFinishPanel && ui->gameFinishPanel->activeSelf();
    };
    // The limit is 30 minutes of game time, or 108000 frames. The local car may not exist in the
    // first frames, so TakeOver is tried before each one until it returns a pilot.
    if (!Until(finished, 30 * 60, "the player's finish", [&] {
          if (!pilot) pilot = Autopilot::TakeOver();
        }))
      return false;
    Say("finished; waiting for the other cars");
    // The rest of the field, for the result rows; a straggler does not hold up the round.
    const auto everyone = [] {
      const auto manager = game::RaceManagement::instance.Get();
      return manager && manager->finishers() >= static_cast<int>(manager->vehicles.size());
    };
    // Wait and not Until: running out of time here is only mentioned, and the round goes on with
    // the rows there are.
    if (!Wait(everyone, 5 * 60)) Say("some cars did not finish in time");
    // The rows belong to the race scene, so they are copied before the continue button leaves it.
    CollectResults();
    const auto ui = game::RaceUI::instance.Get();
    return Press(ui->gameFinishPanel, "ContinueButton");
  }

  void CollectResults() {
    const auto ui = game::RaceUI::instance.Get();
    if (!ui || !ui->raceEndDataHolder) return;
    for (auto& row : ui->raceEndDataHolder->GetComponentsInChildren<game::RaceEndItem>(true)) {
      // A row may lack one of its texts; that column is then left empty.
      const auto text = [](const Ref<ui::Text>& t) { return t ? t->text : std::string(); };
      report_.results.push_back({text(row->position), text(row->playername), text(row->time), text(row->reward)});
    }
  }

  void PrintResults() {
    out_ << "\nResult (map " << report_.map << ")\n";
    PrintResultTable(out_, report_);
  }

  // Kept as a reference, so the caller's options must outlive the round.
  const RoundOptions& options_;
  std::ostream& out_;
  engine::World world_;
  RoundReport report_;
};

}  // namespace

// Shared by the headless, online and window runs, which differ here only in the clock they pass.
engine::WorldConfig GameConfig(const RoundOptions& options, engine::ClockMode clock) {
  engine::WorldConfig config;
  config.dataDir = options.dataDir;
  config.buildList = content::GameBuildList();
  config.clock = clock;
  config.seed = options.seed;
  return config;
}

void PrintLogTo(engine::World& world, std::ostream& out) {
  // The sink keeps a reference to `out`, so the stream must live as long as the world can still
  // log.
  world.log().SetSink([&out](const engine::LogEntry& e) {
    switch (e.level) {
      case engine::LogLevel::Warning: out << "warning: "; break;
      case engine::LogLevel::Error: out << "error: "; break;
      case engine::LogLevel::Info: break;
    }
    out << e.text << '\n';
  });
}

void PrintResultTable(std::ostream& out, const RoundReport& report) {
  // setw holds for one field only and is repeated for each column, whereas left stays in force on
  // the stream. Longer texts are not cut; they push the rest of their line to the right.
  out << std::left << std::setw(6) << "Pos" << std::setw(20) << "Driver" << std::setw(14) << "Time"
      << "Reward\n";
  for (const ResultRow& r : report.results)
    out << std::left << std::setw(6) << r.position << std::setw(20) << r.name << std::setw(14) << r.time << r.reward
        << '\n';
  out << "Coins: " << report.coinsBefore << " -> " << report.coinsAfter << "\n\n";
}

RoundReport RunHeadlessRound(const RoundOptions& options, std::ostream& out) {
  Round round(options, out);
  RoundReport report = round.Run();
  // The failure goes to the same stream as the progress lines, so it appears after the step that
  // led to it.
  if (report.exitCode != 0) out << "racer: " << report.failure << '\n';
  return report;
}

}  // namespace racer
