#include "standin/Console.h"

#include <cstdio>
#include <iostream>

#if defined(_WIN32)
#include <windows.h>

#include "hostkit/WideText.h"
#endif

namespace host {

bool waitsBeforeClosing(const ConsoleView& console) {
  return console.processes == 1 && console.inputIsConsole && console.outputIsConsole;
}

void waitForEnter(std::FILE* in, std::ostream& out) {
  out << "Press Enter to close this window.\n" << std::flush;
  std::clearerr(in);  // a scenario typed on the console ('-') left it at its end
  int c = 0;
  while ((c = std::getc(in)) != EOF && c != '\n') {
  }
}

#if defined(_WIN32)

namespace {
bool isConsole(DWORD stream) {
  DWORD mode = 0;
  return GetConsoleMode(GetStdHandle(stream), &mode) != 0;
}
}  // namespace

ConsoleView consoleView() {
  DWORD processes[2];  // only whether there is more than one matters
  return ConsoleView{GetConsoleProcessList(processes, 2), isConsole(STD_INPUT_HANDLE),
                     isConsole(STD_OUTPUT_HANDLE)};
}

namespace {
// The length of the longest start of `bytes` that ends on a whole UTF-8 sequence: a sequence cut
// at the end is kept for the next write, so that it is shown as one letter.
std::size_t wholeSequences(const std::string& bytes) {
  for (std::size_t back = 1; back <= 3 && back <= bytes.size(); ++back) {
    const auto byte = static_cast<unsigned char>(bytes[bytes.size() - back]);
    if ((byte & 0xC0) == 0x80) continue;  // a continuation byte: look further back
    const std::size_t length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
    return length > back ? bytes.size() - back : bytes.size();
  }
  return bytes.size();
}

// A stream buffer that writes UTF-8 to a console as UTF-16 (WriteConsoleW) when flushed.
class ConsoleBuffer final : public std::streambuf {
 public:
  explicit ConsoleBuffer(HANDLE console) : console_(console) {}
  ~ConsoleBuffer() override { ConsoleBuffer::sync(); }
  ConsoleBuffer(const ConsoleBuffer&) = delete;
  ConsoleBuffer& operator=(const ConsoleBuffer&) = delete;

 protected:
  int_type overflow(int_type c) override {
    if (!traits_type::eq_int_type(c, traits_type::eof())) pending_ += traits_type::to_char_type(c);
    return traits_type::not_eof(c);
  }
  std::streamsize xsputn(const char* bytes, std::streamsize count) override {
    pending_.append(bytes, static_cast<std::size_t>(count));
    return count;
  }
  int sync() override {
    const std::size_t whole = wholeSequences(pending_);
    const std::wstring text = toWide(pending_.substr(0, whole));
    pending_.erase(0, whole);
    DWORD written = 0;
    for (std::size_t at = 0; at < text.size(); at += written) {
      const auto count = static_cast<DWORD>(text.size() - at);
      if (WriteConsoleW(console_, text.data() + at, count, &written, nullptr) == 0 ||
          written == 0) {
        return -1;
      }
    }
    return 0;
  }

 private:
  HANDLE console_;
  std::string pending_;  // written, not yet shown
};

// A console buffer for `stream` in place of `target`'s own (kept in `previous`), when it is one.
std::unique_ptr<std::streambuf> showOnConsole(DWORD stream, std::ostream& target,
                                              std::streambuf*& previous) {
  if (!isConsole(stream)) return nullptr;
  auto buffer = std::make_unique<ConsoleBuffer>(GetStdHandle(stream));
  previous = target.rdbuf(buffer.get());
  return buffer;
}
}  // namespace

Utf8Console::Utf8Console()
    : output_(showOnConsole(STD_OUTPUT_HANDLE, std::cout, previousOutput_)),
      error_(showOnConsole(STD_ERROR_HANDLE, std::cerr, previousError_)) {}

#else

ConsoleView consoleView() {
  return ConsoleView{};
}

Utf8Console::Utf8Console() = default;

#endif

Utf8Console::~Utf8Console() {
  if (output_) std::cout.flush().rdbuf(previousOutput_);
  if (error_) std::cerr.flush().rdbuf(previousError_);
}

}  // namespace host
