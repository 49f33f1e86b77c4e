#include "standin/Sha256.h"

#include <array>
#include <cerrno>
#include <cstddef>
#include <cstring>

#if defined(_WIN32)
#include <windows.h>
// windows.h first: bcrypt.h needs its types.
#include <bcrypt.h>
#else
#include <nettle/sha2.h>
#endif

namespace host {

namespace {

constexpr std::size_t kDigestBytes = 32;
constexpr std::size_t kBlockBytes = std::size_t{64} * 1024;  // a DLL is some KB: a read or two
using DigestBytes = std::array<unsigned char, kDigestBytes>;

#if defined(_WIN32)
// A BCrypt SHA-256 hash object, open from construction to destruction. BCrypt's calls return an
// NTSTATUS, which is negative on failure; `failed` holds the first one that failed, by name.
class Hasher {
 public:
  Hasher() {
    if (check("BCryptOpenAlgorithmProvider",
              BCryptOpenAlgorithmProvider(&algorithm_, BCRYPT_SHA256_ALGORITHM, nullptr, 0))) {
      // No object buffer: BCrypt allocates the hash's own state (Windows 7 and later).
      check("BCryptCreateHash", BCryptCreateHash(algorithm_, &hash_, nullptr, 0, nullptr, 0, 0));
    }
  }
  ~Hasher() {
    if (hash_ != nullptr) BCryptDestroyHash(hash_);
    if (algorithm_ != nullptr) BCryptCloseAlgorithmProvider(algorithm_, 0);
  }
  Hasher(const Hasher&) = delete;
  Hasher& operator=(const Hasher&) = delete;

  void add(unsigned char* bytes, std::size_t size) {
    if (hash_ != nullptr && failed.empty()) {
      check("BCryptHashData", BCryptHashData(hash_, bytes, static_cast<ULONG>(size), 0));
    }
  }
  bool finish(DigestBytes& digest) {
    if (hash_ == nullptr || !failed.empty()) return false;
    return check("BCryptFinishHash", BCryptFinishHash(hash_, digest.data(), kDigestBytes, 0));
  }

  std::string failed;

 private:
  bool check(const char* call, NTSTATUS status) {
    if (status >= 0) return true;
    char code[16];
    std::snprintf(code, sizeof code, "0x%08lx", static_cast<unsigned long>(status));
    failed = std::string(call) + " failed with status " + code;
    return false;
  }

  BCRYPT_ALG_HANDLE algorithm_ = nullptr;
  BCRYPT_HASH_HANDLE hash_ = nullptr;
};
#else
// nettle's SHA-256, which cannot fail.
class Hasher {
 public:
  Hasher() { sha256_init(&context_); }
  void add(const unsigned char* bytes, std::size_t size) { sha256_update(&context_, size, bytes); }
  bool finish(DigestBytes& digest) {
    sha256_digest(&context_, SHA256_DIGEST_SIZE, digest.data());
    return true;
  }

  std::string failed;

 private:
  sha256_ctx context_{};
};
static_assert(SHA256_DIGEST_SIZE == kDigestBytes);
#endif

std::string hexOf(const DigestBytes& digest) {
  constexpr char kDigits[] = "0123456789abcdef";
  std::string hex;
  for (const unsigned char byte : digest) {
    hex += kDigits[byte >> 4];
    hex += kDigits[byte & 0xF];
  }
  return hex;
}

}  // namespace

Digest sha256(std::FILE* file) {
  Hasher hasher;
  std::array<unsigned char, kBlockBytes> block;
  errno = 0;
  while (true) {
    const std::size_t read = std::fread(block.data(), 1, block.size(), file);
    hasher.add(block.data(), read);
    if (read < block.size()) break;
  }
  if (std::ferror(file) != 0) {
    return Digest{"", errno != 0 ? std::strerror(errno) : "the stream refused to be read"};
  }
  DigestBytes digest{};
  if (!hasher.finish(digest)) return Digest{"", hasher.failed};
  return Digest{hexOf(digest), ""};
}

}  // namespace host
