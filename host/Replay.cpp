/*
 * Reads a scenario one line at a time, parses each line and applies its step to the world before
 * reading the next. It stops at the first line that fails to parse, a step the world rejects, or a
 * reload that fails. Otherwise it runs to the end of the input.
 */
#include "host/Replay.h"

#include <string_view>
#include <utility>

#include "host/Scenario.h"

namespace host {

namespace {
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
}

ReplayEnd replay(std::istream& input, const std::string& name, World& world) {
  std::string line;
  for (int number = 1; std::getline(input, line); ++number) {
    if (number == 1 && line.starts_with(kByteOrderMark)) line.erase(0, kByteOrderMark.size());
    const auto badLine = [&](const std::string& why) {
      std::string message = name;
      message.append(":").append(std::to_string(number)).append(": ").append(why);
      return ReplayEnd{ReplayEnd::Kind::kBadLine, std::move(message)};
    };
    ParsedLine parsed = parseLine(line);
    if (!parsed.error.empty()) return badLine(parsed.error);
    const Outcome outcome = world.apply(parsed.step);
    if (outcome.kind == Outcome::Kind::kBadStep) return badLine(outcome.message);
    // A failed reload returns the loader's message without the name:line prefix, so the caller can
    // report it as a plug-in failure rather than a scenario fault.
    if (outcome.kind == Outcome::Kind::kLoadFailed) {
      return ReplayEnd{ReplayEnd::Kind::kLoadFailed, outcome.message};
    }
  }
  // Ending the input, or any stream state that stops getline, gives the default kDone with no
  // message.
  return ReplayEnd{};
}

}  // namespace host
