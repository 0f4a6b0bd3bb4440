/*
 * Picks out the received messages that must wait while a scene loads and keeps them in arrival
 * order. Hold records what each waiting message affects, MustWait tests later messages against
 * that record, and Release hands back the queue and resets both.
 */
#include "net/LoadHold.h"

#include "net/Protocol.h"

namespace net {

bool LoadHold::MustWait(std::span<const std::byte> message) const {
  if (all_) return true;
  const auto type = proto::TypeOf(message);
  if (!type) return false;
  switch (*type) {
    case proto::Msg::SpawnRelay: return true;
    case proto::Msg::StateRelay:
    case proto::Msg::DespawnRelay:
    case proto::Msg::AuthorityChanged:
    case proto::Msg::CallRelay: {
      const auto id = proto::ObjectOf(message);
      // An update waits only if its object's spawn is already waiting; otherwise it would arrive
      // before the object exists.
      return id && objects_.count(*id) > 0;
    }
    default: return !held_.empty();
  }
}

void LoadHold::Hold(std::span<const std::byte> message) {
  switch (proto::TypeOf(message).value_or(proto::Msg{})) {
    case proto::Msg::SpawnRelay:
      if (const auto id = proto::ObjectOf(message)) objects_.insert(*id);
      break;
    case proto::Msg::StateRelay:
    case proto::Msg::DespawnRelay:
    case proto::Msg::AuthorityChanged:
    case proto::Msg::CallRelay: break;
    default: all_ = true;  // membership and scene changes keep everything after them in order
  }
  held_.emplace_back(message.begin(), message.end());
}

std::vector<Bytes> LoadHold::Release() {
  // Moved out first, because Clear empties the queue too.
  auto held = std::move(held_);
  Clear();
  return held;
}

void LoadHold::Clear() {
  held_.clear();
  objects_.clear();
  all_ = false;
}

}  // namespace net
