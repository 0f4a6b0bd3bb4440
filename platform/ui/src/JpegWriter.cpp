/*
 * Encodes a frame's packed RGB pixels as JPEG, with stb handing its output in pieces to a callback
 * that appends them to the result.
 */
#include "JpegWriter.h"

#include <stb/stb_image_write.h>

namespace ui {

std::vector<std::uint8_t> EncodeJpeg(const Frame& frame, int quality) {
  std::vector<std::uint8_t> out;
  if (frame.width <= 0 || frame.height <= 0) return out;
  const auto sink = [](void* context, void* data, int size) {
    auto* bytes = static_cast<std::vector<std::uint8_t>*>(context);
    const auto* begin = static_cast<const std::uint8_t*>(data);
    bytes->insert(bytes->end(), begin, begin + size);
  };
  // Pieces may already have arrived before a failure, and callers read empty as failed.
  if (!stbi_write_jpg_to_func(sink, &out, frame.width, frame.height, 3, frame.rgb.data(), quality)) out.clear();
  return out;
}

}  // namespace ui
