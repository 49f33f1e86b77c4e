#include "standin/PluginCheck.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <sstream>
#include <system_error>
#include <utility>
#include <vector>

#include "hostkit/PluginLibrary.h"
#include "standin/ExampleGame.h"
#include "standin/Files.h"
#include "standin/Quoting.h"
#include "standin/Replay.h"
#include "standin/Sha256.h"
#include "standin/Transcript.h"
#include "standin/World.h"

#if defined(_WIN32)
#include <windows.h>

#include "hostkit/WideText.h"
#endif

namespace host {

// ---- What differs by system: the version resource ----------------------------------------------
namespace {

#if defined(_WIN32)
// The fixed file version of the version resource, as the Details tab shows it ("1.2.0.0"), read by
// version.dll; or why there is none.
std::string versionResource(const std::string& path) {
  const std::wstring name = toWide(path);
  DWORD ignored = 0;
  const DWORD size = GetFileVersionInfoSizeW(name.c_str(), &ignored);
  std::vector<unsigned char> resource(size);
  if (size == 0 || GetFileVersionInfoW(name.c_str(), 0, size, resource.data()) == 0) {
    return "none: the file has no version resource";
  }
  void* fixed = nullptr;
  UINT length = 0;
  VS_FIXEDFILEINFO info{};
  if (VerQueryValueW(resource.data(), L"\\", &fixed, &length) == 0 || length < sizeof info) {
    return "none: the version resource has no fixed file version";
  }
  std::memcpy(&info, fixed, sizeof info);
  return std::to_string(HIWORD(info.dwFileVersionMS)) + "." +
         std::to_string(LOWORD(info.dwFileVersionMS)) + "." +
         std::to_string(HIWORD(info.dwFileVersionLS)) + "." +
         std::to_string(LOWORD(info.dwFileVersionLS));
}
#else
std::string versionResource(const std::string&) {
  return "none: a library carries no version resource on this system";
}
#endif

}  // namespace

// ---- The file: where it is, how large, its version and its bytes ------------------------------
namespace {

void finding(std::ostream& out, const std::string& what, const std::string& found) {
  out << "  " << what << ":" << std::string(what.size() < 10 ? 10 - what.size() : 1, ' ') << found
      << "\n";
}

// The full path of the file to check: `given` made absolute, and the plug-in file inside it when
// it is a folder.
std::string resolved(const CheckRequest& request) {
  std::error_code ignored;
  std::filesystem::path path = std::filesystem::absolute(systemPath(request.given), ignored);
  if (path.empty()) path = systemPath(request.given);
  if (std::filesystem::is_directory(path, ignored)) path /= systemPath(request.pluginFile);
  return utf8Name(path.make_preferred().lexically_normal());
}

Digest fileDigest(const std::string& path) {
  errno = 0;
  const OwnedFile file = openForReading(path);
  if (!file) return Digest{"", std::strerror(errno)};
  return sha256(file.get());
}

// Whether the file at `path`, whose digest is `digest`, has the bytes of the plug-in beside this
// host; `same` is set only when it does.
std::string comparedWithBesideHost(const std::string& path, const Digest& digest,
                                   const std::string& besideHost, bool& same) {
  std::error_code ignored;
  same = false;
  if (std::filesystem::equivalent(systemPath(path), systemPath(besideHost), ignored)) {
    same = true;
    return "this is the plug-in beside this host";
  }
  const Digest beside = fileDigest(besideHost);
  if (beside.hex.empty()) {
    return "no plug-in beside this host to compare with (" + shownBytes(besideHost) + ": " +
           beside.error + ")";
  }
  if (digest.hex.empty()) return "cannot be compared with the plug-in beside this host";
  same = beside.hex == digest.hex;
  return (same ? "the same bytes as the plug-in beside this host, "
               : "not the same bytes as the plug-in beside this host, ") +
         shownBytes(besideHost);
}

// Writes the findings about the file itself; false when there is no file to load.
bool describeFile(const CheckRequest& request, const std::string& path, std::ostream& out,
                  bool& sameAsBeside) {
  std::error_code error;
  const std::uintmax_t size = std::filesystem::file_size(systemPath(path), error);
  if (error) {
    finding(out, "file", "cannot be read: " + error.message());
    return false;
  }
  finding(out, "size", std::to_string(size) + " bytes");
  finding(out, "version", versionResource(path) + " (this host is " + request.version + ")");
  const Digest digest = fileDigest(path);
  finding(out, "SHA-256", digest.hex.empty() ? "cannot be computed: " + digest.error : digest.hex);
  finding(out, "bytes", comparedWithBesideHost(path, digest, request.besideHost, sameAsBeside));
  return true;
}

}  // namespace

// ---- The plug-in at work: the example game, then again after a reload --------------------------
namespace {

struct Played {
  std::string transcript;
  std::string failure;  // why the game stopped before its end, or ""
};

// Plays the example game with the loaded `library`; the world unloads it when the game ends.
Played playExample(PluginLibrary& library, const std::string& path) {
  std::ostringstream text;
  TranscriptWriter transcript(text, false);
  ReplayEnd end;
  {
    World world(library, path, transcript);
    LineReader reader(kExampleScenario);
    end = replay(reader, "the example game", world, transcript);
  }
  return Played{text.str(), end.kind == ReplayEnd::Kind::kDone ? "" : end.message};
}

std::string shownLine(const std::optional<std::string>& line) {
  return line ? quoteText(*line) : "no line";
}

// "" when `played` is `expected` to its end; else where and how it is not.
std::string howItDiffers(const Played& played, std::string_view expected) {
  if (!played.failure.empty()) return "stopped before its end: " + shownBytes(played.failure);
  const std::optional<LineDifference> difference = firstDifference(expected, played.transcript);
  if (!difference) return "";
  return "line " + std::to_string(difference->line) + " differs: expected " +
         shownLine(difference->expected) + ", got " + shownLine(difference->got);
}

CheckVerdict verdict(std::ostream& out, CheckVerdict verdict, const std::string& sentence) {
  out << sentence << "\n";
  return verdict;
}

// Loads the plug-in, plays the example, and does both again after the world unloaded it.
CheckVerdict checkAtWork(const CheckRequest& request, const std::string& path, bool sameAsBeside,
                         std::ostream& out) {
  const std::string asThisVersion = "as Strellix " + request.version + " does";
  PluginLibrary library;
  if (!library.load(path)) {
    finding(out, "loading", shownBytes(library.error()));
    return verdict(out, CheckVerdict::kCannotLoad,
                   library.failure() == PluginLibrary::Failure::kNoEntryPoint
                       ? "Do not restart the bots: this file is not a Strellix plug-in (it has no "
                         "talk entry point)."
                       : "Do not restart the bots: the host cannot load this file.");
  }
  finding(out, "loading", "loads, with its talk entry point");
  const Played first = playExample(library, path);
  if (const std::string differs = howItDiffers(first, kExampleTranscript); !differs.empty()) {
    finding(out, "example", "plays the example game otherwise: " + differs);
    return verdict(out, CheckVerdict::kWorksOtherwise,
                   "Do not restart the bots: this plug-in does not play the example game " +
                       asThisVersion + ".");
  }
  finding(out, "example", "plays the example game " + asThisVersion);
  if (!library.load(path)) {
    finding(out, "reloading",
            "unloads, but cannot be loaded again: " + shownBytes(library.error()));
    return verdict(out, CheckVerdict::kWorksOtherwise,
                   "Do not restart the bots: this plug-in cannot be loaded a second time.");
  }
  const Played again = playExample(library, path);
  if (const std::string differs = howItDiffers(again, first.transcript); !differs.empty()) {
    finding(out, "reloading", "loaded again, plays the example game otherwise: " + differs);
    return verdict(out, CheckVerdict::kWorksOtherwise,
                   "Do not restart the bots: this plug-in plays otherwise once it was unloaded "
                   "and loaded again.");
  }
  finding(out, "reloading", "unloads, loads again and plays the example game the same");
  return verdict(out, CheckVerdict::kWorks,
                 "Safe to restart the bots: this plug-in works " + asThisVersion +
                     (sameAsBeside ? "." : ", though its bytes are not those beside this host."));
}

// The line that starts `text`, with its LF when it has one.
std::string_view firstLine(std::string_view text) {
  const std::size_t lf = text.find('\n');
  return lf == std::string_view::npos ? text : text.substr(0, lf + 1);
}

std::optional<std::string> withoutLf(std::string_view line, bool present) {
  if (!present) return std::nullopt;
  if (line.ends_with('\n')) line.remove_suffix(1);
  return std::string(line);
}

}  // namespace

CheckVerdict checkPlugin(const CheckRequest& request, std::ostream& out) {
  const std::string path = resolved(request);
  out << "Checking " << shownBytes(path) << "\n";
  bool sameAsBeside = false;
  if (!describeFile(request, path, out, sameAsBeside)) {
    return verdict(out, CheckVerdict::kCannotLoad,
                   "Do not restart the bots: there is no plug-in file to load there.");
  }
  return checkAtWork(request, path, sameAsBeside, out);
}

std::optional<LineDifference> firstDifference(std::string_view expected, std::string_view got) {
  // Each line with its LF, so that a last line without one differs from the same line with one.
  for (std::size_t number = 1; !expected.empty() || !got.empty(); ++number) {
    const std::string_view wanted = firstLine(expected);
    const std::string_view found = firstLine(got);
    if (wanted != found) {
      return LineDifference{number, withoutLf(wanted, !expected.empty()),
                            withoutLf(found, !got.empty())};
    }
    expected.remove_prefix(wanted.size());
    got.remove_prefix(found.size());
  }
  return std::nullopt;
}

}  // namespace host
