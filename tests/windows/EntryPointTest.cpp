#include <gtest/gtest.h>
#include <malloc.h>
#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "hostkit/HostEvents.h"
#include "hostkit/HostRecords.h"
#include "hostkit/PluginLibrary.h"
#include "testkit/PluginTexts.h"
#include "testkit/RecordingHost.h"

// The DLL's own entry point, called as Windows calls it. Only the unload that FreeLibrary makes
// (DLL_PROCESS_DETACH, lpReserved null) may free the sessions. The detach of a process that is
// ending (lpReserved not null) must free nothing, since other threads were stopped wherever they
// were, perhaps inside the heap; load and thread notifications must change nothing. Each is seen
// in msvcrt's heap, which the DLL allocates from, and in what the sessions answer afterwards.
namespace host {
namespace {

using DllEntry = BOOL(WINAPI*)(HINSTANCE module, DWORD reason, LPVOID reserved);

// The entry point of a loaded module: its base plus the PE header's AddressOfEntryPoint. Null when
// the headers do not read as a 32-bit PE image's.
DllEntry entryPointOf(HMODULE module) {
  const auto* base = reinterpret_cast<const unsigned char*>(module);
  const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
  if (dos->e_magic != IMAGE_DOS_SIGNATURE) return nullptr;
  const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS32*>(base + dos->e_lfanew);
  if (nt->Signature != IMAGE_NT_SIGNATURE ||
      nt->OptionalHeader.Magic != IMAGE_NT_OPTIONAL_HDR32_MAGIC ||
      nt->OptionalHeader.AddressOfEntryPoint == 0) {
    return nullptr;
  }
  return reinterpret_cast<DllEntry>(
      reinterpret_cast<std::uintptr_t>(base + nt->OptionalHeader.AddressOfEntryPoint));
}

// One block of msvcrt's heap in use.
struct HeapBlock {
  const void* address;
  std::size_t size;
  bool operator==(const HeapBlock&) const = default;
};

// The blocks in use, in the heap's order. Walking allocates nothing: the storage is reserved
// beforehand, and a heap with more blocks than that fails the test instead of growing it.
class HeapBlocks {
 public:
  HeapBlocks() { blocks_.reserve(kMost); }
  void walk() {
    blocks_.clear();
    _HEAPINFO entry{};
    int status = _HEAPOK;
    while ((status = _heapwalk(&entry)) == _HEAPOK) {
      if (entry._useflag != _USEDENTRY) continue;
      ASSERT_LT(blocks_.size(), kMost) << "more blocks in use than this test keeps";
      blocks_.push_back({entry._pentry, entry._size});
    }
    EXPECT_EQ(status, _HEAPEND) << "msvcrt's heap cannot be walked";
  }
  const std::vector<HeapBlock>& blocks() const { return blocks_; }
  std::size_t bytes() const {
    std::size_t sum = 0;
    for (const HeapBlock& block : blocks_) sum += block.size;
    return sum;
  }
  bool holds(const HeapBlock& block) const {
    for (const HeapBlock& mine : blocks_) {
      if (mine == block) return true;
    }
    return false;
  }
  std::string summary() const {
    return std::to_string(blocks_.size()) + " blocks, " + std::to_string(bytes()) + " bytes";
  }

 private:
  static constexpr std::size_t kMost = 4096;
  std::vector<HeapBlock> blocks_;
};

// How many of `blocks`, and how many of their bytes, `heap` still holds.
struct Held {
  std::size_t blocks = 0;
  std::size_t bytes = 0;
};
Held held(const HeapBlocks& heap, const std::vector<HeapBlock>& blocks) {
  Held found;
  for (const HeapBlock& block : blocks) {
    if (!heap.holds(block)) continue;
    ++found.blocks;
    found.bytes += block.size;
  }
  return found;
}

std::vector<std::string> sentLines() {
  std::vector<std::string> lines;
  for (const Sent& sent : sentSoFar()) lines.push_back(describe(sent));
  return lines;
}

// As many sessions as the heap figures were first measured with.
constexpr std::uint32_t kBots = 50;

TEST(EntryPoint, OnlyFreeLibraryFreesTheSessions) {
  const std::string path = STRELLIX_PLUGIN_PATH;
  const std::string module = path.substr(path.find_last_of("/\\") + 1);  // strellix.dll
  PluginLibrary library;
  ASSERT_TRUE(library.load(path)) << library.error();
  const HMODULE dll = GetModuleHandleA(module.c_str());
  ASSERT_NE(dll, nullptr);
  const DllEntry entry = entryPointOf(dll);
  ASSERT_NE(entry, nullptr) << module << " has no entry point in its PE header";

  // Odd bots connect through callback 0, even bots offer a host version too new and are stopped.
  // The probe tells a registry kept from a fresh one: bot 1 answers "about" through the callback
  // that its session keeps, and bot 2 stays stopped. A fresh registry would answer the first with
  // nothing (no callback known) and the second with "DLL plugin connected.".
  const auto callback = refWord(callbackFor(0));
  std::vector<Incoming> connects;
  for (std::uint32_t bot = 1; bot <= kBots; ++bot) {
    const std::uintptr_t offered = bot % 2 == 1 ? versionWord(6, 6) : versionWord(7, 0);
    connects.push_back({bot, kConnect, {offered, callback}});
  }
  const PlayerRecord player{7, 0, 0};
  const CommandRecord about{"about"};
  const std::vector<Incoming> probe = {
      {1, kCommand, {refWord(player.address()), refWord(about.address())}},
      {2, kConnect, {versionWord(6, 6), callback}},
  };
  const std::vector<std::string> probeAnswers = {"1 via 0 code 1 p0 5 p1 0 p2 7 p3 \"" +
                                                 std::string(kAboutText) + "\" p4 0 p5 0"};

  HeapBlocks atLoad, withSessions, before, after;
  atLoad.walk();
  clearSent();
  for (const Incoming& event : connects) deliver(library, event);
  withSessions.walk();
  ASSERT_EQ(sentCount(), kBots) << "every bot should have had its Report";
  std::vector<HeapBlock> sessionBlocks;  // in use now, and not before the sessions were made
  for (const HeapBlock& block : withSessions.blocks()) {
    if (!atLoad.holds(block)) sessionBlocks.push_back(block);
  }
  ASSERT_GE(sessionBlocks.size(), kBots) << "at least one block per session";
  const Held made = held(withSessions, sessionBlocks);

  struct Notification {
    const char* name;
    DWORD reason;
    LPVOID reserved;
  };
  // clang-format off
  const Notification notifications[] = {
      {"DLL_PROCESS_ATTACH, once more",          DLL_PROCESS_ATTACH, nullptr},
      {"DLL_THREAD_ATTACH",                      DLL_THREAD_ATTACH,  nullptr},
      {"DLL_THREAD_DETACH",                      DLL_THREAD_DETACH,  nullptr},
      {"DLL_PROCESS_DETACH as the process ends", DLL_PROCESS_DETACH, reinterpret_cast<LPVOID>(1)},
  };
  // clang-format on
  Held afterProcessEnd;
  for (const Notification& n : notifications) {
    SCOPED_TRACE(n.name);
    before.walk();
    EXPECT_EQ(entry(dll, n.reason, n.reserved), TRUE);
    after.walk();
    EXPECT_TRUE(after.blocks() == before.blocks()) << "msvcrt's heap changed: " << before.summary()
                                                   << " before, " << after.summary() << " after";
    const Held kept = held(after, sessionBlocks);
    EXPECT_EQ(kept.blocks, made.blocks) << "the sessions' blocks went";
    if (n.reason == DLL_PROCESS_DETACH) afterProcessEnd = kept;
    clearSent();
    for (const Incoming& event : probe) deliver(library, event);
    EXPECT_EQ(sentLines(), probeAnswers) << "the sessions answer differently";
  }

  library.unload();  // FreeLibrary: DLL_PROCESS_DETACH with lpReserved null
  ASSERT_EQ(GetModuleHandleA(module.c_str()), nullptr) << "FreeLibrary left the DLL loaded";
  after.walk();
  const Held left = held(after, sessionBlocks);
  EXPECT_EQ(left.blocks, 0u) << left.bytes << " bytes of the sessions stayed after FreeLibrary";
  std::printf(
      "the %u sessions' blocks in msvcrt's heap: %zu blocks, %zu bytes before the process-end "
      "detach; %zu blocks, %zu bytes after it; %zu blocks, %zu bytes after FreeLibrary\n",
      static_cast<unsigned>(kBots), made.blocks, made.bytes, afterProcessEnd.blocks,
      afterProcessEnd.bytes, left.blocks, left.bytes);
}

}  // namespace
}  // namespace host
