// Runs a built program as a separate process, as a user or a script would start it.
// (Not named process.h: the Windows cross compiler's thread header includes the system
// header of that name, and would find this one on the tests' include path.)
#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace oxtest {

struct ProcessResult {
  int exitCode = -1;  // -1 when the program could not be started or did not end normally
  std::string output;  // standard output and standard error together
};

// Starts program with the arguments in the directory cwd, with the extra environment
// variables set for it, and waits for it to end. Texts are UTF-8. Windows: the arguments
// are joined with single spaces into the (wide) command line as they are, so they carry
// their own quoting.
ProcessResult RunProcess(const std::string& program, const std::vector<std::string>& args, const std::string& cwd,
                         const std::vector<std::pair<std::string, std::string>>& env = {});

// Starts the program as RunProcess does, without keeping its output, and kills it after
// `microseconds` unless it has ended by then, as a crash or a user would end it. True
// when it was killed; false when it ended by itself.
bool RunProcessKilledAfter(const std::string& program, const std::vector<std::string>& args, const std::string& cwd,
                           uint64_t microseconds);

}  // namespace oxtest
