/*
 * Drives a plugin's archive exports the way a host does. Every UTF-8 string is converted to the
 * ANSI or UTF-16 form the chosen export set takes, and returned names are converted back. ListVia
 * opens an archive, reads each header, tests or extracts that entry, and closes the archive.
 * PackVia, DeleteVia and DetectVia each make one call. The file helpers go through the platform
 * layer rather than the C library.
 */
#include "host_calls.h"

#include <cstring>

#include "common/host/host_api.h"
#include "common/text/text_forms.h"
#include "common/text/utf.h"
#include "platform/file.h"
#include "temp_dir.h"

namespace oxtest {

namespace {

using ox::host::WideChar;

// Sizes the buffer at the UTF-8 length plus a terminator, then trims it to the converted string's
// length plus its NUL, so the result is a NUL-terminated ANSI string.
std::vector<char> Ansi(const std::string& utf8) {
  std::vector<char> b(utf8.size() + 1);
  ox::Utf8ToAnsi(utf8.c_str(), b.data(), b.size());
  b.resize(strlen(b.data()) + 1);
  return b;
}

std::vector<WideChar> Wide(const std::string& utf8) {
  // The first call has no buffer and only counts the UTF-16 units; the extra element stays zero
  // from the vector's initialisation and ends the string.
  std::vector<WideChar> w(ox::Utf8ToUtf16(utf8.data(), utf8.size(), nullptr, 0) + 1);
  ox::Utf8ToUtf16(utf8.data(), utf8.size(), w.data(), w.size());
  return w;
}

std::string FromAnsi(const char* text) {
  size_t n = 0;
  // n receives the UTF-8 byte count, so the string is built from exactly that many bytes.
  ox::HeapBlock<char> utf8 = ox::AnsiToUtf8(text, strlen(text), &n);
  return std::string(utf8.get(), n);
}

std::string FromWide(const WideChar* text) {
  size_t units = ox::WideLength(text);
  // The string is sized to the counted bytes; passing size()+1 lets the converter also write its
  // terminator into the slot a std::string keeps after its data.
  std::string out(ox::Utf16ToUtf8(text, units, nullptr, 0), '\0');
  ox::Utf16ToUtf8(text, units, out.data(), out.size() + 1);
  return out;
}

// Builds a host's name list: each name with its NUL, then one more NUL that ends the list, so
// {"a","b"} gives the chars a,0,b,0,0. Each name is copied per pass, so the caller's names are not
// changed.
template <class Char>
std::vector<Char> List(const std::vector<std::string>& names, bool hostSeparators) {
  std::vector<Char> list;
  for (std::string name : names) {
#ifndef _WIN32
    // Off Windows, backslashes become '/' so that names match what hosts on this platform pass.
    if (hostSeparators)
      for (char& c : name) c = c == '\\' ? '/' : c;
#else
    (void)hostSeparators;
#endif
    std::vector<Char> one;
    if constexpr (sizeof(Char) == 1) one = Ansi(name);
    else one = Wide(name);
    list.insert(list.end(), one.begin(), one.end());
  }
  list.push_back(0);
  return list;
}

// Windows reports a directory with attribute bit 0x10; elsewhere only the exact mode 040755 counts
// as one.
bool IsDirectory(int32_t attributes) {
#ifdef _WIN32
  return (attributes & 0x10) != 0;
#else
  return attributes == 040755;
#endif
}

// Listed names are compared with backslashes on every platform, so '/' is turned into '\\'.
std::string Backslashed(std::string name) {
  for (char& c : name) c = c == '/' ? '\\' : c;
  return name;
}

}  // namespace

HostListing ListVia(const oxhost::Plugin& plugin, Exports exports, const std::string& archive,
                    const std::string& extractTo) {
  HostListing listing;
  const bool wide = exports == Exports::kWide;
  void* handle;
  if (wide) {
    std::vector<WideChar> name = Wide(archive);
    ox::host::OpenArchiveRecordW open = {};
    open.archiveName = name.data();
    handle = plugin.openArchiveW(&open);
    listing.openResult = open.openResult;
  } else {
    std::vector<char> name = Ansi(archive);
    ox::host::OpenArchiveRecord open = {};
    open.archiveName = name.data();
    handle = plugin.openArchive(&open);
    listing.openResult = open.openResult;
  }
  // When the open fails, only openResult is set: entries stay empty and closeResult keeps its -1.
  if (!handle) return listing;
  for (;;) {
    HostEntry e;
    if (wide) {
      // One static record is reused and cleared before each read, so no field is left over from
      // the previous entry.
      static ox::host::HeaderRecordExW h;
      memset(&h, 0, sizeof h);
      // Any nonzero return from reading a header ends the listing, whether the archive ended or
      // the read failed.
      if (plugin.readHeaderExW(handle, &h) != 0) break;
      e = HostEntry{Backslashed(FromWide(h.fileName)), IsDirectory(h.fileAttributes), h.unpackedSize};
    } else {
      ox::host::HeaderRecord h;
      memset(&h, 0, sizeof h);
      if (plugin.readHeader(handle, &h) != 0) break;
      e = HostEntry{Backslashed(FromAnsi(h.fileName)), IsDirectory(h.fileAttributes),
                    static_cast<uint32_t>(h.unpackedSize)};
    }
    listing.entries.push_back(e);
    // Without a target folder each entry is only tested, and the destination passed is null.
    int operation = extractTo.empty() ? ox::host::kTest : ox::host::kExtract;
    std::string target;
    if (!extractTo.empty()) {
      target = extractTo + kSep + e.name;
      // Every separator, whether from the entry name or from the folder, becomes this platform's,
      // so the last one splits off the parent folder.
      for (char& c : target) c = c == '\\' || c == '/' ? kSep[0] : c;
      // A directory entry has its whole path made; a file has only its parent folders made, so the
      // folder it is extracted into exists.
      if (e.directory) {
        MakeFoldersAt(target);
      } else {
        MakeFoldersAt(target.substr(0, target.find_last_of(kSep[0])));
      }
    }
    int r;
    if (wide) {
      std::vector<WideChar> dest = Wide(target);
      r = plugin.processFileW(handle, operation, nullptr, extractTo.empty() ? nullptr : dest.data());
    } else {
      std::vector<char> dest = Ansi(target);
      r = plugin.processFile(handle, operation, nullptr, extractTo.empty() ? nullptr : dest.data());
    }
    // Each entry's result is kept even when it is nonzero, and the listing goes on.
    listing.processed.push_back(r);
  }
  listing.closeResult = plugin.closeArchive(handle);
  return listing;
}

int PackVia(const oxhost::Plugin& plugin, Exports exports, const std::string& archive, const char* subPath,
            const std::string& source, const std::vector<std::string>& names, int flags) {
  // The plugin's callbacks are set before packing.
  plugin.SetCallbacks();
  // The source folder is passed with a trailing separator; a null subPath stays null rather than
  // becoming an empty string.
  const std::string src = source + kSep, sub = subPath ? subPath : "";
  if (exports == Exports::kWide) {
    // Names go through List with host separators, so on POSIX a name like "d\\f" reaches the
    // plugin as "d/f".
    std::vector<WideChar> a = Wide(archive), s = Wide(sub), f = Wide(src), list = List<WideChar>(names, true);
    return plugin.packFilesW(a.data(), subPath ? s.data() : nullptr, f.data(), list.data(), flags);
  }
  std::vector<char> a = Ansi(archive), s = Ansi(sub), f = Ansi(src), list = List<char>(names, true);
  return plugin.packFiles(a.data(), subPath ? s.data() : nullptr, f.data(), list.data(), flags);
}

int DeleteVia(const oxhost::Plugin& plugin, Exports exports, const std::string& archive,
              const std::vector<std::string>& names) {
  plugin.SetCallbacks();
  if (exports == Exports::kWide) {
    std::vector<WideChar> a = Wide(archive), list = List<WideChar>(names, true);
    return plugin.deleteFilesW(a.data(), list.data());
  }
  std::vector<char> a = Ansi(archive), list = List<char>(names, true);
  return plugin.deleteFiles(a.data(), list.data());
}

int DetectVia(const oxhost::Plugin& plugin, Exports exports, const std::string& file) {
  if (exports == Exports::kWide) {
    std::vector<WideChar> name = Wide(file);
    return plugin.canYouHandleThisFileW(name.data());
  }
  std::vector<char> name = Ansi(file);
  return plugin.canYouHandleThisFile(name.data());
}

bool WriteFileAt(const std::string& path, const std::vector<uint8_t>& bytes) {
  plat::Handle file;
  // The file is created or truncated, and held with no sharing while it is written.
  if (!plat::OpenFile(path.c_str(), plat::kAccessWrite, plat::kShareNone, plat::Disposition::kCreateAlways, 0, &file))
    return false;
  uint32_t done = 0;
  // Success needs the write call to succeed and every byte to be written; the file is closed even
  // when writing failed.
  bool ok = plat::WriteFile(file, bytes.data(), static_cast<uint32_t>(bytes.size()), &done) && done == bytes.size();
  return plat::CloseFile(file) && ok;
}

std::vector<uint8_t> ReadFileAt(const std::string& path) {
  plat::Handle file;
  uint64_t size = 0;
  if (!plat::OpenFile(path.c_str(), plat::kAccessRead, plat::kShareRead, plat::Disposition::kOpenExisting, 0, &file))
    return {};
  std::vector<uint8_t> bytes;
  if (plat::GetFileSize(file, &size)) {
    bytes.resize(size);
    uint32_t done = 0;
    // A short or failed read leaves an empty vector, as does a failed open, so empty also stands
    // for unreadable.
    if (!plat::ReadFile(file, bytes.data(), static_cast<uint32_t>(size), &done) || done != size) bytes.clear();
  }
  plat::CloseFile(file);
  return bytes;
}

bool ExistsAt(const std::string& path) { return plat::GetAttributes(path.c_str()) != plat::kInvalidAttributes; }

// Makes each prefix that ends before a separator, then the whole path: "a/b/c" makes "a", "a/b"
// and "a/b/c". Starting at 1 skips an empty prefix for a rooted path. The result of each MakeDir,
// for example for a folder that exists, is not checked.
void MakeFoldersAt(const std::string& path) {
  for (size_t i = 1; i <= path.size(); ++i)
    if (i == path.size() || path[i] == '/' || path[i] == '\\') plat::MakeDir(path.substr(0, i).c_str());
}

}  // namespace oxtest
