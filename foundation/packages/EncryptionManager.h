// The document cipher: password-encrypted documents are enciphered with the PC1 stream
// cipher in two chained states, under two random document keys that a 42-byte header keeps
// sealed under the stretched password. The one manager also offers the cipher-based digest,
// the running checksum that ends an encrypted file, and the in-memory scrambling of
// remembered passwords under a key that lives only for the current run.
#pragma once

#include "platform/Types.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace qlx {

// Overwrites memory in a way the compiler may not drop as a dead store; for passwords and
// keys that must not outlive their use.
void WipeMemory(void* data, size_t size);

// A byte string that wipes its storage when it is destroyed or moved from. Holds plain
// passwords for the moment they are needed.
class TSecretBytes {
 public:
  TSecretBytes() = default;
  explicit TSecretBytes(std::string_view text) : Data(text) {}
  TSecretBytes(TSecretBytes&& other) noexcept;
  TSecretBytes& operator=(TSecretBytes&& other) noexcept;
  TSecretBytes(const TSecretBytes&) = delete;
  TSecretBytes& operator=(const TSecretBytes&) = delete;
  ~TSecretBytes() { Wipe(); }

  std::string_view View() const { return Data; }
  uint8_t* MutableBytes() { return reinterpret_cast<uint8_t*>(Data.data()); }
  void Wipe();

 private:
  std::string Data;
};

using TCipherKey = std::array<uint8_t, 16>;
using TDigest = std::array<uint8_t, 16>;

// One PC1 state: a 128-bit key that every plain byte is fed back into, and two 16-bit
// registers. Each step yields one keystream byte.
struct TPC1State {
  TCipherKey Key{};
  uint16_t S = 0;
  uint16_t X = 0;

  void Reset(const TCipherKey& key);
  uint8_t NextKeystream();
  void FeedBack(uint8_t plain);
  uint8_t Encipher(uint8_t plain);
  uint8_t Decipher(uint8_t cipher);
  void Wipe();
};

// Shows the key stretching's progress; the main window installs the status-bar display.
class IEncryptionProgress {
 public:
  virtual ~IEncryptionProgress() = default;
  virtual void Begin(const std::string& text, int total) = 0;
  virtual void Position(int position) = 0;
  virtual void End() = 0;
};

class TEncryptionManager {
 public:
  static constexpr size_t HeaderSize = 42;
  static constexpr size_t SignatureSize = 10;
  static constexpr std::array<uint8_t, SignatureSize> Signature = {'9', '8', '7', 'D', ' ',
                                                                   'T', 't', 'c', 'a', 'd'};
  static constexpr int StretchRounds = 2048;
  // The digest's starting key. It is part of the file format: the check value of every
  // encrypted document depends on it, so it must never change.
  static constexpr TCipherKey HashStartKey = {0x51, 0x6C, 0x78, 0x2D, 0x64, 0x6F, 0x63, 0x2D,
                                             0x68, 0x61, 0x73, 0x68, 0x9E, 0x37, 0x79, 0xB9};

  TEncryptionManager();
  ~TEncryptionManager();
  TEncryptionManager(const TEncryptionManager&) = delete;
  TEncryptionManager& operator=(const TEncryptionManager&) = delete;

  // Stirs one event byte and the tick count into the entropy pool. The pool is kept for
  // callers that feed it, but keys never come from it: they come from the system's secure
  // random source.
  void AddEntropy(uint8_t value);

  // Fills the header with the signature and two fresh random document keys sealed under
  // the password, and prepares both states to encipher a new document. False (nothing
  // usable in the header) only when the system's random source cannot be read.
  [[nodiscard]] bool SetupEncryption(uint8_t* header, std::string_view password, bool showProgress);
  // Opens the sealed keys of the header in place and prepares both states to decipher. A
  // wrong password is not noticed here; the check block at the end of the file tells.
  void SetupDecryption(uint8_t* header, std::string_view password);

  // Encipher or decipher in place; successive calls continue one stream, so the blocks
  // may have any size. Both fold the plain bytes into the running checksum.
  void Encrypt(uint8_t* buffer, size_t count);
  void Decrypt(uint8_t* buffer, size_t count);

  // The cipher-based digest; the document's states are left as they were.
  TDigest Hash(const void* data, size_t count) const;

  const TDigest& Checksum() const { return RunningChecksum; }
  void SetChecksum(const TDigest& value) { RunningChecksum = value; }

  // The check block that ends a document being enciphered: the digest of the running
  // checksum, enciphered as the continuation of the stream.
  TDigest FinishEncryption();
  // Deciphers the check block that ends a document (after its whole body was deciphered)
  // and tells whether it matches the digest of the running checksum.
  bool VerifyCheckBlock(const uint8_t* checkBlock);

  // Scrambles a password for keeping it in memory, and back. Both reset the document
  // states, so they must not run while a document is being enciphered or deciphered.
  Bytes EncryptWithSessionKey(std::string_view text);
  TSecretBytes DecryptWithSessionKey(std::string_view scrambled);

  // Forgets the document keys and the checksum once a document is done.
  void Clear();

 private:
  // Hashes the password, then rehashes the digest 2048 times.
  TCipherKey StretchPassword(std::string_view password, bool showProgress) const;
  void ResetBoth(const TCipherKey& key);
  // Keys both states from the password: the header's two key blocks are locked with it.
  void KeyBothWithPassword(std::string_view password, bool showProgress);
  // Keys the states from the 32 document keys (header bytes 10-41 in the clear) for the
  // document body, and starts its checksum afresh.
  void StartWithDocumentKeys(const uint8_t* keys);
  void FoldIntoChecksum(uint8_t plain);

  TPC1State StateA;
  TPC1State StateB;
  uint32_t ChecksumIndex = 0;
  std::array<uint8_t, 32> EntropyPool{};
  uint32_t EntropyIndex = 0;
  std::array<uint8_t, 16> RunSeed{};
  TDigest RunningChecksum{};
};

// The program's one manager, created on first use.
TEncryptionManager& GetEncryptionManager();

// Installs the progress display for key stretching; returns the one it replaces. With none
// installed nothing is shown.
std::unique_ptr<IEncryptionProgress> InstallEncryptionProgress(std::unique_ptr<IEncryptionProgress> display);

}  // namespace qlx
