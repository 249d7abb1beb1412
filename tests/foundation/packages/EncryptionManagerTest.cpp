/*
 * Tests document encryption against a second implementation written here, against fixed known
 * answers and against a stored file. RefState is the cipher for one key, RefHash builds the digest
 * on it, and RefEncryptedFile uses both to write a whole file, which the manager must open. In the
 * other direction, files the manager writes are compared with the reference byte for byte. The
 * cipher depends on all the bytes it has handled so far, so both sides must set up the same keys
 * and then process the same bytes in the same order. Further tests cover refusals, session
 * scrambling, wiping of secrets and progress reports.
 */
#include "foundation/packages/EncryptionManager.h"

#include "foundation/packages/EncryptedDocumentFile.h"

#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

namespace qlx {
namespace {

// A second, deliberately plain reading of the cipher: the key as eight chained 16-bit
// words, registers masked by hand. It shares no code with the manager.
struct RefState {
  std::vector<unsigned> Key;
  // S and X carry over from one keystream byte to the next; resetting them in the middle of a
  // stream would change every later byte.
  unsigned S = 0, X = 0;
  explicit RefState(const std::vector<unsigned>& key) : Key(key) {}
  // Each key word is mixed with the previous word after that word was updated, so the loop has to
  // run in order. With a zero key and fresh state, the first step gives X = 0 and w[0] = 1; the
  // second starts from w[1] = 1 and gives X = 20021 + 346 = 20367 and S = 346.
  unsigned Keystream() {
    unsigned w[8], t = 0;
    for (unsigned i = 0; i < 8; ++i) {
      const unsigned kw = Key[2 * i] * 256 + Key[2 * i + 1];
      w[i] = i == 0 ? kw : (kw ^ w[i - 1]);
      const unsigned d = (S + (X + i) * 20021 + 346 * w[i]) & 0xFFFF;
      S = (346 * w[i]) & 0xFFFF;
      X = d;
      w[i] = (w[i] * 20021 + 1) & 0xFFFF;
      t ^= w[i] ^ X;
    }
    // Folds the 16-bit result to one byte by combining its halves: 0x1234 gives 0x12 ^ 0x34 =
    // 0x26.
    return ((t >> 8) ^ (t & 255)) & 255;
  }
  // The byte goes into every key byte, which makes the following keystream depend on the text so
  // far.
  void Feed(unsigned b) {
    for (auto& k : Key) k ^= b;
  }
  // The keystream byte is taken before the key changes, and the plain byte is fed, not the
  // enciphered one. A reader has to recover the plain byte first and then feed it, or the two
  // streams part after one byte.
  unsigned Enc(unsigned v) {
    const unsigned out = v ^ Keystream();
    Feed(v);
    return out;
  }
};

// Each input byte replaces one of 16 slots with a keystream byte and is then fed to the state, so
// input longer than 16 bytes overwrites slots but still acts through the state. The 160 closing
// rounds pass over the digest ten times, starting at the slot where the input stopped; for "abc"
// that is slot 3. Empty input starts from 16 zero slots and still gets all the rounds.
std::vector<unsigned> RefHash(const std::vector<unsigned>& data) {
  const auto& start = TEncryptionManager::HashStartKey;
  RefState state(std::vector<unsigned>(start.begin(), start.end()));
  std::vector<unsigned> d(16, 0);
  unsigned c = 0;
  for (unsigned b : data) {
    d[c] = state.Keystream();
    state.Feed(b);
    c = (c + 1) % 16;
  }
  for (int round = 0; round < 160; ++round) {
    // The old slot value has to be saved first, because it is fed to the state after the slot has
    // been overwritten.
    const unsigned b = d[c];
    d[c] = state.Keystream();
    state.Feed(b);
    c = (c + 1) % 16;
  }
  return d;
}

// Builds a whole encrypted file as a writer from the file format alone would: fixed
// document keys, stretched password, the two chained states, checksum and check block.
Bytes RefEncryptedFile(const std::vector<unsigned>& k1, const std::vector<unsigned>& k2, std::string_view password,
                       std::string_view body) {
  std::vector<unsigned> p(password.begin(), password.end());
  // A char above 0x7F may be negative and would turn into a huge unsigned value; the mask brings
  // it back to one byte.
  for (auto& b : p) b &= 0xFF;
  p = RefHash(p);
  // The password is hashed once before this loop, which makes 2049 hashes in all.
  for (int i = 0; i < 2048; ++i) p = RefHash(p);

  std::vector<unsigned> checksum(16, 0);
  unsigned at = 0;
  // Each call runs the block through A and then through B, as the format chains them.
  auto encipherBlock = [&](RefState& a, RefState& b, std::vector<unsigned> block) {
    // The checksum takes the plain value before it is enciphered and folds it into 16 slots, with
    // the position carried over between calls. Running all of A before B gives the same bytes as
    // chaining them one by one, since neither state reads the other. The block is a copy, so the
    // caller's keys stay as they are.
    for (auto& v : block) {
      checksum[at] ^= v;
      at = (at + 1) % 16;
      v = a.Enc(v);
    }
    for (auto& v : block) v = b.Enc(v);
    return block;
  };
  Bytes file = "987D Ttcad";
  // Both states start from the same key but drift apart, because B is fed the output of A. The two
  // document keys go through as one stream, so the second depends on the first.
  RefState sa(p), sb(p);
  for (const auto* key : {&k1, &k2})
    for (unsigned v : encipherBlock(sa, sb, *key)) file += static_cast<char>(v);

  RefState da(k1), db(k2);
  // Sealing the keys has already changed the checksum, so it starts again here and covers the body
  // alone.
  checksum.assign(16, 0);
  at = 0;
  std::vector<unsigned> plain;
  for (char ch : body) plain.push_back(static_cast<unsigned char>(ch));
  for (unsigned v : encipherBlock(da, db, plain)) file += static_cast<char>(v);
  // The digest of the checksum is worked out before the call starts, so enciphering the check
  // block cannot alter its own contents. The block continues the body's stream and therefore
  // depends on the whole body as well.
  for (unsigned v : encipherBlock(da, db, RefHash(checksum))) file += static_cast<char>(v);
  return file;
}

// Steps of 37 modulo 256 give 16 different bytes: from 200 they run 200, 237, 18 and so on.
std::vector<unsigned> Bytes16(unsigned first) {
  std::vector<unsigned> key;
  for (unsigned i = 0; i < 16; ++i) key.push_back((first + i * 37) & 0xFF);
  return key;
}

// The list must not be longer than the digest; a shorter one leaves zeros at the end.
TDigest DigestOf(std::initializer_list<uint8_t> bytes) {
  TDigest d{};
  std::copy(bytes.begin(), bytes.end(), d.begin());
  return d;
}

// Known answers worked out by hand from the cipher's description (checked with a separate
// script), so that the test and the code cannot share a misreading.
TEST(EncryptionManager, PC1KnownAnswers) {
  const struct {
    const char* Name;
    TCipherKey Key;
    std::array<uint8_t, 8> Plain;
    std::array<uint8_t, 8> Cipher;
  } cases[] = {
      {"zero key, zero bytes", {}, {}, {0x64, 0xC9, 0x20, 0x87, 0xD5, 0xB1, 0x94, 0x74}},
      {"key 00..0F",
       {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15},
       {'Q', 'u', 'i', 'l', 'l', 'o', 'r', 'a'},
       {0x75, 0x51, 0x8C, 0x4B, 0x43, 0xCE, 0xCF, 0x9D}},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.Name);
    TPC1State enc, dec;
    enc.Reset(test.Key);
    dec.Reset(test.Key);
    for (size_t i = 0; i < 8; ++i) {
      const uint8_t c = enc.Encipher(test.Plain[i]);
      EXPECT_EQ(c, test.Cipher[i]) << "byte " << i;
      EXPECT_EQ(dec.Decipher(c), test.Plain[i]) << "byte " << i;
    }
  }
}

TEST(EncryptionManager, HashKnownAnswersAndStretching) {
  TEncryptionManager manager;
  EXPECT_EQ(manager.Hash("", 0), DigestOf({0x06, 0x34, 0x76, 0xF6, 0xDA, 0x52, 0xCF, 0x74, 0x0A, 0xD4, 0xCE, 0xE1,
                                           0x46, 0x72, 0x6E, 0x81}));
  EXPECT_EQ(manager.Hash("abc", 3), DigestOf({0x0C, 0x1D, 0x9E, 0x69, 0x10, 0x37, 0x33, 0x0F, 0xCC, 0xEF, 0x6E, 0xF9,
                                              0x1E, 0xFE, 0x8C, 0x12}));
  // A header sealed by the reference under "secret" opens to its keys, which covers the
  // 2048 rounds of stretching.
  const auto k1 = Bytes16(3), k2 = Bytes16(200);
  Bytes file = RefEncryptedFile(k1, k2, "secret", "x");
  // Works in place: the sealed bytes from 10 to 41 are replaced by the two document keys, 16 bytes
  // each, which the loop then reads from the same buffer.
  manager.SetupDecryption(reinterpret_cast<uint8_t*>(file.data()), "secret");
  for (size_t i = 0; i < 16; ++i) {
    EXPECT_EQ(static_cast<uint8_t>(file[10 + i]), k1[i]) << i;
    EXPECT_EQ(static_cast<uint8_t>(file[26 + i]), k2[i]) << i;
  }
}

TEST(EncryptionManager, OpensFilesBuiltFromTheFormatAlone) {
  const struct {
    const char* Name;
    std::string_view Password;
    Bytes Body;
  } cases[] = {
      {"one byte body", "pw", "{"},
      {"empty password", "", "{\\rtf1\\ansi Hello}"},
      {"8-bit password and body", "p\xE4ss\xFF", Bytes("\x00\x01\xFF{\\rtf1 binary}\x80", 17)},
      {"long body", "a much longer password of sixty-four characters.................", Bytes(70000, 'z')},
  };
  // One manager serves all the cases, so each opening must start from fresh streams and a fresh
  // checksum.
  TEncryptionManager manager;
  for (const auto& test : cases) {
    SCOPED_TRACE(test.Name);
    const Bytes file = RefEncryptedFile(Bytes16(9), Bytes16(77), test.Password, test.Body);
    Bytes body;
    EXPECT_EQ(DecryptDocument(manager, file, test.Password, body), TDecryptResult::Opened);
    EXPECT_EQ(body, test.Body);
  }
}

TEST(EncryptionManager, OpensAFileWrittenByAnotherImplementation) {
  // Written by a separate script from the file format, with the password "fuzz".
  const Bytes file = test::ReadFixture("foundation/fixtures/cipher/independent.cod");
  const Bytes expected = test::ReadFixture("foundation/fixtures/cipher/independent.rtf");
  ASSERT_FALSE(file.empty());
  ASSERT_FALSE(expected.empty());
  TEncryptionManager manager;
  Bytes body;
  EXPECT_EQ(DecryptDocument(manager, file, "fuzz", body), TDecryptResult::Opened);
  EXPECT_EQ(body, expected);
  EXPECT_EQ(DecryptDocument(manager, file, "Fuzz", body), TDecryptResult::CheckFailed);
}

TEST(EncryptionManager, BlockSizesDoNotChangeTheStream) {
  TEncryptionManager writer, reader;
  Bytes header(TEncryptionManager::HeaderSize, '\0');
  ASSERT_TRUE(writer.SetupEncryption(reinterpret_cast<uint8_t*>(header.data()), "key", false));
  // Opening a header overwrites its sealed keys, so the reader works on a copy and the sealed
  // original stays available for the third manager below.
  Bytes sealed = header;
  Bytes text;
  // The i / 256 part shifts the pattern every 256 bytes, so a block put in the wrong place does
  // not match by chance.
  for (int i = 0; i < 5000; ++i) text += static_cast<char>(i * 7 + i / 256);
  Bytes cipher = text;
  // Written in blocks of 1000, read back in blocks of 333 and then 1.
  for (size_t at = 0; at < cipher.size(); at += 1000)
    writer.Encrypt(reinterpret_cast<uint8_t*>(cipher.data()) + at, std::min<size_t>(1000, cipher.size() - at));
  reader.SetupDecryption(reinterpret_cast<uint8_t*>(sealed.data()), "key");
  Bytes plain = cipher;
  size_t at = 0;
  // Nine blocks of 333 cover 2997 bytes; the loop after it reads the other 2003 one at a time.
  for (; at + 333 <= 3000; at += 333) reader.Decrypt(reinterpret_cast<uint8_t*>(plain.data()) + at, 333);
  for (; at < plain.size(); ++at) reader.Decrypt(reinterpret_cast<uint8_t*>(plain.data()) + at, 1);
  EXPECT_EQ(plain, text);
  // Both sides sum the plain bytes, the writer before enciphering and the reader after
  // deciphering, so the sums agree only if the text does.
  EXPECT_EQ(reader.Checksum(), writer.Checksum());

  // Hashing in the middle of a document leaves the stream alone.
  TEncryptionManager other;
  Bytes h2(TEncryptionManager::HeaderSize, '\0');
  std::memcpy(h2.data(), header.data(), h2.size());
  other.SetupDecryption(reinterpret_cast<uint8_t*>(h2.data()), "key");
  Bytes again = cipher;
  other.Decrypt(reinterpret_cast<uint8_t*>(again.data()), 10);
  const TDigest before = other.Hash("abc", 3);
  other.Decrypt(reinterpret_cast<uint8_t*>(again.data()) + 10, again.size() - 10);
  EXPECT_EQ(other.Hash("abc", 3), before);
  EXPECT_EQ(again, text);
}

TEST(EncryptionManager, OurFilesFollowTheFormat) {
  // What we write, a reader built from the format alone must open: deciphered with the
  // keys our header carries, the check block matches.
  TEncryptionManager manager;
  const Bytes body = "{\\rtf1\\ansi Round trip}";
  const auto file = EncryptDocument(manager, body, "pw");
  ASSERT_TRUE(file);
  ASSERT_EQ(file->size(), TEncryptionManager::HeaderSize + body.size() + EncryptedDocumentCheckSize);
  EXPECT_EQ(file->substr(0, 10), "987D Ttcad");
  Bytes header = file->substr(0, TEncryptionManager::HeaderSize);
  TEncryptionManager opener;
  opener.SetupDecryption(reinterpret_cast<uint8_t*>(header.data()), "pw");
  std::vector<unsigned> k1, k2;
  for (size_t i = 0; i < 16; ++i) {
    k1.push_back(static_cast<uint8_t>(header[10 + i]));
    k2.push_back(static_cast<uint8_t>(header[26 + i]));
  }
  // The reference enciphers the same body under the same keys: the bytes must agree.
  const Bytes reference = RefEncryptedFile(k1, k2, "pw", body);
  // The comparison runs from the first body byte to the end, so it covers the check block too.
  EXPECT_EQ(file->substr(TEncryptionManager::HeaderSize), reference.substr(TEncryptionManager::HeaderSize));
}

TEST(EncryptionManager, DocumentKeysAreFreshForEverySave) {
  // No event reaches the pool between the two saves; the keys still differ.
  TEncryptionManager manager;
  const auto a = EncryptDocument(manager, "same body", "same password");
  const auto b = EncryptDocument(manager, "same body", "same password");
  ASSERT_TRUE(a && b);
  // These 32 bytes are the sealed document keys. Sealing depends only on the password and the
  // keys, so under one password a difference here means the keys themselves differ.
  EXPECT_NE(a->substr(10, 32), b->substr(10, 32));
  EXPECT_NE(a->substr(TEncryptionManager::HeaderSize), b->substr(TEncryptionManager::HeaderSize));
}

TEST(EncryptionManager, ChecksAndRefusals) {
  TEncryptionManager manager;
  const Bytes body = "{\\rtf1\\ansi The check block proves password and body.}";
  const auto sealed = EncryptDocument(manager, body, "right");
  ASSERT_TRUE(sealed);
  // Changes a single bit in a copy, which is enough to break the check. Index 20 lies among the
  // sealed keys, and size - 17 is the last body byte because 16 check bytes follow it.
  auto flipped = [&](size_t at) {
    Bytes copy = *sealed;
    copy[at] = static_cast<char>(copy[at] ^ 0x01);
    return copy;
  };
  // A bad signature or too short a file is refused before the password matters; everything else
  // that goes wrong ends in CheckFailed, which does not tell a wrong password from a damaged file.
  // In the file cut by 5 bytes, the last 16 bytes are 5 of the body and 11 of the check block.
  const struct {
    const char* Name;
    Bytes File;
    std::string_view Password;
    TDecryptResult Expected;
  } cases[] = {
      {"right password", *sealed, "right", TDecryptResult::Opened},
      {"wrong password", *sealed, "wrong", TDecryptResult::CheckFailed},
      {"password differs in case", *sealed, "Right", TDecryptResult::CheckFailed},
      {"empty password", *sealed, "", TDecryptResult::CheckFailed},
      {"first body byte flipped", flipped(TEncryptionManager::HeaderSize), "right", TDecryptResult::CheckFailed},
      {"last body byte flipped", flipped(sealed->size() - 17), "right", TDecryptResult::CheckFailed},
      {"sealed key byte flipped", flipped(20), "right", TDecryptResult::CheckFailed},
      {"check block byte flipped", flipped(sealed->size() - 1), "right", TDecryptResult::CheckFailed},
      {"signature changed", flipped(0), "right", TDecryptResult::NotEncryptedDocument},
      {"one byte short of the minimum", sealed->substr(0, EncryptedDocumentMinSize - 1), "right",
       TDecryptResult::NotEncryptedDocument},
      {"signature only", sealed->substr(0, 10), "right", TDecryptResult::NotEncryptedDocument},
      {"empty file", "", "right", TDecryptResult::NotEncryptedDocument},
      {"cut short (check block taken from the body)", sealed->substr(0, sealed->size() - 5), "right",
       TDecryptResult::CheckFailed},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.Name);
    // The output starts with other text to show that a failed opening clears it and hands out no
    // partly deciphered body.
    Bytes out = "left over";
    EXPECT_EQ(DecryptDocument(manager, test.File, test.Password, out), test.Expected);
    EXPECT_EQ(out, test.Expected == TDecryptResult::Opened ? body : "");
  }
  // The smallest file the format allows: one byte of body.
  const auto smallest = EncryptDocument(manager, "{", "pw");
  ASSERT_TRUE(smallest);
  EXPECT_EQ(smallest->size(), EncryptedDocumentMinSize);
  Bytes out;
  EXPECT_EQ(DecryptDocument(manager, *smallest, "pw", out), TDecryptResult::Opened);
  EXPECT_EQ(out, "{");
  // An empty body is refused when writing, in line with the minimum size, which counts one body
  // byte.
  EXPECT_FALSE(EncryptDocument(manager, "", "pw"));
}

TEST(EncryptionManager, SessionScrambling) {
  TEncryptionManager run1, run2;
  const std::string_view password = "p\xE4ssword";
  const Bytes scrambled = run1.EncryptWithSessionKey(password);
  EXPECT_NE(scrambled, password);
  EXPECT_EQ(run1.DecryptWithSessionKey(scrambled).View(), password);
  // Another run has another key: neither the scrambled form nor its reading agrees.
  EXPECT_NE(run2.EncryptWithSessionKey(password), scrambled);
  EXPECT_NE(run2.DecryptWithSessionKey(scrambled).View(), password);
  // The same manager scrambles and reads again here, so the earlier calls must not have moved its
  // session key on.
  EXPECT_EQ(run1.DecryptWithSessionKey(run1.EncryptWithSessionKey("")).View(), "");
}

TEST(EncryptionManager, SecretBytesAreWiped) {
  TSecretBytes secret("a password longer than the small-string buffer");
  TSecretBytes moved(std::move(secret));
  EXPECT_EQ(secret.View(), "");  // NOLINT(bugprone-use-after-move): moved-from must be empty
  EXPECT_EQ(moved.View(), "a password longer than the small-string buffer");
  char buffer[8] = {'s', 'e', 'c', 'r', 'e', 't', '!', '!'};
  WipeMemory(buffer, sizeof buffer);
  for (char ch : buffer) EXPECT_EQ(ch, 0);
}

// Writes the start and end of the progress to a log owned by the test and keeps only the latest
// position between them. The log is held by reference and must outlive this object.
class RecordingProgress : public IEncryptionProgress {
 public:
  explicit RecordingProgress(std::vector<std::string>& log) : Log(log) {}
  void Begin(const std::string& text, int total) override { Log.push_back(text + " " + std::to_string(total)); }
  void Position(int position) override { Last = position; }
  void End() override { Log.push_back("end at " + std::to_string(Last)); }
  std::vector<std::string>& Log;
  int Last = 0;
};

TEST(EncryptionManager, StretchingShowsProgressOnlyWhenAsked) {
  std::vector<std::string> log;
  auto previous = InstallEncryptionProgress(std::make_unique<RecordingProgress>(log));
  TEncryptionManager manager;
  uint8_t header[TEncryptionManager::HeaderSize];
  ASSERT_TRUE(manager.SetupEncryption(header, "pw", false));
  EXPECT_TRUE(log.empty());
  ASSERT_TRUE(manager.SetupEncryption(header, "pw", true));
  // The end entry repeats the last reported position, so 2048 shows that the progress reached its
  // announced total.
  EXPECT_EQ(log, (std::vector<std::string>{"Initializing encryption ... 2048", "end at 2048"}));
  // The recorder has to be replaced before the log it writes to goes out of scope.
  InstallEncryptionProgress(std::move(previous));
}

}  // namespace
}  // namespace qlx
