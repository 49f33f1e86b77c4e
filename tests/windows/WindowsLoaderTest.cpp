#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/PluginTest.h"

// The DLL as a Windows host meets it: LoadLibrary, GetProcAddress by the decorated name, events
// through the found entry point, FreeLibrary. Runs under wine64 in the 64-bit Windows build.
namespace host {
namespace {

using Texts = std::vector<std::string>;

TEST_F(PluginTest, ConnectsThroughTheDecoratedExportAndFreeLibrarySendsNothing) {
  host.connect(7, versionWord(6, 6), 2);
  ASSERT_EQ(texts(), Texts{line(7, 2, kConnected)});
  const SentEvent& report = host.sent.front();
  EXPECT_EQ(report.code, kReport);
  for (std::size_t slot = 1; slot < kEventSlotCount; ++slot) {
    SCOPED_TRACE(slot);
    EXPECT_EQ(report.slots[slot], 0U);
  }

  host.unload();
  EXPECT_EQ(texts(), Texts{line(7, 2, kConnected)}) << "the teardown must not call the host";
}

}  // namespace
}  // namespace host
