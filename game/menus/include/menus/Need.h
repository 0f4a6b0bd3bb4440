#pragma once
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include "engine/Object.h"

namespace game {

// A reference the operation cannot do without. A missing one ends the current engine
// callback with a logged error, as a null dereference would, instead of ending the process.
template <class T>
T& Need(const engine::Ref<T>& ref, std::string_view what) {
  if (!ref.get()) throw std::logic_error(std::string(what) + " is not set");
  return *ref.get();
}

template <class T>
T& Need(const std::shared_ptr<T>& ptr, std::string_view what) {
  if (!ptr) throw std::logic_error(std::string(what) + " is not set");
  return *ptr;
}

}  // namespace game
