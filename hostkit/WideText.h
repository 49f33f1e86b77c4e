#pragma once

#if defined(_WIN32)
#include <string>

// Names inside the host side are UTF-8; Windows takes and gives UTF-16 (wchar_t). The loader and
// the stand-in's console convert here, at the system's boundary. Other systems take the bytes as
// they are, so this exists on Windows only.
namespace host {

// UTF-16 to UTF-8 and back. An unpaired surrogate, or bytes that are not UTF-8, become U+FFFD.
std::string toUtf8(const std::wstring& text);
std::wstring toWide(const std::string& text);

}  // namespace host
#endif
