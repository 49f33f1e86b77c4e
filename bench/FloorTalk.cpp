// The floor of the benchmarks: an entry point with the plug-in's name and signature that does
// nothing, in a library of its own, reached exactly as the plug-in's is (loaded, looked up by name,
// called through a pointer). What the plug-in costs is measured against this call.
struct BotEvent;

__attribute__((visibility("default"))) void talk(BotEvent& event) noexcept;

void talk(BotEvent& /*event*/) noexcept {}
