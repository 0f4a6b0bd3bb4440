#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/Object.h"
#include "engine/World.h"
#include "menus/MenuSessions.h"
#include "menus/SessionParams.h"
#include "multiplayer/PlayerInSession.h"
#include "net/NetworkBehaviour.h"
#include "net/NetworkString.h"
#include "net/Networked.h"
#include "net/PlayerRef.h"
#include "net/Rpc.h"

namespace game {

// The networked lobby of one session: the roster (player name -> id and ready flag), the
// lobby panel on every peer, the session's race settings, chat, the race start and kicks.
// The master peer spawns it; its state authority writes the roster for everyone.
class LobbyManagement : public net::NetworkBehaviour, public MenuLobby {
 public:
  using Name = net::NetworkString<16>;
  using Message = net::NetworkString<64>;
  using Roster = net::NetworkedDictionary<Name, PlayerInSession>;

  static inline engine::WorldStatic<engine::Ref<LobbyManagement>> instance;
  static constexpr std::uint32_t kRosterSlots = 17;  // a prime above the declared capacity
  static constexpr int kRosterCapacity = 10;

  Roster connectedPlayerData{this, "connectedPlayerData", 0, kRosterSlots, &LobbyManagement::UpdatePlayerData};

  net::Rpc<Name, net::CallerRef, net::NetworkBool> RPC_ConnectedPlayer{
      this, "RPC_ConnectedPlayer", net::RpcSources::All, net::RpcTargets::StateAuthority,
      &LobbyManagement::ConnectedPlayer};
  net::Rpc<std::int32_t> RPC_GoToScene{this, "RPC_GoToScene", net::RpcSources::StateAuthority, net::RpcTargets::All,
                                       &LobbyManagement::GoToScene};
  net::Rpc<Name, Message> RPC_RecieveMessage{this, "RPC_RecieveMessage", net::RpcSources::All, net::RpcTargets::All,
                                             &LobbyManagement::RecieveMessage};
  net::Rpc<std::int32_t> RPC_KickedCall{this, "RPC_Kicked", net::RpcSources::StateAuthority, net::RpcTargets::All,
                                        &LobbyManagement::KickedBody};

  bool playerReady = false;
  Name playerName;

  // MenuLobby
  void UpdateReadyState(bool isReady) override;
  void RPC_Kicked(int playerId) override { RPC_KickedCall(playerId); }
  void CallLoadScene() override;
  void LeaveThisSession() override;
  void SendTextMessage(const std::string& message) override;

  void KickHim(int playerIndex) { RPC_Kicked(playerIndex); }
  void UpdatePlayerData();
  // The roster in enumeration order.
  std::vector<LobbyEntry> Entries() const;

  // The key a player registering as `wanted` gets: the name itself when it is free or
  // already theirs, else the name with a short suffix, within 16 code points.
  static Name FreeKey(const std::vector<std::pair<Name, PlayerInSession>>& roster, const Name& wanted,
                      std::int32_t playerId);

  void Spawned() override;
  void PlayerLeft(net::PlayerRef player) override;
  void StateAuthorityChanged() override;

 protected:
  void Awake() override;

 private:
  void ConnectedPlayer(const Name& name, const net::CallerRef& player, const net::NetworkBool& ready);
  void GoToScene(const std::int32_t& index);
  void RecieveMessage(const Name& name, const Message& message);
  void KickedBody(const std::int32_t& index);
  void ReadSessionSettings();
  // The roster name of `player`, or "Player N" when they have no entry.
  std::string SenderName(net::PlayerRef player) const;
  std::int32_t LocalId() const;
};

}  // namespace game
