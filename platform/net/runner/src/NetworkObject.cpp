/*
 * Holds the state words of a spawned object and decides who may change or call it. Properties
 * address their words as the behaviour's base plus their own offset, and writes that change
 * something are noted as dirty ranges for the runner's Flush to send. RpcBase::Dispatch is here
 * too: it checks a remote call, sends it if other peers are targeted and tells the caller whether
 * to run it locally.
 */
#include "net/NetworkObject.h"

#include <algorithm>
#include <cstring>

#include "RunnerCore.h"
#include "engine/Log.h"
#include "net/Errors.h"
#include "net/NetworkRunner.h"

namespace net {

bool NetworkObject::HasStateAuthority() const {
  return spawned_ && runner_ && runner_->IsInSession() && stateAuthority_ == runner_->LocalPlayer();
}

bool NetworkObject::HasInputAuthority() const {
  return spawned_ && runner_ && runner_->IsInSession() && inputAuthority_.IsRealPlayer() &&
         inputAuthority_ == runner_->LocalPlayer();
}

void NetworkObject::RequestStateAuthority() {
  if (runner_) runner_->core().RequestAuthority(*this);
}

const std::uint32_t* NetworkObject::Words(const NetworkBehaviour& b, const PropertyBase& p) const {
  return words_.data() + b.base_ + p.offset();
}

std::uint32_t* NetworkObject::MutableWords(const NetworkBehaviour& b, const PropertyBase& p) {
  return words_.data() + b.base_ + p.offset();
}

void NetworkObject::Write(const NetworkBehaviour& b, const PropertyBase& p, const std::uint32_t* src) {
  std::uint32_t* dst = MutableWords(b, p);
  // Writing the same value again leaves no dirty range, so it costs no traffic.
  if (std::memcmp(dst, src, p.words() * sizeof(std::uint32_t)) == 0) return;
  std::memcpy(dst, src, p.words() * sizeof(std::uint32_t));
  MarkDirty(b.base_ + p.offset(), p.words());
}

void NetworkObject::MarkDirty(std::uint32_t first, std::uint32_t count) {
  // Only a range that starts where the last one ends is merged: {4, 2} followed by first 6, count
  // 1 becomes {4, 3}. Repeats and overlaps are simply added, and Flush sorts them out.
  if (!dirty_.empty() && dirty_.back().first + dirty_.back().count == first) {
    dirty_.back().count += count;
    return;
  }
  dirty_.push_back({first, count});
}

bool RpcBase::Dispatch(const std::vector<std::uint32_t>& payload) {
  NetworkObject* obj = owner_->object_;
  if (!obj || !obj->IsValid())
    throw BehaviourNotInitializedError(owner_->ClassName() + "." + name_ +
                                       ": the behaviour is not initialised; remote calls need a spawned object");
  NetworkRunner* runner = obj->Runner();
  // A resimulated tick has made its calls before, so nothing is sent or run again.
  if (runner->IsResimulation()) return false;
  const bool authority = obj->HasStateAuthority();
  if (sources_ == RpcSources::StateAuthority && !authority) {
    engine::Debug::LogWarning("Remote call " + owner_->ClassName() + "." + name_ +
                              " not sent: the local peer may not send it (it needs state authority)");
    return false;
  }
  if (!CallerWordsMatch(payload, ArgumentChecks(), runner->LocalPlayer().PlayerId())) {
    engine::Debug::LogWarning("Remote call " + owner_->ClassName() + "." + name_ +
                              " not sent: its caller argument is not the local player");
    return false;
  }
  // A call to everyone is sent only when someone else is there; a call to the state authority is
  // sent only when that is another peer.
  const bool othersTargeted = targets_ == RpcTargets::All ? runner->core().HasOtherPlayers() : !authority;
  if (othersTargeted) runner->core().SendCall({obj->Id(), owner_->index_, key_}, payload);
  return targets_ == RpcTargets::All || authority;
}

}  // namespace net
