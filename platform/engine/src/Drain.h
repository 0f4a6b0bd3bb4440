#pragma once
#include <utility>

namespace engine {

// Empties a container whose elements' destructors may reach back into it (a static read
// from a destructor, a routine frame stopping routines): each batch is moved out first.
template <class C>
void Drain(C& c) {
  while (!c.empty()) {
    C batch = std::move(c);
    c.clear();
    batch.clear();
  }
}

}  // namespace engine
