/*
 * Ties networked properties and remote calls to the behaviour that owns them. Both register with
 * their owner as they are constructed, and a property then reaches its words through the owner's
 * NetworkObject, so access before spawning throws. Changes made through a WordSpan are reported to
 * the same object by Touch. The authority queries fall back to false or a default player while
 * there is no object.
 */
#include "net/NetworkBehaviour.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <typeinfo>

#include "net/Errors.h"
#include "net/NetworkObject.h"
#include "net/NetworkRunner.h"

namespace net {

PropertyBase::PropertyBase(NetworkBehaviour* owner, std::string name, std::uint32_t offset, std::uint32_t words,
                           std::function<void()> onChanged)
    : owner_(owner), name_(std::move(name)), offset_(offset), words_(words), onChanged_(std::move(onChanged)) {
  // The owner keeps a plain pointer, so a property must stay at its address for as long as the
  // owner uses it.
  owner_->properties_.push_back(this);
}

const std::uint32_t* PropertyBase::ReadWords() const {
  NetworkObject* obj = owner_->object_;
  if (!obj || !obj->IsValid())
    throw InvalidOperationError(owner_->ClassName() + "." + name_ +
                                ": networked properties can be used only after the object has been spawned");
  return obj->Words(*owner_, *this);
}

std::uint32_t* PropertyBase::MutableWords() const {
  ReadWords();  // the spawn check
  return owner_->object_->MutableWords(*owner_, *this);
}

void PropertyBase::WriteWords(const std::uint32_t* src) const {
  ReadWords();
  owner_->object_->Write(*owner_, *this, src);
}

void PropertyBase::Touch(void* ctx, std::uint32_t first, std::uint32_t count) {
  auto* self = static_cast<PropertyBase*>(ctx);
  // `first` counts from the start of the behaviour's words, so adding the behaviour's base gives
  // the object's index: base 10 and first 3 mark word 13.
  if (NetworkObject* obj = self->owner_->object_) obj->MarkDirty(self->owner_->base_ + first, count);
}

void* PropertyBase::TouchContext() const { return const_cast<PropertyBase*>(this); }

RpcBase::RpcBase(NetworkBehaviour* owner, std::string name, RpcSources sources, RpcTargets targets)
    : owner_(owner), name_(std::move(name)), sources_(sources), targets_(targets) {
  owner_->rpcs_.push_back(this);
  // The key is the 1-based place in construction order. It is sent with each call, so reordering a
  // behaviour's calls changes their numbers on the wire.
  key_ = static_cast<std::uint16_t>(owner_->rpcs_.size());
}

PlayerRef RpcBase::LocalSource() const {
  NetworkRunner* r = owner_->Runner();
  return r ? r->LocalPlayer() : PlayerRef();
}

// Returns the previous source so that the caller can put it back afterwards.
PlayerRef RpcBase::SwapSource(PlayerRef p) { return std::exchange(owner_->rpcSource_, p); }

NetworkRunner* NetworkBehaviour::Runner() const { return object_ ? object_->Runner() : nullptr; }
bool NetworkBehaviour::HasStateAuthority() const { return object_ && object_->HasStateAuthority(); }
bool NetworkBehaviour::HasInputAuthority() const { return object_ && object_->HasInputAuthority(); }
PlayerRef NetworkBehaviour::StateAuthority() const { return object_ ? object_->StateAuthority() : PlayerRef(); }
PlayerRef NetworkBehaviour::InputAuthority() const { return object_ ? object_->InputAuthority() : PlayerRef(); }

std::uint32_t NetworkBehaviour::StateWordCount() const {
  std::uint32_t end = 0;
  // Takes the furthest end rather than a sum: a property at offset 4 with 3 words gives 7. No
  // properties gives 0.
  for (const PropertyBase* p : properties_) end = std::max(end, p->offset() + p->words());
  return end;
}

std::string NetworkBehaviour::ClassName() const {
  const char* mangled = typeid(*this).name();
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
  std::string name = status == 0 && demangled ? demangled.get() : mangled;
  // Template arguments go first because they may contain "::" themselves: "a::Box<b::Item>"
  // becomes "a::Box" and then "Box".
  if (auto lt = name.find('<'); lt != std::string::npos) name.erase(lt);
  if (auto colon = name.rfind("::"); colon != std::string::npos) name.erase(0, colon + 2);
  return name;
}

void NetworkBehaviour::CopyBackingFieldsToState(bool /*firstTime*/) {
  for (PropertyBase* p : properties_) p->DefaultToState();
}

void NetworkBehaviour::CopyStateToBackingFields() {
  for (PropertyBase* p : properties_) p->StateToDefault();
}

}  // namespace net
