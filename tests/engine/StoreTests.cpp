/*
 * Checks the saved preferences, the identifiers and the JSON helpers. The preference tests write
 * through one TestWorld, close it and open another on the same folder; between the two, some
 * damage, lock or fill the SQLite file to see that failures surface as exceptions. The JSON tests
 * read good and bad texts into small records, whole or member by member, and compare what each
 * field holds afterwards.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <limits>
#include <string_view>
#include <vector>

#include "engine/Engine.h"
#include "support/TestWorld.h"

using namespace engine;

namespace {

enum class Mode { A, B, C };
struct Record {
  float volume = 1;
  Mode mode = Mode::A;
  bool flag = false;
  std::string name;
};
// The order written here is the order the text must show. JsonEnum turns the mode into its number,
// so Mode::C appears as 2.
void to_json(Json& j, const Record& r) {
  j = Json{{"volume", r.volume}, {"mode", JsonEnum(r.mode)}, {"flag", r.flag}, {"name", r.name}};
}
void from_json(const Json& j, Record& r) {
  JsonField(j, "volume", r.volume);
  JsonField(j, "mode", r.mode);
  JsonField(j, "flag", r.flag);
  JsonField(j, "name", r.name);
}

TEST(EngineStore, PreferencesSurviveReopening) {
  support::TempDir dir;
  {
    support::TestWorld first({}, dir.path());
    EXPECT_FALSE(PlayerPrefs::HasKey("PlayerName"));
    EXPECT_EQ(PlayerPrefs::GetString("PlayerName"), "");
    // The quote and the SQL in this value must come back unchanged, which holds only if the text
    // is never pasted into a statement.
    PlayerPrefs::SetString("PlayerName", "Ann 'x'); DROP TABLE prefs;--");
    PlayerPrefs::SetString("Other", "1");
    // Writing the key again replaces its value, so "2" is what the reopened store must give.
    PlayerPrefs::SetString("Other", "2");
  }
  support::TestWorld second({}, dir.path());
  EXPECT_TRUE(PlayerPrefs::HasKey("PlayerName"));
  EXPECT_EQ(PlayerPrefs::GetString("PlayerName"), "Ann 'x'); DROP TABLE prefs;--");
  EXPECT_EQ(PlayerPrefs::GetString("Other"), "2");
  EXPECT_EQ(SystemInfo::deviceUniqueIdentifier().size(), 32u);
}

TEST(EngineStore, DeviceIdIsStablePerDataFolder) {
  support::TempDir dir;
  std::string id;
  {
    support::TestWorld w({}, dir.path());
    id = SystemInfo::deviceUniqueIdentifier();
  }
  support::TestWorld again({}, dir.path());
  EXPECT_EQ(SystemInfo::deviceUniqueIdentifier(), id);
  // No folder is given, so this world gets a different one and with it a different id.
  support::TestWorld other;
  EXPECT_NE(SystemInfo::deviceUniqueIdentifier(), id);
}

// Two launches with one seed give different names, and taking one leaves the world's
// random numbers as they were (a race replays the same).
TEST(EngineStore, GuidsComeFromTheSystemNotTheSeededWorld) {
  std::string first;
  float withGuid = 0;
  {
    support::TestWorld a;
    first = NewGuid();
    withGuid = Random::value();
  }
  support::TestWorld b;
  const std::string second = NewGuid();
  EXPECT_NE(first, second);
  ASSERT_EQ(second.size(), 36u);
  // Position 14 of the 36 characters is the version digit of a GUID, and 4 marks a random one.
  EXPECT_EQ(second[14], '4');
  // Starts the sequence again from seed 1. The values match only if the first world began with
  // that seed and NewGuid drew nothing from it.
  Random::InitState(1);
  EXPECT_EQ(Random::value(), withGuid);
}

TEST(EngineStore, JsonKeepsDeclarationOrderAndEnumsAsIntegers) {
  EXPECT_EQ(ToJson(Record{0.5f, Mode::C, true, "n"}), R"({"volume":0.5,"mode":2,"flag":true,"name":"n"})");
  auto back = FromJson<Record>(R"({"volume":0.25,"mode":1,"flag":false,"name":"z"})");
  ASSERT_TRUE(back.value);
  EXPECT_EQ(back.value->mode, Mode::B);
  EXPECT_EQ(back.value->name, "z");
}

TEST(EngineStore, JsonEmptyIsNoRecordMalformedIsAnError) {
  // The flag says whether an error is expected. Empty text gives neither a value nor an error, so
  // a caller has to look at both. 1e30 doesn't fit the enum's integer, 1.5 isn't whole, and 1e39
  // lies beyond the largest float, about 3.4e38.
  const std::pair<const char*, bool> cases[] = {{"", false},
                                                {"{", true},
                                                {"[1,2]", true},
                                                {R"({"volume":"loud"})", true},
                                                {"not json", true},
                                                {R"({"mode":1e30})", true},
                                                {R"({"mode":-99999999999})", true},
                                                {R"({"mode":1.5})", true},
                                                {R"({"volume":1e39})", true},
                                                {R"({"volume":-1e39})", true}};
  for (auto [text, error] : cases) {
    auto r = FromJson<Record>(text);
    EXPECT_FALSE(r.value) << text;
    EXPECT_EQ(!r.ok(), error) << text;
  }
}

// One member per row: what is read, and what the field holds afterwards.
TEST(EngineStore, MembersAreReadOneByOneWithoutThrowing) {
  struct Case {
    const char* text;
    MemberRead read;
    float volume;
    int mode;
  };
  const Case cases[] = {
      {R"({"volume":0.5})", MemberRead::Taken, 0.5f, 0}, {R"({})", MemberRead::Missing, 7, 0},
      {R"({"volume":1e39})", MemberRead::Damaged, 7, 0}, {R"({"volume":"x"})", MemberRead::Damaged, 7, 0},
      {R"({"volume":null})", MemberRead::Damaged, 7, 0}, {R"({"mode":3000000000})", MemberRead::Damaged, 7, 0},
      {R"({"mode":2})", MemberRead::Taken, 7, 2},
  };
  for (const Case& c : cases) {
    const Json j = Json::parse(c.text);
    // The starting values 7 and 0 show whether a field was touched: a missing or damaged member
    // must leave them as they are.
    float volume = 7;
    int mode = 0;
    // The row's text picks the field, so the empty object falls through to "volume" and is
    // reported as missing.
    const MemberRead read = j.contains("mode") ? ReadMember(j, "mode", mode) : ReadMember(j, "volume", volume);
    EXPECT_EQ(read, c.read) << c.text;
    EXPECT_EQ(volume, c.volume) << c.text;
    EXPECT_EQ(mode, c.mode) << c.text;
  }
}

// A record with one field list, using each member form.
struct Part {
  int id = 0;
  template <class V>
  void io(V& v) {
    v("id", id);
  }
};
struct Listed {
  float wide = 1;
  float plain = 1;
  Mode mode = Mode::A;
  std::string shown = "x";
  std::vector<Part> parts;
  // One list serves both writing and reading: the visitor gets each key with the field itself or a
  // wrapper around it. A new member needs only a line here, and its place sets its place in the
  // text.
  template <class V>
  void io(V& v) {
    // The two floats differ on reading: WideFloat brings 1e39 down to 1e30, while the plain one
    // counts it as damaged. WrittenOnly gets a temporary made from the text, so nothing can be
    // read back into the field.
    v("wide", WideFloat{wide}), v("plain", plain), v("mode", mode), v("shown", WrittenOnly{Json(shown + "!")});
    v("parts", parts);
  }
};

TEST(EngineStore, FieldListWritesEachFormInOrder) {
  // 0.7f must be written as 0.7, not as the longer digits of its double value. Infinity has no
  // form in JSON, so "plain" is dropped until it is finite again.
  Listed r{0.7f, std::numeric_limits<float>::infinity(), Mode::C, "s", {{1}, {2}}};
  EXPECT_EQ(ToJson(r), R"({"wide":0.7,"mode":2,"shown":"s!","parts":[{"id":1},{"id":2}]})")
      << "a non-finite float is left out";
  r.plain = 0.1f;
  const Json j = r;  // the same writer
  EXPECT_EQ(j.dump(), R"({"wide":0.7,"plain":0.1,"mode":2,"shown":"s!","parts":[{"id":1},{"id":2}]})");
}

TEST(EngineStore, FieldListReadsWholeOrMemberByMember) {
  struct Case {
    const char* text;
    bool whole;         // read whole without an error
    float wide, plain;  // after reading member by member
    std::vector<std::string> damaged, untaken;
  };
  // A missing member keeps its default and is no error, yet it counts as untaken. A damaged one is
  // listed in both vectors: in the last row "plain" is merely absent, so it stands only among the
  // untaken. The first row's "shown" has the wrong type, which doesn't matter as it is never read.
  const Case cases[] = {
      {R"({"wide":0.5,"plain":0.25,"mode":1,"shown":5,"parts":[{"id":3}]})", true, 0.5f, 0.25f, {}, {}},
      {R"({"wide":1e39,"plain":2,"mode":0,"parts":[]})", true, 1e30f, 2, {}, {}},
      {R"({"plain":2})", true, 1, 2, {}, {"wide", "mode", "parts"}},
      {R"({"wide":"x","plain":1e39,"mode":0,"parts":[]})", false, 1, 1, {"wide", "plain"}, {"wide", "plain"}},
      {R"({"wide":null,"mode":7000000000,"parts":[{"id":"x"}]})",
       false,
       1,
       1,
       {"wide", "mode", "parts"},
       {"wide", "plain", "mode", "parts"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const Json j = Json::parse(c.text);
    const auto whole = FromJson<Listed>(c.text);
    EXPECT_EQ(whole.ok(), c.whole) << whole.error;
    Listed r;
    const MembersRead read = ReadMembers(j, r);
    EXPECT_EQ(r.wide, c.wide);
    EXPECT_EQ(r.plain, c.plain);
    EXPECT_EQ(read.damaged, c.damaged);
    EXPECT_EQ(read.untaken, c.untaken);
    EXPECT_EQ(r.shown, "x") << "a written-only member is never read";
  }
  const auto bad = FromJson<Listed>(R"({"mode":"loud"})");
  EXPECT_NE(bad.error.find("member \"mode\""), std::string::npos) << bad.error;
}

TEST(EngineStore, FieldListNamesOneMemberByPointer) {
  Listed r;
  EXPECT_STREQ(JsonKey(r, &Listed::mode), "mode");
  EXPECT_STREQ(JsonKey(r, &Listed::parts), "parts");
  // The field list hands over a value made from this field, not the field itself, so the pointer
  // matches no key.
  EXPECT_EQ(JsonKey(r, &Listed::shown), nullptr) << "only written, never a stored member of its own";
  EXPECT_EQ(ReadMemberOf(Json::parse(R"({"mode":2,"plain":5})"), r, &Listed::mode), MemberRead::Taken);
  EXPECT_EQ(r.mode, Mode::C);
  EXPECT_EQ(r.plain, 1) << "the other members are left alone";
  EXPECT_EQ(ReadMemberOf(Json::parse(R"({"mode":"x"})"), r, &Listed::mode), MemberRead::Damaged);
}

}  // namespace

namespace {

// Overwrites the pages after the schema (the table and its key index) with junk.
void CorruptRecords(const std::filesystem::path& file) {
  // Opening for reading and writing keeps the existing contents; opening for writing alone would
  // empty the file first.
  std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
  // Leaves the first 4096 bytes as they are, so the file still opens as a database and the damage
  // shows only when records are used.
  f.seekp(4096);
  f << std::string(2 * 4096, '\x5a');
}

TEST(EngineStore, StoreErrorsAreReportedNotTakenForMissingKeys) {
  support::TempDir dir;
  {
    support::TestWorld first({}, dir.path());
    PlayerPrefs::SetString("Garage", "{\"cars\":[1]}");
  }
  CorruptRecords(dir.path() / "prefs.sqlite");
  support::TestWorld second({}, dir.path());
  // Each kind of access must throw. A read that returned nothing would look like a key that was
  // never saved.
  const std::pair<const char*, std::function<void()>> calls[] = {
      {"HasKey", [] { PlayerPrefs::HasKey("Garage"); }},
      {"GetString", [] { PlayerPrefs::GetString("Garage"); }},
      {"SetString", [] { PlayerPrefs::SetString("Garage", "{}"); }},
      {"DeleteKey", [] { PlayerPrefs::DeleteKey("Garage"); }},
  };
  for (const auto& [name, call] : calls) EXPECT_THROW(call(), std::runtime_error) << name;
}

TEST(EngineStore, UnreadableStoreFileIsAnErrorEveryTime) {
  // Each failed open must also release its connection (the sanitizer build sees a leak).
  support::TestWorld tw;
  // The store is opened at its first use, so junk written after the world is up is still in place
  // before the first read.
  std::ofstream(tw.dataDir() / "prefs.sqlite") << std::string(4096, 'x');
  for (int i = 0; i < 2; ++i) EXPECT_THROW(PlayerPrefs::GetString("k"), std::runtime_error);
}

TEST(EngineStore, EmptyTextsAreValuesLikeAnyOther) {
  support::TestWorld tw;
  // A default string_view has a null data pointer, which SQLite would bind as NULL if it were
  // passed straight on. The key must exist and hold an empty text, so the fallback isn't used.
  PlayerPrefs::SetString("k", std::string_view{});
  EXPECT_TRUE(PlayerPrefs::HasKey("k"));
  EXPECT_EQ(PlayerPrefs::GetString("k", "fallback"), "");
}

}  // namespace

#include "support/StoreFaults.h"

namespace {

// Binary mode keeps line endings as they are, so two results can be compared byte for byte.
std::string Bytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// The world closes on return, so the file is complete and no longer held when a test damages,
// locks or copies it. "Other" is there as a second entry that can be read independently.
std::filesystem::path StoreWith(const std::filesystem::path& dir, const char* key) {
  support::TestWorld w({}, dir);
  PlayerPrefs::SetString(key, "{\"cars\":[1,2,3]}");
  PlayerPrefs::SetString("Other", "kept");
  return dir / "prefs.sqlite";
}

// A damaged store that still opens is refused at open, named, and not written to.
TEST(EngineStore, StoreFailingItsIntegrityCheckIsRefusedAndLeftAsItIs) {
  support::TempDir dir;
  const auto file = StoreWith(dir.path(), "GarageRecordKey");
  support::FlipStoredText(file, "GarageRecordKey");
  // Taken after the damage, so a difference later can only come from opening the store.
  const std::string before = Bytes(file);
  support::TestWorld w({}, dir.path());
  try {
    // Asks for the entry that wasn't damaged, so the refusal has to come from the check of the
    // whole file and not from reading a bad row.
    PlayerPrefs::GetString("Other");
    FAIL() << "a damaged store was used";
  } catch (const StoreError& e) {
    const std::string text = e.what();
    EXPECT_NE(text.find(file.string()), std::string::npos) << text;
    EXPECT_NE(text.find("start afresh"), std::string::npos) << text;
  }
  EXPECT_EQ(Bytes(file), before) << "the damaged store was changed";
}

// Writes that cannot reach the store throw, naming the key and the store, and are kept
// as the store's failure; reads go on.
TEST(EngineStore, WriteUnderAnotherProgramsLockFailsAfterABoundedWait) {
  support::TempDir dir;
  const auto file = StoreWith(dir.path(), "PlayerProgress");
  support::TestWorld w({}, dir.path());
  // This read opens the store before the lock is taken, so the failure below belongs to the write
  // and not to the opening.
  EXPECT_EQ(PlayerPrefs::GetString("Other"), "kept");
  // Held to the end of the test, so the read after the failed write also runs under the lock.
  support::StoreWriteLock lock(file);
  try {
    PlayerPrefs::SetString("PlayerProgress", "{}");
    FAIL() << "a locked write was reported as stored";
  } catch (const StoreError& e) {
    const std::string text = e.what();
    EXPECT_NE(text.find("\"PlayerProgress\" not saved"), std::string::npos) << text;
    EXPECT_NE(text.find(file.string()), std::string::npos) << text;
  }
  EXPECT_EQ(PlayerPrefs::GetString("Other"), "kept");
  EXPECT_NE(w->prefs().failure().find("PlayerProgress"), std::string::npos);
}

TEST(EngineStore, WriteToAFullDiskFailsAndIsKept) {
  support::SmallDisk disk(256);
  if (!disk.mounted()) GTEST_SKIP() << "cannot mount a small disk here";
  const auto file = StoreWith(disk.path(), "PlayerProgress");
  support::TestWorld w({}, disk.path());
  EXPECT_EQ(PlayerPrefs::GetString("Other"), "kept");  // open while there is room
  disk.Fill();
  // Far larger than the value it replaces, so the write needs new pages that the filled disk can't
  // give.
  EXPECT_THROW(PlayerPrefs::SetString("PlayerProgress", std::string(64 * 1024, 'x')), StoreError);
  EXPECT_NE(w->prefs().failure().find("PlayerProgress"), std::string::npos);
  EXPECT_EQ(PlayerPrefs::GetString("Other"), "kept");
}

TEST(EngineStore, ReadOnlyStoreRefusesWrites) {
  support::TempDir dir;
  const auto file = StoreWith(dir.path(), "PlayerProgress");
  std::filesystem::permissions(file, std::filesystem::perms::owner_read | std::filesystem::perms::group_read |
                                         std::filesystem::perms::others_read);
  // The folder stays writable, so the refusal has to come from the permissions of the file.
  std::filesystem::permissions(dir.path(), std::filesystem::perms::all);
  const int status = support::InChildProcess(
      [&] {
        support::TestWorld w({}, dir.path());
        try {
          PlayerPrefs::SetString("PlayerProgress", "{}");
        } catch (const StoreError& e) {
          return std::string(e.what()).find(file.string()) != std::string::npos ? 0 : 2;
        }
        return 1;
      },
      true);
  EXPECT_EQ(status, 0) << "1: the write was reported as stored, 2: the error does not name the store";
}

}  // namespace
