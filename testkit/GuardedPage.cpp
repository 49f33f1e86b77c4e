/*
 * Maps an anonymous run of pages, makes the pages after the readable part unreadable, and places
 * the requested bytes so that they end exactly where readable memory ends. GuardedShipSettings
 * builds on such a block: it fills it with noise and then clears every ship's ballCarryAllowed.
 */
#include "testkit/GuardedPage.h"

#include <sys/mman.h>
#include <unistd.h>

#include <new>

#include "hostkit/HostBytes.h"
#include "hostkit/HostLayout.h"

namespace host {

namespace {

// Rounds up to a whole number of pages: with 4096-byte pages, 1 becomes 4096 and 4097 becomes
// 8192.
std::size_t roundUpToPages(std::size_t bytes, std::size_t page) {
  return (bytes + page - 1) / page * page;
}

}  // namespace

PageEndBlock::PageEndBlock(std::size_t size, std::size_t guard) {
  const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  const std::size_t readable = roundUpToPages(size, page);
  // A zero guard still gets one unreadable page, so every block is followed by at least one page
  // that faults.
  const std::size_t unreadable = roundUpToPages(guard == 0 ? 1 : guard, page);
  mappingSize_ = readable + unreadable;
  mapping_ =
      mmap(nullptr, mappingSize_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapping_ == MAP_FAILED) throw std::bad_alloc();
  unsigned char* start = static_cast<unsigned char*>(mapping_);
  // Only the tail pages lose access. If that fails, the mapping is released before the throw, so
  // nothing stays mapped.
  if (mprotect(start + readable, unreadable, PROT_NONE) != 0) {
    munmap(mapping_, mappingSize_);
    throw std::bad_alloc();
  }
  data_ = start + readable - size;  // anonymous pages are zeroed
}

PageEndBlock::~PageEndBlock() {
  munmap(mapping_, mappingSize_);
}

// Ship values are 8 bits: the furthest record a stray value could name is ship 255's.
GuardedShipSettings::GuardedShipSettings()
    : block_(kShipSettingsSize, (256 - kShipCount) * kShipRecordSize) {
  static_assert(kShipSettingsSize % kRef == 0, "the block's start stays pointer-aligned");
  fillNoise(block_.data(), kShipSettingsSize);
  for (std::size_t ship = 0; ship < kShipCount; ++ship) setBallCarryAllowed(ship, 0);
}

void GuardedShipSettings::setBallCarryAllowed(std::size_t ship, std::uint16_t value) {
  put16(block_.data(), ship * kShipRecordSize + kBallCarryAllowedAt, value);
}

}  // namespace host
