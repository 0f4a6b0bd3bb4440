#pragma once
#include <cstdint>
#include <string>

#include "engine/Json.h"

namespace net {

// A bool stored as one 32-bit word (0 or 1). Its JSON form is {"_value": 0|1} and its log
// form is "true"/"false".
struct NetworkBool {
  std::int32_t _value = 0;

  constexpr NetworkBool() = default;
  constexpr NetworkBool(bool b) : _value(b ? 1 : 0) {}
  constexpr operator bool() const { return _value != 0; }
  constexpr bool operator==(const NetworkBool& o) const { return bool(*this) == bool(o); }
};

inline std::string Str(NetworkBool b) { return b ? "true" : "false"; }

inline void to_json(engine::Json& j, const NetworkBool& b) { j = engine::Json{{"_value", b._value != 0 ? 1 : 0}}; }
inline void from_json(const engine::Json& j, NetworkBool& b) {
  std::int32_t v = 0;
  engine::JsonField(j, "_value", v);
  b._value = v != 0 ? 1 : 0;
}

}  // namespace net
