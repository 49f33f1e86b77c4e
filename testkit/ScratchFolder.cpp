#include "testkit/ScratchFolder.h"

#include <random>
#include <string>
#include <system_error>
#include <utility>

namespace host {

namespace fs = std::filesystem;

namespace {

constexpr int kTries = 100;

// Eight random lowercase letters: 26^8 names, so a name that is taken is rare and the next try
// almost surely free.
std::string randomLetters(std::mt19937& random) {
  std::uniform_int_distribution<int> letter('a', 'z');
  std::string letters(8, 'a');
  for (char& c : letters) c = static_cast<char>(letter(random));
  return letters;
}

}  // namespace

// create_directory makes the folder only when no file or folder of that name exists (mkdir, or
// CreateDirectoryW on Windows, where mingw has no mkdtemp), so a name that another run took is
// never shared: it reports false, and another name is tried.
ScratchFolder::ScratchFolder() {
  const fs::path temporary = fs::temp_directory_path();
  std::random_device device;
  std::mt19937 random(device());
  std::error_code error;
  for (int i = 0; i < kTries; ++i) {
    fs::path candidate = temporary / ("strellix-test-" + randomLetters(random));
    if (fs::create_directory(candidate, error)) {
      path_ = std::move(candidate);
      return;
    }
  }
  throw fs::filesystem_error("cannot make a scratch folder", temporary, error);
}

ScratchFolder::~ScratchFolder() {
  std::error_code ignored;
  fs::remove_all(path_, ignored);
}

}  // namespace host
