#pragma once
#include <nlohmann/json.hpp>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

namespace engine {

// Records keep their members in declaration order.
using Json = nlohmann::ordered_json;

// Compact text of a record (enumerations as integers, via the record's to_json).
template <class T>
std::string ToJson(const T& value) {
  Json j = value;
  return j.dump();
}

// Result of reading a record: no value and no error for an empty text; an error text for
// malformed input, which callers turn into their fallback.
template <class T>
struct JsonRead {
  std::optional<T> value;
  std::string error;
  bool ok() const { return error.empty(); }
};

template <class T>
JsonRead<T> FromJson(std::string_view text) {
  JsonRead<T> out;
  if (text.empty()) return out;
  try {
    Json j = Json::parse(text);
    T v{};
    from_json(j, v);
    out.value = std::move(v);
  } catch (const std::exception& e) {
    out.error = e.what();
  }
  return out;
}

// An integer member within T's range; anything else is a malformed record (never a
// silently wrapped value).
template <class T>
T JsonInteger(const Json& v) {
  const auto bad = [&] { return nlohmann::json::type_error::create(302, "integer member out of range", &v); };
  if (v.is_number_unsigned()) {
    const auto u = v.template get<std::uint64_t>();
    if (u > static_cast<std::uint64_t>(std::numeric_limits<T>::max())) throw bad();
    return static_cast<T>(u);
  }
  if (v.is_number_integer()) {
    const auto i = v.template get<std::int64_t>();
    if (i < static_cast<std::int64_t>(std::numeric_limits<T>::min()) ||
        (i > 0 && static_cast<std::uint64_t>(i) > static_cast<std::uint64_t>(std::numeric_limits<T>::max())))
      throw bad();
    return static_cast<T>(i);
  }
  if (v.is_number_float()) {
    const double d = v.template get<double>();
    if (!(d >= static_cast<double>(std::numeric_limits<T>::min()) && d < static_cast<double>(std::numeric_limits<T>::max())) ||
        std::trunc(d) != d)
      throw bad();
    return static_cast<T>(d);
  }
  throw nlohmann::json::type_error::create(302, "member is not a number", &v);
}

// A floating-point member that is finite in T (1e39 is a number, but no float).
template <class T>
T JsonFinite(const Json& v) {
  if (!v.is_number()) throw nlohmann::json::type_error::create(302, "member is not a number", &v);
  const double d = v.template get<double>();
  const T f = static_cast<T>(d);
  if (!std::isfinite(d) || !std::isfinite(f))
    throw nlohmann::json::type_error::create(302, "member is not a finite number", &v);
  return f;
}

// The value of one member as T: integers range-checked, floats finite, enumerations as
// integers; anything else of the wrong type throws.
template <class T>
T JsonValue(const Json& v) {
  if constexpr (std::is_enum_v<T>) {
    return static_cast<T>(JsonInteger<std::underlying_type_t<T>>(v));
  } else if constexpr (std::is_integral_v<T> && !std::is_same_v<T, bool>) {
    return JsonInteger<T>(v);
  } else if constexpr (std::is_floating_point_v<T>) {
    return JsonFinite<T>(v);
  } else {
    return v.template get<T>();
  }
}

// Reads member `key` into `field` when present; a present member of the wrong type throws
// (a malformed record), a missing one keeps the field's value.
template <class T>
void JsonField(const Json& j, const char* key, T& field) {
  if (!j.is_object()) throw nlohmann::json::type_error::create(302, "record is not an object", &j);
  auto it = j.find(key);
  if (it == j.end()) return;
  try {
    field = JsonValue<T>(*it);
  } catch (const nlohmann::json::exception& e) {
    throw nlohmann::json::type_error::create(302, std::string("member \"") + key + "\": " + e.what(), &j);
  }
}

// How reading one member of a record went; the field changes only when it was taken.
enum class MemberRead { Taken, Missing, Damaged };

// Reads member `key` of the object `j` into `field`, never throwing: a record repaired
// member by member keeps every member that is sound.
template <class T>
MemberRead ReadMember(const Json& j, const char* key, T& field) {
  const auto it = j.find(key);
  if (it == j.end()) return MemberRead::Missing;
  try {
    field = JsonValue<T>(*it);
    return MemberRead::Taken;
  } catch (const nlohmann::json::exception&) {
    return MemberRead::Damaged;
  }
}

// Enumerations are written as their integer values.
template <class E>
  requires std::is_enum_v<E>
auto JsonEnum(E e) {
  return static_cast<std::underlying_type_t<E>>(e);
}

// Reads a JSON asset from the content folder; throws with the path on failure.
Json LoadJsonAsset(std::string_view relativePath);

}  // namespace engine
