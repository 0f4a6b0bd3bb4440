#pragma once
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace sharesheet {

// The platform's share sheet. On the desktop, sharing copies the files into a share
// folder; without a folder set, sharing is not supported.
class ShareSheet {
 public:
  using Completion = std::function<void(bool success)>;

  static bool IsSupported();
  // Shares the files. The completion runs later on the main thread of the current world
  // (never inside this call): success only when every file was shared.
  static void Share(std::vector<std::string> filePaths, Completion onComplete);

  // The current world's share folder; empty turns sharing off.
  static void SetShareFolder(std::filesystem::path folder);
  static std::filesystem::path shareFolder();
};

}  // namespace sharesheet
