#pragma once
// The real game service on a loopback port for one test, on an embedded store in a temporary
// folder (or the store the test names), stopped at the end. Stop and Start again serve the same
// store on the same port, as a restarted service would.

#include <gtest/gtest.h>
#include <httplib.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "server/game_service.h"
#include "server/server_main.h"
#include "tests/common/temp_folder.h"

namespace quorrel::testing {

class RunningService {
 public:
  explicit RunningService(server::ServerSettings settings = Defaults()) : settings_(settings) {
    if (settings_.store.empty()) settings_.store = "sqlite:" + folder_.File("service.db");
    Start();
  }
  ~RunningService() { Stop(); }

  // A small catalogue, a quiet log and limits no ordinary test reaches.
  static server::ServerSettings Defaults() {
    server::ServerSettings settings;
    settings.host = "127.0.0.1";
    settings.port = 0;
    settings.store.clear();
    settings.seed = SourceDir() + "/content/online/seed.json";
    settings.maxStars = 50;
    settings.threads = 8;
    settings.accessLog = false;
    settings.deviceRate = settings.addressRate = 1e6;
    settings.deviceBurst = settings.addressBurst = 1e6;
    settings.leaderboardCacheMs = 0;
    settings.keepAliveTimeoutSeconds = 1;  // a stop waits for idle connections this long
    return settings;
  }

  void Start() {
    Result<server::EnginePool::Factory> engines = server::ChooseEngines(settings_);
    ASSERT_TRUE(engines.ok()) << engines.error();
    service_ = std::make_unique<server::GameService>(settings_, std::move(engines).value());
    const Result<int> port = service_->Bind();
    ASSERT_TRUE(port.ok()) << port.error();
    settings_.port = port.value();  // a restart comes back on the same port
    thread_ = std::thread([this] { service_->Run(); });
  }

  void Stop() {
    if (!service_) return;
    service_->Stop();
    if (thread_.joinable()) thread_.join();
    service_.reset();
  }

  int port() const { return settings_.port; }
  std::string address() const { return "http://127.0.0.1:" + std::to_string(port()); }
  std::string storeAddress() const { return settings_.store; }
  httplib::Client Client() const {
    httplib::Client client("127.0.0.1", port());
    client.set_connection_timeout(5);
    client.set_read_timeout(10);
    return client;
  }

 private:
  TempFolder folder_;
  server::ServerSettings settings_;
  std::unique_ptr<server::GameService> service_;
  std::thread thread_;
};

}  // namespace quorrel::testing

namespace quorrel::testing {

// The quorrel-server program as its own process, on a port it picks, for what only a process
// shows: its exit status at SIGTERM, a SIGKILL in the middle of the load.
class ServerProcess {
 public:
  // `arguments` follow the program's name; --listen 127.0.0.1:0 is added.
  explicit ServerProcess(std::vector<std::string> arguments);
  ~ServerProcess();
  ServerProcess(const ServerProcess&) = delete;
  ServerProcess& operator=(const ServerProcess&) = delete;

  int port() const { return port_; }  // 0 when it did not start listening
  // Sends the signal and gives the exit status as waitpid reports it.
  int Signal(int signal);

 private:
  TempFolder folder_;
  pid_t pid_ = -1;
  int port_ = 0;
};

}  // namespace quorrel::testing
