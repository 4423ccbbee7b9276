/*
 * Runs a program through the shell, sends its output streams to files in a temporary folder and
 * reads them back after it ends.
 */
#include "tests/tools/run_tool.h"

#include <sys/wait.h>

#include <cstdlib>

#include "platform/files.h"
#include "tests/common/temp_folder.h"

namespace quorrel::testing {

namespace {

std::string Quoted(const std::string& arg) {
  std::string quoted = "'";
  // Single quotes cannot hold a single quote, so it's becomes 'it'\''s'.
  for (char c : arg) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

}  // namespace

ToolRun RunTool(const std::string& program, const std::vector<std::string>& args) {
  TempFolder folder;
  std::string command = Quoted(program);
  for (const std::string& arg : args) command += " " + Quoted(arg);
  command += " >" + Quoted(folder.File("out")) + " 2>" + Quoted(folder.File("err"));
  ToolRun run;
  const int status = std::system(command.c_str());
  // -1 means the shell itself did not exit normally.
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.out = files::ReadText(folder.File("out")).ValueOr("");
  run.err = files::ReadText(folder.File("err")).ValueOr("");
  return run;
}

}  // namespace quorrel::testing
