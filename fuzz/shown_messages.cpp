// The message boxes of the plugin under the fuzzer: kept for the report of a finding
// instead of written to standard error on every run. Being an object of the target
// itself, this definition is linked before the platform library's, whose one-function
// member is then never pulled in.
#include "shown_messages.h"

#include "platform/ui.h"

namespace oxfuzz {

namespace {
std::string& Shown() {
  static std::string shown;
  return shown;
}
}  // namespace

const std::string& ShownMessages() { return Shown(); }
void ForgetShownMessages() { Shown().clear(); }

}  // namespace oxfuzz

namespace plat {

int ShowMessageBox(void*, const char* text, const char* title, uint32_t) {
  std::string& shown = oxfuzz::Shown();
  if (shown.size() < 4096) {
    shown += title ? title : "";
    shown += ": ";
    shown += text ? text : "";
    shown += '\n';
  }
  return kAnswerOk;
}

}  // namespace plat
