#include "standin/Console.h"

#include <cstdio>
#include <iostream>

#if defined(_WIN32)
#include <windows.h>

#include <algorithm>
#include <string_view>

#include "standin/Quoting.h"
#endif

namespace host {

bool waitsBeforeClosing(const ConsoleView& console) {
  return console.processes == 1 && console.inputIsConsole && console.outputIsConsole;
}

bool waitForEnter(std::FILE* in, std::ostream& out) {
  out.clear();
  out << "Press Enter to close this window.\n" << std::flush;
  if (!out) return false;
  std::clearerr(in);  // a scenario typed on the console ('-') left it at its end
  int c = 0;
  while ((c = std::getc(in)) != EOF && c != '\n') {
  }
  return true;
}

#if defined(_WIN32)

namespace {
bool isConsole(DWORD stream) {
  DWORD mode = 0;
  return GetConsoleMode(GetStdHandle(stream), &mode) != 0;
}

// The length of the longest start of `bytes` that ends on a whole UTF-8 sequence: a sequence cut
// at the end is left out.
std::size_t wholeSequences(std::string_view bytes) {
  for (std::size_t back = 1; back <= 3 && back <= bytes.size(); ++back) {
    const auto byte = static_cast<unsigned char>(bytes[bytes.size() - back]);
    if ((byte & 0xC0) == 0x80) continue;  // a continuation byte: look further back
    // A byte that starts no sequence (ASCII, 11111xxx) stands alone.
    const std::size_t length = std::max<std::size_t>(utf8SequenceLength(byte), 1);
    return length > back ? bytes.size() - back : bytes.size();
  }
  return bytes.size();
}

// The bytes converted at a time. N bytes of UTF-8 are at most N UTF-16 units (a 4-byte sequence
// is 2 units, an invalid byte 1 U+FFFD), so the UTF-16 buffer has as many units.
constexpr std::size_t kChunkBytes = 256;

// Writes to a console with WriteConsoleW, which takes UTF-16 whatever the console's code page.
class ConsoleBuffer final : public Utf16Buffer {
 public:
  explicit ConsoleBuffer(HANDLE console) : console_(console) {}

 protected:
  bool show(const wchar_t* text, std::size_t count) override {
    DWORD written = 0;
    for (std::size_t at = 0; at < count; at += written) {
      const auto left = static_cast<DWORD>(count - at);
      if (WriteConsoleW(console_, text + at, left, &written, nullptr) == 0 || written == 0) {
        return false;
      }
    }
    return true;
  }

 private:
  HANDLE console_;
};

// A console buffer for `stream` in place of `target`'s own (kept in `previous`), when it is one.
std::unique_ptr<Utf16Buffer> showOnConsole(DWORD stream, std::ostream& target,
                                           std::streambuf*& previous) {
  if (!isConsole(stream)) return nullptr;
  auto buffer = consoleBuffer(GetStdHandle(stream));
  previous = target.rdbuf(buffer.get());
  return buffer;
}

// Shows what `buffer` still holds and gives `target` its own buffer back.
void restore(std::ostream& target, Utf16Buffer& buffer, std::streambuf* previous) {
  buffer.finish();
  target.rdbuf(previous);
}
}  // namespace

Utf16Buffer::int_type Utf16Buffer::overflow(int_type c) {
  if (!traits_type::eq_int_type(c, traits_type::eof())) pending_ += traits_type::to_char_type(c);
  return traits_type::not_eof(c);
}

std::streamsize Utf16Buffer::xsputn(const char* bytes, std::streamsize count) {
  pending_.append(bytes, static_cast<std::size_t>(count));
  return count;
}

int Utf16Buffer::sync() {
  return showPending(false) ? 0 : -1;
}

bool Utf16Buffer::showPending(bool all) {
  const std::size_t end = all ? pending_.size() : wholeSequences(pending_);
  bool shown = true;
  for (std::size_t at = 0, count = 0; shown && at < end; at += count) {
    count = std::min(kChunkBytes, end - at);
    // A chunk that stops inside the text stops before a sequence that it would cut.
    if (at + count < end) count = wholeSequences(std::string_view(pending_).substr(at, count));
    wchar_t text[kChunkBytes];
    const int units = MultiByteToWideChar(CP_UTF8, 0, pending_.data() + at, static_cast<int>(count),
                                          text, static_cast<int>(kChunkBytes));
    shown = units > 0 && show(text, static_cast<std::size_t>(units));
  }
  pending_.erase(0, end);  // shown, or dropped after a failed show: never tried twice
  return shown;
}

std::unique_ptr<Utf16Buffer> consoleBuffer(void* console) {
  return std::make_unique<ConsoleBuffer>(static_cast<HANDLE>(console));
}

ConsoleView consoleView() {
  DWORD processes[2];  // only whether there is more than one matters
  return ConsoleView{GetConsoleProcessList(processes, 2), isConsole(STD_INPUT_HANDLE),
                     isConsole(STD_OUTPUT_HANDLE)};
}

Utf8Console::Utf8Console()
    : output_(showOnConsole(STD_OUTPUT_HANDLE, std::cout, previousOutput_)),
      error_(showOnConsole(STD_ERROR_HANDLE, std::cerr, previousError_)) {}

Utf8Console::~Utf8Console() {
  if (output_) restore(std::cout, *output_, previousOutput_);
  if (error_) restore(std::cerr, *error_, previousError_);
}

#else

ConsoleView consoleView() {
  return ConsoleView{};
}

Utf8Console::Utf8Console() = default;

#endif

}  // namespace host
