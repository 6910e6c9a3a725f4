/*
 * Plays the host's side around the plugin's exports for the fuzzer: a process-wide scratch folder,
 * whole-file reads and writes, and the NUL-terminated strings and double-NUL lists that the
 * exports take. WalkArchive opens an image and reads headers until the plugin returns nonzero. For
 * each entry it skips, tests or extracts, recording names, folder flags and failures. PackFiles
 * and DeleteFiles set the plugin's callbacks before each call. Finding prints a problem with the
 * plugin's shown messages and aborts.
 */
#include "host_side.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "common/host/host_api.h"
#include "shown_messages.h"

namespace fs = std::filesystem;

namespace oxfuzz {

namespace {

// Makes a writable NUL-terminated copy; mkdtemp rewrites its argument in place, and the exports
// take plain char pointers.
std::vector<char> Text(const std::string& s) {
  std::vector<char> out(s.begin(), s.end());
  out.push_back(0);
  return out;
}

std::vector<char> List(const std::vector<std::string>& names) {
  std::vector<char> out;
  // Each name goes in with its own NUL, and one more NUL ends the list.
  for (const std::string& n : names) out.insert(out.end(), n.c_str(), n.c_str() + n.size() + 1);
  out.push_back(0);
  if (names.empty()) out.push_back(0);  // an empty list is two NULs too
  return out;
}

// An absolute name, or any component exactly "..", climbs out: "a/../b" does, "a..b" does not.
bool ClimbsOut(const std::string& name) {
  if (!name.empty() && name[0] == '/') return true;
  size_t start = 0;
  for (;;) {
    size_t end = name.find('/', start);
    std::string part = name.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (part == "..") return true;
    if (end == std::string::npos) return false;
    start = end + 1;
  }
}

}  // namespace

Workspace& Workspace::Get() {
  static Workspace workspace;
  return workspace;
}

Workspace::Workspace() {
  // Memory-backed when the machine has it: every run writes and removes files.
  const char* tmp = getenv("OX_FUZZ_TMPDIR");
  // A non-empty OX_FUZZ_TMPDIR wins; otherwise /dev/shm is used when writable, else /tmp.
  if (!tmp || !*tmp) tmp = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
  std::string pattern = std::string(tmp) + "/oxfuzz.XXXXXX";
  std::vector<char> buffer = Text(pattern);
  if (!mkdtemp(buffer.data())) {
    perror("oxfuzz: cannot make a scratch folder");
    abort();
  }
  // mkdtemp replaced the XXXXXX in the buffer, so root_ names the folder actually made.
  root_ = buffer.data();
}

Workspace::~Workspace() {
  std::error_code ec;
  // The error-code overload reports a failed removal through ec instead of throwing.
  fs::remove_all(root_, ec);
}

void Workspace::Enter() const {
  // Aborts on failure, because later relative paths would otherwise land in some other folder.
  if (chdir(root_.c_str()) != 0) abort();
}

void Workspace::Clear() {
  Enter();
  std::error_code ec;
  // Removes each entry under the root but keeps the root itself; errors are ignored.
  for (const auto& entry : fs::directory_iterator(root_, ec)) fs::remove_all(entry.path(), ec);
}

std::vector<uint8_t> ReadFile(const std::string& path) {
  std::vector<uint8_t> bytes;
  FILE* f = fopen(path.c_str(), "rb");
  // A missing or unreadable file reads as empty.
  if (!f) return bytes;
  uint8_t buffer[65536];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, f)) > 0) bytes.insert(bytes.end(), buffer, buffer + n);
  fclose(f);
  return bytes;
}

void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  if (!MakeFile(path, bytes)) {
    fprintf(stderr, "oxfuzz: cannot write %s\n", path.c_str());
    abort();
  }
}

bool MakeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::error_code ec;
  fs::create_directories(fs::path(path).parent_path(), ec);
  FILE* f = fopen(path.c_str(), "wb");
  if (!f) return false;
  // An empty vector writes nothing; a short write or a failed close makes the result false.
  bool ok = bytes.empty() || fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  return fclose(f) == 0 && ok;
}

std::vector<std::string> Walk::Directories() const {
  std::vector<std::string> out;
  for (size_t i = 0; i < names.size(); ++i)
    if (directories[i]) out.push_back(names[i]);
  return out;
}

Walk WalkArchive(const oxhost::Plugin& plugin, const std::string& image, Pass pass, const std::string& folder) {
  Walk walk;
  std::vector<char> name = Text(image);
  ox::host::OpenArchiveRecord open = {};
  open.archiveName = name.data();
  // Listing opens in mode 0; testing and extracting open in mode 1.
  open.openMode = pass == Pass::kList ? 0 : 1;
  void* handle = plugin.openArchive(&open);
  walk.openResult = open.openResult;
  if (!handle) return walk;
  walk.opened = true;
  for (;;) {
    ox::host::HeaderRecord h;
    memset(&h, 0, sizeof h);
    // Any nonzero result ends the loop; Lists accepts only 10 as the clean end.
    walk.endResult = plugin.readHeader(handle, &h);
    if (walk.endResult != 0) break;
    // Checked before the std::string copy, which reads up to a NUL; Finding never returns.
    if (!memchr(h.fileName, 0, sizeof h.fileName)) Finding("a listed name fills its field with no terminator");
    std::string listed = h.fileName;
    if (ClimbsOut(listed)) Finding("a listed name leads out of the target folder: " + listed);
    // A folder is told only by the exact mode 040755; any other attribute value counts as a file.
    bool directory = h.fileAttributes == 040755;  // a POSIX host's folder mode
    walk.names.push_back(listed);
    walk.directories.push_back(directory);
    int r;
    if (pass == Pass::kTest) {
      r = plugin.processFile(handle, ox::host::kTest, nullptr, nullptr);
    } else if (pass == Pass::kExtract) {
      std::string target = folder + "/" + listed;
      std::error_code ec;
      if (directory) {
        fs::create_directories(target, ec);
        // Folders are made here and skipped in the plugin, so the plugin is asked to extract files
        // only.
        r = plugin.processFile(handle, ox::host::kSkip, nullptr, nullptr);
      } else {
        fs::create_directories(fs::path(target).parent_path(), ec);
        std::vector<char> dest = Text(target);
        r = plugin.processFile(handle, ox::host::kExtract, nullptr, dest.data());
      }
    } else {
      r = plugin.processFile(handle, ox::host::kSkip, nullptr, nullptr);
    }
    // A nonzero result is counted, and the walk goes on to the next header.
    if (r != 0) ++walk.failedEntries;
  }
  plugin.closeArchive(handle);
  return walk;
}

int PackFiles(oxhost::Plugin& plugin, const std::string& image, const std::string* subPath,
              const std::string& srcFolder, const std::vector<std::string>& names, int flags) {
  // The source folder gets a trailing slash. A null subPath stays null in the call rather than
  // becoming an empty string.
  std::vector<char> packed = Text(image), sub = Text(subPath ? *subPath : ""), src = Text(srcFolder + "/");
  std::vector<char> list = List(names);
  plugin.SetCallbacks();
  return plugin.packFiles(packed.data(), subPath ? sub.data() : nullptr, src.data(), list.data(), flags);
}

int DeleteFiles(oxhost::Plugin& plugin, const std::string& image, const std::vector<std::string>& names) {
  std::vector<char> packed = Text(image), list = List(names);
  plugin.SetCallbacks();
  return plugin.deleteFiles(packed.data(), list.data());
}

void Finding(const std::string& what) {
  fprintf(stderr, "\n==oxfuzz== FINDING: %s\n", what.c_str());
  if (!ShownMessages().empty()) fprintf(stderr, "==oxfuzz== the plugin showed:\n%s", ShownMessages().c_str());
  fflush(stderr);
  abort();
}

}  // namespace oxfuzz
