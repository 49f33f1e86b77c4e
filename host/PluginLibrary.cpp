#include "host/PluginLibrary.h"

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
#else
#include <dlfcn.h>
#endif

namespace host {

#if defined(_WIN32)

bool PluginLibrary::load(const std::string& path) {
  unload();
  failure_ = Failure::kCannotLoad;
  HMODULE module = LoadLibraryA(path.c_str());
  if (module == nullptr) {
    error_ = "cannot load " + path + " (error " + std::to_string(GetLastError()) + ")";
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

#else

bool PluginLibrary::load(const std::string& path) {
  unload();
  failure_ = Failure::kCannotLoad;
  // RTLD_NOW: a missing symbol fails the load here rather than in the middle of a game.
  void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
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

#endif

}  // namespace host
