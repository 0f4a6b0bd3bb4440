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

// Copies under a temporary name first, so a shared file that exists is whole.
bool CopyOne(const fs::path& source, const fs::path& target) {
  fs::path temp = target;
  temp += ".part";
  std::error_code ec;
  fs::copy_file(source, temp, fs::copy_options::overwrite_existing, ec);
  if (!ec) fs::rename(temp, target, ec);
  if (ec) {
    std::error_code ignored;
    fs::remove(temp, ignored);
    return Fail("cannot copy " + source.string() + ": " + ec.message());
  }
  return true;
}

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
  }
  std::vector<fs::path> copied;
  for (const auto& p : paths) {
    const fs::path source(p);
    const fs::path target = folder / source.filename();
    if (!CopyOne(source, target)) {
      for (const auto& done : copied) fs::remove(done, ec);  // all or nothing
      return false;
    }
    copied.push_back(target);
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
