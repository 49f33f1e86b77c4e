#include <gtest/gtest.h>

#include "tests/support/PluginTest.h"

namespace host {
namespace {

using Texts = std::vector<std::string>;

TEST_F(PluginTest, UnloadingSendsNothingAndReloadingStartsFromAnEmptyRegistry) {
  host.connect(1, versionWord(7, 0));  // bot 1 is refused and stopped
  host.connect(2, versionWord(6, 6), 1);
  host.unload();
  EXPECT_EQ(texts(), (Texts{line(1, 0, kOutOfDate), line(2, 1, kConnected)}))
      << "the teardown must not call the host";

  ASSERT_TRUE(host.load()) << host.loadError();
  host.sent.clear();
  host.connect(1, versionWord(6, 6));  // a fresh session: the old stop is gone
  host.send(2, kDisconnect);           // no callback is known for bot 2 any more
  EXPECT_EQ(texts(), Texts{line(1, 0, kConnected)});
}

TEST(PluginLibrary, ExplainsAMissingLibrary) {
  PluginLibrary library;
  EXPECT_FALSE(library.load("/nonexistent/libstrellix.so"));
  EXPECT_NE(library.error().find("/nonexistent/libstrellix.so"), std::string::npos)
      << library.error();
  EXPECT_FALSE(library.loaded());
}

}  // namespace
}  // namespace host
