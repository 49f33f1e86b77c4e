#pragma once

#include <string>

#include "host/HostLayout.h"

namespace host {

// A loaded plug-in library and its entry point, found by the decorated name the real host uses.
// Loading resolves every symbol at once (so a broken library fails here, not in the middle of a
// game); unloading runs the library's teardown. One seam for dlopen and LoadLibrary.
class PluginLibrary {
 public:
  enum class Failure { kNone, kCannotLoad, kNoEntryPoint };

  PluginLibrary() = default;
  ~PluginLibrary() { unload(); }
  PluginLibrary(const PluginLibrary&) = delete;
  PluginLibrary& operator=(const PluginLibrary&) = delete;

  // False, with `error()` saying why, when the library cannot be loaded or has no entry point.
  bool load(const std::string& path);
  void unload();
  bool loaded() const { return handle_ != nullptr; }
  const std::string& error() const { return error_; }
  Failure failure() const { return failure_; }

  // Another exported symbol of the loaded library, such as a test build's controls; null when the
  // library exports no such name.
  void* symbol(const char* name) const;

  // Calls the plug-in's entry point with one event record of kEventSize bytes.
  void talk(void* event) const { talk_(*static_cast<::BotEvent*>(event)); }

 private:
  void* handle_ = nullptr;
  EventFn talk_ = nullptr;
  std::string error_;
  Failure failure_ = Failure::kNone;
};

// The file `fileName` in the folder of the running program, as the system reports the program's
// own path (not the path that it was started by, which may be a bare name found through PATH).
// `startedAs` (argv[0]) serves only when the system cannot say.
std::string besideProgram(const std::string& startedAs, const std::string& fileName);

// Makes standard output and standard error write '\n' as it is (binary mode on Windows), so that
// transcripts are the same bytes on every platform.
void useBinaryStandardStreams();

}  // namespace host
