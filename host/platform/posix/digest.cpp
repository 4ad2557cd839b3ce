// Digests through OpenSSL's libcrypto.
#include <openssl/evp.h>

#include <stdexcept>

#include "platform/platform.h"

namespace orveli::platform {

// Streams bytes through one OpenSSL context: the constructor starts it, update feeds it in call
// order, and finish_hex ends it, once and last.
struct Digest::State {
  EVP_MD_CTX* context = nullptr;
  ~State() {
    if (context) EVP_MD_CTX_free(context);
  }
};

Digest::Digest(DigestKind kind) : state_(std::make_unique<State>()) {
  state_->context = EVP_MD_CTX_new();
  const EVP_MD* method = kind == DigestKind::Sha256 ? EVP_sha256() : EVP_sha1();
  // On a throw ~Digest does not run, but the already built state_ still frees the context.
  if (!state_->context || EVP_DigestInit_ex(state_->context, method, nullptr) != 1)
    throw std::runtime_error("The digest could not be started");
}

// Defined here because unique_ptr needs the complete State to delete it.
Digest::~Digest() = default;

void Digest::update(const char* data, size_t size) {
  if (size) EVP_DigestUpdate(state_->context, data, size);
}

std::string Digest::finish_hex() {
  unsigned char value[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  EVP_DigestFinal_ex(state_->context, value, &length);
  static const char digits[] = "0123456789abcdef";
  std::string hex;
  hex.reserve(length * 2);
  for (unsigned i = 0; i < length; ++i) {
    // High half first, so byte 0xA7 gives "a7" and SHA-256's 32 bytes give 64 characters.
    hex.push_back(digits[value[i] >> 4]);
    hex.push_back(digits[value[i] & 15]);
  }
  return hex;
}

}  // namespace orveli::platform
