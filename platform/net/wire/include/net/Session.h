#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace net {

enum class GameMode { Shared };
enum class SessionLobby { Shared };

// Why a runner shut down or a start failed. Every value has a name (ToString).
enum class ShutdownReason {
  Ok,
  Error,
  GameIsFull,
  GameClosed,
  GameNotFound,
  InvalidCredentials,
  InvalidArguments,
  InvalidRegion,
  IncompatibleVersion,
  ConnectionRefused,
  ConnectionTimeout,
  ConnectionLost,
  AlreadyRunning,
  OperationCanceled,
  SessionNameTaken,  // a create-only start named a session that exists
};
const char* ToString(ShutdownReason r);
inline std::string Str(ShutdownReason r) { return ToString(r); }
// Reasons arrive as numbers; anything unknown becomes Error.
ShutdownReason ShutdownReasonFromCode(std::uint32_t code);

enum class NetDisconnectReason { Unknown, Requested, Timeout, ServerClosed };
enum class NetConnectFailedReason { Timeout, ServerRefused, ServerFull };
const char* ToString(NetDisconnectReason r);
const char* ToString(NetConnectFailedReason r);
inline std::string Str(NetConnectFailedReason r) { return ToString(r); }

// A session property: text, integer or bool.
class SessionProperty {
 public:
  using Value = std::variant<std::string, std::int32_t, bool>;
  SessionProperty() = default;
  SessionProperty(std::string s) : v_(std::move(s)) {}
  SessionProperty(const char* s) : v_(std::string(s)) {}
  SessionProperty(std::int32_t i) : v_(i) {}
  SessionProperty(bool b) : v_(b) {}

  bool IsString() const { return std::holds_alternative<std::string>(v_); }
  bool IsInt() const { return std::holds_alternative<std::int32_t>(v_); }
  bool IsBool() const { return std::holds_alternative<bool>(v_); }
  const Value& PropertyValue() const { return v_; }
  // Text of a text property; the decimal or "True"/"False" form of the others.
  std::string ToString() const;
  bool operator==(const SessionProperty&) const = default;

 private:
  Value v_ = std::string();
};

// Session properties in insertion order.
class SessionProperties {
 public:
  using Entry = std::pair<std::string, SessionProperty>;
  SessionProperties() = default;
  SessionProperties(std::initializer_list<Entry> e) {
    for (auto& x : e) Set(x.first, x.second);
  }
  // Adds at the end, or replaces in place.
  void Set(std::string key, SessionProperty value);
  const SessionProperty* Find(std::string_view key) const;
  bool ContainsKey(std::string_view key) const { return Find(key) != nullptr; }
  bool TryGetValue(std::string_view key, SessionProperty& out) const;
  size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  auto begin() const { return entries_.begin(); }
  auto end() const { return entries_.end(); }
  const std::vector<Entry>& entries() const { return entries_; }
  bool operator==(const SessionProperties&) const = default;

 private:
  std::vector<Entry> entries_;
};

// A session as listed in a lobby, or the runner's current session.
struct SessionInfo {
  bool IsValid = false;
  std::string Name;
  std::string Region;
  int PlayerCount = 0;
  int MaxPlayers = 0;
  bool IsOpen = false;
  bool IsVisible = false;
  SessionProperties Properties;
};

struct LobbyInfo {
  bool IsValid = false;
  std::string Name;
  std::string Region;
};

struct RegionInfo {
  std::string RegionCode;
  int RegionPing = 0;  // milliseconds, lower is nearer
};

// Where and as what a runner connects. Copy the global settings to customise them.
struct AppSettings {
  std::string appId = "racer";
  std::string appVersion = "1.0.0";
  bool useNameServer = true;
  std::string fixedRegion;  // empty: the nearest region
  std::string server = "127.0.0.1";
  std::uint16_t port = 27015;

  // The current world's global settings (kept by the runner library, which knows worlds).
  static AppSettings& Global();
};

// What a named start may do: join the session of that name, create it, or either.
enum class MatchMode : std::uint8_t { JoinOrCreate, JoinOnly, CreateOnly };

struct StartGameArgs {
  GameMode gameMode = GameMode::Shared;
  MatchMode matchMode = MatchMode::JoinOrCreate;
  std::optional<std::string> sessionName;  // none: a new unlisted session of its own
  std::optional<std::string> customLobbyName;
  std::optional<AppSettings> customAppSettings;
  std::optional<int> playerCount;
  SessionProperties sessionProperties;
  std::optional<bool> isOpen;
  std::optional<bool> isVisible;
  // Creating a session registers it; joining must present the same one. Never logged.
  std::optional<std::string> credential;
};

struct StartGameResult {
  bool Ok = false;
  ShutdownReason shutdownReason = ShutdownReason::Error;
  std::string errorMessage;
  // "Ok" or "Failed: <reason name>".
  std::string ToString() const;
};

// Session limits the service holds every peer to.
namespace limits {
constexpr size_t kMaxNameBytes = 128;
constexpr size_t kMaxPropertyKeyBytes = 64;
constexpr size_t kMaxPropertyTextBytes = 4096;
constexpr size_t kMaxProperties = 32;
constexpr size_t kMaxCredentialBytes = 256;
constexpr int kMaxPlayers = 64;
constexpr std::uint32_t kMaxObjectWords = 8192;
constexpr size_t kMaxBehaviours = 64;
constexpr size_t kMaxRpcsPerBehaviour = 256;
constexpr size_t kMaxMessageBytes = 64 * 1024;
}  // namespace limits

}  // namespace net
