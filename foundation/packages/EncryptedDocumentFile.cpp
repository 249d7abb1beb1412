/*
 * Enciphers and deciphers whole documents in memory by driving the manager through one fixed
 * order: header, body, check block. The order matters because the manager carries its cipher
 * states and running checksum from each step to the next.
 */
#include "foundation/packages/EncryptedDocumentFile.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace qlx {

bool IsEncryptedDocument(std::string_view file) {
  // The minimum is 42 + 1 + 16 = 59 bytes, which also guarantees that the signature comparison
  // stays inside the file.
  if (file.size() < EncryptedDocumentMinSize) return false;
  const auto& signature = TEncryptionManager::Signature;
  return std::equal(signature.begin(), signature.end(), reinterpret_cast<const uint8_t*>(file.data()));
}

TDecryptResult DecryptDocument(TEncryptionManager& manager, std::string_view file, std::string_view password,
                               Bytes& body) {
  body.clear();
  if (!IsEncryptedDocument(file)) return TDecryptResult::NotEncryptedDocument;
  // Works on a copy, since the manager deciphers the keys in place and the file is read-only here.
  std::array<uint8_t, TEncryptionManager::HeaderSize> header{};
  std::memcpy(header.data(), file.data(), header.size());
  manager.SetupDecryption(header.data(), password);
  // The header now holds the plain document keys.
  WipeMemory(header.data(), header.size());

  // The size check above keeps this from wrapping; a 59-byte file has a 1-byte body.
  const size_t bodySize = file.size() - TEncryptionManager::HeaderSize - EncryptedDocumentCheckSize;
  Bytes plain(file.substr(TEncryptionManager::HeaderSize, bodySize));
  manager.Decrypt(reinterpret_cast<uint8_t*>(plain.data()), plain.size());
  const bool matches =
      manager.VerifyCheckBlock(reinterpret_cast<const uint8_t*>(file.data() + file.size() - EncryptedDocumentCheckSize));
  manager.Clear();
  if (!matches) return TDecryptResult::CheckFailed;
  body = std::move(plain);
  return TDecryptResult::Opened;
}

std::optional<Bytes> EncryptDocument(TEncryptionManager& manager, std::string_view body, std::string_view password) {
  if (body.empty()) return std::nullopt;
  Bytes file(TEncryptionManager::HeaderSize, '\0');
  if (!manager.SetupEncryption(reinterpret_cast<uint8_t*>(file.data()), password, false)) return std::nullopt;
  file.append(body);
  // The pointer is taken after the append, which may have moved the buffer.
  manager.Encrypt(reinterpret_cast<uint8_t*>(file.data()) + TEncryptionManager::HeaderSize, body.size());
  const TDigest check = manager.FinishEncryption();
  file.append(reinterpret_cast<const char*>(check.data()), check.size());
  manager.Clear();
  return file;
}

}  // namespace qlx
