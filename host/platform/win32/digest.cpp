// Digests through the system's cryptography (BCrypt).
#include <windows.h>
#include <bcrypt.h>

#include <stdexcept>
#include <vector>

#include "platform/platform.h"
#include "platform/win32/handles.h"

namespace orveli::platform {

// Computes a SHA-256 or SHA-1 digest piece by piece and returns it as lowercase hex. The
// constructor opens the algorithm, asks it for its working-memory and digest sizes, and creates
// the hash inside the buffer that State owns. Each update then feeds that hash, and finish_hex
// ends it, so all data must go in before finish_hex is called.
struct Digest::State {
  // Destroyed in reverse order: the hash before its algorithm and the memory it lives in.
  std::vector<unsigned char> object;
  win32::AlgorithmHandle algorithm;
  win32::HashHandle hash;
  size_t length = 0;
};

namespace {

// Success and informational codes are zero or positive; warnings and errors have the top bit set
// and so are negative.
bool ok(NTSTATUS status) {
  return status >= 0;
}

}  // namespace

Digest::Digest(DigestKind kind) : state_(std::make_unique<State>()) {
  const wchar_t* name = kind == DigestKind::Sha256 ? BCRYPT_SHA256_ALGORITHM : BCRYPT_SHA1_ALGORITHM;
  auto fail = [] { throw std::runtime_error("The digest could not be started"); };
  if (!ok(BCryptOpenAlgorithmProvider(state_->algorithm.out(), name, nullptr, 0))) fail();
  DWORD object_size = 0, hash_size = 0, got = 0;
  if (!ok(BCryptGetProperty(state_->algorithm.get(), BCRYPT_OBJECT_LENGTH, reinterpret_cast<PUCHAR>(&object_size),
                            sizeof(object_size), &got, 0)) ||
      !ok(BCryptGetProperty(state_->algorithm.get(), BCRYPT_HASH_LENGTH, reinterpret_cast<PUCHAR>(&hash_size),
                            sizeof(hash_size), &got, 0)))
    fail();
  // The hash works inside this buffer from BCryptCreateHash on, so it must not be resized
  // afterwards.
  state_->object.resize(object_size);
  state_->length = hash_size;
  if (!ok(BCryptCreateHash(state_->algorithm.get(), state_->hash.out(), state_->object.data(), object_size, nullptr, 0,
                           0)))
    fail();
}

Digest::~Digest() = default;

void Digest::update(const char* data, size_t size) {
  while (size > 0) {
    // BCrypt takes a 32-bit length, so larger input goes in pieces of at most 1 GiB: 2.5 GiB
    // becomes 1, 1 and 0.5.
    ULONG chunk = ULONG(size > (1u << 30) ? (1u << 30) : size);
    BCryptHashData(state_->hash.get(), reinterpret_cast<PUCHAR>(const_cast<char*>(data)), chunk, 0);
    data += chunk;
    size -= chunk;
  }
}

std::string Digest::finish_hex() {
  std::vector<unsigned char> value(state_->length);
  if (!ok(BCryptFinishHash(state_->hash.get(), value.data(), ULONG(value.size()), 0)))
    throw std::runtime_error("The digest could not be finished");
  static const char digits[] = "0123456789abcdef";
  std::string hex;
  hex.reserve(value.size() * 2);
  for (unsigned char byte : value) {
    // High half first: the byte 0xA7 becomes "a7".
    hex.push_back(digits[byte >> 4]);
    hex.push_back(digits[byte & 15]);
  }
  return hex;
}

}  // namespace orveli::platform
