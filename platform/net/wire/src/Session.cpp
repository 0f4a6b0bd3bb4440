/*
 * Gives session results their text and numeric forms and stores the session's properties.
 * Properties are a plain list of key and value pairs searched from the front: Set keeps the keys
 * unique, and Find and TryGetValue rely on that by stopping at the first match. The enum
 * conversions accept values outside their enums and answer with a fixed fallback.
 */
#include "net/Session.h"

namespace net {

const char* ToString(ShutdownReason r) {
  switch (r) {
    case ShutdownReason::Ok: return "Ok";
    case ShutdownReason::Error: return "Error";
    case ShutdownReason::GameIsFull: return "GameIsFull";
    case ShutdownReason::GameClosed: return "GameClosed";
    case ShutdownReason::GameNotFound: return "GameNotFound";
    case ShutdownReason::InvalidCredentials: return "InvalidCredentials";
    case ShutdownReason::InvalidArguments: return "InvalidArguments";
    case ShutdownReason::InvalidRegion: return "InvalidRegion";
    case ShutdownReason::IncompatibleVersion: return "IncompatibleVersion";
    case ShutdownReason::ConnectionRefused: return "ConnectionRefused";
    case ShutdownReason::ConnectionTimeout: return "ConnectionTimeout";
    case ShutdownReason::ConnectionLost: return "ConnectionLost";
    case ShutdownReason::AlreadyRunning: return "AlreadyRunning";
    case ShutdownReason::OperationCanceled: return "OperationCanceled";
    case ShutdownReason::SessionNameTaken: return "SessionNameTaken";
  }
  // Reached by a value that matches no enumerator, for example one cast from a number. With no
  // default case in the switch, compilers can warn when a new reason lacks its text.
  return "Error";
}

ShutdownReason ShutdownReasonFromCode(std::uint32_t code) {
  // Relies on SessionNameTaken being the highest reason and on the values below it having no gaps.
  // A reason added after it would come out as Error until this bound moves.
  return code <= static_cast<std::uint32_t>(ShutdownReason::SessionNameTaken) ? static_cast<ShutdownReason>(code)
                                                                              : ShutdownReason::Error;
}

const char* ToString(NetDisconnectReason r) {
  switch (r) {
    case NetDisconnectReason::Requested: return "Requested";
    case NetDisconnectReason::Timeout: return "Timeout";
    case NetDisconnectReason::ServerClosed: return "ServerClosed";
    // Shares the final return with values outside the enum.
    case NetDisconnectReason::Unknown: break;
  }
  return "Unknown";
}

const char* ToString(NetConnectFailedReason r) {
  switch (r) {
    case NetConnectFailedReason::Timeout: return "Timeout";
    case NetConnectFailedReason::ServerRefused: return "ServerRefused";
    case NetConnectFailedReason::ServerFull: return "ServerFull";
  }
  return "Timeout";
}

std::string SessionProperty::ToString() const {
  if (auto* s = std::get_if<std::string>(&v_)) return *s;
  if (auto* i = std::get_if<std::int32_t>(&v_)) return std::to_string(*i);
  // Text and integer are ruled out above, so the bool is what remains; std::get would throw for
  // any other type held.
  return std::get<bool>(v_) ? "True" : "False";
}

void SessionProperties::Set(std::string key, SessionProperty value) {
  for (auto& e : entries_)
    if (e.first == key) {
      // The entry keeps its place in the list, so overwriting a value does not alter the order in
      // which properties are visited.
      e.second = std::move(value);
      return;
    }
  entries_.emplace_back(std::move(key), std::move(value));
}

const SessionProperty* SessionProperties::Find(std::string_view key) const {
  // The result points into the list, so a later Set of the same key changes what the caller sees
  // through it.
  for (auto& e : entries_)
    if (e.first == key) return &e.second;
  return nullptr;
}

bool SessionProperties::TryGetValue(std::string_view key, SessionProperty& out) const {
  // `out` is written only on a hit, so a caller can preload it with a default.
  if (auto* p = Find(key)) {
    out = *p;
    return true;
  }
  return false;
}

std::string StartGameResult::ToString() const {
  // The net:: is needed: inside this member, plain ToString would find the member itself and hide
  // the free functions.
  return Ok ? std::string("Ok") : std::string("Failed: ") + net::ToString(shutdownReason);
}

}  // namespace net
