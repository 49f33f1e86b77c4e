#include <windows.h>

#include <cstdint>
#include <cstdio>

#include "hostkit/HostLayout.h"
#include "hostkit/HostRecords.h"

// A host that ends as a host process may: with the DLL loaded and its sessions alive. main returns
// without FreeLibrary, so the C runtime's exit flushes the output and ExitProcess detaches the DLL
// with lpReserved not null, which must do nothing. The program still exits with status 0 and its
// whole output (tests/windows/check-end-with-dll-loaded.sh).
// usage: end-with-dll-loaded DLL
namespace {

constexpr std::uint32_t kBots = 50;
constexpr std::uintptr_t kVersion =
    host::versionWord(6, 6);  // a host version that the plug-in accepts

std::uint32_t reports = 0;

void HOST_CALL countReport(::BotEvent& /*event*/) {
  ++reports;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: end-with-dll-loaded DLL\n");
    return 2;
  }
  HMODULE dll = LoadLibraryA(argv[1]);
  if (dll == nullptr) {
    std::fprintf(stderr, "cannot load %s (error %lu)\n", argv[1], GetLastError());
    return 1;
  }
  const auto talk = reinterpret_cast<host::EventFn>(
      reinterpret_cast<void*>(GetProcAddress(dll, host::kTalkSymbol)));
  if (talk == nullptr) {
    std::fprintf(stderr, "%s has no entry point %s\n", argv[1], host::kTalkSymbol);
    return 1;
  }
  const auto callback = host::refWord(&countReport);
  for (std::uint32_t bot = 1; bot <= kBots; ++bot) {
    host::EventRecord connect(bot, host::kConnect);
    connect.setSlot(0, kVersion);
    connect.setSlot(1, callback);
    talk(*static_cast<::BotEvent*>(connect.data()));
  }
  std::printf("%u bots connected, %u reports\n", static_cast<unsigned>(kBots),
              static_cast<unsigned>(reports));
  std::printf("main returns with the DLL loaded\n");
  return 0;
}
