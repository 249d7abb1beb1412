// The secure-connection and digest library (OpenSSL 3), opened the first time a download, a
// file digest or a signature check needs it (see SystemLibrary.h for why it is not linked).
// Callers use the functions through the table, under their own names: `ssl->SSL_new(...)`.
// The library's function-like macros expand to calls of functions the table also holds
// (SSL_CTX_set_min_proto_version to SSL_CTX_ctrl, SSL_set_tlsext_host_name to SSL_ctrl), so
// `ssl->SSL_CTX_set_min_proto_version(...)` works as written.
#pragma once

#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

namespace qlx::platform {

#define QLX_OPENSSL_FUNCTIONS(X)                                                                                   \
  X(BIO_free) X(BIO_new_mem_buf) X(ERR_error_string_n) X(ERR_get_error) X(ERR_peek_error) X(EVP_Digest)            \
  X(EVP_DigestFinal_ex) X(EVP_DigestInit_ex) X(EVP_DigestUpdate) X(EVP_DigestVerify) X(EVP_DigestVerifyInit)       \
  X(EVP_MD_CTX_free) X(EVP_MD_CTX_new) X(EVP_PKEY_free) X(EVP_PKEY_get_id) X(EVP_sha256) X(PEM_read_bio_PUBKEY)   \
  X(SSL_CTX_ctrl) X(SSL_CTX_free) X(SSL_CTX_load_verify_locations) X(SSL_CTX_new)                                  \
  X(SSL_CTX_set_default_verify_paths) X(SSL_CTX_set_verify) X(SSL_connect) X(SSL_ctrl) X(SSL_free)                 \
  X(SSL_get0_param) X(SSL_get_error) X(SSL_get_verify_result) X(SSL_new) X(SSL_read) X(SSL_set_fd) X(SSL_write)    \
  X(TLS_client_method) X(X509_VERIFY_PARAM_set1_host) X(X509_VERIFY_PARAM_set1_ip_asc)                             \
  X(X509_VERIFY_PARAM_set_hostflags) X(X509_verify_cert_error_string)

struct TOpenSsl {
#define QLX_OPENSSL_MEMBER(name) decltype(&::name) name = nullptr;
  QLX_OPENSSL_FUNCTIONS(QLX_OPENSSL_MEMBER)
#undef QLX_OPENSSL_MEMBER
};

// The table, opened once per process; nullptr when the library is missing or lacks one of the
// functions, and the feature then fails with its own message.
const TOpenSsl* OpenSsl();

}  // namespace qlx::platform
