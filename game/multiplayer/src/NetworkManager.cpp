/*
 * Manages the network runners behind the menu and the race and passes their events on. Two runners
 * work side by side: the session runner on this object hosts or joins rooms, and the menu runner
 * on an object of its own sits in a shared game that supplies the ping, region and player count.
 * JoinRegion connects both; HostGame shuts the menu runner down, and a failed start brings it
 * back. When a session ends with Ok, OnShutdown clears both and AwaitJoin joins the last region
 * again. The flag joiningRegion_ keeps the joining routines from overlapping.
 */
#include "multiplayer/NetworkManager.h"

#include <openssl/evp.h>

#include <algorithm>
#include <array>
#include <cctype>

#include "engine/Engine.h"
#include "menus/MainMenuUI.h"
#include "race/OnlineRace.h"
#include "race/RaceUI.h"

namespace game {

namespace {

using engine::Debug::Log;

std::string Lower(std::string s) {
  // The character goes through unsigned char because std::tolower is undefined for negative
  // values.
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

// An optional that holds an empty string counts as not filled.
bool Filled(const std::optional<std::string>& s) { return s && !s->empty(); }

std::string HostRefusedText(net::ShutdownReason reason) {
  if (reason == net::ShutdownReason::SessionNameTaken) return "That room name is already taken";
  return "The room could not be hosted (" + net::Str(reason) + ")";
}

// Clears a flag when the routine that raised it ends, also through a failure.
class FlagScope {
 public:
  explicit FlagScope(bool& flag) : flag_(flag) { flag_ = true; }
  ~FlagScope() { flag_ = false; }
  // Copying is ruled out because the copy's destructor would clear the flag while the routine is
  // still running.
  FlagScope(const FlagScope&) = delete;
  FlagScope& operator=(const FlagScope&) = delete;

 private:
  bool& flag_;
};

}  // namespace

// ---------------------------------------------------------------------------------------
// Life cycle

void NetworkManager::Awake() {
  // A second manager destroys its own object and leaves the first one registered.
  if (Instance && Instance.Get().get() != this) {
    engine::Destroy(gameObject());
    return;
  }
  Instance.Set(engine::RefTo(*this));
  MenuSessions::Instance.Set(RefAs<MenuSessions>());
  engine::DontDestroyOnLoad(gameObject());
}

void NetworkManager::Start() {
  // A manager refused in Awake must not replace the session runner of the first.
  if (Instance.Get().get() != this) return;
  auto runner = GetComponent<net::NetworkRunner>();
  if (!runner) runner = gameObject().AddComponent<net::NetworkRunner>();
  SetSessionRunner(runner);
  runner->ProvideInput = true;
  if (!mainmenuRunner) InstantiateMenuRunner();
  isConnected = false;
}

void NetworkManager::OnDestroy() {
  // The menu runner has its own object and can outlive this one, so it must stop calling back
  // here.
  if (mainmenuRunner) mainmenuRunner->RemoveCallbacks(this);
}

// Keeps both holders in step; MultiplayerSetup reads the one in OnlineRace. The copy has to come
// first, since the move empties the argument.
void NetworkManager::SetSessionRunner(engine::Ref<net::NetworkRunner> runner) {
  runnerInstance.Set(runner);
  OnlineRace::sessionRunner.Set(std::move(runner));
}

void NetworkManager::InstantiateMenuRunner() {
  // Without a prefab mainmenuRunner stays unset, so callers test it after this call.
  if (!runnerPrefab) return;
  const auto go = engine::Instantiate(*runnerPrefab);
  engine::DontDestroyOnLoad(*go);
  mainmenuRunner = go->GetComponent<net::NetworkRunner>();
  if (mainmenuRunner) mainmenuRunner->AddCallbacks(this);
}

void NetworkManager::DropMenuRunner() {
  if (mainmenuRunner) {
    // Detached before the object is destroyed, so that its shutdown is not reported back here.
    mainmenuRunner->RemoveCallbacks(this);
    engine::Destroy(mainmenuRunner->gameObject());
  }
  mainmenuRunner.reset();
}

bool NetworkManager::IsSessionRunner(const net::NetworkRunner& runner) const {
  return runnerInstance.Get().get() == &runner;
}

// ---------------------------------------------------------------------------------------
// Regions

void NetworkManager::GetRegionList() { StartCoroutine(RefreshRegion(true)); }

engine::Routine NetworkManager::RefreshRegion(bool callback) {
  const auto task = net::NetworkRunner::GetAvailableRegions();
  const std::vector<net::RegionInfo> regions = co_await task;
  regionList = regions;
  if (callback)
    if (auto menu = MainMenuUI::Instance.Get()) menu->SetUpRegions(regionList);
}

net::AppSettings NetworkManager::BuildCustomAppSetting(const std::string& region, const std::string& appVersion) {
  net::AppSettings settings = net::AppSettings::Global();
  settings.appVersion = appVersion;
  settings.useNameServer = true;
  // An empty region leaves the global setting in place; "EU" is passed on as "eu".
  if (!region.empty()) settings.fixedRegion = Lower(region);
  return settings;
}

void NetworkManager::JoinRegion(const std::string& region) {
  // Each join restarts both runners; a second one on top would start them twice.
  if (joiningRegion_) {
    Log("Region join already under way");
    return;
  }
  StartCoroutine(JoinRegionRoutine(region, false));
}

net::Task<net::StartGameResult> NetworkManager::StartTempGame(net::NetworkRunner& runner, net::GameMode mode,
                                                              const std::string& region) {
  // Stored in the member as well, because HostArgs hands the same settings to the room.
  appSettings = BuildCustomAppSetting(region, "1.0.0");
  net::StartGameArgs args;
  args.gameMode = mode;
  args.customLobbyName = lobbyName;
  args.customAppSettings = appSettings;
  return runner.StartGame(std::move(args));
}

// The region is taken by value because the coroutine runs on after the caller's string may be
// gone. With rejoin set, success also marks the player for a return to the session list.
engine::Routine NetworkManager::JoinRegionRoutine(std::string region, bool rejoin) {
  // Lives as long as the coroutine, so each early co_return below clears the flag too.
  const FlagScope joining(joiningRegion_);
  regionName = region;
  if (!mainmenuRunner) {
    Log("Instantiating a main menu runner");
    InstantiateMenuRunner();
  }
  auto runner = GetComponent<net::NetworkRunner>();
  auto physics = GetComponent<net::PhysicsSimulation3D>();
  // OnShutdown destroys these components after a session, so they are added again when absent.
  if (!runner) runner = gameObject().AddComponent<net::NetworkRunner>();
  if (!physics) physics = gameObject().AddComponent<net::PhysicsSimulation3D>();
  SetSessionRunner(runner);
  physics3D = physics;
  Log(engine::Str(runner->IsConnectedToServer()));

  appSettings = BuildCustomAppSetting(region, "1.0.0");
  const auto lobbyJoin =
      runner->JoinSessionLobby(net::SessionLobby::Shared, lobbyName, nullptr, appSettings, false, true);
  const net::StartGameResult res = co_await lobbyJoin;
  Log("res = " + res.ToString());
  // The session runner must be in the lobby before the menu runner is started; if that fails the
  // second join is not tried.
  if (!res.Ok) {
    returnToSessionList_ = false;
    Log("Join failed");
    if (auto menu = MainMenuUI::Instance.Get()) menu->ShowDisconnectionIssuePanel();
    co_return;
  }
  Log("Started Joining");
  // A local reference, so the routine goes on with the same runner even if the member changes
  // during the wait.
  const auto menuRunner = mainmenuRunner;
  if (!menuRunner) co_return;
  const auto tempGame = StartTempGame(*menuRunner, net::GameMode::Shared, region);
  const net::StartGameResult temp = co_await tempGame;
  // A failed join leaves no return behind; a re-join that got there takes the player back
  // to the list (a join cancelled by the shutdown has cleared it meanwhile).
  if (!temp.Ok) {
    returnToSessionList_ = false;
    co_return;
  }
  if (rejoin) returnToSessionList_ = true;
  if (auto menu = MainMenuUI::Instance.Get()) {
    Log("Main menu yay");
    menu->ShowSessionList();
  } else {
    Log("Main menu noo");
  }
  // Set only after both runners have joined.
  isConnected = true;
}

// ---------------------------------------------------------------------------------------
// Queries

bool NetworkManager::GetConnected() const { return mainmenuRunner && mainmenuRunner->IsConnectedToServer(); }

double NetworkManager::GetPing() const {
  if (!mainmenuRunner) return 0;
  return mainmenuRunner->GetPlayerRtt(mainmenuRunner->LocalPlayer());
}

int NetworkManager::GetPlayerCount() const {
  if (!mainmenuRunner) return 0;
  // Adds the players of the menu game to those in the listed rooms: 3 in the menu and rooms of 4
  // and 2 make 9.
  int count = mainmenuRunner->SessionInfo().PlayerCount;
  for (const auto& session : collectedSessions) count += session.PlayerCount;
  return count;
}

std::string NetworkManager::GetRegion() const {
  if (GetConnected()) return mainmenuRunner->LobbyInfo().Region;
  return kNoRegion;
}

// Reading clears the flag, so a return to the list is acted on once.
bool NetworkManager::TakeReturnToSessionList() { return std::exchange(returnToSessionList_, false); }

// ---------------------------------------------------------------------------------------
// Hosting and joining

std::string NetworkManager::CalculatePasswordHash(const std::string& password) {
  std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
  unsigned int size = 0;
  if (EVP_Digest(password.data(), password.size(), digest.data(), &size, EVP_sha256(), nullptr) != 1) return {};
  // Base64 writes 4 characters for each 3 bytes begun, plus a terminating zero. The 32 bytes of
  // SHA-256 become 44 characters, well within a buffer sized for the largest digest.
  std::array<unsigned char, 4 * ((EVP_MAX_MD_SIZE + 2) / 3) + 1> text{};
  const int length = EVP_EncodeBlock(text.data(), digest.data(), static_cast<int>(size));
  return std::string(reinterpret_cast<const char*>(text.data()), static_cast<size_t>(std::max(length, 0)));
}

engine::Routine NetworkManager::RestartMenuRunner() {
  if (joiningRegion_) co_return;  // that join brings a menu runner of its own
  // Raised before the wait below, so a region join asked for meanwhile is turned away by
  // JoinRegion.
  const FlagScope joining(joiningRegion_);
  // The runner that hosting shut down goes with its object first.
  while (mainmenuRunner) co_await engine::NextFrame();
  Log("Instantiating a main menu runner");
  InstantiateMenuRunner();
  const auto menuRunner = mainmenuRunner;
  if (!menuRunner) co_return;
  // Uses the region of the last join, so the menu comes back where the player was.
  const auto tempGame = StartTempGame(*menuRunner, net::GameMode::Shared, regionName);
  const net::StartGameResult temp = co_await tempGame;
  if (temp.Ok) isConnected = true;
}

// Returns false without touching the menu runner when no room name is set. A true result means
// only that the start is under way; StartSession deals with a later failure.
bool NetworkManager::HostGame(const SessionParams& params) {
  if (!Filled(sessionJoinName_)) return false;
  if (mainmenuRunner) mainmenuRunner->Shutdown(true, net::ShutdownReason::Ok);
  // Clamped so that the room does not admit more players than there are start slots.
  const SessionParams sp = Clamped(params, startSlots);
  if (Filled(sessionJoinPassword))
    HostPrivate(sp);
  else
    HostPublic(sp);
  return true;
}

net::StartGameArgs NetworkManager::HostArgs(const SessionParams& sp) const {
  net::StartGameArgs args;
  args.gameMode = net::GameMode::Shared;
  // With CreateOnly a name in use fails with SessionNameTaken and does not put the host into
  // somebody else's room.
  args.matchMode = net::MatchMode::CreateOnly;
  args.sessionName = sessionJoinName_;
  args.customAppSettings = appSettings;
  args.playerCount = sp.maxPlayer;
  return args;
}

void NetworkManager::HostPublic(const SessionParams& sp) {
  net::StartGameArgs args = HostArgs(sp);
  args.customLobbyName = lobbyName;
  // LobbyManagement::ReadSessionSettings reads this property back on the peers, so the key has to
  // match there.
  args.sessionProperties.Set("gamedata", engine::ToJson(sp));
  args.isOpen = true;
  args.isVisible = true;
  StartCoroutine(StartSession(std::move(args), true));
}

void NetworkManager::HostPrivate(const SessionParams& sp) {
  net::StartGameArgs args = HostArgs(sp);
  // The service checks the digest; the list only learns that a password exists.
  args.credential = CalculatePasswordHash(*sessionJoinPassword);
  // JoinPrivateSession looks for this key in the session list; its presence marks the room as
  // private.
  args.sessionProperties.Set("password", true);
  args.sessionProperties.Set("gamedata", engine::ToJson(sp));
  StartCoroutine(StartSession(std::move(args), true));
}

net::StartGameArgs NetworkManager::JoinArgs() const {
  net::StartGameArgs args;
  args.gameMode = net::GameMode::Shared;
  // With JoinOnly an unknown room name is an error and does not open a new room.
  args.matchMode = net::MatchMode::JoinOnly;
  args.sessionName = sessionJoinName_;
  return args;
}

void NetworkManager::JoinPublicSession() {
  if (!Filled(sessionJoinName_)) return;
  StartCoroutine(StartSession(JoinArgs(), false));
}

void NetworkManager::JoinPrivateSession() {
  if (!Filled(sessionJoinName_) || !Filled(sessionJoinPassword)) return;
  // The room must be in the last received list and carry the password mark; otherwise no
  // connection is attempted.
  const auto entry = std::find_if(collectedSessions.begin(), collectedSessions.end(),
                                  [&](const net::SessionInfo& s) { return s.Name == *sessionJoinName_; });
  if (entry == collectedSessions.end() || !entry->Properties.ContainsKey("password")) {
    Log("No pass or room found");
    return;
  }
  net::StartGameArgs args = JoinArgs();
  // Hashed by the same function as in HostPrivate, so equal passwords give equal credentials.
  args.credential = CalculatePasswordHash(*sessionJoinPassword);
  StartCoroutine(StartSession(std::move(args), false));
}

engine::Routine NetworkManager::StartSession(net::StartGameArgs args, bool hosting) {
  const auto runner = runnerInstance.Get();
  if (!runner) co_return;
  const auto start = runner->StartGame(std::move(args));
  const net::StartGameResult result = co_await start;
  // Nothing more to do on success: OnPlayerJoined carries on from there.
  if (result.Ok) co_return;
  // The runner stays in the session lobby; a refused join leaves the menu where it is.
  if (result.shutdownReason == net::ShutdownReason::InvalidCredentials)
    Log("Pass does not match");
  else
    engine::Debug::LogWarning("Session start failed = " + net::Str(result.shutdownReason));
  // A refused join leaves the menu runner running, so only a failed hosting has something to
  // restore.
  if (!hosting) co_return;
  // Hosting gave the menu runner up: say why, and bring it back for the list and the count.
  if (auto menu = MainMenuUI::Instance.Get()) menu->ShowNotice(HostRefusedText(result.shutdownReason));
  StartCoroutine(RestartMenuRunner());
}

// Returns a function to poll for the end of the load. It is empty when no load was started, and
// calling an empty std::function throws, so the caller must test it first.
std::function<bool()> NetworkManager::LoadNetworkedScene(int sceneIndex) {
  const auto runner = runnerInstance.Get();
  if (!runner || !runner->IsRunning()) return {};
  const auto load = runner->LoadScene(sceneIndex);
  if (!load) return {};
  return [load] { return load->IsDone(); };
}

// ---------------------------------------------------------------------------------------
// Runner events

void NetworkManager::OnObjectExitAOI(net::NetworkRunner&, net::NetworkObject&, net::PlayerRef) {
  Log("OnObjectExitAOI");
}
void NetworkManager::OnObjectEnterAOI(net::NetworkRunner&, net::NetworkObject&, net::PlayerRef) {
  Log("OnObjectEnterAOI");
}

void NetworkManager::OnPlayerJoined(net::NetworkRunner& runner, net::PlayerRef player) {
  Log("OnPlayerJoined = " + net::Str(player));
  if (mainmenuRunner && &runner == mainmenuRunner.get()) {
    Log("Connected with correct runner");
    return;
  }
  Log("Connected with another runner");
  // Only the master reacts, and only to its own arrival, so later joins do not spawn another lobby
  // object.
  if (runner.IsMasterClient() && player == runner.LocalPlayer() && lobbyManagementPrefab)
    runner.Spawn(lobbyManagementPrefab);
}

void NetworkManager::OnPlayerLeft(net::NetworkRunner&, net::PlayerRef player) {
  Log("OnPlayerLeft = " + net::Str(player));
  if (auto race = OnlineRace::RaceManager()) race->PlayerLeftGame(player);
}

// Ok means the player left: both runners are cleared and the region is joined again. Error shows
// the connection notice and restarts nothing. Any other reason, or the end of the menu runner,
// only clears isConnected.
void NetworkManager::OnShutdown(net::NetworkRunner& runner, net::ShutdownReason reason) {
  Log("OnShutdown = " + net::Str(reason));
  isConnected = false;
  if (!IsSessionRunner(runner)) return;
  if (reason == net::ShutdownReason::Ok) {
    Log("reason ok");
    if (physics3D) engine::Destroy(*physics3D);
    Log("scene Ok");
    engine::Destroy(runner);
    DropMenuRunner();
    returnToSessionList_ = true;
    StartCoroutine(AwaitJoin());
    return;
  }
  if (reason != net::ShutdownReason::Error) return;
  Log("reason error");
  // The notice goes to the menu or to the race HUD, depending on which scene is open.
  const bool inMenu = engine::SceneManager::GetActiveScene().buildIndex == mainMenuScene;
  if (auto menu = MainMenuUI::Instance.Get(); inMenu && menu)
    menu->ShowDisconnectionIssuePanel();
  else if (auto race = RaceUI::instance.Get(); !inMenu && race)
    race->ShowDisconnectionIssue();
  if (physics3D) engine::Destroy(*physics3D);
  // Nothing restarts by itself: the menu runner goes too, so the menu shows no stale list.
  DropMenuRunner();
  collectedSessions.clear();
  returnToSessionList_ = false;
}

engine::Routine NetworkManager::AwaitJoin() {
  // The runner that shut down; one a join added since is not waited for.
  const auto ended = runnerInstance.Get();
  for (auto runner = GetComponent<net::NetworkRunner>(); runner && runner == ended;
       runner = GetComponent<net::NetworkRunner>()) {
    runnerInstance.Set(runner);
    co_await engine::NextFrame();
  }
  // A region join under way would refuse this one: re-join once it has ended, unless it
  // got the menu connected again.
  while (joiningRegion_) co_await engine::NextFrame();
  // A join that finished during the wait may have connected the menu already, and a second one
  // would start both runners again.
  if (GetConnected()) co_return;
  StartCoroutine(JoinRegionRoutine(regionName, true));
}

// The callbacks from here on are only logged, apart from OnSessionListUpdated, which passes the
// new room list on.
void NetworkManager::OnDisconnectedFromServer(net::NetworkRunner&, net::NetDisconnectReason) {
  Log("OnDisconnectedFromServer");
}
void NetworkManager::OnConnectRequest(net::NetworkRunner&, net::ConnectRequest&, std::span<const std::byte>) {
  Log("OnConnectRequest");
}
void NetworkManager::OnConnectFailed(net::NetworkRunner&, net::NetAddress, net::NetConnectFailedReason reason) {
  Log(std::string("OnConnectFailed = ") + net::ToString(reason));
}
void NetworkManager::OnUserSimulationMessage(net::NetworkRunner&, net::SimulationMessage& message) {
  Log("OnUserSimulationMessage = " + message.ToString());
}
void NetworkManager::OnReliableDataReceived(net::NetworkRunner&, net::PlayerRef, net::ReliableKey,
                                            std::span<const std::byte>) {
  Log("OnReliableDataReceived");
}
void NetworkManager::OnReliableDataProgress(net::NetworkRunner&, net::PlayerRef, net::ReliableKey, float) {
  Log("OnReliableDataProgress");
}
void NetworkManager::OnConnectedToServer(net::NetworkRunner&) { Log("OnConnectedToServer"); }

void NetworkManager::OnSessionListUpdated(net::NetworkRunner&, const std::vector<net::SessionInfo>& sessions) {
  Log("OnSessionListUpdated = " + std::to_string(sessions.size()));
  SetSessionList(sessions);
}

void NetworkManager::OnCustomAuthenticationResponse(net::NetworkRunner&, const std::map<std::string, std::string>&) {
  Log("OnCustomAuthenticationResponse");
}
void NetworkManager::OnHostMigration(net::NetworkRunner&, net::HostMigrationToken&) { Log("OnHostMigration"); }
void NetworkManager::OnSceneLoadDone(net::NetworkRunner&) { Log("OnSceneLoadDone"); }
void NetworkManager::OnSceneLoadStart(net::NetworkRunner&) { Log("OnSceneLoadStart"); }

}  // namespace game
