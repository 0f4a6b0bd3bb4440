/*
 * Loads up to four faces of a font family and turns characters into coverage bitmaps with
 * stb_truetype. Face::Read checks a file's tables before the rasteriser parses them, and Load
 * fills the four style slots, with fallbacks for faces that could not be read. Get picks a slot
 * from the bold and italic flags, rasterises a glyph on first use and answers later requests from
 * the cache. Line metrics come from the regular face alone.
 */
#include "ui/Font.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>

namespace ui {
namespace {

// Reads `bytes` bytes with the highest first: 00 0C gives 12. The caller must make sure that the
// range lies inside the vector.
std::uint32_t BigEndian(const std::vector<unsigned char>& b, std::size_t at, int bytes) {
  std::uint32_t v = 0;
  for (int i = 0; i < bytes; ++i) v = (v << 8) | b[at + static_cast<std::size_t>(i)];
  return v;
}

// The rasteriser trusts the file's table directory: a cut-off or damaged file would make it
// read past the end, so every table must lie inside the file before it gets to see it.
bool TablesInside(const std::vector<unsigned char>& bytes) {
  constexpr std::size_t kHeader = 12, kRecord = 16;
  if (bytes.size() < kHeader) return false;
  const std::size_t tables = BigEndian(bytes, 4, 2);
  if (tables == 0 || kHeader + tables * kRecord > bytes.size()) return false;
  for (std::size_t i = 0; i < tables; ++i) {
    const std::size_t record = kHeader + i * kRecord;
    // The 64-bit offset keeps the sum below from wrapping: 0xFFFFFFF0 + 0x20 would come to 0x10 in
    // 32 bits and pass the test.
    const std::uint64_t offset = BigEndian(bytes, record + 8, 4), length = BigEndian(bytes, record + 12, 4);
    if (offset + length > bytes.size()) return false;
  }
  return true;
}

}  // namespace

struct Font::Face {
  // `info` points into these bytes, so they must stay unchanged for as long as the face is used.
  std::vector<unsigned char> bytes;
  stbtt_fontinfo info{};
  float ascent = 0, descent = 0, lineGap = 0;  // font units

  static std::unique_ptr<Face> Read(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return nullptr;
    auto face = std::make_unique<Face>();
    face->bytes.assign(std::istreambuf_iterator<char>(in), {});
    if (!TablesInside(face->bytes)) return nullptr;
    const int offset = stbtt_GetFontOffsetForIndex(face->bytes.data(), 0);
    if (offset < 0 || !stbtt_InitFont(&face->info, face->bytes.data(), offset)) return nullptr;
    int a = 0, d = 0, g = 0;
    stbtt_GetFontVMetrics(&face->info, &a, &d, &g);
    face->ascent = static_cast<float>(a);
    face->descent = static_cast<float>(d);
    face->lineGap = static_cast<float>(g);
    return face;
  }

  // Maps ascent minus descent to the pixel size: with 1900 and -500 units, size 24 gives 24 / 2400
  // = 0.01.
  float Scale(int pixelSize) const { return stbtt_ScaleForPixelHeight(&info, static_cast<float>(pixelSize)); }
};

Font::Font() = default;
Font::~Font() = default;

std::shared_ptr<Font> Font::Load(const FontFiles& files) {
  // Only the regular face is required; the other three can be replaced by one already loaded.
  auto regular = Face::Read(files.regular);
  if (!regular) return nullptr;
  std::shared_ptr<Font> font(new Font());
  // Hands a loaded face to the font and returns its address, or the fallback when there is none.
  // Growing faces_ moves the owning pointers, not the faces, so earlier addresses stay valid.
  const auto keep = [&](std::unique_ptr<Face> face, const Face* fallback) -> const Face* {
    if (!face) return fallback;
    font->faces_.push_back(std::move(face));
    return font->faces_.back().get();
  };
  const Face* plain = keep(std::move(regular), nullptr);
  const Face* bold = keep(Face::Read(files.bold), plain);
  const Face* italic = keep(Face::Read(files.italic), plain);
  // Italic is preferred when it has a face of its own; otherwise this takes bold, which may itself
  // be plain.
  const Face* boldItalic = keep(Face::Read(files.boldItalic), italic != plain ? italic : bold);
  // The slot order must match the style bits in Get: 1 for bold, 2 for italic, 3 for both.
  font->styles_[0] = plain;
  font->styles_[1] = bold;
  font->styles_[2] = italic;
  font->styles_[3] = boldItalic;
  return font;
}

const std::filesystem::path& Font::DefaultFolder() {
  static const std::filesystem::path folder = "/usr/share/fonts/truetype/dejavu";  // fonts-dejavu-core
  return folder;
}

std::shared_ptr<Font> Font::LoadFrom(const std::filesystem::path& folder) {
  return Load({folder / kRegularFile, folder / "DejaVuSans-Bold.ttf", folder / "DejaVuSans-Oblique.ttf",
               folder / "DejaVuSans-BoldOblique.ttf"});
}

float Font::Ascent(int pixelSize) const { return styles_[0]->ascent * styles_[0]->Scale(pixelSize); }

float Font::LineHeight(int pixelSize) const {
  const Face& f = *styles_[0];
  // Descent is normally negative, so subtracting it adds the part below the baseline.
  return (f.ascent - f.descent + f.lineGap) * f.Scale(pixelSize);
}

const Glyph& Font::Get(char32_t codePoint, int pixelSize, bool bold, bool italic) const {
  pixelSize = std::clamp(pixelSize, 1, 512);
  const unsigned style = (bold ? 1u : 0u) | (italic ? 2u : 0u);
  // Style takes bits 0-1 and size starts at bit 2; the clamp to 512 keeps size below bit 24, where
  // the code point starts. 'A' at 16 pixels in bold gives 65 * 2^24 + 64 + 1.
  const std::uint64_t key =
      (static_cast<std::uint64_t>(codePoint) << 24) | (static_cast<std::uint64_t>(pixelSize) << 2) | style;
  if (const auto it = cache_.find(key); it != cache_.end()) return it->second;
  const Face& face = *styles_[style];
  const float scale = face.Scale(pixelSize);
  int glyph = stbtt_FindGlyphIndex(&face.info, static_cast<int>(codePoint));
  // Index 0 means that the face lacks the character. If it lacks U+FFFD too, the face's own
  // missing-glyph shape is drawn.
  if (glyph == 0) glyph = stbtt_FindGlyphIndex(&face.info, 0xFFFD);
  Glyph out;
  int advance = 0, bearing = 0;
  stbtt_GetGlyphHMetrics(&face.info, glyph, &advance, &bearing);
  out.advance = static_cast<float>(advance) * scale;
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  stbtt_GetGlyphBitmapBox(&face.info, glyph, scale, scale, &x0, &y0, &x1, &y1);
  out.width = std::max(0, x1 - x0);
  out.height = std::max(0, y1 - y0);
  out.left = x0;
  // Measured from the baseline with y downwards, so ink above the baseline has a negative top.
  out.top = y0;
  // A space has no ink: its coverage stays empty, but its advance still counts.
  if (out.width > 0 && out.height > 0) {
    out.coverage.resize(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height));
    stbtt_MakeGlyphBitmap(&face.info, out.coverage.data(), out.width, out.height, out.width, scale, scale, glyph);
  }
  return cache_.emplace(key, std::move(out)).first->second;
}

}  // namespace ui
