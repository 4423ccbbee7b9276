#include "tests/common/postgres_cluster.h"

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <utility>

namespace quorrel::testing {

namespace {

namespace fs = std::filesystem;

// The folder holding initdb and pg_ctl: on PATH, else the newest Debian installation.
std::string FindBinaries() {
  if (const char* path = std::getenv("PATH")) {
    std::stringstream folders(path);
    std::string folder;
    while (std::getline(folders, folder, ':'))
      if (!folder.empty() && access((folder + "/initdb").c_str(), X_OK) == 0 &&
          access((folder + "/pg_ctl").c_str(), X_OK) == 0) {
        // Debian links them from elsewhere; the real folder also holds the matching psql.
        std::error_code error;
        // If /usr/bin/initdb links to /usr/lib/postgresql/15/bin/initdb, this gives
        // /usr/lib/postgresql/15/bin; a link that cannot be resolved leaves the PATH folder
        // itself.
        const fs::path real = fs::canonical(fs::path(folder) / "initdb", error);
        return error ? folder : real.parent_path().string();
      }
  }
  std::string best;
  std::error_code error;
  // With the error_code overload a missing folder yields no entries instead of throwing, so the
  // result stays empty and the constructor reports it.
  for (const auto& entry : fs::directory_iterator("/usr/lib/postgresql", error)) {
    const std::string bin = (entry.path() / "bin").string();
    if (access((bin + "/initdb").c_str(), X_OK) == 0 && bin > best) best = bin;
  }
  return best;
}

// The program's path from PATH (psql may live only there), else the name itself.
std::string FindOnPath(const std::string& tool) {
  if (const char* path = std::getenv("PATH")) {
    std::stringstream folders(path);
    std::string folder;
    while (std::getline(folders, folder, ':'))
      if (!folder.empty() && access((folder + "/" + tool).c_str(), X_OK) == 0)
        return folder + "/" + tool;
  }
  return tool;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

// A failed start is kept like a good one: later calls return the same object and do not try again.
PostgresCluster& PostgresCluster::Shared() {
  static PostgresCluster cluster;
  return cluster;
}

PostgresCluster::PostgresCluster() : PostgresCluster(FindBinaries()) {}

PostgresCluster::PostgresCluster(std::string binaries) : binaries_(std::move(binaries)) {
  if (binaries_.empty()) {
    why_ = "PostgreSQL cannot be started here: initdb and pg_ctl not found (package postgresql)";
    return;
  }
  std::string pattern = (fs::temp_directory_path() / "quorrel-pg-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) {
    why_ = "PostgreSQL cannot be started here: no temporary folder";
    return;
  }
  folder_ = pattern;
  // A port of its own: the socket's name and the server's shared memory key come from it, so
  // clusters of test programs running side by side never meet.
  port_ = std::to_string(20000 + getpid() % 40000);
  if (geteuid() == 0) {
    const passwd* nobody = getpwnam("nobody");
    if (nobody == nullptr || chown(folder_.c_str(), nobody->pw_uid, nobody->pw_gid) != 0) {
      why_ = "PostgreSQL cannot be started here: running as root and no user \"nobody\" to run it";
      return;
    }
    runAs_ = {nobody->pw_uid, nobody->pw_gid};
  }
  const std::string data = folder_ + "/data";
  const std::string log = folder_ + "/server.log";
  if (RunTool("initdb", {"-D", data, "-U", "quorrel_owner", "-A", "trust", "-E", "UTF8",
                         "--locale=C", "--no-sync", "--no-instructions"}) != 0) {
    why_ = "PostgreSQL cannot be started here: initdb failed: " + ReadFile(folder_ + "/tool.log");
    return;
  }
  const std::string serverOptions = "-k " + folder_ + " -p " + port_ + " -c listen_addresses='' -F";
  // A loaded machine (sanitizers, many test programs at once) can take its time to start it.
  if (RunTool("pg_ctl", {"-D", data, "-o", serverOptions, "-l", log, "-w", "-t", "180", "start"}) !=
      0) {
    why_ = "PostgreSQL cannot be started here: pg_ctl start failed: " + ReadFile(log);
    return;
  }
  running_ = true;
}

PostgresCluster::~PostgresCluster() {
  // An immediate stop skips the clean shutdown, which is fine for data about to be deleted; -w
  // keeps the server from writing while the folder is removed.
  if (running_) RunTool("pg_ctl", {"-D", folder_ + "/data", "-m", "immediate", "-w", "stop"});
  if (!folder_.empty()) {
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
  }
}

std::string PostgresCluster::ConnectionString(const std::string& database,
                                              const std::string& user) const {
  return "host=" + folder_ + " port=" + port_ + " dbname=" + database + " user=" + user;
}

std::string PostgresCluster::ConnectionUri(const std::string& database,
                                           const std::string& user) const {
  // The socket folder goes in as the host query parameter.
  return "postgresql:///" + database + "?host=" + folder_ + "&port=" + port_ + "&user=" + user;
}

bool PostgresCluster::RunSql(const std::string& sql, const std::string& database,
                             const std::string& user) const {
  return RunTool("psql", {"-X", "-q", "-v", "ON_ERROR_STOP=1", "-h", folder_, "-p", port_, "-U",
                          user, "-d", database, "-c", sql}) == 0;
}

std::string PostgresCluster::CreateDatabase() {
  // Gives test_4242_1, then test_4242_2 in process 4242. The counter also rises when creation
  // fails, and the caller then gets an empty name.
  const std::string name = "test_" + std::to_string(getpid()) + "_" + std::to_string(++databases_);
  if (!RunSql("CREATE DATABASE " + name)) return {};
  return name;
}

int PostgresCluster::RunTool(const std::string& tool,
                             const std::vector<std::string>& arguments) const {
  std::string program = binaries_ + "/" + tool;
  if (access(program.c_str(), X_OK) != 0) program = FindOnPath(tool);
  std::vector<char*> argv;
  argv.push_back(program.data());
  std::vector<std::string> copies = arguments;
  for (std::string& argument : copies) argv.push_back(argument.data());
  argv.push_back(nullptr);
  const std::string toolLog = folder_ + "/tool.log";

  const bool dropRoot = runAs_.has_value();
  const uid_t uid = dropRoot ? runAs_->first : 0;
  const gid_t gid = dropRoot ? runAs_->second : 0;
  const pid_t child = fork();
  if (child < 0) return -1;
  if (child == 0) {
    // The child: output to the tool log, drop root when we have it, run the tool. Only calls
    // that are safe between fork and exec (a sanitizer's runtime keeps threads of its own, and
    // a lock one of them held, such as the user database's, would never be let go here).
    const int out = open(toolLog.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (out >= 0) {
      dup2(out, STDOUT_FILENO);
      dup2(out, STDERR_FILENO);
      close(out);
    }
    if (dropRoot && (setgroups(0, nullptr) != 0 || setgid(gid) != 0 || setuid(uid) != 0))
      _exit(126);
    execv(program.c_str(), argv.data());
    constexpr char kCannotRun[] = "cannot run ";
    (void)!write(STDERR_FILENO, kCannotRun, sizeof kCannotRun - 1);
    (void)!write(STDERR_FILENO, program.c_str(), program.size());
    _exit(127);
  }
  int status = 0;
  while (waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace quorrel::testing
