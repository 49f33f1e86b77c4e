#pragma once

#include "hostkit/HostBytes.h"
#include "hostkit/HostLayout.h"
#include "hostkit/HostRecords.h"

// A command record whose word reference is empty: no host sends one, and the plug-in must answer
// it with nothing. The other bytes are the host's noise.
namespace host {

class WordlessCommand {
 public:
  WordlessCommand() { putRef(bytes_.data(), kCommandWordAt, nullptr); }
  const void* address() const { return bytes_.data(); }

 private:
  Block bytes_{kCommandRecordSize};
};

}  // namespace host
