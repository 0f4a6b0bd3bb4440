/*
 * Loads JSON assets from the content folder and turns floats into doubles by way of their text.
 */
#include "engine/Json.h"

#include <charconv>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "engine/Application.h"
#include "engine/Log.h"

namespace engine {

// Widening 0.1f directly gives about 0.10000000149; parsing the text "0.1" gives the double
// nearest to 0.1. The widened value remains if parsing fails.
double ShortestFloat(float f) {
  const std::string text = Str(f);
  double out = f;
  std::from_chars(text.data(), text.data() + text.size(), out);
  return out;
}

Json LoadJsonAsset(std::string_view relativePath) {
  const auto path = Application::contentPath() / std::filesystem::path(relativePath);
  std::ifstream in(path);
  if (!in) throw std::runtime_error("asset not found: " + path.string());
  std::stringstream ss;
  ss << in.rdbuf();
  try {
    return Json::parse(ss.str());
  } catch (const std::exception& e) {
    throw std::runtime_error("asset " + path.string() + " is malformed: " + e.what());
  }
}

}  // namespace engine
