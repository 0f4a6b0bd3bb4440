/*
 * Exercises the fixed-size dictionary and linked list that live directly in a span of 32-bit state
 * words. The collection tests own the words, change them through the collection and then look at
 * both sides: what the collection reports, and whether ValidateState accepts the raw words. The
 * corruption tests go the other way, altering one word of a good state per case and expecting a
 * refusal. Zeroed words already form an empty collection, so there is no set-up call.
 */
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "TestBehaviours.h"

namespace {

using namespace nettest;
using Dict = net::NetworkDictionary<Name, Entry2>;
using List = net::NetworkLinkedList<Result23>;

// A Name keeps 16 code points, so the long tail is cut: Player(3) becomes "player-3-with-a-". The
// number has to stay within those 16, or different players would share a key.
Name Player(int i) { return Name("player-" + std::to_string(i) + "-with-a-long-name"); }

// dict works on a span over words, so words must be declared first and must not be resized. The
// dict of a copied fixture would still write into the original's words.
struct DictFixture {
  std::vector<std::uint32_t> words = std::vector<std::uint32_t>(360, 0);
  Dict dict{net::WordSpan(words), 17};
  bool Valid() const { return net::ValidateState(words, std::vector{Dict::Check(0, 17)}); }
};

TEST(NetCollections, ElementReadersAreSharedAndFixTheirStride) {
  EXPECT_EQ(&net::ElementReaderWriter<Name>::Instance(), &net::ElementReaderWriter<Name>::Instance());
  // A name takes one length word and 16 code points, 17 words in all. Strides are words times
  // four, hence 68 bytes here and 23 * 4 = 92 for a result.
  EXPECT_EQ(net::ElementReaderWriter<Name>::ElementWordCount(), 17u);
  EXPECT_EQ(net::ElementReaderWriter<Name>::ElementByteStride(), 68u);
  EXPECT_EQ(net::ElementReaderWriter<Entry2>::ElementByteStride(), 8u);
  EXPECT_EQ(net::ElementReaderWriter<Result23>::ElementByteStride(), 92u);

  const auto& rw = net::ElementReaderWriter<Entry2>::Instance();
  std::vector<std::byte> bytes(8 * 3);
  rw.Write(bytes, 2, Entry2{7, true});
  // Element 2 starts at byte 2 * 8 = 16 with the player id, and the ready flag fills the next
  // word, from byte 20.
  EXPECT_EQ(static_cast<int>(bytes[16]), 7);
  EXPECT_EQ(static_cast<int>(bytes[20]), 1);
  EXPECT_EQ(rw.Read(bytes, 2).playerID, 7);
  EXPECT_EQ(rw.Read(bytes, 0).playerID, 0);
  EXPECT_THROW((void)rw.Read(bytes, 3), std::out_of_range);  // one past the end
  // Twenty bytes end in the middle of element 2, which needs bytes 16 to 23. A partly fitting
  // element is refused like a missing one.
  EXPECT_THROW(rw.Write(std::span(bytes).first(20), 2, Entry2{}), std::out_of_range);

  const auto& names = net::ElementReaderWriter<Name>::Instance();
  EXPECT_EQ(names.Hash(Name("Ann")), names.Hash(Name("Ann")));
  EXPECT_NE(names.Hash(Name("Ann")), names.Hash(Name("Anne")));
  EXPECT_EQ(names.Hash(Name("Ann")), Name("Ann").Hash());
}

TEST(NetCollections, DictionaryOfTenFitsThreeHundredSixtyWords) {
  // 17 is both the number of buckets and the number of slots. Three header words, 17 buckets and
  // 17 slots of 20 words (link, 17 key words, 2 value words) make 3 + 17 + 340 = 360.
  EXPECT_EQ(Dict::WordCount(17), 360u);
  DictFixture f;
  for (int i = 0; i < 10; ++i) f.dict.Add(Player(i), Entry2{i + 1, i % 2 == 0});
  EXPECT_EQ(f.dict.Count(), 10);
  EXPECT_EQ(f.words[0], 10u);  // count
  EXPECT_EQ(f.words[2], 10u);  // slots in use
  for (int i = 0; i < 10; ++i) {
    auto v = f.dict.TryGet(Player(i));
    ASSERT_TRUE(v) << i;
    EXPECT_EQ(v->playerID, i + 1);
    EXPECT_EQ(bool(v->isReady), i % 2 == 0);
  }
  const auto entries = f.dict.Entries();
  ASSERT_EQ(entries.size(), 10u);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(entries[static_cast<size_t>(i)].first, Player(i));  // slot order
  int n = 0;
  for (auto [key, value] : f.dict) EXPECT_EQ(value.playerID, ++n);  // iteration matches
  // Slot i's key starts after the header, the buckets and i earlier entries.
  const std::uint32_t slot3 = 3 + 17 + 3 * (1 + 17 + 2);
  // slot3 is 3 + 17 + 60 = 80, the link word of slot 3; the key follows at word 81.
  EXPECT_EQ(*Name::FromWords(std::span(f.words).subspan(slot3 + 1, 17)), Player(3));
  EXPECT_TRUE(f.Valid());
}

TEST(NetCollections, DictionarySetRemoveAndReuse) {
  DictFixture f;
  f.dict.Set(Name("a"), Entry2{1, false});
  f.dict.Set(Name("b"), Entry2{2, false});
  f.dict.Set(Name("a"), Entry2{3, true});  // replaces in place
  EXPECT_EQ(f.dict.Count(), 2);
  EXPECT_EQ(f.dict.Get(Name("a")).playerID, 3);
  EXPECT_THROW(f.dict.Add(Name("b"), Entry2{}), net::DuplicateKeyError);
  EXPECT_THROW(f.dict.Get(Name("zz")), std::out_of_range);
  EXPECT_TRUE(f.dict.Remove(Name("a")));
  EXPECT_FALSE(f.dict.Remove(Name("a")));
  EXPECT_FALSE(f.dict.ContainsKey(Name("a")));
  EXPECT_TRUE(f.Valid());
  f.dict.Add(Name("c"), Entry2{4, true});  // takes the freed slot: first in enumeration
  EXPECT_EQ(f.dict.Entries().front().first, Name("c"));
  // Still 2, since "c" went into the slot that "a" had left; a fresh slot would have made it 3.
  EXPECT_EQ(f.words[2], 2u);
  EXPECT_TRUE(f.Valid());
}

TEST(NetCollections, FullDictionaryRefusesWithoutCorruption) {
  DictFixture f;
  for (int i = 0; i < 17; ++i) f.dict.Add(Player(i), Entry2{i, true});
  // The copy is compared word by word below, which shows that a refused insert leaves no
  // half-written entry.
  const auto before = f.words;
  EXPECT_THROW(f.dict.Add(Player(99), Entry2{}), net::CollectionFullError);
  // Set with an unknown key is an insert, so it meets the same limit as Add.
  EXPECT_THROW(f.dict.Set(Player(98), Entry2{}), net::CollectionFullError);
  EXPECT_EQ(f.words, before);
  f.dict.Set(Player(3), Entry2{30, false});  // replacing still works when full
  EXPECT_EQ(f.dict.Get(Player(3)).playerID, 30);
  EXPECT_TRUE(f.Valid());
}

TEST(NetCollections, RandomDictionaryOperationsKeepItValid) {
  DictFixture f;
  std::map<int, int> model;
  std::mt19937 rng(7);
  for (int step = 0; step < 2000; ++step) {
    // 25 possible keys against 17 slots, so the table can fill up and the refusal branch below can
    // be reached. The fixed generator seed makes a failing step repeatable.
    const int k = static_cast<int>(rng() % 25);
    if (rng() % 3 == 0) {
      // Both sides must also agree on a key that is absent, where each reports that nothing was
      // removed.
      EXPECT_EQ(f.dict.Remove(Player(k)), model.erase(k) == 1);
    } else if (static_cast<int>(model.size()) < 17 || model.count(k)) {
      f.dict.Set(Player(k), Entry2{step, false});
      model[k] = step;
    } else {
      EXPECT_THROW(f.dict.Set(Player(k), Entry2{}), net::CollectionFullError);
    }
    ASSERT_EQ(f.dict.Count(), static_cast<int>(model.size()));
    // Looks up each key that the iteration yields: an entry that is still listed but lost from its
    // bucket chain would make seen fall short of Count.
    int seen = 0;
    for (auto [key, value] : f.dict) seen += f.dict.ContainsKey(key) ? 1 : 0;
    ASSERT_EQ(seen, f.dict.Count());
    ASSERT_TRUE(f.Valid()) << step;
  }
  for (auto [k, v] : model) EXPECT_EQ(f.dict.Get(Player(k)).playerID, v);
}

TEST(NetCollections, CorruptDictionariesAreRefused) {
  DictFixture base;
  base.dict.Add(Name("a"), Entry2{1, true});
  base.dict.Add(Name("b"), Entry2{2, true});
  ASSERT_TRUE(base.Valid());
  const std::uint32_t e0 = 3 + 17;  // first entry's link word
  struct Case {
    const char* what;
    std::uint32_t word;
    std::uint32_t value;
  };
  // After two adds, count and used are both 2 and the free head is 0. Links count slots from 1,
  // with 0 for none, so a 1 in entry 0's link word points back at entry 0. The last case breaks
  // the key's length word, where 16 is the limit.
  const Case cases[] = {
      {"count above slots", 0, 18},        {"count disagrees", 0, 1},    {"free head beyond used", 1, 5},
      {"used beyond slots", 2, 40},        {"bucket beyond used", 3, 9}, {"chain loops to itself", e0, 1},
      {"key length too long", e0 + 1, 99},
  };
  for (const auto& c : cases) {
    // A fresh copy per case, so that a refusal is due to this one word.
    auto words = base.words;
    // Put the corruption where the structure is in use: the loop case needs entry 0 linked.
    words[c.word] = c.value;
    EXPECT_FALSE(net::ValidateState(words, std::vector{Dict::Check(0, 17)})) << c.what;
  }
}

TEST(NetCollections, ListOfTenRecordsFitsTwoHundredFiftyThreeWords) {
  // Three header words and ten slots of 25 words, each two links and a 23-word record: 3 + 250 =
  // 253.
  EXPECT_EQ(List::WordCount(10), 253u);
  std::vector<std::uint32_t> words(253, 0);
  List list(net::WordSpan(words), 10);
  for (int i = 0; i < 10; ++i) list.Add(Result23{i + 1, 10.0 + i, Name("p" + std::to_string(i)), i, i * 100});
  EXPECT_EQ(list.Count(), 10);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(list.Get(i).position, i + 1);
  const auto before = words;
  EXPECT_THROW(list.Add(Result23{}), net::CollectionFullError);
  EXPECT_EQ(words, before);
  EXPECT_THROW(list.Get(10), std::out_of_range);
  EXPECT_TRUE(net::ValidateState(words, std::vector{List::Check(0, 10)}));
}

TEST(NetCollections, ListRemoveSetAndOrder) {
  std::vector<std::uint32_t> words(253, 0);
  List list(net::WordSpan(words), 10);
  for (int i = 1; i <= 4; ++i) list.Add(Result23{i, 0, Name("x"), i, 0});
  // Records are found by value, so the literal repeats the fields of the second record added
  // above.
  EXPECT_TRUE(list.Remove(Result23{2, 0, Name("x"), 2, 0}));
  EXPECT_FALSE(list.Contains(Result23{2, 0, Name("x"), 2, 0}));
  list.Add(Result23{5, 0, Name("x"), 5, 0});  // reuses the free slot but goes last
  list.Set(0, Result23{9, 0, Name("y"), 1, 0});
  std::vector<int> order;
  for (const auto& r : list) order.push_back(r.position);
  // The positions go from 1,2,3,4 to 1,3,4 after the removal, to 1,3,4,5 after the add, and Set(0)
  // turns the first into 9.
  EXPECT_EQ(order, (std::vector<int>{9, 3, 4, 5}));
  // Indexes follow list order, not storage: record 4 was the fourth one added but is now at index
  // 2.
  EXPECT_EQ(list.IndexOf(Result23{4, 0, Name("x"), 4, 0}), 2);
  EXPECT_TRUE(net::ValidateState(words, std::vector{List::Check(0, 10)}));
  list.Clear();
  EXPECT_EQ(list.Count(), 0);
}

TEST(NetCollections, CorruptListsAreRefused) {
  std::vector<std::uint32_t> base(253, 0);
  List list(net::WordSpan(base), 10);
  for (int i = 0; i < 3; ++i) list.Add(Result23{i, 0, Name("n"), i, 0});
  struct Case {
    const char* what;
    std::uint32_t word;
    std::uint32_t value;
  };
  // A slot begins with its previous link, then its next link, then the record, so slot 1 starts at
  // word 28. Within the record the name's length word comes after position (one word) and time
  // (two words), hence s0 + 2 + 3 in the last case.
  const std::uint32_t s0 = 3, s1 = 3 + 25;
  const Case cases[] = {
      {"count above capacity", 0, 11}, {"count beyond the chain", 0, 4},
      {"head out of range", 1, 12},    {"tail wrong", 2, 1},
      {"next loops back", s1 + 1, 1},  {"previous link wrong", s1, 3},
      {"first has a previous", s0, 2}, {"element string broken", s0 + 2 + 3, 77},
  };
  for (const auto& c : cases) {
    auto words = base;
    words[c.word] = c.value;
    EXPECT_FALSE(net::ValidateState(words, std::vector{List::Check(0, 10)})) << c.what;
  }
}

}  // namespace
