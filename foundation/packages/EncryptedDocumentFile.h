// Whole encrypted documents held in memory: the 42-byte header, the body enciphered as one
// stream, and the 16-byte check block that proves both the password and the body. The
// loader and the writer go through the same steps block by block on files; these calls
// serve memory buffers and are the reference for that layout.
#pragma once

#include "foundation/packages/EncryptionManager.h"

#include <cstddef>
#include <optional>
#include <string_view>

namespace qlx {

inline constexpr size_t EncryptedDocumentCheckSize = 16;
// Header, at least one byte of body, check block: anything shorter is not this format.
inline constexpr size_t EncryptedDocumentMinSize = TEncryptionManager::HeaderSize + 1 + EncryptedDocumentCheckSize;

// A cheap sniff: long enough and starting with the signature.
bool IsEncryptedDocument(std::string_view file);

enum class TDecryptResult : uint8_t {
  Opened,
  NotEncryptedDocument,  // too short or without the signature
  CheckFailed,           // wrong password, or the file was changed after it was written
};

// Deciphers a whole file. `body` receives the plain text only when the check block
// matches; otherwise it is left empty. The cipher's document state is cleared afterwards.
TDecryptResult DecryptDocument(TEncryptionManager& manager, std::string_view file, std::string_view password,
                               Bytes& body);

// Enciphers `body` (which must not be empty) under the password with fresh document keys.
// nullopt when the body is empty or the system's random source failed.
std::optional<Bytes> EncryptDocument(TEncryptionManager& manager, std::string_view body, std::string_view password);

}  // namespace qlx
