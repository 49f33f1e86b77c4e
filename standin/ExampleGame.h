#pragma once

#include <string_view>

// The example game and the transcript that this version gives for it, built into the program from
// examples/game.scn and tests/golden/example-game.out (cmake/EmbedBytes.cmake, at build time, so
// an edit of either file rebuilds the host). They are the same files that the README shows and the
// golden test golden.example compares: one fact, which --check uses again.
namespace host {

extern const std::string_view kExampleScenario;
extern const std::string_view kExampleTranscript;

}  // namespace host
