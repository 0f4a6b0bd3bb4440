#pragma once
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <vector>

namespace ui {

// One rasterised character: a coverage mask (0..255) placed relative to the pen.
struct Glyph {
  int width = 0;
  int height = 0;
  int left = 0;        // from the pen position to the mask's left edge
  int top = 0;         // from the baseline to the mask's top edge (negative: above)
  float advance = 0;   // pen movement
  std::vector<std::uint8_t> coverage;
};

// A TrueType face with a bold companion, rasterised on demand and cached per pixel size.
// Used on the main thread only.
class Font {
 public:
  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  // Null when the regular face cannot be read; a missing bold face falls back to regular.
  static std::shared_ptr<Font> Load(const std::filesystem::path& regular, const std::filesystem::path& bold);
  // DejaVu Sans (regular and bold) from `folder`, or null.
  static std::shared_ptr<Font> LoadFrom(const std::filesystem::path& folder);
  static const std::filesystem::path& DefaultFolder();
  static constexpr const char* kRegularFile = "DejaVuSans.ttf";
  static constexpr const char* kBoldFile = "DejaVuSans-Bold.ttf";

  const Glyph& Get(char32_t codePoint, int pixelSize, bool bold) const;
  // Distance from the top of a line to its baseline, and the line's height.
  float Ascent(int pixelSize) const;
  float LineHeight(int pixelSize) const;

 private:
  struct Face;
  Font();
  std::unique_ptr<Face> regular_;
  std::unique_ptr<Face> bold_;
  mutable std::map<std::uint64_t, Glyph> cache_;
};

}  // namespace ui
