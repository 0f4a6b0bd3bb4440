/*
 * Drives the race HUD and its closing screens: lap clock, lap and place counters, result rows, and
 * the panels for the finish and for network trouble. RaceManagement sends VisualizeData while the
 * local car races and adds a row for each car it places. Labels and panels that are not set are
 * skipped.
 */
#include "race/RaceUI.h"

#include "engine/Clock.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "race/LapTimeText.h"
#include "race/OnlineRace.h"
#include "race/RaceEndItem.h"
#include "race/SceneInitializer.h"

namespace game {

namespace {
void Show(const engine::Ref<engine::GameObject>& go, bool on) {
  if (go) go->SetActive(on);
}
void SetText(const engine::Ref<ui::Text>& label, std::string text) {
  if (label) label->text = std::move(text);
}
}  // namespace

void RaceUI::Awake() {
  instance.Set(engine::RefTo(*this));
  Show(resetButton, false);
}

void RaceUI::VisualizeData(double currentLapBeginTime, int maxLap, int lap, int maxCars, int position) {
  // A begin time that is not above 0 counts as a clock that has not started and shows as 0:0:0.
  const double t = currentLapBeginTime > 0 ? static_cast<double>(engine::Time::time()) - currentLapBeginTime : 0.0;
  SetText(lapTimer, LapTimeText(t));
  SetCount(lapCount, lapShown_, lap, maxLap);
  SetCount(positionCounter, positionShown_, position, maxCars);
}

void RaceUI::SetCount(const engine::Ref<ui::Text>& label, CountText& shown, int a, int b) {
  if (!label) return;
  // The string is rebuilt only when a number changes. With unchanged numbers the label is still
  // compared with it, so text that something else wrote there is replaced.
  if (a != shown.a || b != shown.b) {
    shown = {a, b, std::to_string(a) + "/" + std::to_string(b)};
  } else if (label->text == shown.text) {
    return;
  }
  label->text = shown.text;
}

void RaceUI::AddRaceEndData(int position, const std::string& playerName, double time, std::int64_t rewardAmount) {
  engine::Debug::Log("Spawned");
  if (!raceEndDataPrefab) return;
  engine::Transform* holder = raceEndDataHolder ? &raceEndDataHolder->transform() : nullptr;
  const auto row = engine::Instantiate(*raceEndDataPrefab, holder);
  if (auto item = row ? row->GetComponent<RaceEndItem>() : engine::Ref<RaceEndItem>{})
    item->SetUp(position, playerName, time, rewardAmount);
}

void RaceUI::ShowEndPanel() {
  Show(pausePanel, false);
  Show(controllerPanel, false);
  Show(gameFinishPanel, true);
}

void RaceUI::ShowDisconnectionIssue() {
  Show(pausePanel, false);
  Show(controllerPanel, false);
  Show(netIssuePanel, true);
}

void RaceUI::ShowReset() { Show(resetButton, true); }

void RaceUI::Return() {
  const auto initializer = SceneInitializer::Instance.Get();
  // Decided by the recorded game type and not by the mode the scene runs in; when no session is
  // running the shutdown has no effect.
  if (initializer && initializer->gameData && initializer->gameData->gameType != GameType::SinglePlayer)
    OnlineRace::ShutdownSession();
  engine::SceneManager::LoadScene(0);
}

}  // namespace game
