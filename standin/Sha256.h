#pragma once

#include <cstdio>
#include <string>

// The SHA-256 of a file, computed by the system's own library (BCrypt on Windows, nettle
// elsewhere), never by code of ours: the digest that an operator compares with `certutil -hashfile`
// or `sha256sum` must come from code that they already trust.
namespace host {

struct Digest {
  std::string hex;    // 64 lowercase hex digits; empty when the digest could not be made
  std::string error;  // why not: the stream's failure or the system library's error
};

// Reads `file` from where it stands to its end. A read error ends it with the system's words.
Digest sha256(std::FILE* file);

}  // namespace host
