#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/Object.h"
#include "engine/World.h"
#include "menus/SessionParams.h"
#include "net/Session.h"

namespace game {

// One lobby row's data: a roster entry of the networked lobby, in the roster's order.
struct LobbyEntry {
  std::string name;
  int playerID = 0;
  bool isReady = false;
  bool operator==(const LobbyEntry&) const = default;
};

// What the main menu asks of the session manager. Online play registers its manager in
// `Instance`; until then every online control of the menu is a no-op.
class MenuSessions {
 public:
  static inline engine::WorldStatic<engine::Ref<MenuSessions>> Instance;

  virtual ~MenuSessions() = default;

  // The menu runner exists / exists and is connected.
  virtual bool HasMenuRunner() const = 0;
  virtual bool GetConnected() const = 0;
  virtual void GetRegionList() = 0;
  virtual void JoinRegion(const std::string& /*regionCode*/) {}
  // The menu runner's round-trip time in seconds, and the players online.
  virtual double GetPing() const { return 0; }
  virtual int GetPlayerCount() const { return 0; }
  // The region code of the connected menu runner; kNoRegion when there is none.
  static constexpr const char* kNoRegion = "None";
  virtual std::string GetRegion() const { return kNoRegion; }
  // The last session list a runner reported.
  virtual const std::vector<net::SessionInfo>& GetSessionList() const {
    static const std::vector<net::SessionInfo> none;
    return none;
  }
  // True once after a session ended normally, so the menu reopens the session list.
  virtual bool TakeReturnToSessionList() { return false; }

  // Absent until a session name has been typed.
  virtual const std::optional<std::string>& sessionJoinName() const = 0;
  virtual void SetSessionJoinName(std::string name) = 0;
  virtual void SetSessionJoinPassword(std::string password) = 0;

  virtual bool HostGame(const SessionParams& params) = 0;
  virtual void JoinPublicSession() = 0;
  virtual void JoinPrivateSession() = 0;

  // Loads a scene for the whole session; the result reports when the load is done.
  virtual std::function<bool()> LoadNetworkedScene(int sceneIndex) = 0;
};

// What the main menu asks of the networked lobby object.
class MenuLobby {
 public:
  static inline engine::WorldStatic<engine::Ref<MenuLobby>> instance;

  virtual ~MenuLobby() = default;
  virtual void UpdateReadyState(bool ready) = 0;
  virtual void RPC_Kicked(int playerId) = 0;
  virtual void CallLoadScene() = 0;
  virtual void LeaveThisSession() = 0;
  virtual void SendTextMessage(const std::string& /*message*/) {}
};

}  // namespace game
