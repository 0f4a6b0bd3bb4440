/*
 * Pins down the words and bytes that values, calls and state messages take on the wire, where both
 * ends have to agree on each position. Values are written through NetForm and messages through
 * proto::Encode, then compared with byte lists spelled out by hand; several are also read back.
 * The refusal tests feed in words or numbers that break the format and expect the reader or
 * ValidateState to turn them down. BytesOf and Plain convert values and finished messages into
 * plain bytes for these comparisons.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "TestBehaviours.h"
#include "engine/Log.h"
#include "net/Protocol.h"

namespace {

using namespace nettest;
using net::NetForm;

template <class T>
std::vector<std::uint8_t> BytesOf(const T& v) {
  // Shifts the bytes out of each word instead of copying memory, so 0x04030201 gives 1, 2, 3, 4
  // whatever the byte order of the machine.
  std::vector<std::uint32_t> w(NetForm<T>::kWords);
  NetForm<T>::Write(v, w.data());
  std::vector<std::uint8_t> b(w.size() * 4);
  for (size_t i = 0; i < w.size(); ++i)
    for (int k = 0; k < 4; ++k) b[i * 4 + static_cast<size_t>(k)] = static_cast<std::uint8_t>(w[i] >> (8 * k));
  return b;
}

TEST(NetForms, CallHeaderIsEightLittleEndianBytes) {
  net::ByteWriter w;
  // One four-byte field and two of two bytes. Each of the eight bytes has its own value, so a
  // swapped field or byte shows.
  net::proto::WriteRpcHeader(w, {0x04030201u, 0x0605, 0x0807});
  std::vector<std::uint8_t> got;
  for (auto b : w.bytes()) got.push_back(static_cast<std::uint8_t>(b));
  EXPECT_EQ(got, (std::vector<std::uint8_t>{1, 2, 3, 4, 5, 6, 7, 8}));

  net::ByteReader r(w.bytes());
  EXPECT_EQ(net::proto::ReadRpcHeader(r), (net::proto::RpcHeader{0x04030201u, 0x0605, 0x0807}));
  EXPECT_TRUE(r.atEnd());
}

TEST(NetForms, CallPayloadSizesFollowTheArgumentLists) {
  struct Case {
    const char* call;
    std::uint32_t bytes;
    std::uint32_t expected;
  };
  // Sizes add up from the argument words: a name is 17, a player or a flag 1, a chat text 65 and a
  // double 2. Registration is thus 19 words or 76 bytes, chat 82 words or 328 bytes, and finish 20
  // words or 80 bytes.
  const Case cases[] = {
      {"registration (name, player, ready)", net::Rpc<Name, net::PlayerRef, net::NetworkBool>::kPayloadWords * 4, 76},
      {"registration (name, caller, ready)", net::Rpc<Name, net::CallerRef, net::NetworkBool>::kPayloadWords * 4, 76},
      {"scene index", net::Rpc<std::int32_t>::kPayloadWords * 4, 4},
      {"chat (name, message)", net::Rpc<Name, Chat>::kPayloadWords * 4, 328},
      {"kick", net::Rpc<std::int32_t>::kPayloadWords * 4, 4},
      {"joined", net::Rpc<>::kPayloadWords * 4, 0},
      {"start", net::Rpc<>::kPayloadWords * 4, 0},
      {"finish (name, time, id)", net::Rpc<Name, double, std::int32_t>::kPayloadWords * 4, 80},
      {"reward (amount, id)", net::Rpc<std::int32_t, std::int32_t>::kPayloadWords * 4, 8},
  };
  for (const auto& c : cases) EXPECT_EQ(c.bytes, c.expected) << c.call;
}

TEST(NetForms, CallMessageCarriesHeaderThenArguments) {
  std::vector<std::uint32_t> payload(NetForm<Name>::kWords + 2);
  NetForm<Name>::Write(Name("Ann"), payload.data());
  // The name fills words 0 to 16, so the player goes to word 17 and the flag to word 18.
  NetForm<net::PlayerRef>::Write(net::PlayerRef(2), payload.data() + 17);
  NetForm<net::NetworkBool>::Write(true, payload.data() + 18);
  const auto m = net::proto::Encode(net::proto::Call{{7, 1, 1}, payload});
  // One byte for the kind of message, 8 for the call header and 19 * 4 = 76 for the arguments.
  ASSERT_EQ(m.size(), 1u + 8u + 76u);
  // The kind byte 9, the header 7, 1, 1 in little-endian form, then the name's length 3 and its
  // letters, four bytes each.
  const std::uint8_t head[] = {9, 7, 0, 0, 0, 1, 0, 1, 0, 3, 0, 0, 0, 'A', 0, 0, 0, 'n', 0, 0, 0, 'n', 0, 0, 0};
  for (size_t i = 0; i < sizeof head; ++i) EXPECT_EQ(static_cast<std::uint8_t>(m[i]), head[i]) << i;
  // The unused rest of the name is sent as zeros up to byte 76; the player follows at byte 77 and
  // the flag at byte 81.
  for (size_t i = sizeof head; i < 1 + 8 + 68; ++i) EXPECT_EQ(static_cast<std::uint8_t>(m[i]), 0) << i;
  EXPECT_EQ(static_cast<std::uint8_t>(m[1 + 8 + 68]), 2);
  EXPECT_EQ(static_cast<std::uint8_t>(m[1 + 8 + 72]), 1);

  net::proto::Call back;
  ASSERT_TRUE(net::proto::Decode(m, back));
  EXPECT_EQ(back.payload, payload);
}

TEST(NetForms, CallerRefIsAPlayerRefOnTheWireThatNamesItsCaller) {
  EXPECT_EQ(BytesOf(net::CallerRef(net::PlayerRef(0x01020304))), BytesOf(net::PlayerRef(0x01020304)));
  std::uint32_t w = 7;
  EXPECT_EQ(NetForm<net::CallerRef>::Read(&w).Player(), net::PlayerRef(7));
  // Its word must hold the call's source; other arguments are not bound to it.
  auto checks = net::ChecksOf<Name>();
  // 17 is the word where the caller argument lies, right after the name. The check has to carry
  // that offset because it runs over the whole payload.
  NetForm<net::CallerRef>::AppendChecks(17, checks);
  std::vector<std::uint32_t> payload(19, 0);
  payload[17] = 3;
  EXPECT_TRUE(net::ValidateState(payload, checks));
  // Word 17 holds player 3, so the call passes only when it came from player 3.
  EXPECT_TRUE(net::CallerWordsMatch(payload, checks, 3));
  EXPECT_FALSE(net::CallerWordsMatch(payload, checks, 2));
  // The same word declared as a plain PlayerRef may differ from the source: it says 3, the call
  // comes from 2, and that is accepted.
  EXPECT_TRUE(net::CallerWordsMatch(payload, net::ChecksOf<net::PlayerRef>(17), 2));
}

std::vector<std::uint8_t> Plain(const net::Bytes& b) {
  std::vector<std::uint8_t> out;
  for (auto x : b) out.push_back(static_cast<std::uint8_t>(x));
  return out;
}

TEST(NetForms, StateMessagesHaveAVariableLengthHeader) {
  // Type, player and counter of the id, run count, then per run its offset, length and words.
  const net::proto::State m{(1u << 20) | 1u, {{2, {0x11223344u}}, {130, {5, 6}}}};
  // Header numbers take seven bits per byte, lowest first, with the top bit set while more follow.
  // Offset 130 is 2 + 1 * 128 and becomes 0x82, 0x01. The state words themselves stay at four
  // bytes each.
  EXPECT_EQ(Plain(net::proto::Encode(m)), (std::vector<std::uint8_t>{8,    1, 1, 2, 2, 1, 0x44, 0x33, 0x22, 0x11, 0x82,
                                                                     0x01, 2, 5, 0, 0, 0, 6,    0,    0,    0}));
  // An id keeps the player above bit 20 and the counter below it. Here both need two bytes: 300 is
  // 44 + 2 * 128, giving 0xAC, 0x02, and 200 is 72 + 128, giving 0xC8, 0x01.
  const net::proto::StateRelay relay{(300u << 20) | 200u, {{0, {7}}}};
  const auto bytes = net::proto::Encode(relay);
  EXPECT_EQ(Plain(bytes), (std::vector<std::uint8_t>{74, 0xAC, 0x02, 0xC8, 0x01, 1, 0, 1, 7, 0, 0, 0}));
  // The id can be had from the encoded message without decoding its runs.
  EXPECT_EQ(net::proto::ObjectOf(bytes), relay.id);
  net::proto::StateRelay back;
  ASSERT_TRUE(net::proto::Decode(bytes, back));
  EXPECT_EQ(back.runs, relay.runs);
}

TEST(NetForms, VariableLengthNumbersStayWithinThirtyTwoBits) {
  struct Case {
    std::vector<std::uint8_t> bytes;
    bool ok;
    std::uint32_t value;
  };
  // Four bytes carry 28 bits, so only four bits are left for the fifth: 0x0F is its largest value,
  // and 0x1F would set a 33rd bit.
  const Case cases[] = {
      {{0x00}, true, 0},
      {{0x7F}, true, 127},
      {{0x80, 0x01}, true, 128},
      {{0xFF, 0xFF, 0xFF, 0xFF, 0x0F}, true, 0xFFFFFFFFu},
      {{0xFF, 0xFF, 0xFF, 0xFF, 0x1F}, false, 0},        // beyond 32 bits
      {{0x80, 0x80, 0x80, 0x80, 0x80, 0x00}, false, 0},  // too long
      {{0x80}, false, 0},                                // cut short
  };
  for (const auto& c : cases) {
    std::vector<std::byte> raw;
    for (auto b : c.bytes) raw.push_back(static_cast<std::byte>(b));
    net::ByteReader r(raw);
    const auto v = r.Var();
    EXPECT_EQ(r.ok(), c.ok) << c.bytes.size();
    // The value is compared only for accepted input. Writing it again must give the same bytes, so
    // the accepted samples are also the form the writer picks.
    if (c.ok) {
      EXPECT_EQ(v, c.value);
      net::ByteWriter w;
      w.Var(c.value);
      EXPECT_EQ(Plain(w.bytes()), c.bytes);
    }
  }
}

TEST(NetForms, NetworkStringsCountCodePointsAndCut) {
  struct Case {
    const char* what;
    Name value;
    std::vector<std::uint32_t> codePoints;
    std::string text;
  };
  // Four bytes in UTF-8 and two units in UTF-16, yet one code point. Sixteen of them fill a Name
  // even though the text is 64 bytes long.
  const std::string emoji = "\xF0\x9F\x98\x80";  // U+1F600
  std::string seventeen;
  for (int i = 0; i < 17; ++i) seventeen += emoji;
  std::string sixteen;
  for (int i = 0; i < 16; ++i) sixteen += emoji;
  // The encoded pair is the surrogates D83D and DE00 written as three bytes each, which are joined
  // into U+1F600. A lone surrogate or a malformed byte becomes one U+FFFD, and the text around it
  // is kept.
  const Case cases[] = {
      {"short", Name("Ann"), {'A', 'n', 'n'}, "Ann"},
      {"cut after 16",
       Name("abcdefghijklmnopqrstuvwxyz"),
       {'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 'i', 'j', 'k', 'l', 'm', 'n', 'o', 'p'},
       "abcdefghijklmnop"},
      {"utf-16 surrogate pair is one",
       Name(std::u16string_view(u"a\U0001F600b")),
       {'a', 0x1F600, 'b'},
       "a" + emoji + "b"},
      {"utf-8 four-byte sequence is one", Name(emoji), {0x1F600}, emoji},
      {"encoded surrogate pair is one", Name(std::string_view("\xED\xA0\xBD\xED\xB8\x80")), {0x1F600}, emoji},
      {"lone surrogate", Name(std::u16string_view(u"x\xD800")), {'x', 0xFFFD}, "x\xEF\xBF\xBD"},
      {"malformed byte", Name(std::string_view("\xFFz")), {0xFFFD, 'z'}, "\xEF\xBF\xBDz"},
      {"seventeen pairs cut to sixteen", Name(seventeen), std::vector<std::uint32_t>(16, 0x1F600), sixteen},
      {"empty", Name(""), {}, ""},
  };
  for (const auto& c : cases) {
    ASSERT_EQ(c.value.Length(), static_cast<int>(c.codePoints.size())) << c.what;
    for (size_t i = 0; i < c.codePoints.size(); ++i)
      EXPECT_EQ(c.value.CodePoint(static_cast<int>(i)), c.codePoints[i]) << c.what;
    EXPECT_EQ(c.value.Value(), c.text) << c.what;
    // Text read out and stored again has to give an equal value, also after a cut or a
    // replacement.
    EXPECT_EQ(Name(c.value.Value()), c.value) << c.what << " round trip";
  }
}

TEST(NetForms, NetworkStringGoldenBytes) {
  const auto b = BytesOf(Name("Ann"));
  ASSERT_EQ(b.size(), 68u);
  const std::uint8_t head[] = {3, 0, 0, 0, 'A', 0, 0, 0, 'n', 0, 0, 0, 'n', 0, 0, 0};
  for (size_t i = 0; i < b.size(); ++i) EXPECT_EQ(b[i], i < sizeof head ? head[i] : 0) << i;
  // 260 bytes are 65 words: the length and room for 64 code points.
  EXPECT_EQ(BytesOf(Chat("hi")).size(), 260u);
  // U+1F600 is the word 0x0001F600, stored from its lowest byte as 00 F6 01 00.
  const auto pair = BytesOf(Name(std::u16string_view(u"\U0001F600")));
  EXPECT_EQ(std::vector<std::uint8_t>(pair.begin(), pair.begin() + 8),
            (std::vector<std::uint8_t>{1, 0, 0, 0, 0x00, 0xF6, 0x01, 0x00}));
}

TEST(NetForms, BrokenStringWordsAreRefused) {
  struct Case {
    const char* what;
    std::vector<std::uint32_t> words;
  };
  // The bound i < 17 keeps words(17) inside the vector: the length claims 17, but there is room
  // for 16 characters.
  auto words = [](std::uint32_t len) {
    std::vector<std::uint32_t> w(17, 0);
    w[0] = len;
    for (std::uint32_t i = 1; i <= len && i < 17; ++i) w[i] = 'a';
    return w;
  };
  auto padded = words(2);
  // Length 2 uses words 1 and 2, so word 5 is padding and has to be zero. Hence one text has only
  // one valid set of words.
  padded[5] = 'x';
  auto surrogate = words(1);
  surrogate[1] = 0xD800;
  auto beyond = words(1);
  // One past U+10FFFF, the last Unicode code point.
  beyond[1] = 0x110000;
  const Case cases[] = {
      {"length 17", words(17)}, {"padding not zero", padded}, {"surrogate", surrogate}, {"beyond unicode", beyond}};
  for (const auto& c : cases) {
    EXPECT_FALSE(Name::FromWords(c.words)) << c.what;
    EXPECT_FALSE(net::ValidateState(c.words, net::ChecksOf<Name>())) << c.what;
  }
  // The longest valid string, which shows that the refusal of 17 is not off by one.
  EXPECT_TRUE(Name::FromWords(words(16)));
}

TEST(NetForms, RecordsAreLaidOutFieldByField) {
  EXPECT_EQ(NetForm<Result23>::kWords, 23u);
  EXPECT_EQ(NetForm<Entry2>::kWords, 2u);
  EXPECT_EQ(NetForm<Input6>::kWords, 6u);
  // Byte offsets follow from the field sizes: position 0, time 4, name 12, id 80 and reward 84,
  // ending at 92. The 64-bit reward is stored low word first, so 0x0000000100000002 gives 2 and
  // then 1.
  const auto b = BytesOf(Result23{3, 1.5, Name("Bo"), 9, 0x0000000100000002LL});
  ASSERT_EQ(b.size(), 92u);
  EXPECT_EQ(b[0], 3);
  std::uint64_t bits;
  std::memcpy(&bits, b.data() + 4, 8);  // the double starts at byte 4
  double t;
  std::memcpy(&t, &bits, 8);
  EXPECT_EQ(t, 1.5);
  EXPECT_EQ(b[12], 2);
  EXPECT_EQ(b[16], 'B');
  EXPECT_EQ(b[80], 9);
  EXPECT_EQ((std::vector<std::uint8_t>(b.begin() + 84, b.end())), (std::vector<std::uint8_t>{2, 0, 0, 0, 1, 0, 0, 0}));

  std::uint32_t w[23];
  // A negative reward shows that the sign survives being split into two words and joined again.
  NetForm<Result23>::Write(Result23{3, 1.5, Name("Bo"), 9, -5}, w);
  const Result23 back = NetForm<Result23>::Read(w);
  EXPECT_EQ(back.position, 3);
  EXPECT_EQ(back.totalTime, 1.5);
  EXPECT_EQ(back.playerName, Name("Bo"));
  EXPECT_EQ(back.rewardAmount, -5);
}

TEST(NetForms, NetworkBoolForms) {
  // JSON carries the number 1 or 0 under _value, while Format prints the words true and false.
  EXPECT_EQ(engine::Json(net::NetworkBool(true)).dump(), "{\"_value\":1}");
  EXPECT_EQ(engine::Json(net::NetworkBool(false)).dump(), "{\"_value\":0}");
  EXPECT_TRUE(engine::FromJson<net::NetworkBool>("{\"_value\":1}").value.value());
  EXPECT_EQ(engine::Format("{0}/{1}", net::NetworkBool(true), net::NetworkBool(false)), "true/false");
}

}  // namespace
