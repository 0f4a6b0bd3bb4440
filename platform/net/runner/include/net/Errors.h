#pragma once
#include <stdexcept>
#include <string>

namespace net {

// A networked property used before its object was spawned (or after it was despawned).
class InvalidOperationError : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

// A remote call on a behaviour whose object is not spawned.
class BehaviourNotInitializedError : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

// A networked collection that has no room for another element.
class CollectionFullError : public std::length_error {
 public:
  using std::length_error::length_error;
};

// A key added twice to a networked dictionary.
class DuplicateKeyError : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
};

}  // namespace net
