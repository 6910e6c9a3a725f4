// oxhost: drives a packer plugin from the command line exactly as a file manager does,
// through its ANSI exports or (with --wide) its wide ones. Its own texts are UTF-8.
#include <cstdio>
#include <cstring>
#include <ctime>
#include <set>
#include <string>
#include <vector>

#include "common/text/text_forms.h"
#include "common/text/utf.h"
#include "platform/file.h"
#include "plugin.h"

using namespace oxhost;
using ox::host::HeaderRecord;
using ox::host::HeaderRecordExW;
using ox::host::OpenArchiveRecord;
using ox::host::OpenArchiveRecordW;
using ox::host::WideChar;

namespace {

// Exit code 2 marks a malformed command line; Run returns this value wherever the arguments do not
// fit a command.
int Usage() {
  fprintf(stderr,
          "usage: oxhost [--plugin PATH] [--wide] list ARCHIVE\n"
          "       oxhost [--plugin PATH] [--wide] test ARCHIVE\n"
          "       oxhost [--plugin PATH] [--wide] extract ARCHIVE FOLDER\n"
          "       oxhost [--plugin PATH] [--wide] add ARCHIVE SOURCE-FOLDER [--sub-path PATH] [--move] [--save-paths] NAME...\n"
          "       oxhost [--plugin PATH] [--wide] delete ARCHIVE NAME...\n"
          "       oxhost [--plugin PATH] [--wide] new ARCHIVE\n"
          "       oxhost [--plugin PATH] [--wide] detect FILE\n"
          "The plugin defaults to Vorkel for .mbd, .trd and .scl and Nalmet for .tap and .tzx, beside\n"
          "this program or else installed. A bare --plugin name is looked for beside this program,\n"
          "in the current folder, then among the installed plugins. --wide calls the wide-character\n"
          "exports, as file managers do when a plugin has them.\n"
          "add: NAMEs are relative to SOURCE-FOLDER; a NAME ending with a separator is a folder.\n"
          "delete: NAMEs as listed. new: makes an empty image where no file is yet.\n"
          "detect: asks each plugin (or the one given) whether it opens FILE by its content, and\n"
          "names those that do; exits 1 when none does.\n");
  return 2;
}

#ifdef _WIN32
// The separator this host writes into the paths it builds and into names passed to PackFiles.
constexpr char kSep = '\\';
#else
constexpr char kSep = '/';
#endif

bool IsDirectory(int32_t fileAttributes) {
#ifdef _WIN32
  return (fileAttributes & ox::host::kAttrDirectory) != 0;
#else
  // Off Windows the plugin reports a Unix file mode. Its type bits, masked by 0170000, equal
  // 0040000 only for a directory.
  return (fileAttributes & 0170000) == 0040000;  // a Unix file mode
#endif
}

// The entry's time as listed, into a buffer of the caller: no allocation per line.
// Entries of one archive often share a time, so the last conversion is kept.
const char* TimeText(int32_t fileTime) {
  // The returned pointer is into this static buffer, which the next call with a different time
  // overwrites. Callers print the text before they call again.
  static bool known = false;
  static int32_t lastTime = 0;
  static char text[32];
  if (known && fileTime == lastTime) return text;
  known = true;
  lastTime = fileTime;
#ifdef _WIN32
  uint32_t dos = static_cast<uint32_t>(fileTime);
  // This is a DOS date and time. The top seven bits count years from 1980, then come four bits of
  // month and five of day, then hour, minute and two-second steps; a value of 5 in the low five
  // bits prints as 10 seconds.
  snprintf(text, sizeof text, "%04u-%02u-%02u %02u:%02u:%02u", (dos >> 25) + 1980, (dos >> 21) & 15,
           (dos >> 16) & 31, (dos >> 11) & 31, (dos >> 5) & 63, (dos & 31) * 2);
#else
  time_t t = static_cast<uint32_t>(fileTime);
  struct tm tm;
  // A zero time, or one localtime_r cannot convert, prints as 19 spaces, the width of a real time,
  // so the columns stay aligned.
  if (fileTime == 0 || !localtime_r(&t, &tm)) snprintf(text, sizeof text, "%19s", "");
  else strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &tm);
#endif
  return text;
}

// Creates every folder of a path, as a file manager does before it extracts into it.
// Folders made (or found) before are remembered: a thousand files of one folder cost
// no call each for every folder above them.
void MakeFolders(const std::string& path, std::set<std::string>* made) {
  // This visits every prefix that ends before a separator, then the whole path. Starting at 1
  // skips a leading root separator, so "/a/b" makes "/a" and then "/a/b". A folder is recorded
  // whether or not MakeDir succeeds, so each folder is tried only once.
  for (size_t i = 1; i <= path.size(); ++i) {
    if (i < path.size() && path[i] != kSep) continue;
    std::string folder = path.substr(0, i);
    if (made->count(folder)) continue;
    plat::MakeDir(folder.c_str());
    made->insert(folder);
  }
}

// Text as the writable, NUL-terminated buffer a host passes: in the ANSI form (which never
// takes more bytes than UTF-8) or in UTF-16.
std::vector<char> Buffer(const std::string& text) {
  // The buffer is sized to the UTF-8 length plus a NUL, which is enough because the ANSI form
  // never needs more bytes. It is then shrunk to what the conversion wrote.
  std::vector<char> b(text.size() + 1);
  ox::Utf8ToAnsi(text.c_str(), b.data(), b.size());
  b.resize(strlen(b.data()) + 1);
  return b;
}
std::vector<WideChar> WideBuffer(const std::string& text) {
  // The first call, with no output, only counts the UTF-16 units. The vector's extra zeroed
  // element gives the text its terminator.
  size_t n = ox::Utf8ToUtf16(text.data(), text.size(), nullptr, 0);
  std::vector<WideChar> w(n + 1);
  ox::Utf8ToUtf16(text.data(), text.size(), w.data(), w.size());
  return w;
}

std::string FromAnsi(const char* text) {
  size_t n = 0;
  ox::HeapBlock<char> utf8 = ox::AnsiToUtf8(text, strlen(text), &n);
  // A conversion that yields no block gives an empty name rather than failing.
  return utf8 ? std::string(utf8.get(), n) : std::string();
}
std::string FromWide(const WideChar* text) {
  size_t units = ox::WideLength(text);
  // The string is sized to the UTF-8 length. Passing size()+1 counts the terminator slot
  // std::string already keeps, so the converter's NUL lands there.
  std::string utf8(ox::Utf16ToUtf8(text, units, nullptr, 0), '\0');
  ox::Utf16ToUtf8(text, units, utf8.data(), utf8.size() + 1);
  return utf8;
}

// Names as a host lists them for PackFiles and DeleteFiles: each ended by a NUL, the
// list by an empty name; separators as this platform's hosts write them.
template <class Char>
std::vector<Char> NameList(const std::vector<std::string>& names, bool hostSeparators) {
  // Each name's buffer carries its own NUL, and the final zero adds the empty name that ends the
  // list. For example, {"a", "b/c"} with host separators on Windows becomes "a\0b\\c\0\0".
  std::vector<Char> list;
  for (const std::string& name : names) {
    std::string named = name;
    if (hostSeparators)
      for (char& c : named) c = c == '/' ? kSep : c;
    std::vector<Char> one;
    if constexpr (sizeof(Char) == 1) one = Buffer(named);
    else one = WideBuffer(named);
    list.insert(list.end(), one.begin(), one.end());
  }
  list.push_back(0);
  return list;
}

int Report(const char* what, const std::string& archive, int result) {
  // Any nonzero plugin result is printed with its text and becomes exit code 1.
  if (result == 0) return 0;
  fprintf(stderr, "oxhost: %s %s: %s (%d)\n", what, archive.c_str(), ResultText(result).c_str(), result);
  return 1;
}

// A host offers an operation only when the plugin has the export and reports the capability.
bool Refuse(const Plugin& plugin, bool exported, int capability, const char* what) {
  int caps = plugin.Caps();
  // A negative capability value counts as no capability at all. A missing export refuses the
  // operation even when the capability bit is set.
  if (exported && caps >= 0 && (caps & capability)) return false;
  fprintf(stderr, "oxhost: the plugin cannot %s\n", what);
  return true;
}

// A file manager passes full paths; so does this host, since the plugins change the
// current directory while they work.
std::string Absolute(const std::string& path) {
#ifdef _WIN32
  // On Windows, a drive colon in the second character or a leading slash or backslash counts as
  // absolute. A one-character path is therefore taken as relative.
  bool absolute = path.size() >= 2 && (path[1] == ':' || path[0] == '\\' || path[0] == '/');
#else
  bool absolute = !path.empty() && path[0] == '/';
#endif
  if (absolute || path.empty()) return path;
  char cwd[ox::kMaxPathBytes];
  uint32_t n = plat::CurrentDir(cwd, sizeof cwd);
  // If the current folder cannot be read or does not fit the buffer, the path is passed on
  // unchanged.
  if (n == 0 || n >= sizeof cwd) return path;
  std::string base(cwd, n);
  // A separator is added only when the base lacks one, so a root such as "/" does not become "//".
  if (base.back() != '/' && base.back() != '\\') base += kSep;
  return base + path;
}

struct AddOptions {
  std::string source;
  // Add turns an empty sub-path into a null pointer for PackFiles.
  std::string subPath;  // empty: the archive's root
  int flags = 0;
  std::vector<std::string> names;
};

// Calls PackFiles or PackFilesW with the arguments in the form of the exports used.
int PackFiles(Plugin& plugin, bool wide, const std::string& archive, const std::string* subPath,
              const std::string& source, const std::vector<std::string>& names, int flags) {
  // The callbacks are registered again before every writing call, so the plugin has them whichever
  // command ran first.
  plugin.SetCallbacks();
  if (wide) {
    std::vector<WideChar> packed = WideBuffer(archive), src = WideBuffer(source);
    // The sub-path buffer is always built, but null is passed when no sub-path was given.
    std::vector<WideChar> sub = WideBuffer(subPath ? *subPath : ""), list = NameList<WideChar>(names, true);
    return plugin.packFilesW(packed.data(), subPath ? sub.data() : nullptr, src.data(), list.data(), flags);
  }
  std::vector<char> packed = Buffer(archive), src = Buffer(source), sub = Buffer(subPath ? *subPath : "");
  std::vector<char> list = NameList<char>(names, true);
  return plugin.packFiles(packed.data(), subPath ? sub.data() : nullptr, src.data(), list.data(), flags);
}

int Add(Plugin& plugin, bool wide, const std::string& archive, const AddOptions& options) {
  if (Refuse(plugin, wide ? plugin.packFilesW != nullptr : plugin.packFiles != nullptr, ox::host::kCapsModify,
             "add to an archive"))
    return 3;
  std::string source = options.source;
  // The source folder always ends with a separator, so "/tmp/src" is passed as "/tmp/src/".
  if (source.empty() || (source.back() != '/' && source.back() != '\\')) source += kSep;
  int r = PackFiles(plugin, wide, archive, options.subPath.empty() ? nullptr : &options.subPath, source,
                    options.names, options.flags);
  return Report("adding to", archive, r);
}

int Delete(Plugin& plugin, bool wide, const std::string& archive, const std::vector<std::string>& names) {
  if (Refuse(plugin, wide ? plugin.deleteFilesW != nullptr : plugin.deleteFiles != nullptr, ox::host::kCapsDelete,
             "delete"))
    return 3;
  plugin.SetCallbacks();
  int r;
  if (wide) {
    std::vector<WideChar> packed = WideBuffer(archive), list = NameList<WideChar>(names, false);
    r = plugin.deleteFilesW(packed.data(), list.data());
  } else {
    // Unlike adding, deleting passes names exactly as the plugin listed them, with no separator
    // rewriting.
    std::vector<char> packed = Buffer(archive), list = NameList<char>(names, false);
    r = plugin.deleteFiles(packed.data(), list.data());
  }
  return Report("deleting from", archive, r);
}

int New(Plugin& plugin, bool wide, const std::string& archive) {
  if (Refuse(plugin, wide ? plugin.packFilesW != nullptr : plugin.packFiles != nullptr, ox::host::kCapsNew,
             "create archives"))
    return 3;
  // Creating refuses an existing path with exit code 2, before the plugin is called.
  if (plat::GetAttributes(archive.c_str()) != plat::kInvalidAttributes) {
    fprintf(stderr, "oxhost: %s exists already\n", archive.c_str());
    return 2;
  }
  char here[ox::kMaxPathBytes];
  uint32_t n = plat::CurrentDir(here, sizeof here);
  // An empty name list makes PackFiles create the image. The source is the current folder with a
  // separator, or empty when it cannot be read.
  std::string source = n > 0 && n < sizeof here ? std::string(here, n) + kSep : std::string();
  return Report("creating", archive, PackFiles(plugin, wide, archive, nullptr, source, {}, 0));
}

// Which of the plugins say they open the file by its content.
int Detect(const std::vector<std::string>& pluginPaths, bool wide, const std::string& file) {
  int found = 0;
  for (const std::string& path : pluginPaths) {
    Plugin plugin;
    std::string error = plugin.Load(path);
    // A plugin that fails to load is reported and skipped; the others are still asked.
    if (!error.empty()) {
      fprintf(stderr, "oxhost: %s\n", error.c_str());
      continue;
    }
    int yes = 0;
    if (wide && plugin.canYouHandleThisFileW) {
      std::vector<WideChar> name = WideBuffer(file);
      yes = plugin.canYouHandleThisFileW(name.data());
    } else if (!wide && plugin.canYouHandleThisFile) {
      std::vector<char> name = Buffer(file);
      yes = plugin.canYouHandleThisFile(name.data());
    } else {
      fprintf(stderr, "oxhost: %s cannot tell archives by their content\n", path.c_str());
    }
    if (yes) {
      size_t cut = path.find_last_of("/\\");
      // Only the part of the plugin path after its last slash or backslash is printed.
      printf("%s\n", path.substr(cut == std::string::npos ? 0 : cut + 1).c_str());
      ++found;
    }
  }
  return found ? 0 : 1;
}

// One entry as either kind of record reports it.
struct Entry {
  std::string name;
  int32_t attributes;
  uint32_t size;
  int32_t fileTime;
};

// The next entry's header, through ReadHeader or ReadHeaderExW: the plugin's result.
int NextHeader(Plugin& plugin, bool wide, void* handle, Entry* entry) {
  if (wide) {
    // The wide record is zeroed before each call, so no field of an earlier entry survives a read
    // that leaves it unset.
    static HeaderRecordExW h;
    memset(&h, 0, sizeof h);
    int r = plugin.readHeaderExW(handle, &h);
    if (r == 0) *entry = Entry{FromWide(h.fileName), h.fileAttributes, h.unpackedSize, h.fileTime};
    return r;
  }
  HeaderRecord h;
  memset(&h, 0, sizeof h);
  int r = plugin.readHeader(handle, &h);
  if (r == 0) {
    // Forcing the last byte to NUL keeps FromAnsi's strlen inside the array even when a plugin
    // fills the whole name.
    h.fileName[sizeof h.fileName - 1] = 0;
    *entry = Entry{FromAnsi(h.fileName), h.fileAttributes, static_cast<uint32_t>(h.unpackedSize), h.fileTime};
  }
  return r;
}

int Process(Plugin& plugin, bool wide, void* handle, int operation, const std::string* target) {
  if (wide) {
    std::vector<WideChar> dest = WideBuffer(target ? *target : "");
    // The destination goes in as a full path in the name argument with a null folder; skipping and
    // testing pass null for both.
    return plugin.processFileW(handle, operation, nullptr, target ? dest.data() : nullptr);
  }
  std::vector<char> dest = Buffer(target ? *target : "");
  return plugin.processFile(handle, operation, nullptr, target ? dest.data() : nullptr);
}

int Walk(Plugin& plugin, bool wide, const std::string& command, const std::string& archive,
         const std::string& folder) {
  // Mode 0 opens for listing; testing and extracting share mode 1.
  const int mode = command == "list" ? 0 : 1;
  void* handle = nullptr;
  int openResult = 0;
  if (wide) {
    std::vector<WideChar> name = WideBuffer(archive);
    OpenArchiveRecordW open = {};
    open.archiveName = name.data();
    open.openMode = mode;
    handle = plugin.openArchiveW(&open);
    openResult = open.openResult;
  } else {
    std::vector<char> name = Buffer(archive);
    OpenArchiveRecord open = {};
    open.archiveName = name.data();
    open.openMode = mode;
    handle = plugin.openArchive(&open);
    openResult = open.openResult;
  }
  if (!handle) {
    fprintf(stderr, "oxhost: cannot open %s: %s (%d)\n", archive.c_str(), ResultText(openResult).c_str(),
            openResult);
    return 1;
  }
  int failures = 0;
  std::set<std::string> made;  // folders made for extraction
  // A listing of a million lines is written in large blocks, not line by line.
  static char output[1 << 16];
  if (command == "list") setvbuf(stdout, output, _IOFBF, sizeof output);
  for (;;) {
    Entry h;
    int r = NextHeader(plugin, wide, handle, &h);
    // Result 10 marks the end of the entries, not a failure.
    if (r == 10) break;
    if (r != 0) {
      fprintf(stderr, "oxhost: cannot read the next header: %s (%d)\n", ResultText(r).c_str(), r);
      ++failures;
      // A failed header stops the walk, since no later entry can be reached; the archive is still
      // closed below.
      break;
    }
    bool dir = IsDirectory(h.attributes);
    if (command == "list") {
      printf("%c %10u %s %s\n", dir ? 'd' : '-', h.size, TimeText(h.fileTime), h.name.c_str());
      // Listing still calls Process with a skip after each header, because the plugin moves to the
      // next entry only through this call.
      r = Process(plugin, wide, handle, ox::host::kSkip, nullptr);
    } else if (command == "test") {
      r = Process(plugin, wide, handle, ox::host::kTest, nullptr);
    } else {
      // Both kinds of separator in the name become this platform's, so folder "/out" and name
      // "games\\game" give "/out/games/game".
      std::string target = folder + kSep + h.name;
      for (char& c : target)
        if (c == '/' || c == '\\') c = kSep;
      if (dir) {
        MakeFolders(target, &made);
        r = Process(plugin, wide, handle, ox::host::kSkip, nullptr);
      } else {
        size_t cut = target.find_last_of(kSep);
        // The file's parent folders are made before extraction, since the plugin writes to the
        // full path it is given.
        if (cut != std::string::npos) MakeFolders(target.substr(0, cut), &made);
        r = Process(plugin, wide, handle, ox::host::kExtract, &target);
      }
    }
    if (r != 0) {
      fprintf(stderr, "oxhost: %s: %s (%d)\n", h.name.c_str(), ResultText(r).c_str(), r);
      // A failed entry is counted and the walk goes on with the next one.
      ++failures;
    }
  }
  // Once opened, the archive is always closed, and a failed close also makes the exit code 1.
  int closed = plugin.closeArchive(handle);
  if (closed != 0) {
    fprintf(stderr, "oxhost: closing %s: %s (%d)\n", archive.c_str(), ResultText(closed).c_str(), closed);
    ++failures;
  }
  return failures ? 1 : 0;
}

int Run(std::vector<std::string> args) {
  try {
    std::string pluginPath;
    bool wide = false;
    // Options are read only before the command, in any order and any number of times; the last
    // --plugin wins.
    for (bool option = true; option;) {
      if (args.size() >= 2 && args[0] == "--plugin") {
        pluginPath = args[1];
        args.erase(args.begin(), args.begin() + 2);
      } else if (!args.empty() && args[0] == "--wide") {
        wide = true;
        args.erase(args.begin());
      } else {
        option = false;
      }
    }
    if (args.size() < 2) return Usage();
    const std::string command = args[0];
    // The archive path is made absolute before any plugin runs, because the plugins change the
    // current folder.
    const std::string archive = Absolute(args[1]);
    std::vector<std::string> rest(args.begin() + 2, args.end());
    AddOptions add;
    if (command == "add") {
      if (rest.empty()) return Usage();
      add.source = Absolute(rest[0]);
      for (size_t i = 1; i < rest.size(); ++i) {
        // A trailing --sub-path with no value falls through and is taken as a NAME.
        if (rest[i] == "--sub-path" && i + 1 < rest.size()) add.subPath = rest[++i];
        else if (rest[i] == "--move") add.flags |= ox::host::kPackMoveFiles;
        else if (rest[i] == "--save-paths") add.flags |= ox::host::kPackSavePaths;
        else add.names.push_back(rest[i]);
      }
      if (add.names.empty()) return Usage();
    }
    // Adding has already checked its arguments. Every other command must have exactly the count
    // its usage line shows.
    bool known = ((command == "list" || command == "test" || command == "new" || command == "detect") && rest.empty()) ||
                 (command == "extract" && rest.size() == 1) || command == "add" ||
                 (command == "delete" && !rest.empty());
    if (!known) return Usage();
    if (command == "detect") {
      // Without --plugin, detect asks every plugin found; with it, only the one named.
      std::vector<std::string> plugins = pluginPath.empty() ? AllPluginPaths() : std::vector{FindPlugin(pluginPath)};
      return Detect(plugins, wide, archive);
    }
    // Without --plugin, the plugin is chosen from the archive's name.
    if (pluginPath.empty()) pluginPath = PluginPathFor(archive);
    else pluginPath = FindPlugin(pluginPath);
    if (pluginPath.empty()) {
      fprintf(stderr, "oxhost: no plugin for %s (use --plugin)\n", archive.c_str());
      return 2;
    }
    Plugin plugin;
    std::string error = plugin.Load(pluginPath);
    if (!error.empty()) {
      fprintf(stderr, "oxhost: %s\n", error.c_str());
      return 3;
    }
    // With --wide, the wide exports must be present, because no call falls back to the ANSI ones.
    if (wide && !plugin.HasWideExports()) {
      fprintf(stderr, "oxhost: the plugin has no wide-character exports\n");
      return 3;
    }
    if (command == "add") return Add(plugin, wide, archive, add);
    if (command == "delete") return Delete(plugin, wide, archive, rest);
    if (command == "new") return New(plugin, wide, archive);
    // Only list, test and extract reach here; the extract folder is made absolute, like the
    // archive.
    return Walk(plugin, wide, command, archive, rest.empty() ? "" : Absolute(rest[0]));
  } catch (...) {
    // Any exception from the standard containers is reported as running out of memory, with exit
    // code 1.
    fprintf(stderr, "oxhost: out of memory\n");
    return 1;
  }
}

}  // namespace

#ifdef _WIN32
// The wide command line, so that any path reaches the program.
int wmain(int argc, wchar_t** argv) {
  std::vector<std::string> args;
  try {
    // Each UTF-16 argument becomes UTF-8 before Run sees it, so paths outside the ANSI code page
    // survive.
    for (int i = 1; i < argc; ++i) args.push_back(FromWide(reinterpret_cast<const WideChar*>(argv[i])));
  } catch (...) {
    fprintf(stderr, "oxhost: out of memory\n");
    return 1;
  }
  return Run(std::move(args));
}
#else
// Elsewhere the arguments reach Run as the bytes given.
int main(int argc, char** argv) { return Run(std::vector<std::string>(argv + 1, argv + argc)); }
#endif
