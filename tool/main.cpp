// Dreskin's entry point. Windows: a GUI program without a main window that takes its
// command line as wide text, so that any path reaches it. POSIX: a command-line program
// whose arguments are joined back into that text.
#include "tool/run.h"

#ifdef _WIN32
#include <windows.h>

#include "common/text/utf.h"
#include "tool/messages.h"

namespace {

// The command line after the program's name, as the system's start-up code finds it.
const wchar_t* AfterProgramName(const wchar_t* line) {
  if (*line == L'"') {
    ++line;
    while (*line && *line != L'"') ++line;
    if (*line) ++line;
  } else {
    while (*line > L' ') ++line;
  }
  while (*line == L' ' || *line == L'\t') ++line;
  return line;
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  const wchar_t* wide = AfterProgramName(GetCommandLineW());
  const auto* units = reinterpret_cast<const char16_t*>(wide);
  ox::HeapBlock<char> commandLine = ox::Utf8FromWide(units, ox::WideLength(units));
  if (!commandLine) {
    ox::tool::ToolMessage("Not enough memory");
    return ox::tool::kExitRefused;
  }
  return ox::tool::RunTool(instance, commandLine.get());
}

#else
#include "tool/command_line.h"
#include "tool/messages.h"

int main(int argc, char** argv) {
  ox::HeapBlock<char> commandLine = ox::tool::JoinArguments(argc - 1, argv + 1);
  if (!commandLine) {
    ox::tool::ToolMessage("Not enough memory");
    return ox::tool::kExitRefused;
  }
  return ox::tool::RunTool(nullptr, commandLine.get());
}
#endif
