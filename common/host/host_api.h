// The host's packer-plugin interface: records, constants and calling convention,
// declared from the interface's published description.
#pragma once
#include <cstddef>
#include <cstdint>

#if defined(_WIN32) && !defined(_WIN64)
#define OX_HOSTCALL __stdcall
#else
#define OX_HOSTCALL
#endif

#ifdef _WIN32
#define OX_EXPORT extern "C" __declspec(dllexport)
#else
#define OX_EXPORT extern "C" __attribute__((visibility("default")))
#endif

namespace ox::host {

struct OpenArchiveRecord {
  char* archiveName;
  int32_t openMode;
  int32_t openResult;
  char* commentBuffer;
  int32_t commentBufferSize;
  int32_t commentSize;
  int32_t commentState;
};

constexpr size_t kNameField = 260;

struct HeaderRecord {
  char archiveName[kNameField];
  char fileName[kNameField];
  int32_t flags;
  int32_t packedSize;
  int32_t unpackedSize;
  int32_t hostSystem;
  int32_t crc;
  int32_t fileTime;
  int32_t unpackingVersion;
  int32_t method;
  int32_t fileAttributes;
  char* commentBuffer;
  int32_t commentBufferSize;
  int32_t commentSize;
  int32_t commentState;
};

#if defined(_WIN32) && !defined(_WIN64)
static_assert(sizeof(HeaderRecord) == 572, "the host's header record is 572 bytes");
#endif

// ---- The wide interface ----
// Hosts on every system pass wide strings as NUL-terminated UTF-16 in 2-byte units.
using WideChar = char16_t;

struct OpenArchiveRecordW {
  WideChar* archiveName;
  int32_t openMode;
  int32_t openResult;
  WideChar* commentBuffer;
  int32_t commentBufferSize;
  int32_t commentSize;
  int32_t commentState;
};

constexpr size_t kLongNameField = 1024;

// The extended header record: names of 1024 characters (bytes in the ANSI record,
// UTF-16 units in the wide one), and sizes as their low and high 32-bit words.
template <class Char>
struct HeaderRecordExOf {
  Char archiveName[kLongNameField];
  Char fileName[kLongNameField];
  int32_t flags;
  uint32_t packedSize;
  uint32_t packedSizeHigh;
  uint32_t unpackedSize;
  uint32_t unpackedSizeHigh;
  int32_t hostSystem;
  int32_t crc;
  int32_t fileTime;
  int32_t unpackingVersion;
  int32_t method;
  int32_t fileAttributes;
  char* commentBuffer;
  int32_t commentBufferSize;
  int32_t commentSize;
  int32_t commentState;
  char reserved[1024];
};
using HeaderRecordEx = HeaderRecordExOf<char>;
using HeaderRecordExW = HeaderRecordExOf<WideChar>;

#if defined(_WIN32) && !defined(_WIN64)
static_assert(sizeof(HeaderRecordEx) == 3132, "the host's extended header record is 3132 bytes");
static_assert(sizeof(HeaderRecordExW) == 5180, "the host's wide header record is 5180 bytes");
#endif

// 64-bit hosts disagree on the alignment of the comment fields, so a plugin
// writes the record only up to and including the file attributes (not the
// padding after them, where a packed record keeps its comment buffer pointer).
constexpr size_t kHeaderBytesWritten =
#if defined(_WIN32) && !defined(_WIN64)
    sizeof(HeaderRecord);
#else
    offsetof(HeaderRecord, fileAttributes) + sizeof(int32_t);
#endif
// The same rule for the extended records, whose comment pointer follows the attributes too.
template <class Char>
constexpr size_t kHeaderExBytesWritten =
#if defined(_WIN32) && !defined(_WIN64)
    sizeof(HeaderRecordExOf<Char>);
#else
    offsetof(HeaderRecordExOf<Char>, fileAttributes) + sizeof(int32_t);
#endif

// What a host tells a plugin once it is loaded: its interface version and the full
// path of the host's own settings file.
struct DefaultParamsRecord {
  int32_t size;  // of the record, as the host knows it
  uint32_t interfaceVersionLow;
  uint32_t interfaceVersionHigh;
  char hostSettingsFile[kNameField];
};

// ProcessFile operations.
enum Operation : int32_t { kSkip = 0, kTest = 1, kExtract = 2 };

// PackFiles flags.
constexpr int32_t kPackMoveFiles = 1;
constexpr int32_t kPackSavePaths = 2;

// Capability flags.
constexpr int32_t kCapsNew = 1;
constexpr int32_t kCapsModify = 2;
constexpr int32_t kCapsMultiple = 4;
constexpr int32_t kCapsDelete = 8;
constexpr int32_t kCapsOptions = 16;
constexpr int32_t kCapsByContent = 64;  // CanYouHandleThisFile tells an archive by its content
constexpr int32_t kCapsSearchText = 128;

constexpr int32_t kAttrDirectory = 0x10;

using ChangeVolProc = int(OX_HOSTCALL*)(char* archiveName, int mode);
using ProcessDataProc = int(OX_HOSTCALL*)(char* fileName, int size);
using ChangeVolProcW = int(OX_HOSTCALL*)(WideChar* archiveName, int mode);
using ProcessDataProcW = int(OX_HOSTCALL*)(WideChar* fileName, int size);

// Export signatures, for hosts that bind them by name.
using OpenArchiveFn = void*(OX_HOSTCALL*)(OpenArchiveRecord*);
using ReadHeaderFn = int(OX_HOSTCALL*)(void*, HeaderRecord*);
using ProcessFileFn = int(OX_HOSTCALL*)(void*, int, char*, char*);
using CloseArchiveFn = int(OX_HOSTCALL*)(void*);
using PackFilesFn = int(OX_HOSTCALL*)(char*, char*, char*, char*, int);
using DeleteFilesFn = int(OX_HOSTCALL*)(char*, char*);
using GetPackerCapsFn = int(OX_HOSTCALL*)();
using ConfigurePackerFn = void(OX_HOSTCALL*)(void*, void*);
using SetChangeVolProcFn = void(OX_HOSTCALL*)(void*, ChangeVolProc);
using SetProcessDataProcFn = void(OX_HOSTCALL*)(void*, ProcessDataProc);
using PackSetDefaultParamsFn = void(OX_HOSTCALL*)(DefaultParamsRecord*);
using ReadHeaderExFn = int(OX_HOSTCALL*)(void*, HeaderRecordEx*);
using CanYouHandleThisFileFn = int(OX_HOSTCALL*)(char*);
using OpenArchiveWFn = void*(OX_HOSTCALL*)(OpenArchiveRecordW*);
using ReadHeaderExWFn = int(OX_HOSTCALL*)(void*, HeaderRecordExW*);
using ProcessFileWFn = int(OX_HOSTCALL*)(void*, int, WideChar*, WideChar*);
using PackFilesWFn = int(OX_HOSTCALL*)(WideChar*, WideChar*, WideChar*, WideChar*, int);
using DeleteFilesWFn = int(OX_HOSTCALL*)(WideChar*, WideChar*);
using SetChangeVolProcWFn = void(OX_HOSTCALL*)(void*, ChangeVolProcW);
using SetProcessDataProcWFn = void(OX_HOSTCALL*)(void*, ProcessDataProcW);
using CanYouHandleThisFileWFn = int(OX_HOSTCALL*)(WideChar*);

}  // namespace ox::host
