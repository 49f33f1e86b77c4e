#pragma once

#include <dlfcn.h>

#include <string>

namespace host {

// An exported symbol of a library that this process has already loaded from `path` (a test build's
// controls, such as strellixReload); null when the library is not loaded or exports no such name.
// The library is not loaded again, and stays loaded exactly as long as it did (Linux: dlopen with
// RTLD_NOLOAD takes a reference, which dlclose gives back).
inline void* loadedSymbol(const std::string& path, const char* name) {
  void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
  if (library == nullptr) return nullptr;
  void* symbol = dlsym(library, name);
  dlclose(library);
  return symbol;
}

}  // namespace host
