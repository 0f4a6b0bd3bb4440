#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "net/NetworkBehaviour.h"
#include "net/PlayerRef.h"

namespace net {

using NetworkId = std::uint32_t;

// The root of a networked template: identifies the object in its session and holds the
// networked state of all its behaviours (in their order on the object).
class NetworkObject : public engine::Component {
 public:
  // Template settings.
  bool isMasterObject = false;                   // state authority always follows the master peer
  bool destroyWhenStateAuthorityLeaves = false;  // else it moves to the master peer
  bool allowStateAuthorityOverride = true;       // authority requests may take it over

  NetworkId Id() const { return id_; }
  bool IsValid() const { return spawned_; }
  NetworkRunner* Runner() const { return runner_; }
  PlayerRef StateAuthority() const { return stateAuthority_; }
  PlayerRef InputAuthority() const { return inputAuthority_; }
  bool HasStateAuthority() const;
  bool HasInputAuthority() const;
  // Asks the service for state authority; the authority-changed handlers run when it is granted.
  void RequestStateAuthority();
  const std::vector<NetworkBehaviour*>& Behaviours() const { return behaviours_; }
  const std::string& TemplateName() const { return templateName_; }
  std::span<const std::uint32_t> StateWords() const { return words_; }

 private:
  friend class NetworkRunner;
  friend class RunnerCore;
  friend class PropertyBase;
  friend class RpcBase;

  struct Range {
    std::uint32_t first, count;
  };
  const std::uint32_t* Words(const NetworkBehaviour& b, const PropertyBase& p) const;
  std::uint32_t* MutableWords(const NetworkBehaviour& b, const PropertyBase& p);
  void Write(const NetworkBehaviour& b, const PropertyBase& p, const std::uint32_t* src);
  void MarkDirty(std::uint32_t first, std::uint32_t count);

  NetworkRunner* runner_ = nullptr;
  NetworkId id_ = 0;
  bool spawned_ = false;
  PlayerRef stateAuthority_;
  PlayerRef inputAuthority_;
  std::string templateName_;
  std::vector<NetworkBehaviour*> behaviours_;
  std::vector<std::uint32_t> words_;      // this peer's view
  std::vector<std::uint32_t> authWords_;  // the last authoritative words received or sent
  std::vector<Range> dirty_;
  bool authorityEventPending_ = false;
};

}  // namespace net
