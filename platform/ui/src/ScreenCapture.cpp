#include "ui/ScreenCapture.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string_view>
#include <system_error>
#include <vector>

#include "JpegWriter.h"
#include "engine/Application.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "ui/SoftwareRenderer.h"

namespace ui {
namespace {

namespace fs = std::filesystem;

// Keeps one capture within reach of memory: 8 × a 4K screen is already ~2 GB of pixels.
constexpr int kMaxSuperSize = 8;

struct Request {
  fs::path target;
  int superSize = 1;
  // Drawn at the end of the request's frame, written a frame later. Requests of one frame
  // and size share one picture, so many captures in a frame cost one frame's pixels.
  std::shared_ptr<const Frame> frame;
};

struct CaptureState {
  int systemId = 0;
  std::vector<Request> pending;
  int written = 0;
};

const engine::WorldStatic<CaptureState> kState;

bool IsBareName(const std::string& name) {
  // A NUL would cut the name short when the file is opened: another file would be written.
  constexpr std::string_view kSeparators("/\\\0", 3);
  if (name.empty() || name == "." || name == ".." || name.find_first_of(kSeparators) != std::string::npos) return false;
  return fs::path(name).filename() == fs::path(name);
}

bool WriteAtomically(const fs::path& target, const std::vector<std::uint8_t>& bytes, int serial) {
  fs::path temp = target;
  temp += ".tmp" + std::to_string(serial);
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) {
      std::error_code ignored;
      fs::remove(temp, ignored);
      return false;
    }
  }
  // A link, unlike a rename, never replaces a file already there (an earlier shot).
  std::error_code ec;
  fs::create_hard_link(temp, target, ec);
  std::error_code ignored;  // the link's error must survive the clean-up
  fs::remove(temp, ignored);
  return !ec;
}

void Write(CaptureState& state, const Request& request) {
  const auto bytes = EncodeJpeg(*request.frame);
  if (bytes.empty() || !WriteAtomically(request.target, bytes, ++state.written))
    engine::Debug::LogError("Screenshot could not be written: " + request.target.string());
}

void RunEndOfFrame() {
  auto& state = kState.Get();
  // Requests drawn in an earlier frame are written now; new ones are drawn now.
  std::vector<Request> due, fresh;
  for (auto& request : state.pending) (request.frame ? due : fresh).push_back(std::move(request));
  state.pending = std::move(fresh);
  std::map<int, std::shared_ptr<const Frame>> drawn;
  for (auto& request : state.pending) {
    auto& frame = drawn[request.superSize];
    if (!frame) frame = std::make_shared<const Frame>(SoftwareRenderer::Render(request.superSize));
    request.frame = frame;
  }
  for (const auto& request : due) Write(state, request);
}

}  // namespace

void ScreenCapture::CaptureScreenshot(const std::string& fileName, int superSize) {
  if (!IsBareName(fileName)) {
    engine::Debug::LogError("Screenshot file name must be a bare file name: " + fileName);
    return;
  }
  if (superSize > kMaxSuperSize) {
    engine::Debug::LogWarning("Screenshot size multiple " + std::to_string(superSize) + " lowered to " +
                              std::to_string(kMaxSuperSize));
    superSize = kMaxSuperSize;
  }
  auto& state = kState.Get();
  if (state.systemId == 0)
    state.systemId = engine::World::Current().AddSystem(engine::FramePhase::EndOfFrame, RunEndOfFrame);
  state.pending.push_back({engine::Application::persistentDataPath() / fileName, std::max(1, superSize), nullptr});
}

int ScreenCapture::pendingCount() { return static_cast<int>(kState.Get().pending.size()); }

}  // namespace ui
