#pragma once
#include <functional>
#include <optional>
#include <string>

#include "engine/Object.h"
#include "engine/World.h"
#include "menus/SessionParams.h"

namespace game {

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
};

}  // namespace game
