// Reading an image as a host does: open it, list it, test every entry, extract
// everything into a scratch folder, in the view or naming the input picks.
#include <cstddef>
#include <cstdint>

#include "fuzz_input.h"
#include "host_side.h"
#include "plugin_under_test.h"
#include "shown_messages.h"

using namespace oxfuzz;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static oxhost::Plugin plugin = LinkedPlugin();
  Workspace& ws = Workspace::Get();
  ws.Clear();
  ForgetShownMessages();
  ReadInput in = ReadInput::Decode(data, size);
  ApplySettings(in.settings);
  std::string image = ws.Path(ImageName(in.settings));
  WriteFile(image, in.image);
  WalkArchive(plugin, image, Pass::kList);
  WalkArchive(plugin, image, Pass::kTest);
  WalkArchive(plugin, image, Pass::kExtract, ws.Path("out"));
  return 0;
}
