#pragma once

#include <cstddef>
#include <cstdint>

// Host records placed so that their last byte is the last readable byte of a page, followed by a
// stretch of unreadable pages. A plug-in that reads past the end of such a record faults at once,
// in the test, instead of reading whatever happens to lie there. Linux only (mmap + mprotect).
namespace host {

class PageEndBlock {
 public:
  // `size` zeroed bytes, then at least `guard` bytes that fault when touched.
  PageEndBlock(std::size_t size, std::size_t guard);
  ~PageEndBlock();
  PageEndBlock(const PageEndBlock&) = delete;
  PageEndBlock& operator=(const PageEndBlock&) = delete;

  void* data() const { return data_; }

 private:
  void* mapping_ = nullptr;
  std::size_t mappingSize_ = 0;
  void* data_ = nullptr;
};

// The ShipSettings block at the end of readable memory: ship 7's record ends at the page end, and
// every record that a ship value 8 to 255 would name lies in the unreadable stretch behind it.
// Every ship's ballCarryAllowed starts at 0, the other bytes hold the host's noise.
class GuardedShipSettings {
 public:
  GuardedShipSettings();
  void setBallCarryAllowed(std::size_t ship, std::uint16_t value);
  const void* address() const { return block_.data(); }

 private:
  PageEndBlock block_;
};

}  // namespace host
