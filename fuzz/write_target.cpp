// Writing as a host does: add one or two files whose names come from the input, then
// delete the first entry or everything, each call checked. A failed call must leave the
// image byte for byte as it was; after a successful one the image must still open and list
// in every view it listed in before, and still test sound where it did. (An image that was
// already damaged may stay so: what the plugin reads from elsewhere is not its doing.)
// A move that wrote the image and then could not delete a source fails with the image
// written (a name ending in a backslash adds a folder that the PC side does not have), so
// it is checked as a write. A new image, made from an empty file, must list. No call
// leaves the new file of its write beside the image.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>

#include "common/host/host_api.h"
#include "common/writing/replacing_write.h"
#include "fuzz_input.h"
#include "host_side.h"
#include "plugin_under_test.h"
#include "shown_messages.h"

using namespace oxfuzz;

namespace {

// A name from the input as a PC file the host can hand over: NULs dropped, no empty,
// "." or ".." parts, parts short enough for the PC's file system.
std::string PcName(const std::string& raw) {
  std::string out, part;
  auto flush = [&] {
    if (!part.empty() && part != "." && part != "..") out += (out.empty() ? "" : "/") + part.substr(0, 100);
    part.clear();
  };
  for (char c : raw) {
    if (c == '/') flush();
    else if (c != 0) part += c;
  }
  flush();
  return out.empty() ? "file" : out;
}

bool NewFileLeftBeside(const std::string& image) {
  namespace fs = std::filesystem;
  const fs::path path(image);
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(path.parent_path(), ec))
    if (ox::IsReplacementName(path.filename().c_str(), entry.path().filename().c_str())) return true;
  return false;
}

class Checked {
 public:
  Checked(const oxhost::Plugin& plugin, const std::string& image, uint8_t settings)
      : plugin_(plugin), image_(image), settings_(settings) {}

  // Runs one writing call and checks what it left.
  void Run(const char* what, const std::function<int()>& call, bool moves = false) {
    std::vector<uint8_t> before = ReadFile(image_);
    std::vector<Walk> earlier;
    for (int v = 0; v < ViewCount(); ++v) {
      UseView(v);
      earlier.push_back(WalkArchive(plugin_, image_, Pass::kTest));
    }
    ApplySettings(settings_);
    ForgetShownMessages();
    int result = call();
    Workspace::Get().Enter();
    if (NewFileLeftBeside(image_)) Finding(std::string(what) + " left its new file beside the image");
    if (result != 0 && !(moves && OnlySourcesStayed())) {
      if (ReadFile(image_) != before) Finding(std::string(what) + " failed (" + std::to_string(result) + ") and changed the image");
      return;
    }
    // A write succeeds only when what it leaves lists in every view, whatever the image was before.
    for (int v = 0; v < ViewCount(); ++v) {
      UseView(v);
      Walk after = WalkArchive(plugin_, image_, Pass::kTest);
      std::string view = " (view " + std::to_string(v) + ")";
      if (!after.opened)
        Finding(std::string(what) + " succeeded but the image no longer opens: " + std::to_string(after.openResult) + view);
      if (!after.Lists())
        Finding(std::string(what) + " succeeded but the image no longer lists: " + std::to_string(after.endResult) + view);
      if (earlier[v].Sound() && !after.Sound())
        Finding(std::string(what) + " succeeded but the image no longer tests sound" + view);
    }
    ApplySettings(settings_);
  }

 private:
  static bool OnlySourcesStayed() {
    const std::string& shown = ShownMessages();
    const std::string kText = ": Could not delete source files/directories\n";
    return shown.size() > kText.size() && shown.compare(shown.size() - kText.size(), kText.size(), kText) == 0 &&
           shown.find('\n') == shown.size() - 1;
  }

  const oxhost::Plugin& plugin_;
  const std::string& image_;
  uint8_t settings_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static oxhost::Plugin plugin = LinkedPlugin();
  Workspace& ws = Workspace::Get();
  ws.Clear();
  WriteInput in = WriteInput::Decode(data, size);
  ApplySettings(in.settings);
  std::string image = ws.Path(ImageName(in.settings));
  WriteFile(image, in.image);

  std::string src = ws.Path("src");
  std::vector<std::string> names;
  int count = in.operations & 1 ? 2 : 1;
  for (int i = 0; i < count; ++i) {
    std::string name = PcName(in.names[i]);
    if (names.size() == 1 && names[0] == name) continue;
    if (MakeFile(src + "/" + name, in.contents[i])) names.push_back(name);
  }
  int flags = (in.operations & 2 ? ox::host::kPackSavePaths : 0) | (in.operations & 8 ? ox::host::kPackMoveFiles : 0);
  std::vector<std::string> folders = WalkArchive(plugin, image, Pass::kList).Directories();
  size_t pick = in.operations >> 4;
  const std::string* subPath = pick && pick <= folders.size() ? &folders[pick - 1] : nullptr;

  Checked checked(plugin, image, in.settings);
  checked.Run("adding", [&] { return PackFiles(plugin, image, subPath, src, names, flags); },
              (flags & ox::host::kPackMoveFiles) != 0);

  std::vector<std::string> doomed{"*.*"};
  if (!(in.operations & 4)) {
    Walk listed = WalkArchive(plugin, image, Pass::kList);
    if (!listed.names.empty()) doomed = {listed.names[0] + (listed.directories[0] ? "/*.*" : "")};
  }
  checked.Run("deleting", [&] { return DeleteFiles(plugin, image, doomed); });
  return 0;
}
