#pragma once

#include <filesystem>

// A folder of one test's own under the system's temporary folder. Two builds' suites run at the
// same moment, so a test never writes a fixed name there: each ScratchFolder is a new folder that
// no other process holds (strellix-test- and random letters), and it is removed, with everything
// in it, when the object goes, also when a failed assertion ends the test early. Copies are
// deleted: one owner removes it once.
namespace host {

class ScratchFolder {
 public:
  // Makes the folder; throws std::filesystem::filesystem_error when none can be made.
  ScratchFolder();
  // Removes the folder and what it holds; an error (a file still open on Windows) is ignored.
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace host
