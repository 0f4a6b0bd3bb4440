#pragma once
#include <algorithm>
#include <cmath>
#include <concepts>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace engine {

// Records keep their members in declaration order.
using Json = nlohmann::ordered_json;

namespace detail {
struct AnyMember {
  template <class... A>
  void operator()(A&&...) const {}
};
}  // namespace detail

// A stored record lists its members once, in stored order, as a field list
//   template <class V> void io(V& v) { v("key", member), ...; }
// which the visitors below walk to write it, read it whole, or repair it member by member.
// Records that share members (an asset and its stored copy) share a free field list that
// their `io` calls.
template <class T>
concept JsonRecord = requires(T& t, detail::AnyMember& v) {
  t.io(v);
};

template <class T>
concept JsonRecordList = JsonRecord<typename T::value_type>;

template <JsonRecord T>
Json WriteFields(const T& record);
template <JsonRecord T>
void ReadFields(const Json& j, T& record);

// Compact text of a record (enumerations as integers): by its field list, or by its
// to_json when it has none.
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
    j.get_to(v);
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
    if (!(d >= static_cast<double>(std::numeric_limits<T>::min()) &&
          d < static_cast<double>(std::numeric_limits<T>::max())) ||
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

namespace detail {
// Applies `read` to member `key` when present; a damaged member throws, naming it.
template <class Read>
void ReadPresent(const Json& j, const char* key, Read&& read) {
  if (!j.is_object()) throw nlohmann::json::type_error::create(302, "record is not an object", &j);
  auto it = j.find(key);
  if (it == j.end()) return;
  try {
    read(*it);
  } catch (const nlohmann::json::exception& e) {
    throw nlohmann::json::type_error::create(302, std::string("member \"") + key + "\": " + e.what(), &j);
  }
}
}  // namespace detail

// Reads member `key` into `field` when present; a present member of the wrong type throws
// (a malformed record), a missing one keeps the field's value.
template <class T>
void JsonField(const Json& j, const char* key, T& field) {
  detail::ReadPresent(j, key, [&](const Json& v) { field = JsonValue<T>(v); });
}

// How reading one member of a record went; the field changes only when it was taken.
enum class MemberRead { Taken, Missing, Damaged };

namespace detail {
template <class Read>
MemberRead TryPresent(const Json& j, const char* key, Read&& read) {
  const auto it = j.find(key);
  if (it == j.end()) return MemberRead::Missing;
  try {
    read(*it);
    return MemberRead::Taken;
  } catch (const nlohmann::json::exception&) {
    return MemberRead::Damaged;
  }
}
}  // namespace detail

// Reads member `key` of the object `j` into `field`, never throwing: a record repaired
// member by member keeps every member that is sound.
template <class T>
MemberRead ReadMember(const Json& j, const char* key, T& field) {
  return detail::TryPresent(j, key, [&](const Json& v) { field = JsonValue<T>(v); });
}

// Enumerations are written as their integer values.
template <class E>
requires std::is_enum_v<E>
auto JsonEnum(E e) { return static_cast<std::underlying_type_t<E>>(e); }

// A float as the double of its shortest decimal form, so 0.7f is written as 0.7.
double ShortestFloat(float f);

// How a float is written: in its shortest form; a non-finite one is left out (never
// written as null), so that a reader takes its fallback for it.
inline std::optional<Json> FloatJson(float f) {
  if (!std::isfinite(f)) return std::nullopt;
  return Json(ShortestFloat(f));
}

// A member with a form of its own, given in the field list as a small wrapper over the
// member: `Write()` gives its value (none: left out), `Read(value)` takes it and throws a
// json exception for a damaged value.
template <class F>
concept JsonMemberForm = requires(const F& f, const Json& j) {
  { f.Write() } -> std::same_as<std::optional<Json>>;
  f.Read(j);
};

// A float read wide: a number beyond any float is clamped to +-1e30 and left to the
// reader's own range check, rather than damaging the record.
struct WideFloat {
  float& value;
  std::optional<Json> Write() const { return FloatJson(value); }
  void Read(const Json& v) const { value = static_cast<float>(std::clamp(JsonValue<double>(v), -1e30, 1e30)); }
};

// A member written for readers of the text and never read back: loading takes it from
// elsewhere.
struct WrittenOnly {
  Json value;
};

// Writes the members into an object in field order: enumerations as integers, floats by
// FloatJson, nested records and lists of them by their own field lists.
class JsonWriter {
 public:
  template <class T>
  void operator()(const char* key, const T& field) {
    if (auto value = Form(field)) json_[key] = std::move(*value);
  }
  void operator()(const char* key, const WrittenOnly& w) { json_[key] = w.value; }

  Json& json() { return json_; }

 private:
  template <class T>
  static std::optional<Json> Form(const T& field) {
    if constexpr (JsonMemberForm<T>) {
      return field.Write();
    } else if constexpr (JsonRecord<T>) {
      return WriteFields(field);
    } else if constexpr (JsonRecordList<T>) {
      Json list = Json::array();
      for (const auto& e : field) list.push_back(WriteFields(e));
      return list;
    } else if constexpr (std::is_enum_v<T>) {
      return Json(JsonEnum(field));
    } else if constexpr (std::is_same_v<T, float>) {
      return FloatJson(field);
    } else {
      return Json(field);
    }
  }

  Json json_ = Json::object();
};

namespace detail {
// Takes one member's value into `field`, by its form when it has one.
template <class T>
void Take(const Json& v, T& field) {
  if constexpr (JsonMemberForm<std::remove_const_t<T>>)
    field.Read(v);
  else
    field = JsonValue<T>(v);
}
}  // namespace detail

// Reads the members of a whole record: a present member of the wrong type throws (a
// malformed record), a missing one keeps the field's value.
class JsonFieldReader {
 public:
  explicit JsonFieldReader(const Json& j) : json_(j) {}
  explicit JsonFieldReader(Json&&) = delete;  // it reads on after construction
  template <class T>
  void operator()(const char* key, T&& field) {
    detail::ReadPresent(json_, key, [&](const Json& v) { detail::Take(v, field); });
  }
  void operator()(const char*, WrittenOnly&&) {}

 private:
  const Json& json_;
};

// The members of a record that reading member by member could not take, in field order.
struct MembersRead {
  std::vector<std::string> damaged;  // present but unreadable
  std::vector<std::string> untaken;  // damaged or missing
};

// Reads the members one by one, never throwing; the field of a member it could not take
// keeps its value.
class JsonMemberReader {
 public:
  explicit JsonMemberReader(const Json& j) : json_(j) {}
  explicit JsonMemberReader(Json&&) = delete;  // it reads on after construction
  template <class T>
  void operator()(const char* key, T&& field) {
    Note(key, detail::TryPresent(json_, key, [&](const Json& v) { detail::Take(v, field); }));
  }
  void operator()(const char*, WrittenOnly&&) {}

  const MembersRead& read() const { return read_; }

 private:
  void Note(const char* key, MemberRead read) {
    if (read == MemberRead::Damaged) read_.damaged.push_back(key);
    if (read != MemberRead::Taken) read_.untaken.push_back(key);
  }

  const Json& json_;
  MembersRead read_;
};

template <JsonRecord T>
Json WriteFields(const T& record) {
  JsonWriter w;
  const_cast<T&>(record).io(w);  // the writer only reads
  return std::move(w.json());
}

template <JsonRecord T>
void ReadFields(const Json& j, T& record) {
  JsonFieldReader r(j);
  record.io(r);
}

// Reads `record` member by member from `j`.
template <JsonRecord T>
MembersRead ReadMembers(const Json& j, T& record) {
  JsonMemberReader r(j);
  record.io(r);
  return r.read();
}

// The key under which the field list stores `record.*member`.
template <JsonRecord T, class M>
const char* JsonKey(T& record, M T::*member) {
  const char* found = nullptr;
  auto find = [&](const char* key, auto&& field) {
    if constexpr (std::is_same_v<std::remove_cvref_t<decltype(field)>, M>)
      if (&field == &(record.*member)) found = key;
  };
  record.io(find);
  return found;
}

// Reads the one member `record.*member` from `j`, never throwing.
template <JsonRecord T, class M>
MemberRead ReadMemberOf(const Json& j, T& record, M T::*member) {
  const char* key = JsonKey(record, member);
  return key ? ReadMember(j, key, record.*member) : MemberRead::Missing;
}

// Reads a JSON asset from the content folder; throws with the path on failure.
Json LoadJsonAsset(std::string_view relativePath);

}  // namespace engine

// A record with a field list converts to and from Json like any other value
// (`Json j = record`, `j.get<T>()`), read whole.
namespace nlohmann {
template <class T>
requires engine::JsonRecord<T>
struct adl_serializer<T, void> {
  template <class J>
  static void to_json(J& j, const T& record) {
    j = engine::WriteFields(record);
  }
  template <class J>
  static void from_json(const J& j, T& record) {
    engine::ReadFields(j, record);
  }
};
}  // namespace nlohmann
