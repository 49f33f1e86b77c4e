#include "hostkit/PluginLibrary.h"

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>

#include "hostkit/WideText.h"
#else
#include <dlfcn.h>
#include <unistd.h>
#endif

#include <vector>

namespace host {

// ---- The four loader calls of each system, and where the program itself lies ------------------
namespace {

#if defined(_WIN32)
constexpr char kSeparators[] = "\\/";  // the folder separators of this system, its own first

// The path goes to the system as UTF-16, so a folder named in any letters loads.
void* openLibrary(const std::string& path) {
  return LoadLibraryW(toWide(path).c_str());
}
void* findSymbol(void* library, const char* name) {
  return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(library), name));
}
void closeLibrary(void* library) {
  FreeLibrary(static_cast<HMODULE>(library));
}

// The system's own words for the loader's last error (FormatMessageW), without the line end that
// it puts after them, and the error's number: "Module not found. (error 126)".
std::string loaderError() {
  const DWORD code = GetLastError();
  wchar_t* text = nullptr;
  const DWORD flags =
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS;
  const DWORD length =
      FormatMessageW(flags, nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::string words = length == 0 ? "unknown error" : toUtf8(std::wstring(text, length));
  LocalFree(text);
  while (!words.empty() && (words.back() == '\n' || words.back() == '\r' || words.back() == ' ')) {
    words.pop_back();
  }
  return words + " (error " + std::to_string(code) + ")";
}

std::string programPath(const std::string& startedAs) {
  std::vector<wchar_t> path(MAX_PATH);
  while (true) {
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return startedAs;
    if (length < path.size()) return toUtf8(std::wstring(path.data(), length));
    path.resize(path.size() * 2);  // truncated: try a larger buffer
  }
}
#else
constexpr char kSeparators[] = "/";

// A path that the user gives is a path: without a slash dlopen would search the system's library
// folders instead of the current one. RTLD_NOW: a missing symbol fails the load here rather than
// in the middle of a game.
void* openLibrary(const std::string& path) {
  const std::string file = path.find('/') == std::string::npos ? "./" + path : path;
  return dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
}
void* findSymbol(void* library, const char* name) {
  return dlsym(library, name);
}
void closeLibrary(void* library) {
  dlclose(library);
}
// Asked only right after openLibrary failed, when dlerror always has words (never null then).
std::string loaderError() {
  return dlerror();
}

std::string programPath(const std::string& startedAs) {
  std::vector<char> path(256);
  while (true) {
    const ssize_t length = readlink("/proc/self/exe", path.data(), path.size());
    if (length < 0) return startedAs;
    if (static_cast<std::size_t>(length) < path.size()) return std::string(path.data(), length);
    path.resize(path.size() * 2);  // perhaps truncated: try a larger buffer
  }
}
#endif

}  // namespace

// ---- Written once for every system --------------------------------------------------------------

bool PluginLibrary::load(const std::string& path) {
  unload();
  failure_ = Failure::kCannotLoad;
  void* library = openLibrary(path);
  if (library == nullptr) {
    error_ = "cannot load " + path + ": " + loaderError();
    return false;
  }
  void* entry = findSymbol(library, kTalkSymbol);
  if (entry == nullptr) {
    error_ = path + " has no entry point " + kTalkSymbol;
    failure_ = Failure::kNoEntryPoint;
    closeLibrary(library);
    return false;
  }
  handle_ = library;
  failure_ = Failure::kNone;
  talk_ = reinterpret_cast<EventFn>(entry);
  return true;
}

void PluginLibrary::unload() {
  if (handle_ != nullptr) closeLibrary(handle_);
  handle_ = nullptr;
  talk_ = nullptr;
}

std::string besideProgram(const std::string& startedAs, const std::string& fileName) {
  const std::string program = programPath(startedAs);
  const std::size_t slash = program.find_last_of(kSeparators);
  if (slash == std::string::npos) return std::string(".") + kSeparators[0] + fileName;
  // Joined with the separator that the folder itself uses, so the path printed in a message is
  // written one way throughout (Z:\games\strellix.dll under Windows, not Z:\games/strellix.dll).
  return program.substr(0, slash + 1) + fileName;
}

void useBinaryStandardStreams() {
#if defined(_WIN32)
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
#endif
}

}  // namespace host
