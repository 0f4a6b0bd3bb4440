#pragma once
#include <string>
#include <string_view>

#include "engine/Log.h"

namespace game {

// The object behind an editor reference or an instance handle. None, with an error logged,
// when it is not set (or its object is gone); the caller returns or skips that part.
template <class Handle>
auto* Required(const Handle& handle, std::string_view what) {
  if (handle) return handle.get();
  engine::Debug::LogError(std::string(what) + " is not set");
  return static_cast<decltype(handle.get())>(nullptr);
}

}  // namespace game
