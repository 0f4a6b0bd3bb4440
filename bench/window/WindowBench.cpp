// Drawing one 1280x720 frame of a 10-car race with its HUD, text in the TrueType face,
// as the window does every displayed frame (target: at most 2 ms on one core).
#include <benchmark/benchmark.h>

#include <memory>

#include "RaceSetup.h"
#include "content/race/RaceScenes.h"
#include "core/GameData.h"
#include "core/GameManager.h"
#include "engine/Engine.h"
#include "race/RaceManagement.h"
#include "support/TestWorld.h"
#include "ui/Font.h"
#include "ui/SoftwareRenderer.h"
#include "window/RaceView.h"

namespace {

void BM_RaceFrame(benchmark::State& state) {
  engine::WorldConfig config;
  config.buildList = race_rig::RaceBuildList();
  support::TestWorld w(config);
  auto& data = race_rig::AddGameManager();
  data.playerCount = 10;
  data.laps = 3;
  engine::SceneManager::LoadScene(static_cast<int>(state.range(0)));
  w.Frames(8 * 60);  // past the countdown: the HUD as it is while racing
  ui::SoftwareRenderer::SetFont(w.world(), ui::Font::LoadFrom(ui::Font::DefaultFolder()));
  window::RaceView view;
  ui::SoftwareRenderer::SetBackdrop(w.world(), [&](ui::Canvas& canvas) { view.Draw(canvas); });
  ui::Frame frame;
  ui::SoftwareRenderer::RenderInto(w.world(), 1, frame);  // glyphs cached, frame allocated
  for (auto _ : state) {
    ui::SoftwareRenderer::RenderInto(w.world(), 1, frame);
    benchmark::DoNotOptimize(frame.rgb.data());
  }
  state.counters["cars"] = static_cast<double>(game::RaceManagement::instance->vehicles.size());
}
BENCHMARK(BM_RaceFrame)->Arg(content::kCityMapIndex)->Arg(content::kDesertMapIndex)->Unit(benchmark::kMillisecond);

}  // namespace
