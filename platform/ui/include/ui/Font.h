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
  int left = 0;       // from the pen position to the mask's left edge
  int top = 0;        // from the baseline to the mask's top edge (negative: above)
  float advance = 0;  // pen movement
  std::vector<std::uint8_t> coverage;
};

// The files of one typeface; only the regular one is needed.
struct FontFiles {
  std::filesystem::path regular{}, bold{}, italic{}, boldItalic{};
};

// A TrueType typeface (regular, bold, italic, bold italic), rasterised on demand and cached
// per pixel size. Used on the main thread only.
class Font {
 public:
  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  // Null when the regular face cannot be read; a missing style falls back to a near one
  // (bold italic to italic, then bold, then regular).
  static std::shared_ptr<Font> Load(const FontFiles& files);
  // DejaVu Sans from `folder`, or null.
  static std::shared_ptr<Font> LoadFrom(const std::filesystem::path& folder);
  static const std::filesystem::path& DefaultFolder();
  static constexpr const char* kRegularFile = "DejaVuSans.ttf";

  const Glyph& Get(char32_t codePoint, int pixelSize, bool bold, bool italic = false) const;
  // Distance from the top of a line to its baseline, and the line's height.
  float Ascent(int pixelSize) const;
  float LineHeight(int pixelSize) const;

 private:
  struct Face;
  Font();
  // By style: regular, bold, italic, bold italic; each points at a loaded face.
  std::vector<std::unique_ptr<Face>> faces_;
  const Face* styles_[4] = {};
  mutable std::map<std::uint64_t, Glyph> cache_;
};

}  // namespace ui
