#pragma once
#include <string>

namespace ui {

// Screenshots of the current world's screen as JPEG files.
class ScreenCapture {
 public:
  // Captures the frame drawn at the end of this frame and writes it, at `superSize`
  // times the screen size, as persistentDataPath()/fileName at the end of a later frame.
  // The file is written under a temporary name and then linked into place, so a file that
  // exists is whole and an existing file is never replaced (that is an error). Only a
  // bare file name is accepted.
  static void CaptureScreenshot(const std::string& fileName, int superSize = 1);
  // Captures asked for and not yet written.
  static int pendingCount();
};

}  // namespace ui
