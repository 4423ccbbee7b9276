/*
 * Starts the server program as a child process with its stderr in a file, and learns the chosen
 * port by polling that file's first line. Signalling the child also reaps it, so a process id
 * serves for one signal, and the destructor kills only a child still held.
 */
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "tests/server/running_service.h"

namespace quorrel::testing {

ServerProcess::ServerProcess(std::vector<std::string> arguments) {
  const std::string program = QUORREL_SERVER_PROGRAM;
  const std::string log = folder_.File("stderr.txt");
  arguments.insert(arguments.begin(), program);
  arguments.push_back("--listen");
  arguments.push_back("127.0.0.1:0");
  pid_ = fork();
  if (pid_ == 0) {
    std::freopen(log.c_str(), "w", stderr);
    std::freopen("/dev/null", "w", stdout);
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    // Reached only when execv fails; _exit skips the exit handlers and stdio buffers copied from
    // the parent.
    _exit(127);
  }
  // The port it took is in its first line; a program that ended says so by its status.
  for (int tries = 0; pid_ > 0 && port_ == 0 && tries < 4000; ++tries) {
    if (std::FILE* file = std::fopen(log.c_str(), "r")) {
      char line[1024] = {};
      if (std::fgets(line, sizeof line, file) != nullptr) {
        if (const char* at = std::strstr(line, "127.0.0.1:"))
          std::sscanf(at, "127.0.0.1:%d", &port_);
      }
      std::fclose(file);
    }
    int status = 0;
    // A child that has ended is reaped here, so pid_ goes to -1 and nothing later signals an id
    // the system may reuse.
    if (port_ == 0 && waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;
      break;
    }
    if (port_ == 0) usleep(5000);
  }
}

ServerProcess::~ServerProcess() {
  if (pid_ > 0) Signal(SIGKILL);
}

int ServerProcess::Signal(int signal) {
  if (pid_ <= 0) return -1;
  kill(pid_, signal);
  int status = 0;
  waitpid(pid_, &status, 0);
  pid_ = -1;
  return status;
}

}  // namespace quorrel::testing
