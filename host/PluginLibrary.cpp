#include "host/PluginLibrary.h"

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
#else
#include <dlfcn.h>
#include <unistd.h>
#endif

#include <vector>

namespace host {

namespace {
std::string programPath(const std::string& startedAs);

// The folder separators of this system, its own first.
#if defined(_WIN32)
constexpr char kSeparators[] = "\\/";
#else
constexpr char kSeparators[] = "/";
#endif
}  // namespace

std::string besideProgram(const std::string& startedAs, const std::string& fileName) {
  const std::string program = programPath(startedAs);
  const std::size_t slash = program.find_last_of(kSeparators);
  if (slash == std::string::npos) return std::string(".") + kSeparators[0] + fileName;
  // Joined with the separator that the folder itself uses, so the path printed in a message is
  // written one way throughout (Z:\games\strellix.dll under Windows, not Z:\games/strellix.dll).
  return program.substr(0, slash + 1) + fileName;
}

#if defined(_WIN32)

namespace {
// The system's own words for an error code (FormatMessage), without the line end that it puts
// after them; "unknown error" when it has none.
std::string systemMessage(DWORD code) {
  char* text = nullptr;
  const DWORD flags =
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS;
  const DWORD length =
      FormatMessageA(flags, nullptr, code, 0, reinterpret_cast<char*>(&text), 0, nullptr);
  std::string words = length == 0 ? "unknown error" : std::string(text, length);
  LocalFree(text);
  while (!words.empty() && (words.back() == '\n' || words.back() == '\r' || words.back() == ' ')) {
    words.pop_back();
  }
  return words;
}
}  // namespace

bool PluginLibrary::load(const std::string& path) {
  unload();
  failure_ = Failure::kCannotLoad;
  HMODULE module = LoadLibraryA(path.c_str());
  if (module == nullptr) {
    const DWORD code = GetLastError();
    error_ = "cannot load " + path + ": " + systemMessage(code) + " (error " +
             std::to_string(code) + ")";
    return false;
  }
  FARPROC entry = GetProcAddress(module, kTalkSymbol);
  if (entry == nullptr) {
    error_ = path + " has no entry point " + kTalkSymbol;
    failure_ = Failure::kNoEntryPoint;
    FreeLibrary(module);
    return false;
  }
  handle_ = module;
  failure_ = Failure::kNone;
  talk_ = reinterpret_cast<EventFn>(reinterpret_cast<void*>(entry));
  return true;
}

void* PluginLibrary::symbol(const char* name) const {
  if (handle_ == nullptr) return nullptr;
  return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(handle_), name));
}

void PluginLibrary::unload() {
  if (handle_ != nullptr) FreeLibrary(static_cast<HMODULE>(handle_));
  handle_ = nullptr;
  talk_ = nullptr;
}

void useBinaryStandardStreams() {
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
}

namespace {
std::string programPath(const std::string& startedAs) {
  std::vector<char> path(MAX_PATH);
  while (true) {
    const DWORD length = GetModuleFileNameA(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return startedAs;
    if (length < path.size()) return std::string(path.data(), length);
    path.resize(path.size() * 2);  // truncated: try a larger buffer
  }
}
}  // namespace

#else

bool PluginLibrary::load(const std::string& path) {
  unload();
  failure_ = Failure::kCannotLoad;
  // A path that the user gives is a path: without a slash dlopen would search the system's library
  // folders instead of the current one. RTLD_NOW: a missing symbol fails the load here rather than
  // in the middle of a game.
  const std::string file = path.find('/') == std::string::npos ? "./" + path : path;
  void* library = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) {
    error_ = std::string("cannot load ") + path + ": " + dlerror();
    return false;
  }
  void* entry = dlsym(library, kTalkSymbol);
  if (entry == nullptr) {
    error_ = path + " has no entry point " + kTalkSymbol;
    failure_ = Failure::kNoEntryPoint;
    dlclose(library);
    return false;
  }
  handle_ = library;
  failure_ = Failure::kNone;
  talk_ = reinterpret_cast<EventFn>(entry);
  return true;
}

void* PluginLibrary::symbol(const char* name) const {
  return handle_ == nullptr ? nullptr : dlsym(handle_, name);
}

void PluginLibrary::unload() {
  if (handle_ != nullptr) dlclose(handle_);
  handle_ = nullptr;
  talk_ = nullptr;
}

void useBinaryStandardStreams() {}

namespace {
std::string programPath(const std::string& startedAs) {
  std::vector<char> path(256);
  while (true) {
    const ssize_t length = readlink("/proc/self/exe", path.data(), path.size());
    if (length < 0) return startedAs;
    if (static_cast<std::size_t>(length) < path.size()) return std::string(path.data(), length);
    path.resize(path.size() * 2);  // perhaps truncated: try a larger buffer
  }
}
}  // namespace

#endif

}  // namespace host
