#pragma once
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Routine.h"
#include "engine/Template.h"
#include "engine/World.h"
#include "menus/MenuSessions.h"
#include "menus/SessionParams.h"
#include "net/NetworkRunner.h"
#include "net/RunnerCallbacks.h"
#include "net/Session.h"

namespace game {

// The process-wide session manager of online play. It owns the session runner (on its own
// object, which survives loads) and the menu runner, joins regions, keeps the lobby's
// session list, hosts and joins sessions, spawns the lobby object on the host, and turns
// the session runner's shutdown into a re-join or a disconnection notice.
class NetworkManager : public engine::Component, public net::RunnerCallbacks, public MenuSessions {
 public:
  static inline engine::WorldStatic<engine::Ref<NetworkManager>> Instance;
  // The session runner; re-read at each region join.
  static inline engine::WorldStatic<engine::Ref<net::NetworkRunner>> runnerInstance;

  engine::Ref<net::PhysicsSimulation3D> physics3D;
  engine::Ref<net::NetworkRunner> mainmenuRunner;
  engine::TemplateRef runnerPrefab;           // editor: the menu runner's object
  engine::TemplateRef lobbyManagementPrefab;  // editor: the lobby object
  std::string lobbyName = "Test_Lobby";       // editor
  int startSlots = kMaxSessionPlayers;        // editor: the fewest start slots of the maps
  int mainMenuScene = 4;                      // editor: the main menu's build index
  bool isConnected = false;
  std::vector<net::RegionInfo> regionList;
  std::string regionName;
  net::AppSettings appSettings;
  std::optional<std::string> sessionJoinName_;
  std::optional<std::string> sessionJoinPassword;
  std::vector<net::SessionInfo> collectedSessions;

  // Region list and region join.
  void GetRegionList() override;
  engine::Routine RefreshRegion(bool callback);
  void JoinRegion(const std::string& region) override;
  static net::AppSettings BuildCustomAppSetting(const std::string& region, const std::string& appVersion);

  // Queries of the menu.
  bool HasMenuRunner() const override { return static_cast<bool>(mainmenuRunner); }
  bool GetConnected() const override;
  double GetPing() const override;
  int GetPlayerCount() const override;
  std::string GetRegion() const override;
  const std::vector<net::SessionInfo>& GetSessionList() const override { return collectedSessions; }
  void SetSessionList(const std::vector<net::SessionInfo>& list) { collectedSessions = list; }
  bool TakeReturnToSessionList() override;

  const std::optional<std::string>& sessionJoinName() const override { return sessionJoinName_; }
  void SetSessionJoinName(std::string name) override { sessionJoinName_ = std::move(name); }
  void SetSessionJoinPassword(std::string password) override { sessionJoinPassword = std::move(password); }

  // Hosting and joining.
  bool HostGame(const SessionParams& params) override;
  void JoinPublicSession() override;
  void JoinPrivateSession() override;
  // The join credential of a private session: Base64 of the password's SHA-256 digest.
  static std::string CalculatePasswordHash(const std::string& password);

  std::function<bool()> LoadNetworkedScene(int sceneIndex) override;

  // Runner events.
  void OnObjectExitAOI(net::NetworkRunner&, net::NetworkObject&, net::PlayerRef) override;
  void OnObjectEnterAOI(net::NetworkRunner&, net::NetworkObject&, net::PlayerRef) override;
  void OnPlayerJoined(net::NetworkRunner& runner, net::PlayerRef player) override;
  void OnPlayerLeft(net::NetworkRunner& runner, net::PlayerRef player) override;
  void OnShutdown(net::NetworkRunner& runner, net::ShutdownReason reason) override;
  void OnDisconnectedFromServer(net::NetworkRunner&, net::NetDisconnectReason) override;
  void OnConnectRequest(net::NetworkRunner&, net::ConnectRequest&, std::span<const std::byte>) override;
  void OnConnectFailed(net::NetworkRunner&, net::NetAddress, net::NetConnectFailedReason reason) override;
  void OnUserSimulationMessage(net::NetworkRunner&, net::SimulationMessage& message) override;
  void OnReliableDataReceived(net::NetworkRunner&, net::PlayerRef, net::ReliableKey,
                              std::span<const std::byte>) override;
  void OnReliableDataProgress(net::NetworkRunner&, net::PlayerRef, net::ReliableKey, float) override;
  void OnConnectedToServer(net::NetworkRunner&) override;
  void OnSessionListUpdated(net::NetworkRunner& runner, const std::vector<net::SessionInfo>& sessions) override;
  void OnCustomAuthenticationResponse(net::NetworkRunner&, const std::map<std::string, std::string>&) override;
  void OnHostMigration(net::NetworkRunner&, net::HostMigrationToken&) override;
  void OnSceneLoadDone(net::NetworkRunner&) override;
  void OnSceneLoadStart(net::NetworkRunner&) override;

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  // `rejoin`: the join after a normal shutdown, which takes the menu back to the list.
  engine::Routine JoinRegionRoutine(std::string region, bool rejoin);
  net::Task<net::StartGameResult> StartTempGame(net::NetworkRunner& runner, net::GameMode mode,
                                                const std::string& region);
  // Starts the session runner; a refusal is logged and leaves it in the session lobby.
  // A refused host is shown to the player and the menu runner comes back.
  engine::Routine StartSession(net::StartGameArgs args, bool hosting);
  engine::Routine RestartMenuRunner();
  engine::Routine AwaitJoin();
  void HostPublic(const SessionParams& sp);
  void HostPrivate(const SessionParams& sp);
  net::StartGameArgs HostArgs(const SessionParams& sp) const;
  net::StartGameArgs JoinArgs() const;
  void SetSessionRunner(engine::Ref<net::NetworkRunner> runner);
  void InstantiateMenuRunner();
  void DropMenuRunner();
  bool IsSessionRunner(const net::NetworkRunner& runner) const;

  bool joiningRegion_ = false;
  bool returnToSessionList_ = false;
};

}  // namespace game
