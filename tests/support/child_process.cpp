/*
 * Starts a program as a child process and waits for it, with CreateProcess on Windows and fork
 * with exec elsewhere. RunProcess sends the child's standard output and standard error into one
 * file in a temporary directory and reads that file back after the child has ended.
 * RunProcessKilledAfter throws the output away and ends the child by force once the time has
 * passed. On Windows the extra variables are set in this process while the child starts. Elsewhere
 * they are written into an environment list built for the child alone.
 */
#include "child_process.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <list>
#include <sstream>

#include "scoped_env.h"
#include "temp_dir.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
// The parent's environment, copied into the child's list by RunProcess.
extern char** environ;
#endif

namespace oxtest {

namespace {
// A file that cannot be opened gives an empty string.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}
}  // namespace

#ifdef _WIN32

namespace {
// The programs' own texts are UTF-8; the system takes them in UTF-16.
std::wstring Wide(const std::string& text) {
  // The first call only measures. With length -1 the count includes the NUL, so "ab" gives n = 3
  // and a string of 2, and the second call writes the NUL into the place std::wstring keeps after
  // its characters.
  int n = MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, nullptr, 0);
  std::wstring wide(n > 0 ? n - 1 : 0, L'\0');
  if (n > 1) MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, wide.data(), n);
  return wide;
}
}  // namespace

ProcessResult RunProcess(const std::string& program, const std::vector<std::string>& args, const std::string& cwd,
                         const std::vector<std::pair<std::string, std::string>>& env) {
  ProcessResult result;
  TempDir outDir;
  std::string outPath = outDir / "output";
  // Inheritable, so the child can receive this handle as its standard output and error.
  SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
  HANDLE out = CreateFileA(outPath.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                           CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (out == INVALID_HANDLE_VALUE) return result;
  // Quoting the program keeps a path with spaces as one word.
  std::string commandLine = "\"" + program + "\"";
  for (const auto& a : args) commandLine += " " + a;
  std::wstring wideLine = Wide(commandLine), wideCwd = Wide(cwd);
  // The child inherits the environment; the extra variables are set around its start.
  std::list<ScopedEnv> extra;
  // A list builds each ScopedEnv in place and never moves it when more are added.
  for (const auto& [name, value] : env) extra.emplace_back(name.c_str(), value.c_str());
  STARTUPINFOW si = {};
  si.cb = sizeof si;
  si.dwFlags = STARTF_USESTDHANDLES;
  si.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  si.hStdOutput = out;
  // Both streams share one handle, so the file holds them in the order the child wrote.
  si.hStdError = out;
  PROCESS_INFORMATION pi = {};
  BOOL started =
      CreateProcessW(nullptr, wideLine.data(), nullptr, nullptr, TRUE, 0, nullptr, wideCwd.c_str(), &si, &pi);
  // By now CreateProcessW has given the child its own copy of the environment.
  extra.clear();
  // The child holds its own inherited handle; closing the parent's copy leaves the file open only
  // in the child.
  CloseHandle(out);
  if (!started) return result;
  WaitForSingleObject(pi.hProcess, INFINITE);
  DWORD code = 0;
  // If the exit code cannot be read, exitCode stays -1.
  if (GetExitCodeProcess(pi.hProcess, &code)) result.exitCode = static_cast<int>(code);
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  // Windows programs write their text with CR LF line ends.
  for (char c : ReadAll(outPath)) {
    // A CR LF pair becomes one line feed: "a\r\nb" gives "a\nb". A lone "\n" is kept.
    if (c == '\n' && !result.output.empty() && result.output.back() == '\r') result.output.back() = '\n';
    else result.output += c;
  }
  return result;
}

bool RunProcessKilledAfter(const std::string& program, const std::vector<std::string>& args, const std::string& cwd,
                           uint64_t microseconds) {
  std::string commandLine = "\"" + program + "\"";
  for (const auto& a : args) commandLine += " " + a;
  STARTUPINFOA si = {};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi = {};
  // No handles are inherited and no standard handles are set, so the child's output is not kept.
  // CREATE_NO_WINDOW keeps a console program from opening a window.
  if (!CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr, cwd.c_str(),
                      &si, &pi))
    return false;
  // Microseconds are cut to whole milliseconds: 1500 waits 1 ms, and anything under 1000 waits 0
  // ms, which only checks whether the child has already ended.
  const DWORD ms = static_cast<DWORD>(microseconds / 1000);
  bool killed = WaitForSingleObject(pi.hProcess, ms) == WAIT_TIMEOUT && TerminateProcess(pi.hProcess, 137);
  // Waits for the termination to finish before the handles are closed.
  WaitForSingleObject(pi.hProcess, INFINITE);
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  return killed;
}

#else

ProcessResult RunProcess(const std::string& program, const std::vector<std::string>& args, const std::string& cwd,
                         const std::vector<std::pair<std::string, std::string>>& env) {
  ProcessResult result;
  TempDir outDir;
  std::string outPath = outDir / "output";
  // O_CLOEXEC keeps this descriptor out of the started program. The dup2 copies on descriptors 1
  // and 2 do not carry the flag.
  int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (out < 0) return result;
  // Everything the child needs is made before it starts.
  std::vector<std::string> envText;
  // A parent variable whose name is in env is dropped. With env {PATH=/x}, the parent's PATH=… is
  // left out and PATH=/x is appended, so each name appears once.
  for (char** e = environ; *e; ++e) {
    bool replaced = false;
    for (const auto& [name, value] : env) replaced |= std::string(*e).rfind(name + "=", 0) == 0;
    if (!replaced) envText.push_back(*e);
  }
  for (const auto& [name, value] : env) envText.push_back(name + "=" + value);
  // The pointers point into program, args and envText, which all outlive the execve call.
  std::vector<char*> argv{const_cast<char*>(program.c_str())}, envp;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  for (auto& e : envText) envp.push_back(e.data());
  envp.push_back(nullptr);
  fflush(nullptr);
  pid_t pid = fork();
  if (pid == 0) {
    // Exit code 127 marks a child that could not change directory, redirect its output or start
    // the program.
    if (chdir(cwd.c_str()) != 0 || dup2(out, 1) < 0 || dup2(out, 2) < 0) _exit(127);
    execve(program.c_str(), argv.data(), envp.data());
    _exit(127);
  }
  // Closing the parent's copy leaves the file open only in the child.
  close(out);
  if (pid < 0) return result;
  int status = 0;
  // A child ended by a signal leaves exitCode at -1.
  if (waitpid(pid, &status, 0) == pid && WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
  result.output = ReadAll(outPath);
  return result;
}

bool RunProcessKilledAfter(const std::string& program, const std::vector<std::string>& args, const std::string& cwd,
                           uint64_t microseconds) {
  std::vector<char*> argv{const_cast<char*>(program.c_str())};
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  // If this open fails, null is -1, dup2 fails, and the child exits with 127 without running the
  // program.
  int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
  fflush(nullptr);
  pid_t pid = fork();
  if (pid == 0) {
    if (chdir(cwd.c_str()) != 0 || dup2(null, 1) < 0 || dup2(null, 2) < 0) _exit(127);
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  if (null >= 0) close(null);
  if (pid < 0) return false;
  // Waits for the end or the moment, whichever comes first, in short steps.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::microseconds(microseconds);
  int status = 0;
  // WNOHANG returns 0 while the child still runs. The child's pid, or -1, ends the loop.
  while (waitpid(pid, &status, WNOHANG) == 0) {
    const auto now = std::chrono::steady_clock::now();
    if (now >= deadline) {
      kill(pid, SIGKILL);  // not yet reaped: its number cannot have gone to another process
      waitpid(pid, &status, 0);
      break;
    }
    const auto left = std::chrono::duration_cast<std::chrono::microseconds>(deadline - now).count();
    // Sleeps for 200 microseconds at most, or only for what is left before the deadline.
    usleep(static_cast<useconds_t>(left < 200 ? left : 200));
  }
  // Only a SIGKILL death counts as killed. A child that exits by itself, including with 127, gives
  // false.
  return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

#endif

}  // namespace oxtest
