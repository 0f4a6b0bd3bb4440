/*
 * Plays one online round through the menus, as a host or as a joiner, at sixty frames per second
 * of real time. Play signs in and picks a region, then HostSession or JoinSession leads to the
 * race scene, and Race drives, collects the rows and waits for the reward. Controls are found by
 * name among the objects currently shown, so each press relies on the previous step having opened
 * the right panel. The first failure is kept in the report and ends the sequence, since every
 * stage returns false after it.
 */
#include "racer/OnlineRound.h"

#include <chrono>
#include <cstdlib>
#include <functional>
#include <ostream>
#include <thread>

#include "content/core/BootScene.h"
#include "content/menu/MainMenuScene.h"
#include "core/GameManager.h"
#include "engine/Engine.h"
#include "engine/PlayerPrefs.h"
#include "menus/MainMenuUI.h"
#include "net/Session.h"
#include "race/OnlineRace.h"
#include "race/RaceEndItem.h"
#include "race/RaceUI.h"
#include "race/SceneInitializer.h"
#include "racer/Autopilot.h"
#include "ui/Button.h"
#include "ui/InputField.h"
#include "ui/Text.h"

namespace racer {
namespace {

namespace names = content::menu;
using engine::GameObject;
using engine::Ref;
using Role = OnlineOptions::Role;

constexpr int kFps = 60;

// The first shown object whose name passes `match`.
Ref<GameObject> ShownObject(const std::function<bool(const std::string&)>& match) {
  // The walk has no early exit, so later objects are still visited; testing `found` first keeps
  // the first match.
  Ref<GameObject> found;
  engine::World::Current().ForEachObject(
      [&](GameObject& go) {
        if (!found && go.activeInHierarchy() && match(go.name())) found = go.RefAs<GameObject>();
      },
      false);
  return found;
}

Ref<GameObject> Shown(const std::string& name) {
  return ShownObject([&](const std::string& n) { return n == name; });
}

template <class T>
Ref<T> ShownWith(const std::string& name) {
  // Empty when nothing of that name is shown, and also when the object has no such component.
  // Callers treat both as a missing control.
  const auto go = Shown(name);
  return go ? go->GetComponent<T>() : Ref<T>{};
}

// A host that names no map gets the city map. HostSession and InRaceScene both ask here, so the
// button pressed and the scene waited for agree.
int MapOf(const RoundOptions& options) { return options.map.value_or(static_cast<int>(game::MapSceneIndex::CityMap)); }

const char* MapButton(int map) {
  using game::MapSceneIndex;
  // The city map and any index outside the enumeration's four cases here end at the metro button.
  switch (static_cast<MapSceneIndex>(map)) {
    case MapSceneIndex::SnowMap: return names::kSnowButton;
    case MapSceneIndex::ForestMap: return names::kJungleButton;
    case MapSceneIndex::DesertMap: return names::kDesertButton;
    case MapSceneIndex::CityMap: break;
  }
  return names::kMetroButton;
}

class OnlineRound {
 public:
  // `online` is dereferenced without a test, so RunOnlineRound checks it before building this
  // object.
  OnlineRound(const RoundOptions& options, std::ostream& out)
      : options_(options), online_(*options.online), out_(out), world_(GameConfig(options, engine::ClockMode::Wall)) {
    PrintLogTo(world_, out_);
  }

  RoundReport Run() {
    world_.Run([&] { Play(); });
    if (report_.failure.empty()) report_.exitCode = 0;
    return report_;
  }

 private:
  // endl flushes each line, so someone watching several processes sees the progress as it happens.
  void Say(const std::string& line) { out_ << "racer: " << line << std::endl; }
  bool Fail(const std::string& what) {
    if (report_.failure.empty()) report_.failure = what;
    return false;
  }

  // One frame at the display rate of the wall clock.
  void Frame() {
    world_.Step();
    // The deadline moves by a fixed 16666 microseconds and is not taken from the current time.
    // After a slow frame the next sleeps are shorter or skipped until the schedule is caught up,
    // which keeps the average rate.
    next_ += std::chrono::microseconds(1'000'000 / kFps);
    std::this_thread::sleep_until(next_);
  }
  bool Wait(const std::function<bool()>& done, float seconds, const std::function<void()>& each = {}) {
    // Seconds become frames, so 20 seconds are 1200 calls of Frame. That is close to real time
    // only while frames keep up with the schedule.
    for (int frame = 0; frame < static_cast<int>(seconds * kFps); ++frame) {
      if (done()) return true;
      if (each) each();
      Frame();
    }
    return done();
  }
  bool Until(const std::function<bool()>& done, float seconds, const std::string& what,
             const std::function<void()>& each = {}) {
    // The report names the limit as well as the step, for example "timed out after 30 s waiting
    // for the region list".
    return Wait(done, seconds, each) ||
           Fail("timed out after " + std::to_string(static_cast<int>(seconds)) + " s waiting for " + what);
  }
  bool Press(const std::string& name) {
    const auto button = ShownWith<ui::Button>(name);
    if (!button) return Fail("no control '" + name + "' is shown");
    if (!button->Click()) return Fail("control '" + name + "' did not respond");
    // One frame runs after every click, so the panel it opens can appear before the next control
    // is looked up.
    Frame();
    return true;
  }
  bool Type(const std::string& field, const std::string& text) {
    const auto input = ShownWith<ui::InputField>(field);
    if (!input || !input->SetTextFromInput(text)) return Fail("the field '" + field + "' took no text");
    // Ends the edit as leaving the field would, so the text is complete before the next button is
    // pressed.
    input->EndEdit();
    return true;
  }
  static std::string TextOf(const std::string& label) {
    const auto text = ShownWith<ui::Text>(label);
    return text ? text->text : std::string();
  }

  static bool MenuShown() {
    return engine::SceneManager::GetActiveScene().buildIndex == content::kMainMenuSceneIndex &&
           game::MainMenuUI::Instance && Shown("MainPanel");
  }

  void Play() {
    // The service address and the name are set before the boot scene loads, so whatever that scene
    // starts already finds them.
    net::AppSettings::Global().server = online_.cloudHost;
    net::AppSettings::Global().port = online_.cloudPort;
    if (!online_.name.empty()) engine::PlayerPrefs::SetString("PlayerName", online_.name);
    // Needed before the first Frame: a default time point lies far in the past, and the sleeps
    // would then return at once.
    next_ = std::chrono::steady_clock::now();
    world_.LoadSceneNow(content::kBootSceneIndex);
    if (!Until(MenuShown, 20, "the main menu")) return;
    Frame();
    // The name field is shown only when the game asks for a name; otherwise the stored one is
    // used.
    if (const auto name = Shown(names::kNameInput); name && !EnterName()) return;
    report_.playerName = game::GameManager::Instance->gameData->PlayerName;
    if (options_.laps) game::GameManager::Instance->gameData->laps = *options_.laps;  // hosting takes the record's
    Say("online as " + report_.playerName);
    if (!Press(names::kPlayButton) || !Press(names::kMultiplayerButton) || !PickRegion()) return;
    // Both paths return true only once the race scene is up, so Race can start the same way for
    // host and joiner.
    if (!(online_.role == Role::Host ? HostSession() : JoinSession())) return;
    if (!Race()) return;
    PrintResults();
    game::OnlineRace::ShutdownSession();
    // Frames have to go on for the shutdown to be seen. The result is ignored on purpose: the
    // round is already complete, and a slow shutdown does not turn it into a failure.
    Wait([] { return !game::OnlineRace::SessionRunning(); }, 2);
  }

  bool EnterName() {
    if (!Type(names::kNameInput, online_.name.empty() ? "Player" : online_.name)) return false;
    report_.nameEntered = true;
    return Press(names::kSaveNameButton);
  }

  bool PickRegion() {
    const auto row = [&] {
      // With no region chosen, any shown row whose name starts with the common prefix will do;
      // rfind with position 0 tests just the start of the string.
      return online_.region.empty()
                 ? ShownObject([](const std::string& n) { return n.rfind(names::RegionRowName(""), 0) == 0; })
                 : Shown(names::RegionRowName(online_.region));
    };
    // The rows come from the service, so the lookup is repeated every frame until one is there.
    if (!Until([&] { return static_cast<bool>(row()); }, 30, "the region list")) return false;
    const std::string name = row()->name();
    if (!Press(name)) return false;
    // Cuts the common prefix off the row's name, which leaves the region's code.
    Say("region " + name.substr(names::RegionRowName("").size()));
    return Until([] { return static_cast<bool>(Shown(names::kServerListPanel)); }, 30, "the session list");
  }

  bool HostSession() {
    if (!Press(names::kHostRoomButton) || !Press(MapButton(MapOf(options_)))) return false;
    // Reads the limit from the label on the panel, the value a player would see. A label that is
    // absent or has no number reads as 0.
    const auto limit = [] { return std::atoi(TextOf("MaxPlayerText").c_str()); };
    // Up to ten presses, with the label read again before each. From 4 to 2 it presses left twice
    // if the panel moves by one; if the label never reaches the number, the check below ends the
    // round.
    for (int i = 0; i < 10 && limit() != online_.players; ++i)
      if (!Press(limit() < online_.players ? names::kMaxPlayerRightButton : names::kMaxPlayerLeftButton)) return false;
    if (limit() != online_.players)
      return Fail("the host panel refused " + std::to_string(online_.players) + " players");
    if (!Type(names::kRoomNameInput, online_.session)) return false;
    if (!online_.password.empty() && !Type(names::kRoomPasswordInput, online_.password)) return false;
    if (!Press(names::kHostButton)) return false;
    if (!Until([] { return static_cast<bool>(Shown(names::kLobbyPanel)); }, 30, "the lobby of " + online_.session))
      return false;
    Say("hosting " + online_.session + " for " + std::to_string(online_.players) + " players");
    // The host waits up to three minutes, since the other players are separate processes that
    // start in their own time.
    if (!Until([&] { return ReadyRows() >= online_.players; }, 180,
               std::to_string(online_.players) + " ready players in the lobby"))
      return false;
    // Pressed again while the start warning shows (a player who just joined is not ready yet).
    int frames = 0;
    return Until([&] { return InRaceScene(); }, 60, "the race scene",
                 [&] {
                   // The counter starts at 0, so the button is clicked in the first frame and then
                   // every 60 frames, about once a second. Click is used directly because Press
                   // would run a frame of its own inside Wait and fail the round if the click did
                   // nothing.
                   if (frames++ % kFps == 0 && Shown(names::kStartGameButton))
                     ShownWith<ui::Button>(names::kStartGameButton)->Click();
                 });
  }

  bool JoinSession() {
    // With a password the session is joined by typing its name and password, so it need not appear
    // in the list. Without one the joiner waits for its row, which lets it be started before the
    // host.
    if (!online_.password.empty()) {
      if (!Press(names::kJoinPrivateRoomButton) || !Type(names::kPrivateJoinNameInput, online_.session) ||
          !Type(names::kPrivateJoinPasswordInput, online_.password) || !Press(names::kPrivateJoinButton))
        return false;
    } else {
      const std::string row = names::SessionRowName(online_.session);
      if (!Until([&] { return static_cast<bool>(Shown(row)); }, 120,
                 "the session " + online_.session + " to be listed"))
        return false;
      if (!Press(row)) return false;
    }
    if (!Until([] { return static_cast<bool>(Shown(names::kLobbyPanel)); }, 30, "the lobby of " + online_.session))
      return false;
    Say("joined " + online_.session);
    // Longer than the host's own three-minute wait for ready players, so a joiner who came early
    // does not give up first.
    return Until([&] { return InRaceScene(); }, 240, "the host to start the race");
  }

  // Lobby rows whose player is ready.
  static int ReadyRows() {
    // No lobby counts as no ready players, which keeps the host waiting.
    const auto lobby = Shown(names::kLobbyPanel);
    if (!lobby) return 0;
    int ready = 0;
    for (auto& text : lobby->GetComponentsInChildren<ui::Text>(false))
      if (text->gameObject().name() == "ReadyText" && text->text == "Is Ready") ++ready;
    return ready;
  }

  // The host waits for the map it chose; a joiner races on whatever map the session loads.
  bool InRaceScene() const {
    const int scene = engine::SceneManager::GetActiveScene().buildIndex;
    const bool map = online_.role == Role::Host ? scene == MapOf(options_) : scene != content::kMainMenuSceneIndex;
    // The initializer is required as well, so a scene that is active but not yet set up is not
    // taken as ready.
    return map && game::SceneInitializer::Instance;
  }

  static int Rows() {
    const auto ui = game::RaceUI::instance.Get();
    // Gives 0 until the race interface and its row holder exist, so this can be polled from the
    // first frame on.
    return ui && ui->raceEndDataHolder
               ? static_cast<int>(ui->raceEndDataHolder->GetComponentsInChildren<game::RaceEndItem>(true).size())
               : 0;
  }
  static int PlayersInSession() {
    const auto runner = game::OnlineRace::sessionRunner.Get();
    // Also 0 when the session has stopped, which is why Race asks for at least one row besides
    // comparing the two counts.
    return runner && runner->IsRunning() ? static_cast<int>(runner->ActivePlayers().size()) : 0;
  }

  bool Race() {
    report_.map = engine::SceneManager::GetActiveScene().buildIndex;
    // Read before the race can pay anything; the credit check below compares against this value.
    report_.coinsBefore = game::GameManager::Instance->PlayerCoin();
    Say("race on map " + std::to_string(report_.map));
    const auto drive = [] { Autopilot::TakeOver(); };  // once the local car is there
    const auto finished = [] {
      const auto ui = game::RaceUI::instance.Get();
      return ui && ui->gameFinishPanel && ui->gameFinishPanel->activeSelf();
    };
    if (!Until(finished, 600, "this player's finish", drive)) return false;
    Say("finished; waiting for the other players");
    // Without the first test, 0 rows against 0 players would pass. The player count is read anew
    // each frame, so with two players two rows are needed, and if the count falls to one, one is
    // enough.
    if (!Until([] { return Rows() > 0 && Rows() >= PlayersInSession(); }, 180, "every player's result row", drive))
      return false;
    // The condition never holds, so this simply runs 120 frames and keeps the session alive for
    // about two seconds.
    Wait([] { return false; }, 2);  // late peers still get their rows from the master
    const auto ui = game::RaceUI::instance.Get();
    for (auto& row : ui->raceEndDataHolder->GetComponentsInChildren<game::RaceEndItem>(true)) {
      const auto text = [](const Ref<ui::Text>& t) { return t ? t->text : std::string(); };
      report_.results.push_back({text(row->position), text(row->playername), text(row->time), text(row->reward)});
    }
    // The reward call can come after the rows: the coin change is read once it is in.
    const std::int64_t reward = OwnReward();
    // The balance must have risen by exactly the amount on the row. With 500 coins before and a
    // reward of 250 it waits for 750; with no reward it passes at once.
    const auto credited = [&] { return game::GameManager::Instance->PlayerCoin() - report_.coinsBefore == reward; };
    if (!Until(credited, 10, "the reward of this player's row to be credited")) return false;
    report_.coinsAfter = game::GameManager::Instance->PlayerCoin();
    // Checked here because Frame, unlike the headless round's Step, does not look at the store.
    // Coins that show in the game but were not written fail the round.
    const std::string& stored = world_.prefs().failure();
    return stored.empty() || Fail("the coins were not stored: " + stored);
  }

  // The reward on this player's row ("+ N"), 0 without one.
  std::int64_t OwnReward() const {
    // Finds the row by the player's name and stops at the first match.
    for (const ResultRow& r : report_.results) {
      if (r.name != report_.playerName) continue;
      // Skips the sign and the space: in "+ 250" the first digit is at position 2, and atoll reads
      // 250 from there. A row without digits counts as 0.
      const size_t digits = r.reward.find_first_of("0123456789");
      return digits == std::string::npos ? 0 : std::atoll(r.reward.c_str() + digits);
    }
    return 0;
  }

  void PrintResults() {
    out_ << "\nOnline result (map " << report_.map << ", session " << online_.session << ")\n";
    PrintResultTable(out_, report_);
    out_ << std::flush;
  }

  const RoundOptions& options_;
  // Refers into options_, so both depend on the caller's object outliving the round.
  const OnlineOptions& online_;
  std::ostream& out_;
  engine::World world_;
  RoundReport report_;
  // The time at which the next frame is due, carried from one Frame to the next.
  std::chrono::steady_clock::time_point next_;
};

}  // namespace

RoundReport RunOnlineRound(const RoundOptions& options, std::ostream& out) {
  // Refused with a report and not an exception; its exit code keeps the default of 1, so callers
  // handle it like any failed round.
  if (!options.online) {
    RoundReport refused;
    refused.failure = "no online options given";
    return refused;
  }
  OnlineRound round(options, out);
  RoundReport report = round.Run();
  if (report.exitCode != 0) out << "racer: " << report.failure << std::endl;
  return report;
}

}  // namespace racer
