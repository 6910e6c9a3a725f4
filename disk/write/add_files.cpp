#include "disk/write/add_files.h"

#include <cstring>

#include "common/host/host_api.h"
#include "common/text/text_forms.h"
#include "disk/tree/directory_tree.h"
#include "disk/tree/entry_listing.h"
#include "disk/write/file_entry.h"
#include "disk/tree/owned_tree.h"
#include "disk/write/path_component.h"
#include "disk/write/source_file.h"
#include "disk/write/target_directory.h"
#include "platform/file.h"

namespace ox::disk {

namespace {

class AddPass {
 public:
  AddPass(DirectoryTree* tree, int32_t flags, const char* baseName, size_t baseLength, const DiskSettings& settings)
      : tree_(tree),
        root_(tree->root),
        start_(ListingRoot(tree->root, settings.DirStructViewMode)),
        flags_(flags),
        baseName_(baseName),
        baseLength_(baseLength),
        settings_(settings) {}

  TreeNode* start() const { return start_; }

  Status AddName(const char* subPath, const char* name) {
    current_ = start_;
    index_ = 0;
    // The directories of the sub-path must exist. Leading backslashes name nothing (so a
    // sub-path of separators alone names the top); every backslash after a component
    // starts another, and an empty one names the directory listed with an empty name,
    // also at the end ("games\" is the listed path of such a directory in games).
    const char* p = subPath;
    while (p && *p == '\\') ++p;
    for (bool more = p && *p; more;) {
      size_t length = ComponentLength(p);
      ++index_;
      OX_TRY(Resolve(current_, p, length, true));
      more = p[length] == '\\';
      p += length + (more ? 1 : 0);
    }
    // The names are paths in the file system; what the image holds is named as the
    // ANSI exports would name it.
    const char* last = name;
    ImageName component;
    for (size_t length = ComponentLength(last); last[length] == '\\'; length = ComponentLength(last)) {
      ++index_;
      if (flags_ & host::kPackSavePaths) {
        OX_TRY(component.Take(last, length));
        OX_TRY(Resolve(current_, component.text(), component.length(), false));
      }
      last += length + 1;
    }
    ++index_;
    size_t lastLength = ComponentLength(last);
    if (lastLength == 0) return Success();  // a directory given with its backslash
    OX_TRY(component.Take(last, lastLength));
    uint32_t attributes = plat::GetAttributes(name);
    if (attributes != plat::kInvalidAttributes && (attributes & plat::kAttrDirectory))
      return Resolve(current_, component.text(), component.length(), false);
    return AddFile(name, component.text(), component.length());
  }

 private:
  // The Simple view looks for directories among all of them, the Tree view below the current one.
  Status Resolve(TreeNode* parent, const char* component, size_t length, bool mustExist) {
    TreeNode* search = settings_.DirStructViewMode == kViewSimple ? start_ : current_;
    return ResolveDirectory(tree_, search, parent, component, length, mustExist, index_, settings_, &current_);
  }

  Status AddFile(const char* path, const char* name, size_t nameLength) {
    if (!current_->isDirectory || IsGone(current_)) return ShownMessage("ERROR 968");
    if (current_ == root_)
      OX_TRY(ResolveDirectory(tree_, root_, root_, baseName_, baseLength_, false, index_, settings_, &current_));
    if (!current_->hasRecord) return ShownMessage("Invalid target directory");
    SourceFile source;
    OX_TRY(source.Open(path));
    return CreateFileEntry(current_, name, nameLength, source.data(), source.size(), source.localTime(),
                           settings_.Naming);
  }

  DirectoryTree* tree_;
  TreeNode* root_;
  TreeNode* start_;
  int32_t flags_;
  const char* baseName_;
  size_t baseLength_;
  const DiskSettings& settings_;
  TreeNode* current_ = nullptr;
  uint32_t index_ = 0;
};

}  // namespace

Status AddFileList(DiskVolume* volume, const char* subPath, const char* srcPath, const char* addList, int32_t flags,
                   const char* baseName, size_t baseLength, const DiskSettings& settings) {
  if (srcPath && !plat::ChangeDir(srcPath)) return ShownMessage("Invalid target path");
  OwnedTree tree;
  OX_TRY(BuildDirectoryTree(settings.DirStructViewMode, volume, tree.out()));
  AddPass pass(tree.out(), flags, baseName, baseLength, settings);
  OX_TRY(NumberDuplicates(pass.start()->children, settings.Naming, settings.DirStructViewMode));
  for (const char* name = addList; name && *name; name += strlen(name) + 1) OX_TRY(pass.AddName(subPath, name));
  return Success();
}

}  // namespace ox::disk
