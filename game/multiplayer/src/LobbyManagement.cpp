/*
 * Keeps the shared roster of a lobby session, relays its chat and carries the start, leave and
 * kick actions. A peer announces itself by RPC when the object spawns and again when its ready
 * flag changes; ConnectedPlayer stores the entry in connectedPlayerData, from which the menu list
 * and the chat sender names are read. Handlers take a sender's identity from RpcSource() and not
 * from the arguments. To start a race the state authority closes the session, loads the scene and
 * then sends the scene index to the others.
 */
#include "multiplayer/LobbyManagement.h"

#include <algorithm>

#include "core/GameManager.h"
#include "engine/Engine.h"
#include "menus/ChatUI.h"
#include "menus/MainMenuUI.h"
#include "menus/TrackAndSceneManager.h"
#include "multiplayer/NetworkManager.h"
#include "net/NetworkRunner.h"
#include "text/Utf8.h"

namespace game {

namespace {

using engine::Debug::Log;
using engine::Debug::LogWarning;

// The menu's game data is preferred, then the GameManager's. With neither, the empty result makes
// FreeKey fall back to a name such as "Player 3".
std::string LocalPlayerName() {
  if (auto menu = MainMenuUI::Instance.Get(); menu && menu->gameData) return menu->gameData->PlayerName;
  if (auto manager = GameManager::Instance.Get(); manager && manager->gameData) return manager->gameData->PlayerName;
  return {};
}

std::string DefaultName(std::int32_t playerId) { return "Player " + std::to_string(playerId); }

}  // namespace

void LobbyManagement::Awake() {
  instance.Set(engine::RefTo(*this));
  MenuLobby::instance.Set(RefAs<MenuLobby>());
}

// Returns 0 without a runner; player ids start at 1, so 0 matches no player.
std::int32_t LobbyManagement::LocalId() const { return Runner() ? Runner()->LocalPlayer().PlayerId() : 0; }

// ---------------------------------------------------------------------------------------
// Entry

void LobbyManagement::Spawned() {
  net::NetworkRunner& runner = *Runner();
  playerName = Name(LocalPlayerName());
  // A player enters the lobby as ready; UpdateReadyState changes the flag afterwards.
  playerReady = true;
  RPC_ConnectedPlayer(playerName, net::CallerRef(runner.LocalPlayer()), playerReady);
  if (auto menu = MainMenuUI::Instance.Get())
    menu->OpenLobby(RefAs<MenuLobby>(), runner.IsMasterClient(), LocalId(), runner.SessionInfo().MaxPlayers);
  ReadSessionSettings();
}

void LobbyManagement::ReadSessionSettings() {
  const net::SessionProperty* data = Runner()->SessionInfo().Properties.Find("gamedata");
  if (!data) {
    Log("Naaaa");
    return;
  }
  Log("Recieved data");
  // A property that is not text becomes an error result, so wrong type and bad JSON end in the
  // same check below.
  const auto read = data->IsString() ? engine::FromJson<SessionParams>(data->ToString())
                                     : engine::JsonRead<SessionParams>{{}, "gamedata is not text"};
  if (!read.ok() || !read.value) {
    engine::Debug::LogError("Unreadable session settings: " + (read.ok() ? std::string("empty") : read.error));
    return;
  }
  const auto manager = NetworkManager::Instance.Get();
  // The settings come from the host, so they are clamped to the start slots known here before the
  // menu sees them.
  const int slots = manager ? manager->startSlots : kMaxSessionPlayers;
  if (auto menu = MainMenuUI::Instance.Get()) menu->SetDataToGameData(Clamped(*read.value, slots));
}

// ---------------------------------------------------------------------------------------
// Roster

LobbyManagement::Name LobbyManagement::FreeKey(const std::vector<std::pair<Name, PlayerInSession>>& roster,
                                               const Name& wanted, std::int32_t playerId) {
  // A key held by the same player id does not count as taken, so players never collide with
  // themselves.
  const auto takenByOther = [&](const Name& key) {
    return std::any_of(roster.begin(), roster.end(),
                       [&](const auto& e) { return e.first == key && e.second.playerID != playerId; });
  };
  const Name base = wanted.empty() ? Name(DefaultName(playerId)) : wanted;
  if (!takenByOther(base)) return base;
  // The suffixes #2 to #(kRosterCapacity + 1) give kRosterCapacity different candidates.
  // ConnectedPlayer calls this only while the roster holds fewer entries than that, so one
  // candidate is free.
  for (int n = 2; n <= kRosterCapacity + 1; ++n) {
    const std::string suffix = "#" + std::to_string(n);
    // The base is cut so that the suffix fits. With a capacity of 16, "#2" would leave 14 code
    // points and "#10" would leave 13. Copying by code point keeps multi-byte characters whole.
    const int keep = std::min(base.Length(), Name::kCapacity - static_cast<int>(suffix.size()));
    std::string kept;
    for (int i = 0; i < keep; ++i) text::utf8::Append(kept, base.CodePoint(i));
    const Name candidate(kept + suffix);
    if (!takenByOther(candidate)) return candidate;
  }
  return Name(DefaultName(playerId));
}

// Serves both first registration and later ready changes. An entry with the sender's id is updated
// in place; otherwise a free key is picked and a new entry added.
void LobbyManagement::ConnectedPlayer(const Name& name, const net::CallerRef& player, const net::NetworkBool& ready) {
  // The relay refuses a caller word that is not the sender; the local run is checked too.
  const net::PlayerRef source = RpcSource();
  if (!source.IsRealPlayer() || player.Player() != source) {
    LogWarning("Roster entry for player " + net::Str(player.Player()) + " sent by " + net::Str(source) + " ignored");
    return;
  }
  auto roster = connectedPlayerData.Get();
  const auto entries = roster.Entries();
  const PlayerInSession value{source.PlayerId(), ready};
  // A player keeps the key they registered under; only the flag changes.
  for (const auto& [key, entry] : entries) {
    if (entry.playerID == source.PlayerId()) {
      roster.Set(key, value);
      return;
    }
  }
  // Tested after the search above, so registered players can still change their flag when the
  // roster is full.
  if (roster.Count() >= kRosterCapacity) {
    LogWarning("The lobby roster is full; player " + net::Str(source) + " not added");
    return;
  }
  roster.Set(FreeKey(entries, name, source.PlayerId()), value);
}

// Sends the whole entry again. ConnectedPlayer finds the player by id, so the name in this message
// does not alter the key.
void LobbyManagement::UpdateReadyState(bool isReady) {
  if (!IsSpawned()) return;
  playerReady = isReady;
  RPC_ConnectedPlayer(playerName, net::CallerRef(Runner()->LocalPlayer()), playerReady);
}

std::vector<LobbyEntry> LobbyManagement::Entries() const {
  std::vector<LobbyEntry> out;
  for (const auto& [key, value] : connectedPlayerData.Get().Entries())
    out.push_back({key.Value(), value.playerID, static_cast<bool>(value.isReady)});
  return out;
}

void LobbyManagement::UpdatePlayerData() {
  if (auto menu = MainMenuUI::Instance.Get()) menu->UpdateLobby(Entries());
}

// The loop only notes the key and the removal follows it, so the roster does not change while it
// is being walked. An unknown player changes nothing.
void LobbyManagement::PlayerLeft(net::PlayerRef player) {
  auto roster = connectedPlayerData.Get();
  std::optional<Name> leaver;
  for (const auto& [key, value] : roster.Entries())
    if (value.playerID == player.PlayerId()) leaver = key;
  if (leaver) roster.Remove(*leaver);
}

// Sweeps the roster against the players still present when this peer takes over: with entries for
// 1, 2 and 3 and only 2 and 3 active, the entry of 1 goes.
void LobbyManagement::StateAuthorityChanged() {
  if (HasStateAuthority()) {
    // A departure seen before the authority arrived removed only a local copy.
    const auto present = Runner()->ActivePlayers();
    auto roster = connectedPlayerData.Get();
    for (const auto& [key, value] : roster.Entries())
      if (std::find(present.begin(), present.end(), net::PlayerRef(value.playerID)) == present.end())
        roster.Remove(key);
  }
  // Also runs on peers without the authority, so the menu is told either way.
  if (auto menu = MainMenuUI::Instance.Get()) menu->SetLobbyMaster(HasStateAuthority());
}

// ---------------------------------------------------------------------------------------
// Chat

std::string LobbyManagement::SenderName(net::PlayerRef player) const {
  // The roster key is returned, so two players called Ann show up as "Ann" and "Ann#2". A sender
  // not yet on the roster gets the default name.
  for (const auto& [key, value] : connectedPlayerData.Get().Entries())
    if (value.playerID == player.PlayerId()) return key.Value();
  return DefaultName(player.PlayerId());
}

void LobbyManagement::SendTextMessage(const std::string& message) {
  if (!IsSpawned()) return;
  RPC_RecieveMessage(playerName, Message(message));
}

void LobbyManagement::RecieveMessage(const Name&, const Message& message) {
  // The name travels for the wire form only: the sender is who the relay says sent it.
  if (auto chat = ChatUI::instance.Get()) chat->RecieveAndShowMessage(SenderName(RpcSource()), message.Value());
}

// ---------------------------------------------------------------------------------------
// Start, leave and kick

void LobbyManagement::CallLoadScene() {
  if (!IsSpawned() || !HasStateAuthority()) return;
  auto menu = MainMenuUI::Instance.Get();
  if (!menu || !menu->gameData || !menu->trackAndScene) return;
  const int sceneIndex = menu->gameData->sceneIndex;
  // Closing the session first keeps newcomers from joining once the scene change is under way.
  Runner()->SetSessionOpen(false);
  menu->trackAndScene->LoadScene(sceneIndex, true);
  RPC_GoToScene(sceneIndex);
}

// The authority has loaded the scene in CallLoadScene and returns at once here. The index arrives
// over the network, so it must pass IsSessionMap before it is used to load anything.
void LobbyManagement::GoToScene(const std::int32_t& index) {
  if (HasStateAuthority()) return;
  if (!IsSessionMap(index)) {
    LogWarning("Scene " + std::to_string(index) + " is not a map; ignored");
    return;
  }
  Log(std::to_string(index) + " is loading");
  if (auto menu = MainMenuUI::Instance.Get(); menu && menu->trackAndScene) menu->trackAndScene->LoadScene(index, false);
}

// The reason matters: NetworkManager::OnShutdown treats Ok as a wanted exit and joins the region
// again.
void LobbyManagement::LeaveThisSession() {
  if (auto runner = Runner()) runner->Shutdown(false, net::ShutdownReason::Ok, false);
}

void LobbyManagement::KickedBody(const std::int32_t& index) {
  // Only the lobby's state authority may kick, whatever reached us.
  if (RpcSource() != StateAuthority()) {
    LogWarning("Kick from player " + net::Str(RpcSource()) + " ignored");
    return;
  }
  // The index is a player id; a receiver with another id does nothing.
  if (index == LocalId()) LeaveThisSession();
}

}  // namespace game
