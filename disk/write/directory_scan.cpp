/*
 * Wraps the platform's find-first/find-next search over "*" in the current directory so callers
 * pull entries one at a time, skipping "." and "..". BeginScan fetches the first proper entry
 * ahead and marks it pending, NextEntry hands that one out before searching further, and CloseScan
 * releases the search handle.
 */
#include "disk/write/directory_scan.h"

#include <cstring>

namespace ox::disk {

namespace {

// Windows lists "." and ".." first; other systems may list them anywhere, so they are
// passed over wherever they come.
bool IsDotEntry(const plat::FindData& f) {
  return (f.attributes & plat::kAttrDirectory) && (strcmp(f.name, ".") == 0 || strcmp(f.name, "..") == 0);
}

bool FindNextProper(DirectoryScan* scan) {
  do {
    if (!plat::FindNext(scan->search, &scan->findData)) return false;
  } while (IsDotEntry(scan->findData));
  return true;
}

}  // namespace

void BeginScan(DirectoryScan* scan) {
  scan->search = plat::kNoHandle;
  scan->firstPending = 0;
  if (!plat::FindFirst("*", &scan->findData, &scan->search)) return;
  // When the first entry is a dot entry and nothing follows it, done stays as the caller set it,
  // so NextEntry returns false at once.
  if (IsDotEntry(scan->findData) && !FindNextProper(scan)) return;
  scan->done = 0;
  scan->firstPending = 1;
}

bool NextEntry(DirectoryScan* scan) {
  if (scan->done) return false;
  if (scan->firstPending) {
    scan->firstPending = 0;
    return true;
  }
  if (!FindNextProper(scan)) {
    scan->done = 1;
    return false;
  }
  return true;
}

void CloseScan(DirectoryScan* scan) {
  if (scan->search != plat::kNoHandle) plat::FindClose(scan->search);
  scan->search = plat::kNoHandle;
}

}  // namespace ox::disk
