/*
 * Opens files by UTF-8 name and converts names to and from the system's path: Windows goes through
 * UTF-16, while other systems keep the bytes as they are.
 */
#include "standin/Files.h"

#if defined(_WIN32)
#include "hostkit/WideText.h"
#endif

namespace host {

#if defined(_WIN32)
// Binary mode, so Windows translates no CR LF.
OwnedFile openForReading(const std::string& name) {
  return OwnedFile(_wfopen(toWide(name).c_str(), L"rb"));
}
std::filesystem::path systemPath(const std::string& name) {
  return toWide(name);
}
std::string utf8Name(const std::filesystem::path& path) {
  return toUtf8(path.wstring());
}
#else
OwnedFile openForReading(const std::string& name) {
  return OwnedFile(std::fopen(name.c_str(), "rb"));
}
std::filesystem::path systemPath(const std::string& name) {
  return name;
}
std::string utf8Name(const std::filesystem::path& path) {
  return path.string();
}
#endif

}  // namespace host
