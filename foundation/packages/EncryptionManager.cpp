#include "foundation/packages/EncryptionManager.h"

#include "platform/Process.h"

#include <atomic>
#include <cstring>
#include <utility>

namespace qlx {

void WipeMemory(void* data, size_t size) {
  volatile uint8_t* bytes = static_cast<volatile uint8_t*>(data);
  for (size_t i = 0; i < size; ++i) bytes[i] = 0;
  std::atomic_signal_fence(std::memory_order_seq_cst);
}

TSecretBytes::TSecretBytes(TSecretBytes&& other) noexcept : Data(other.Data) { other.Wipe(); }

TSecretBytes& TSecretBytes::operator=(TSecretBytes&& other) noexcept {
  if (this != &other) {
    Wipe();
    Data = other.Data;
    other.Wipe();
  }
  return *this;
}

void TSecretBytes::Wipe() {
  // The whole capacity: a shorter text may have left the tail of a longer one behind.
  WipeMemory(Data.data(), Data.capacity());
  Data.clear();
}

// ---- PC1 ---------------------------------------------------------------------------------

void TPC1State::Reset(const TCipherKey& key) {
  Key = key;
  S = 0;
  X = 0;
}

uint8_t TPC1State::NextKeystream() {
  // Eight rounds over the key's 16-bit words; each word is chained with the previous one
  // as that round left it. All arithmetic wraps at 16 bits.
  uint16_t word = 0;
  uint16_t mix = 0;
  for (unsigned i = 0; i < 8; ++i) {
    const uint16_t keyWord = static_cast<uint16_t>(Key[2 * i] << 8 | Key[2 * i + 1]);
    word = i == 0 ? keyWord : static_cast<uint16_t>(keyWord ^ word);
    const uint16_t sum = static_cast<uint16_t>(S + (uint32_t{X} + i) * 20021u + 346u * word);
    S = static_cast<uint16_t>(346u * word);
    X = sum;
    word = static_cast<uint16_t>(uint32_t{word} * 20021u + 1u);
    mix ^= static_cast<uint16_t>(word ^ X);
  }
  return static_cast<uint8_t>((mix >> 8) ^ (mix & 0xFF));
}

void TPC1State::FeedBack(uint8_t plain) {
  for (auto& byte : Key) byte ^= plain;
}

uint8_t TPC1State::Encipher(uint8_t plain) {
  const uint8_t out = static_cast<uint8_t>(plain ^ NextKeystream());
  FeedBack(plain);
  return out;
}

uint8_t TPC1State::Decipher(uint8_t cipher) {
  const uint8_t out = static_cast<uint8_t>(cipher ^ NextKeystream());
  FeedBack(out);
  return out;
}

void TPC1State::Wipe() {
  WipeMemory(Key.data(), Key.size());
  S = 0;
  X = 0;
}

// ---- Progress display -----------------------------------------------------------------------

namespace {

std::unique_ptr<IEncryptionProgress>& ProgressDisplay() {
  static std::unique_ptr<IEncryptionProgress> display;
  return display;
}

}  // namespace

std::unique_ptr<IEncryptionProgress> InstallEncryptionProgress(std::unique_ptr<IEncryptionProgress> display) {
  return std::exchange(ProgressDisplay(), std::move(display));
}

// ---- Manager --------------------------------------------------------------------------------

TEncryptionManager::TEncryptionManager() {
  // The run key only scrambles passwords held in memory; it must differ from run to run and
  // be unguessable, so it comes from the secure source. Should that fail, the tick count
  // still makes it differ between runs.
  if (!platform::SecureRandomBytes(RunSeed.data(), RunSeed.size())) {
    const uint32_t tick = platform::TickCount();
    std::memcpy(RunSeed.data(), &tick, sizeof tick);
  }
}

TEncryptionManager::~TEncryptionManager() {
  Clear();
  WipeMemory(RunSeed.data(), RunSeed.size());
  WipeMemory(EntropyPool.data(), EntropyPool.size());
}

void TEncryptionManager::AddEntropy(uint8_t value) {
  EntropyPool[EntropyIndex] ^= static_cast<uint8_t>(value ^ (platform::TickCount() & 0xFF));
  EntropyIndex = (EntropyIndex + 1) % EntropyPool.size();
}

void TEncryptionManager::ResetBoth(const TCipherKey& key) {
  StateA.Reset(key);
  StateB.Reset(key);
}

void TEncryptionManager::FoldIntoChecksum(uint8_t plain) {
  RunningChecksum[ChecksumIndex] ^= plain;
  ChecksumIndex = (ChecksumIndex + 1) % RunningChecksum.size();
}

void TEncryptionManager::Encrypt(uint8_t* buffer, size_t count) {
  // The whole block passes state A before any of it passes state B; each state still sees
  // its own bytes in stream order, so block sizes do not change the result.
  for (size_t i = 0; i < count; ++i) {
    FoldIntoChecksum(buffer[i]);
    buffer[i] = StateA.Encipher(buffer[i]);
  }
  for (size_t i = 0; i < count; ++i) buffer[i] = StateB.Encipher(buffer[i]);
}

void TEncryptionManager::Decrypt(uint8_t* buffer, size_t count) {
  for (size_t i = 0; i < count; ++i) buffer[i] = StateB.Decipher(buffer[i]);
  for (size_t i = 0; i < count; ++i) {
    buffer[i] = StateA.Decipher(buffer[i]);
    FoldIntoChecksum(buffer[i]);
  }
}

TDigest TEncryptionManager::Hash(const void* data, size_t count) const {
  // A state of its own: hashing in the middle of a document must not disturb its stream.
  TPC1State state;
  state.Reset(HashStartKey);
  TDigest digest{};
  size_t at = 0;
  const auto* bytes = static_cast<const uint8_t*>(data);
  for (size_t i = 0; i < count; ++i) {
    digest[at] = state.NextKeystream();
    state.FeedBack(bytes[i]);
    at = (at + 1) % digest.size();
  }
  // Extra rounds spread the last bytes over the whole digest (and give an empty input a
  // digest of its own).
  for (int round = 0; round < 160; ++round) {
    const uint8_t previous = digest[at];
    digest[at] = state.NextKeystream();
    state.FeedBack(previous);
    at = (at + 1) % digest.size();
  }
  state.Wipe();
  return digest;
}

TCipherKey TEncryptionManager::StretchPassword(std::string_view password, bool showProgress) const {
  IEncryptionProgress* progress = showProgress ? ProgressDisplay().get() : nullptr;
  if (progress) progress->Begin("Initializing encryption ...", StretchRounds);
  TCipherKey key = Hash(password.data(), password.size());
  for (int round = 1; round <= StretchRounds; ++round) {
    TCipherKey next = Hash(key.data(), key.size());
    key = next;
    WipeMemory(next.data(), next.size());
    if (progress) progress->Position(round);
  }
  if (progress) progress->End();
  return key;
}

bool TEncryptionManager::SetupEncryption(uint8_t* header, std::string_view password, bool showProgress) {
  std::array<uint8_t, 32> documentKeys{};
  if (!platform::SecureRandomBytes(documentKeys.data(), documentKeys.size())) {
    // Keys that an attacker could guess would make the password worthless; refuse instead.
    std::memset(header, 0, HeaderSize);
    return false;
  }
  std::memcpy(header, Signature.data(), SignatureSize);
  std::memcpy(header + SignatureSize, documentKeys.data(), documentKeys.size());

  KeyBothWithPassword(password, showProgress);
  Encrypt(header + 10, 16);
  Encrypt(header + 26, 16);
  StartWithDocumentKeys(documentKeys.data());
  WipeMemory(documentKeys.data(), documentKeys.size());
  return true;
}

void TEncryptionManager::SetupDecryption(uint8_t* header, std::string_view password) {
  KeyBothWithPassword(password, false);
  Decrypt(header + 10, 16);
  Decrypt(header + 26, 16);
  StartWithDocumentKeys(header + 10);
}

void TEncryptionManager::KeyBothWithPassword(std::string_view password, bool showProgress) {
  TCipherKey stretched = StretchPassword(password, showProgress);
  ResetBoth(stretched);
  WipeMemory(stretched.data(), stretched.size());
}

void TEncryptionManager::StartWithDocumentKeys(const uint8_t* keys) {
  TCipherKey first{}, second{};
  std::memcpy(first.data(), keys, 16);
  std::memcpy(second.data(), keys + 16, 16);
  StateA.Reset(first);
  StateB.Reset(second);
  WipeMemory(first.data(), first.size());
  WipeMemory(second.data(), second.size());
  RunningChecksum = {};
  ChecksumIndex = 0;
}

TDigest TEncryptionManager::FinishEncryption() {
  TDigest block = Hash(RunningChecksum.data(), RunningChecksum.size());
  RunningChecksum = block;
  Encrypt(block.data(), block.size());
  return block;
}

bool TEncryptionManager::VerifyCheckBlock(const uint8_t* checkBlock) {
  const TDigest expected = Hash(RunningChecksum.data(), RunningChecksum.size());
  TDigest block{};
  std::memcpy(block.data(), checkBlock, block.size());
  Decrypt(block.data(), block.size());
  RunningChecksum = expected;
  // Compared without an early exit, so the time taken says nothing about where they differ.
  uint8_t difference = 0;
  for (size_t i = 0; i < block.size(); ++i) difference |= static_cast<uint8_t>(block[i] ^ expected[i]);
  return difference == 0;
}

Bytes TEncryptionManager::EncryptWithSessionKey(std::string_view text) {
  TCipherKey key = Hash(RunSeed.data(), RunSeed.size());
  ResetBoth(key);
  WipeMemory(key.data(), key.size());
  Bytes copy(text);
  Encrypt(reinterpret_cast<uint8_t*>(copy.data()), copy.size());
  Clear();
  return copy;
}

TSecretBytes TEncryptionManager::DecryptWithSessionKey(std::string_view scrambled) {
  TCipherKey key = Hash(RunSeed.data(), RunSeed.size());
  ResetBoth(key);
  WipeMemory(key.data(), key.size());
  TSecretBytes text(scrambled);
  // The text is deciphered inside its wiping holder, so the plain password never sits in
  // an ordinary string.
  Decrypt(text.MutableBytes(), text.View().size());
  Clear();
  return text;
}

void TEncryptionManager::Clear() {
  StateA.Wipe();
  StateB.Wipe();
  WipeMemory(RunningChecksum.data(), RunningChecksum.size());
  ChecksumIndex = 0;
}

TEncryptionManager& GetEncryptionManager() {
  static TEncryptionManager manager;
  return manager;
}

}  // namespace qlx
