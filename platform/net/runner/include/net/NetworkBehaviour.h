#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "net/PlayerRef.h"
#include "net/StateLayout.h"

namespace net {

class NetworkObject;
class NetworkRunner;
class NetworkBehaviour;

// Who may send a remote call, and who runs its body (values as on the wire).
enum class RpcSources : std::uint8_t { All = 0, StateAuthority = 1 };
enum class RpcTargets : std::uint8_t { All = 0, StateAuthority = 1 };

// One networked property of a behaviour: words [offset, offset + words) of its block.
class PropertyBase {
 public:
  PropertyBase(const PropertyBase&) = delete;
  PropertyBase& operator=(const PropertyBase&) = delete;
  virtual ~PropertyBase() = default;

  const std::string& name() const { return name_; }
  std::uint32_t offset() const { return offset_; }
  std::uint32_t words() const { return words_; }
  const std::function<void()>& onChanged() const { return onChanged_; }

  // The generated pair of state copies: backing field -> state, state -> backing field.
  virtual void DefaultToState() = 0;
  virtual void StateToDefault() = 0;
  virtual void AppendChecks(std::vector<StateCheck>& out) const = 0;

 protected:
  PropertyBase(NetworkBehaviour* owner, std::string name, std::uint32_t offset, std::uint32_t words,
               std::function<void()> onChanged);
  // The property's words in the object's state; throws before the object is spawned.
  const std::uint32_t* ReadWords() const;
  // Writes the property's words (only the state authority's writes travel).
  void WriteWords(const std::uint32_t* src) const;
  // Mutable words for the collections; every change must go through `Touch`.
  std::uint32_t* MutableWords() const;
  static void Touch(void* ctx, std::uint32_t first, std::uint32_t count);
  void* TouchContext() const;
  NetworkBehaviour& owner() const { return *owner_; }

 private:
  friend class NetworkObject;
  friend class RunnerCore;
  NetworkBehaviour* owner_;
  std::string name_;
  std::uint32_t offset_;
  std::uint32_t words_;
  std::function<void()> onChanged_;
  std::vector<std::uint32_t> rendered_;  // the value the last change check saw
};

// One remote call of a behaviour; keys number a class's calls from 1 in declaration order.
class RpcBase {
 public:
  RpcBase(const RpcBase&) = delete;
  RpcBase& operator=(const RpcBase&) = delete;
  virtual ~RpcBase() = default;

  const std::string& name() const { return name_; }
  std::uint16_t key() const { return key_; }
  RpcSources sources() const { return sources_; }
  RpcTargets targets() const { return targets_; }
  virtual std::uint32_t PayloadWords() const = 0;
  virtual std::vector<StateCheck> ArgumentChecks() const = 0;
  // Runs the body with a received payload (already checked).
  virtual void Deliver(const std::uint32_t* payload) = 0;

 protected:
  RpcBase(NetworkBehaviour* owner, std::string name, RpcSources sources, RpcTargets targets);
  // The dispatch rules; `payload` holds the arguments in their networked forms.
  // Returns true when the caller must run the body itself.
  bool Dispatch(const std::vector<std::uint32_t>& payload);
  NetworkBehaviour& owner() const { return *owner_; }
  PlayerRef LocalSource() const;
  // Sets the owner's RpcSource for the body's run.
  class SourceScope {
   public:
    SourceScope(RpcBase& rpc, PlayerRef source) : rpc_(rpc), previous_(rpc.SwapSource(source)) {}
    ~SourceScope() { rpc_.SwapSource(previous_); }
    SourceScope(const SourceScope&) = delete;
    SourceScope& operator=(const SourceScope&) = delete;

   private:
    RpcBase& rpc_;
    PlayerRef previous_;
  };
  PlayerRef SwapSource(PlayerRef p);

 private:
  friend class NetworkObject;
  friend class RunnerCore;
  NetworkBehaviour* owner_;
  std::string name_;
  RpcSources sources_;
  RpcTargets targets_;
  std::uint16_t key_ = 0;
};

// A component whose networked properties and remote calls live in a networking object.
// Until its object is spawned by a runner it is a plain component: no network handler
// runs, and networked properties and calls refuse to be used.
class NetworkBehaviour : public engine::Component {
 public:
  NetworkBehaviour() = default;

  // The spawned object this behaviour belongs to; null before the spawn and after the despawn.
  NetworkObject* Object() const { return object_; }
  NetworkRunner* Runner() const;
  bool IsSpawned() const { return object_ != nullptr; }
  bool HasStateAuthority() const;
  bool HasInputAuthority() const;
  PlayerRef StateAuthority() const;
  PlayerRef InputAuthority() const;

  // While a remote call's body runs: the player that sent it (the local player when the
  // caller runs it itself).
  PlayerRef RpcSource() const { return rpcSource_; }

  // Networked words of the class: the end of its last property.
  std::uint32_t StateWordCount() const;
  // The class name without namespaces (for error texts).
  std::string ClassName() const;
  std::uint16_t BehaviourIndex() const { return index_; }
  const std::vector<PropertyBase*>& Properties() const { return properties_; }
  const std::vector<RpcBase*>& Rpcs() const { return rpcs_; }

  // Handler moments.
  virtual void Spawned() {}
  virtual void Despawned(NetworkRunner& /*runner*/, bool /*hasState*/) {}
  virtual void FixedUpdateNetwork() {}
  virtual void Render() {}
  virtual void StateAuthorityChanged() {}
  virtual void PlayerJoined(PlayerRef) {}
  virtual void PlayerLeft(PlayerRef) {}

  // The state copies: defaults into the state on the state authority at spawn, and the
  // state back into the defaults at despawn. The default copies every property.
  virtual void CopyBackingFieldsToState(bool firstTime);
  virtual void CopyStateToBackingFields();

 private:
  friend class PropertyBase;
  friend class RpcBase;
  friend class NetworkObject;
  friend class NetworkRunner;
  friend class RunnerCore;
  NetworkObject* object_ = nullptr;
  std::uint32_t base_ = 0;
  std::uint16_t index_ = 0;
  std::vector<PropertyBase*> properties_;
  std::vector<RpcBase*> rpcs_;
  PlayerRef rpcSource_;
};

}  // namespace net
