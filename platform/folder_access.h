// Folders a program keeps its settings in: whether it may create files in a folder,
// making the folders on the way to a file, and the user's own settings folder.
#pragma once
#include <cstdint>

namespace plat {

// Whether this process can create a file in the folder (given with or without its last
// separator). Windows: a uniquely named probe file is created and deleted again, since
// access lists decide and the read-only attribute of a folder means nothing there. POSIX:
// access() with write and search permission, which asks the kernel the question a create
// would (modes, access lists, read-only mounts) without touching the folder.
bool FolderWritable(const char* folder);

// Creates every missing folder on the way to a file (not the file). True when the
// file's folder exists afterwards; a path without a folder needs none.
bool MakeFoldersFor(const char* filePath);

// The folder, with its last separator, in which this user's settings of the named
// application belong when its module's own folder cannot take them. POSIX:
// $XDG_CONFIG_HOME/<name>/, or $HOME/.config/<name>/ when that variable is unset, empty
// or not absolute. Windows has no such rule: false, as when no folder fits in size.
bool UserConfigFolder(const char* application, char* buffer, uint32_t size);

namespace seam {
// Tests: while the environment variable OXWEN_FOLDERS_READ_ONLY is set and not empty,
// FolderWritable answers false for every folder. It is the environment so that it reaches
// the copy of this layer inside a loaded plugin and a program the test starts.
bool FoldersReadOnly();
}  // namespace seam

}  // namespace plat
