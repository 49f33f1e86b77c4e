#include "hostkit/WideText.h"

#include <gtest/gtest.h>

#include <string>

namespace host {
namespace {

#if defined(_WIN32)
// Names in any letters go to the system as UTF-16 and come back as the same UTF-8.
TEST(WideText, NamesRoundTripThroughUtf16) {
  struct Row {
    const char* utf8;
    std::wstring wide;
  };
  const Row rows[] = {
      {"", L""},
      {"Документы\\арена.scn",
       L"\x0414\x043E\x043A\x0443\x043C\x0435\x043D\x0442\x044B\\\x0430\x0440\x0435\x043D\x0430."
       L"scn"},
      {"文件", L"\x6587\x4EF6"},
      {"Café", L"Caf\x00E9"},
      {"\xF0\x9F\x8E\xB1", L"\xD83C\xDFB1"},  // outside the first plane: a surrogate pair
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.utf8);
    EXPECT_EQ(toWide(row.utf8), row.wide);
    EXPECT_EQ(toUtf8(row.wide), row.utf8);
  }
  EXPECT_EQ(toUtf8(L"a\xD800z"), "a\xEF\xBF\xBDz") << "a lone surrogate becomes U+FFFD";
}
#endif

}  // namespace
}  // namespace host
