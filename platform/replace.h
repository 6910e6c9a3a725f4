// Putting a new file in place of an image in one step of the system, and what that
// needs: the image's full path (through a symbolic link to the file it names), the mode
// the new file takes over, flushing a file and its folder. Every function here counts as
// a call of the file seam (file.h) and fails as those do when a fault is armed.
#pragma once
#include <cstdint>

#include "platform/file.h"

namespace plat {

// The longest path the other functions take, in bytes of UTF-8: on Windows the plugins'
// own limit of 1023 characters (a longer UTF-8 form is written in place), on POSIX the
// system's.
#ifdef _WIN32
constexpr uint32_t kMaxPathLength = 1023;
#else
constexpr uint32_t kMaxPathLength = 4095;
#endif

// The full path of the file that `open` was opened from by `path`: made absolute against
// the current folder, and when `path` names a symbolic link, the path of the file the link
// leads to, so that what is put in its place replaces the file and the link stays a link.
// kErrNameTooLong when that path would be longer than kMaxPathLength.
bool ResolvedFilePath(const char* path, Handle open, char* buffer, uint32_t size);

// Gives the new file what users expect to keep of the image. POSIX: the image's owner and
// group where the process may set them, then its permission bits. Windows: nothing, since
// ReplaceWithFile keeps the image's attributes.
bool TakeOverFileMode(Handle image, Handle replacement);

// Writes the file's data and size through to the disk.
bool FlushFile(Handle file);

// Puts the file at `replacementPath` in place of the one at `imagePath` in one step: a
// reader, or the disk after a crash, has the old file or the new one, never a mix. Both
// handles are closed by this call whatever it returns and become kNoHandle: POSIX after
// the rename over the image, so that the image stays held against other writers until
// then; Windows before, since an open file cannot be replaced there. Windows gives the
// new file the image's attributes (hidden, system, archive, not indexed), then moves it
// over the image with write-through; other properties of the old file (its access list
// when it has its own, its creation time) are not carried over.
bool ReplaceWithFile(Handle* image, const char* imagePath, Handle* replacement, const char* replacementPath);

// Makes the folder's record of a file's name durable after a replacement. POSIX: flushes
// the folder (a folder that cannot be opened or flushed by its file system is passed over:
// only a failed flush is a failure). Windows: nothing to do, the replacement wrote through.
bool FlushFolderOf(const char* filePath);

}  // namespace plat
