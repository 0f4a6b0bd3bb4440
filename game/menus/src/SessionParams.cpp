#include "menus/SessionParams.h"

namespace game {

void to_json(engine::Json& j, const SessionParams& p) {
  j = engine::Json::object();
  j["sceneIndex"] = p.sceneIndex;
  j["maxPlayer"] = p.maxPlayer;
  j["laps"] = p.laps;
  j["hasAi"] = p.hasAi;
}

void from_json(const engine::Json& j, SessionParams& p) {
  engine::JsonField(j, "sceneIndex", p.sceneIndex);
  engine::JsonField(j, "maxPlayer", p.maxPlayer);
  engine::JsonField(j, "laps", p.laps);
  engine::JsonField(j, "hasAi", p.hasAi);
}

}  // namespace game
