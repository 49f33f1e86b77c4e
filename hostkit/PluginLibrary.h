#pragma once

#include <string>

#include "hostkit/HostLayout.h"

namespace host {

// The plug-in as the world drives it: loaded or not, and its entry point. PluginLibrary loads and
// unloads a library for real; a fuzz target, which cannot survive a real unload, stands in its own.
class Plugin {
 public:
  virtual bool loaded() const = 0;
  // False, with `error()` saying why, when the plug-in cannot be loaded.
  virtual bool load(const std::string& path) = 0;
  virtual void unload() = 0;
  virtual const std::string& error() const = 0;
  // Calls the plug-in's entry point with one event record of kEventSize bytes.
  virtual void talk(void* event) const = 0;

 protected:
  Plugin() = default;
  ~Plugin() = default;
  Plugin(const Plugin&) = default;
  Plugin& operator=(const Plugin&) = default;
};

// A loaded plug-in library and its entry point, found by the decorated name the real host uses.
// Loading resolves every symbol at once (so a broken library fails here, not in the middle of a
// game); unloading runs the library's teardown. The path is UTF-8 (LoadLibraryW on Windows, so a
// folder named in any letters loads; dlopen of the bytes elsewhere).
class PluginLibrary final : public Plugin {
 public:
  enum class Failure { kNone, kCannotLoad, kNoEntryPoint };

  PluginLibrary() = default;
  ~PluginLibrary() { PluginLibrary::unload(); }
  PluginLibrary(const PluginLibrary&) = delete;
  PluginLibrary& operator=(const PluginLibrary&) = delete;

  // False, with `error()` saying why, when the library cannot be loaded ("cannot load PATH: " and
  // the loader's words) or has no entry point.
  bool load(const std::string& path) override;
  void unload() override;
  bool loaded() const override { return handle_ != nullptr; }
  const std::string& error() const override { return error_; }
  Failure failure() const { return failure_; }

  void talk(void* event) const override { talk_(*static_cast<::BotEvent*>(event)); }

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
