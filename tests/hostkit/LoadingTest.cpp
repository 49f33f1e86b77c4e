#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "testkit/PluginTest.h"
#include "testkit/ScratchFolder.h"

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

// The loader takes a UTF-8 path whole (LoadLibraryW on Windows, where an ANSI call would turn each
// of these letters into '?'): a copy of the plug-in in a folder named in Cyrillic and Chinese
// letters loads, and a missing file there is named as it was given. The folder lies in a scratch
// folder of this run's own: another build's run of this test copies and removes its own.
TEST(PluginLibrary, TakesAPathInAnyLetters) {
  namespace fs = std::filesystem;
  const ScratchFolder scratch;
  const fs::path folder = scratch.path() / fs::path(u8"strellix Документы 文件");
  fs::create_directory(folder);
  const fs::path copy = folder / fs::path(STRELLIX_PLUGIN_PATH).filename();
  fs::copy_file(STRELLIX_PLUGIN_PATH, copy);
  const auto utf8 = [](const fs::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
  };
  {
    PluginLibrary library;
    EXPECT_TRUE(library.load(utf8(copy))) << library.error();
    const std::string missing = utf8(folder / fs::path(u8"нет.dll"));
    EXPECT_FALSE(library.load(missing));
    EXPECT_EQ(library.error().rfind("cannot load " + missing + ": ", 0), 0u) << library.error();
  }  // unloaded before the scratch folder goes: Windows removes no loaded library
}

}  // namespace
}  // namespace host
