// Damaged copies of every JSON asset, made by a seeded run of mutations: loading each one
// ends (no hang), nothing crashes or escapes, and a refusal names the asset's file. What
// loads is within the bounds the game relies on.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "content/garage/Garage.h"
#include "content/menu/MainMenuScene.h"
#include "content/seasonpass/SeasonPass.h"
#include "content/tracks/TrackData.h"
#include "core/GameData.h"
#include "core/SettingsScriptableObject.h"
#include "engine/Engine.h"
#include "support/TestWorld.h"
#include "vehicle/CarController.h"

namespace {

namespace fs = std::filesystem;
using engine::Json;

// The same seed gives the same engine output everywhere, but the standard leaves the results of
// uniform_int_distribution to the library, so a failure repeats on one toolchain and may differ on
// another.
constexpr std::uint32_t kSeed = 20261230;
constexpr int kMutationsPerAsset = 40;

// Loads the asset in the current world; returns what went wrong with a loaded value
// (empty when sound), throws where the loader refuses by throwing.
using Check = std::function<std::string()>;

struct Asset {
  std::string path;  // under content/
  Check load;
};

// Turns a condition into a Check result: empty when it holds, the given words when it does not. It
// also serves range checks that have nothing to do with finite numbers.
std::string Finite(bool ok, const std::string& what) { return ok ? std::string() : what; }

// The roster's cars drive a second without leaving finite numbers.
std::string DriveRoster() {
  const auto roster = content::PlayerVehiclesAsset();
  for (const auto& row : roster->availableVehicles) {
    // Each range is written as a negated "inside" test because NaN fails every comparison: `speed
    // < 120 || speed > 400` would let a NaN speed through, while this form reports it.
    if (!(row.speed >= 120 && row.speed <= 400) || !(row.acceleration >= 0 && row.acceleration <= 1) ||
        !(row.control >= 0 && row.control <= 1))
      return "car " + row.vehicleName + " loaded with stats outside their range";
  }
  // A roster that loaded with no cars is an accepted result, and back() on an empty list would be
  // undefined.
  if (roster->availableVehicles.empty()) return {};
  const auto& row = roster->availableVehicles.back();
  auto car = engine::Instantiate(*row.SinglePlayerPrefab);
  auto controller = car->GetComponent<vehicle::CarController>();
  controller->canControl = true;
  controller->SetInput({1, 0, 0.5f, 0, 0, 1});
  engine::World::Current().RunFrames(60);
  const auto p = car->transform().position();
  return Finite(std::isfinite(p.x) && std::isfinite(p.z), "car " + row.vehicleName + " left finite numbers");
}

std::string LoadTrack(std::string_view name) {
  const auto track = content::tracks::LoadTrack(name);
  // A list that a mutation has grown to 5000 entries must be refused or held down by the loader.
  // The centreline limit is 256 * 24 = 6144 points.
  if (track.waypoints.size() > 512 || track.centreline.size() > 256 * 24) return "track lists beyond their bounds";
  for (const auto& w : track.waypoints)
    if (!std::isfinite(w.position.x) || !std::isfinite(w.position.z)) return "waypoint not finite";
  return {};
}

std::vector<Asset> Assets() {
  // The list is built before the worlds of the mutation loop exist, so it holds functions to call
  // later and no loaded values.
  std::vector<Asset> assets = {
      {content::kPlayerVehiclesAssetPath, DriveRoster},
      {content::kVehicleColorsAssetPath,
       [] {
         for (const auto& c : content::VehicleColorsAsset()->colors)
           if (!(c.mainColor.r >= 0 && c.mainColor.r <= 1)) return std::string("colour outside 0 to 1");
         return std::string();
       }},
      {content::kSeasonsAssetPath,
       [] { return Finite(content::SeasonsAsset().size() <= 64, "more seasons than the bound"); }},
      {std::string(game::kGameDataAssetPath),
       [] {
         const auto d = game::GameDataAsset();
         return Finite(d->spChampion >= 0 && d->mpChampion >= 0, "negative reward loaded");
       }},
      {std::string(game::kDefaultSettingsAssetPath),
       [] {
         const auto s = game::DefaultSettingsAsset();
         return Finite(s->volume >= 0 && s->volume <= 1 && s->music >= 0 && s->music <= 1, "volume outside 0 to 1");
       }},
      // The map list's own bounds are the menu's; here it must only load or refuse.
      {"menu/assets/Maps.json",
       [] {
         content::MapCardsAsset();
         return std::string();
       }},
  };
  // The name is captured by value because the check runs after this loop variable is gone.
  for (auto name : content::tracks::kTrackNames)
    assets.push_back({"tracks/assets/" + std::string(name) + ".json", [name] { return LoadTrack(name); }});
  return assets;
}

// Every node of a document, by JSON pointer.
void Pointers(const Json& j, const Json::json_pointer& at, std::vector<Json::json_pointer>& out) {
  // A node goes in before its children, so the list is never empty and starts with the root's
  // empty pointer. {"a":[1,2]} gives "", "/a", "/a/0" and "/a/1".
  out.push_back(at);
  if (j.is_object())
    for (const auto& [key, value] : j.items()) Pointers(value, at / key, out);
  if (j.is_array())
    for (size_t i = 0; i < j.size(); ++i) Pointers(j[i], at / i, out);
}

// One mutation of the asset's text, described for the failure message.
std::string Mutate(const std::string& text, std::mt19937& rng, std::string& what) {
  const Json doc = Json::parse(text);
  std::vector<Json::json_pointer> nodes;
  Pointers(doc, Json::json_pointer(), nodes);
  // Needs n above 0, since n - 1 would wrap round at zero. The node list always holds the root,
  // and the test asserts that the text is not empty.
  const auto pick = [&](size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(rng); };
  const Json::json_pointer at = nodes[pick(nodes.size())];
  // 1e39 is finite as a double but above the largest float, about 3.4e38, and 3000000000 either
  // way is outside a 32-bit int. The rest are wrong types, empty containers, plain small numbers
  // and one very long string.
  const Json replacements[] = {1e308,
                               -1e308,
                               1e39,
                               -1,
                               0,
                               3000000000LL,
                               -3000000000LL,
                               1.5,
                               "text",
                               nullptr,
                               true,
                               Json::array(),
                               Json::object(),
                               std::string(10000, 'z')};
  // With 14 replacements the pick runs from 0 to 16: 0 to 13 replace the node, 14 cuts the text,
  // 15 removes the node and 16 grows a list. A removal that picked the root falls through to
  // growing, since the root has no parent.
  const size_t kind = pick(std::size(replacements) + 3);
  Json out = doc;
  if (kind < std::size(replacements)) {
    // The cut to 40 characters keeps the 10000-character string out of the failure message.
    what = at.to_string() + " = " + replacements[kind].dump().substr(0, 40);
    if (at.empty()) return replacements[kind].dump();
    out[at] = replacements[kind];
  } else if (kind == std::size(replacements)) {
    what = "text cut at a random point";
    // The length kept is 0 to size - 1, so at least one character goes. The file may end up empty,
    // or still be valid when only trailing white space was lost.
    return text.substr(0, pick(text.size()));
  } else if (kind == std::size(replacements) + 1 && !at.empty()) {
    what = at.to_string() + " removed";
    // This must be a reference into `out`, or the erase would change a copy. An object erases by
    // key, while an array needs the last token, such as "3", turned into a number.
    Json& parent = out[at.parent_pointer()];
    if (parent.is_object())
      parent.erase(at.back());
    else
      parent.erase(std::stoul(at.back()));
  } else {
    // A list made thousands long: bounded work is the loader's duty.
    Json::json_pointer list = at;
    while (!list.empty() && !out[list].is_array()) list = list.parent_pointer();
    // The climb stops at the nearest list holding the node, or at the root, which may not be a
    // list. An empty list has no entry to repeat, so the text then goes back unchanged.
    if (!out[list].is_array() || out[list].empty()) {
      what = "nothing to grow";
      return text;
    }
    what = list.to_string() + " grown to 5000 entries";
    // Held by value, so the array can move its entries while it grows without disturbing the one
    // being copied.
    const Json first = out[list][0];
    while (out[list].size() < 5000) out[list].push_back(first);
  }
  return out.dump();
}

void CopyAssets(const fs::path& from, const fs::path& to) {
  for (const auto& entry : fs::recursive_directory_iterator(from)) {
    if (entry.path().extension() != ".json") continue;
    // The path below the root is kept, so that an asset's path names the same file in the copy as
    // in the source.
    const auto target = to / fs::relative(entry.path(), from);
    fs::create_directories(target.parent_path());
    fs::copy_file(entry.path(), target);
  }
}

// Gives an empty string for a file that cannot be opened; the test asserts against that before it
// mutates anything.
std::string Read(const fs::path& file) {
  std::ifstream in(file);
  return {std::istreambuf_iterator<char>(in), {}};
}

TEST(AssetMutation, DamagedAssetsLoadBoundedOrAreRefusedNamingTheirFile) {
  fs::path source;
  {
    support::TestWorld probe;
    source = engine::Application::contentPath();
  }
  support::TempDir content;
  CopyAssets(source, content.path());
  // One generator serves the whole run, so adding an asset or changing the count per asset shifts
  // the mutations of all assets after it.
  std::mt19937 rng(kSeed);
  int refused = 0;
  for (const Asset& asset : Assets()) {
    const fs::path file = content.path() / asset.path;
    const std::string original = Read(file);
    ASSERT_FALSE(original.empty()) << asset.path;
    for (int i = 0; i < kMutationsPerAsset; ++i) {
      std::string what;
      // The temporary stream closes at the end of this statement, so the whole text is on disk
      // before a loader reads it. Mutations start from `original` and do not pile up.
      std::ofstream(file, std::ios::trunc) << Mutate(original, rng, what);
      SCOPED_TRACE(asset.path + ": " + what);
      engine::WorldConfig config;
      config.contentDir = content.path();
      // A new world for each mutation, made after the file is written, so that an asset kept by an
      // earlier world cannot stand in for the damaged one.
      support::TestWorld world(config);
      std::string problem;
      try {
        // When the loader throws, `problem` stays empty, so the check below judges only values
        // that did load.
        problem = asset.load();
      } catch (const std::exception& e) {
        ++refused;
        EXPECT_NE(std::string(e.what()).find(asset.path), std::string::npos) << e.what();
      }
      EXPECT_TRUE(problem.empty()) << problem;
      // Some loaders refuse by logging an error instead of throwing. Each such line counts as a
      // refusal and must name the file, except those that start with "Map list".
      for (const auto& line : world.LogLines(engine::LogLevel::Error)) {
        ++refused;
        const bool named = line.find(asset.path) != std::string::npos || line.starts_with("Map list");
        EXPECT_TRUE(named) << line;
      }
    }
    // Puts the asset back, so that only one file is damaged while the next asset is tested.
    std::ofstream(file, std::ios::trunc) << original;
  }
  EXPECT_GT(refused, 0) << "the run damaged nothing";
}

}  // namespace
