#pragma once

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

// Files named as the operator typed them. Names inside the stand-in are UTF-8; Windows takes them
// as UTF-16 (so a folder named in any letters works), other systems as the bytes they are.
namespace host {

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
// A C stream that is closed when it goes; null when it could not be opened.
using OwnedFile = std::unique_ptr<std::FILE, FileCloser>;

// The file `name` opened for reading as bytes; null, with errno saying why, when it cannot be.
OwnedFile openForReading(const std::string& name);

// A UTF-8 name as the system's path, and a system's path as UTF-8.
std::filesystem::path systemPath(const std::string& name);
std::string utf8Name(const std::filesystem::path& path);

}  // namespace host
