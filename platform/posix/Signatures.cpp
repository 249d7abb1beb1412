/*
 * Computes SHA-256 digests as lowercase hex, for bytes in memory or a file read in blocks, and
 * checks Ed25519 signatures against a PEM public key. Each entry point works through the OpenSSL
 * function table and fails in its own way without it: an empty string, nullopt or false. Owning
 * pointers release files, keys and contexts on every early return.
 */
#include "platform/Signatures.h"

#include "platform/Unicode.h"
#include "platform/posix/OpenSsl.h"

#include <cstdio>
#include <memory>

namespace qlx::platform {

namespace {

// The high four bits come first: byte 0xAF gives 'a' (10), then 'f' (15).
std::string HexOfDigest(const unsigned char* digest, unsigned length) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string hex;
  hex.reserve(length * 2);
  for (unsigned i = 0; i < length; ++i) {
    hex += kDigits[digest[i] >> 4];
    hex += kDigits[digest[i] & 15];
  }
  return hex;
}

using TDigestContext = std::unique_ptr<EVP_MD_CTX, void (*)(EVP_MD_CTX*)>;

TDigestContext NewDigestContext(const TOpenSsl& ssl) { return TDigestContext(ssl.EVP_MD_CTX_new(), ssl.EVP_MD_CTX_free); }

}  // namespace

std::string Sha256Hex(std::string_view bytes) {
  // Without the library there is no digest, and an empty one matches none.
  const TOpenSsl* ssl = OpenSsl();
  if (!ssl) return {};
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned length = 0;
  if (ssl->EVP_Digest(bytes.data(), bytes.size(), digest, &length, ssl->EVP_sha256(), nullptr) != 1) return {};
  return HexOfDigest(digest, length);
}

std::optional<std::string> Sha256HexOfFile(const String& path) {
  std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(Utf16ToUtf8(path).c_str(), "rb"), std::fclose);
  const TOpenSsl* ssl = OpenSsl();
  if (!file || !ssl) return std::nullopt;
  TDigestContext context = NewDigestContext(*ssl);
  if (!context || ssl->EVP_DigestInit_ex(context.get(), ssl->EVP_sha256(), nullptr) != 1) return std::nullopt;
  char block[64 * 1024];
  size_t got = 0;
  while ((got = std::fread(block, 1, sizeof block, file.get())) > 0) ssl->EVP_DigestUpdate(context.get(), block, got);
  // fread returns 0 both at the end and on an error; without this check a partly read file would
  // yield the digest of its first part.
  if (std::ferror(file.get())) return std::nullopt;
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned length = 0;
  if (ssl->EVP_DigestFinal_ex(context.get(), digest, &length) != 1) return std::nullopt;
  return HexOfDigest(digest, length);
}

bool VerifyEd25519Signature(std::string_view publicKeyPem, std::string_view message, std::string_view signature) {
  // Without the library nothing can be verified, and nothing unverified is trusted.
  const TOpenSsl* ssl = OpenSsl();
  // A raw Ed25519 signature is exactly 64 bytes, so its hex or Base64 text is refused here.
  if (!ssl || signature.size() != 64 || publicKeyPem.empty()) return false;
  std::unique_ptr<BIO, int (*)(BIO*)> bio(ssl->BIO_new_mem_buf(publicKeyPem.data(), int(publicKeyPem.size())), ssl->BIO_free);
  if (!bio) return false;
  std::unique_ptr<EVP_PKEY, void (*)(EVP_PKEY*)> key(ssl->PEM_read_bio_PUBKEY(bio.get(), nullptr, nullptr, nullptr),
                                                    ssl->EVP_PKEY_free);
  // Only Ed25519: a key of another kind is no trust anchor for modules.
  if (!key || ssl->EVP_PKEY_get_id(key.get()) != EVP_PKEY_ED25519) return false;
  TDigestContext context = NewDigestContext(*ssl);
  // The digest type stays null because Ed25519 hashes the message itself, which is also why the
  // whole message goes into one call and not in blocks.
  if (!context || ssl->EVP_DigestVerifyInit(context.get(), nullptr, nullptr, nullptr, key.get()) != 1) return false;
  // Only 1 is a match; 0 (mismatch) and negative values (errors) both become false.
  return ssl->EVP_DigestVerify(context.get(), reinterpret_cast<const unsigned char*>(signature.data()), signature.size(),
                          reinterpret_cast<const unsigned char*>(message.data()), message.size()) == 1;
}

}  // namespace qlx::platform
