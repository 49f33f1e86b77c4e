#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

#include "hostkit/PluginLibrary.h"
#include "standin/Replay.h"
#include "standin/Transcript.h"
#include "standin/World.h"
#include "testkit/LoadedSymbol.h"

// The stand-in host's fuzz target: each input is a scenario, read by the host's own line loop and
// played by its world against the real plug-in. Whatever the bytes, the host must end with a
// transcript or refuse a line in its own words ("NAME:LINE: why"), never crash, hang or make the
// sanitizers or the plug-in read what is not there.
namespace {

constexpr char kName[] = "fuzz.scn";

// The library is loaded once for the whole run (libFuzzer keeps its coverage counters by their
// address); the world's unload and reload, and its end, go through the fuzz build's strellixReload,
// which runs the library's one teardown (unloadSessions) in place and so leaves the registry empty,
// as a fresh load finds it (it is constant-initialised: a load runs nothing).
class InPlacePlugin final : public host::Plugin {
 public:
  InPlacePlugin(const host::PluginLibrary& library, void (*reload)())
      : library_(library), reload_(reload) {}
  bool loaded() const override { return loaded_; }
  bool load(const std::string& /*path*/) override {
    loaded_ = true;
    return true;
  }
  void unload() override {
    if (loaded_) reload_();
    loaded_ = false;
  }
  const std::string& error() const override { return library_.error(); }
  void talk(void* event) const override { library_.talk(event); }

 private:
  const host::PluginLibrary& library_;
  void (*reload_)();
  bool loaded_ = true;
};

host::PluginLibrary* library = nullptr;
void (*reloadInPlace)() = nullptr;

[[noreturn]] void fail(const char* what, const std::string& detail) {
  std::fprintf(stderr, "HOST FAILURE: %s: %s\n", what, detail.c_str());
  std::abort();
}

// "fuzz.scn:N: " followed by a reason.
bool refusalShape(const std::string& message) {
  const std::string prefix = std::string(kName) + ":";
  if (message.compare(0, prefix.size(), prefix) != 0) return false;
  std::size_t at = prefix.size();
  const std::size_t digits = at;
  while (at < message.size() && message[at] >= '0' && message[at] <= '9') ++at;
  return at > digits && message.compare(at, 2, ": ") == 0 && message.size() > at + 2;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
  library = new host::PluginLibrary();  // kept to the end of the process, as the host keeps it
  if (!library->load(STRELLIX_PLUGIN_PATH)) fail("cannot load the plug-in", library->error());
  reloadInPlace =
      reinterpret_cast<void (*)()>(host::loadedSymbol(STRELLIX_PLUGIN_PATH, "strellixReload"));
  if (reloadInPlace == nullptr) fail("the library has no strellixReload", "not the fuzz build");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Read-only: fmemopen does not write to the bytes (a size of 0 reads as an empty input).
  std::FILE* input = fmemopen(const_cast<std::uint8_t*>(data), size, "rb");
  if (input == nullptr) fail("cannot open the input as a stream", std::to_string(size));
  std::ostringstream output;
  host::TranscriptWriter transcript(output, size % 2 == 1);  // both forms of the transcript
  InPlacePlugin plugin(*library, reloadInPlace);
  host::ReplayEnd end;
  {
    host::World world(plugin, STRELLIX_PLUGIN_PATH, transcript);  // its end reloads in place
    end = host::replay(input, kName, world, transcript);
  }
  std::fclose(input);
  if (end.kind == host::ReplayEnd::Kind::kLoadFailed ||
      end.kind == host::ReplayEnd::Kind::kReadFailed ||
      end.kind == host::ReplayEnd::Kind::kWriteFailed) {
    fail("a load, read or write failed", end.message);
  }
  if (end.kind == host::ReplayEnd::Kind::kBadLine && !refusalShape(end.message)) {
    fail("a refusal without its line", end.message);
  }
  return 0;
}
