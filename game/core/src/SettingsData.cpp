#include "core/SettingsData.h"

#include <charconv>
#include <string>

#include "SettingsFields.h"
#include "engine/Log.h"

namespace game {
namespace {

// A float written by its shortest decimal form, so 0.7f is stored as 0.7.
double JsonFloat(float v) {
  const std::string text = engine::Str(v);
  double out = v;
  std::from_chars(text.data(), text.data() + text.size(), out);
  return out;
}

}  // namespace

void to_json(engine::Json& j, const SettingsData& s) {
  j = engine::Json::object();
  j["volume"] = JsonFloat(s.volume);
  j["music"] = JsonFloat(s.music);
  j["graphics"] = engine::JsonEnum(s.graphics);
  j["gameController"] = engine::JsonEnum(s.gameController);
  j["debugMode"] = s.debugMode;
}

void from_json(const engine::Json& j, SettingsData& s) { detail::ReadSettingsFields(j, s); }

}  // namespace game
