// Reads arbitrary bytes as an encrypted document (header, body, check block) with a fixed
// password: nothing may crash, a refused file hands back no text, and an opened one hands
// back exactly its body. The input is also enciphered as a body and must come back intact.
#include "foundation/packages/EncryptedDocumentFile.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Every open stretches the password (2048 digests), so inputs stay small.
  if (size > 1 << 16) return 0;
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  qlx::TEncryptionManager& manager = qlx::GetEncryptionManager();
  qlx::Bytes body;
  const auto result = qlx::DecryptDocument(manager, input, "fuzz", body);
  if (result != qlx::TDecryptResult::Opened && !body.empty()) __builtin_trap();
  if (result == qlx::TDecryptResult::Opened && body.size() != size - 58) __builtin_trap();
  if (result != qlx::TDecryptResult::NotEncryptedDocument && size < qlx::EncryptedDocumentMinSize) __builtin_trap();

  if (!input.empty() && size <= 4096) {
    const auto sealed = qlx::EncryptDocument(manager, input, "fuzz");
    if (!sealed) __builtin_trap();
    qlx::Bytes back;
    if (qlx::DecryptDocument(manager, *sealed, "fuzz", back) != qlx::TDecryptResult::Opened || back != input)
      __builtin_trap();
  }
  return 0;
}
