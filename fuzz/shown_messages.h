// The texts of the message boxes the plugin showed since they were last forgotten.
#pragma once
#include <string>

namespace oxfuzz {

const std::string& ShownMessages();
void ForgetShownMessages();

}  // namespace oxfuzz
