// Checking what was downloaded before anything uses it: SHA-256 digests of files and bytes,
// and Ed25519 signatures against public keys given as PEM text (the form packagers install).
#pragma once

#include "platform/Types.h"

#include <optional>
#include <string>
#include <string_view>

namespace qlx::platform {

// The digest as 64 lower-case hexadecimal digits.
std::string Sha256Hex(std::string_view bytes);
// The digest of a file read in blocks; nullopt when it cannot be read.
std::optional<std::string> Sha256HexOfFile(const String& path);

// True only when the PEM text holds an Ed25519 public key and the signature (64 bytes) is that
// key's signature of the message.
bool VerifyEd25519Signature(std::string_view publicKeyPem, std::string_view message, std::string_view signature);

}  // namespace qlx::platform
