#pragma once

#include <istream>
#include <string>

#include "host/World.h"

// The host's reading of a scenario: line by line, each step applied to the world as soon as it is
// read, up to the end of the input or the first line that cannot be read or applied.
namespace host {

struct ReplayEnd {
  enum class Kind { kDone, kBadLine, kLoadFailed };
  Kind kind = Kind::kDone;
  std::string message;  // kBadLine: "NAME:LINE: why"; kLoadFailed: the loader's words
};

// `name` is the scenario's name in messages. A UTF-8 byte-order mark before the first line (as
// Notepad writes one) is no part of that line.
ReplayEnd replay(std::istream& input, const std::string& name, World& world);

}  // namespace host
