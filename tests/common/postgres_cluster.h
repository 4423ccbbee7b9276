#pragma once
// A throwaway PostgreSQL cluster for one test program: initdb and pg_ctl in a temporary folder,
// listening only on a Unix socket there, removed at the end. initdb refuses to run as root, so
// under root the server runs as the unprivileged user "nobody", owning the folder.
//
//   auto& cluster = PostgresCluster::Shared();
//   QUORREL_REQUIRE_POSTGRES(cluster);
//   engine = MakePostgresDocumentEngine({cluster.ConnectionString()});
//
// A test skips, saying why, only where PostgreSQL is not installed; where it is installed but the
// cluster cannot start, the test fails with the reason, so a broken machine is never mistaken for
// a passing run.

#include <gtest/gtest.h>
#include <sys/types.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

// Skips the test where PostgreSQL is not installed; fails it where the cluster cannot start.
#define QUORREL_REQUIRE_POSTGRES(cluster)                   \
  do {                                                      \
    if (!(cluster).running()) {                             \
      if ((cluster).installed()) FAIL() << (cluster).why(); \
      GTEST_SKIP() << (cluster).why();                      \
    }                                                       \
  } while (false)

namespace quorrel::testing {

class PostgresCluster {
 public:
  // Started on first use, stopped when the program ends.
  static PostgresCluster& Shared();

  PostgresCluster();
  // With initdb and pg_ctl from `binaries` (none when empty).
  explicit PostgresCluster(std::string binaries);
  ~PostgresCluster();
  PostgresCluster(const PostgresCluster&) = delete;
  PostgresCluster& operator=(const PostgresCluster&) = delete;

  bool running() const { return running_; }
  // Whether initdb and pg_ctl were found (package postgresql).
  bool installed() const { return !binaries_.empty(); }
  // Why the cluster could not be started ("PostgreSQL cannot be started here: ...").
  const std::string& why() const { return why_; }

  // A connection as the cluster's owner role to `database`.
  std::string ConnectionString(const std::string& database = "postgres",
                               const std::string& user = "quorrel_owner") const;
  // The same as a postgresql:// URI (what the tools take).
  std::string ConnectionUri(const std::string& database,
                            const std::string& user = "quorrel_owner") const;
  // Runs SQL through psql as the owner (or `user`); gives whether it succeeded.
  bool RunSql(const std::string& sql, const std::string& database = "postgres",
              const std::string& user = "quorrel_owner") const;
  // A fresh, empty database with a unique name, so tests sharing the cluster never meet.
  std::string CreateDatabase();

  const std::string& socketFolder() const { return folder_; }

 private:
  // Runs a program of the PostgreSQL installation (as "nobody" under root); gives its exit status.
  int RunTool(const std::string& tool, const std::vector<std::string>& arguments) const;

  std::string folder_;
  std::string port_;
  std::string binaries_;
  // The unprivileged user and group the tools run as when we are root (else none).
  std::optional<std::pair<uid_t, gid_t>> runAs_;
  bool running_ = false;
  std::string why_;
  int databases_ = 0;
};

}  // namespace quorrel::testing
