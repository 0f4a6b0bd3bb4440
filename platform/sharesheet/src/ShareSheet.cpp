#include "sharesheet/ShareSheet.h"

#include <set>
#include <system_error>

#include "engine/Log.h"
#include "engine/World.h"

namespace sharesheet {
namespace {

namespace fs = std::filesystem;

const engine::WorldStatic<fs::path> kFolder;

bool Fail(const std::string& why) {
  engine::Debug::LogWarning("Share sheet: " + why);
  return false;
}

struct Staged {
  fs::path temp;
  fs::path target;
};

void Discard(const std::vector<Staged>& staged) {
  std::error_code ignored;
  for (const auto& s : staged) fs::remove(s.temp, ignored);
}

// Every file is copied under a temporary name before any is renamed into place, so a failed
// copy leaves the folder (and files shared earlier under the same names) as it was.
bool CopyAll(const std::vector<std::string>& paths, const fs::path& folder) {
  if (folder.empty()) return Fail("sharing is not supported on this platform");
  if (paths.empty()) return Fail("nothing to share");
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (ec) return Fail("cannot create the share folder " + folder.string() + ": " + ec.message());
  std::set<fs::path> names;
  for (const auto& p : paths) {
    const fs::path source(p);
    if (!fs::is_regular_file(source, ec)) return Fail("not a file: " + p);
    if (!names.insert(source.filename()).second) return Fail("two files named " + source.filename().string());
    // Checked now: a rename onto it would fail after other files were already replaced.
    if (fs::is_directory(folder / source.filename(), ec))
      return Fail("a folder is in the way: " + source.filename().string());
  }
  std::vector<Staged> staged;
  for (const auto& p : paths) {
    const fs::path target = folder / fs::path(p).filename();
    fs::path temp = target;
    temp += ".part";
    staged.push_back({temp, target});
    fs::copy_file(p, temp, fs::copy_options::overwrite_existing, ec);
    if (ec) {
      Discard(staged);
      return Fail("cannot copy " + p + ": " + ec.message());
    }
  }
  for (std::size_t i = 0; i < staged.size(); ++i) {
    fs::rename(staged[i].temp, staged[i].target, ec);
    if (ec) {
      const std::string why = ec.message();
      Discard(staged);
      for (std::size_t k = 0; k < i; ++k) fs::remove(staged[k].target, ec);  // all or nothing
      return Fail("cannot place " + staged[i].target.string() + ": " + why);
    }
  }
  return true;
}

}  // namespace

bool ShareSheet::IsSupported() { return !kFolder.Get().empty(); }

void ShareSheet::Share(std::vector<std::string> filePaths, Completion onComplete) {
  engine::World& world = engine::World::Current();
  const bool success = CopyAll(filePaths, kFolder.Get());
  world.Post([done = std::move(onComplete), success] {
    if (done) done(success);
  });
}

void ShareSheet::SetShareFolder(std::filesystem::path folder) { kFolder.Set(std::move(folder)); }

std::filesystem::path ShareSheet::shareFolder() { return kFolder.Get(); }

}  // namespace sharesheet
