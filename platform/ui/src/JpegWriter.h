#pragma once
#include <cstdint>
#include <vector>

#include "ui/SoftwareRenderer.h"

namespace ui {

// The frame as JPEG bytes; empty when encoding fails.
std::vector<std::uint8_t> EncodeJpeg(const Frame& frame, int quality = 90);

}  // namespace ui
