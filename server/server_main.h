#pragma once
// The quorrel-server program: its command line, settings, store and signals. main() only calls
// RunServer; the tests call ChooseEngines and CountCatalogueLevels.

#include <cstdint>

#include "platform/result.h"
#include "server/engine_pool.h"
#include "server/server_settings.h"

namespace quorrel::server {

// Exit codes: 0 stopped by SIGTERM or SIGINT after finishing what was in flight (or --help);
// 1 the address cannot be bound or the store address is wrong; 2 a usage error or a settings
// file that cannot be read.
int RunServer(int argc, char** argv);

// The engines of the store named by settings.store ("sqlite:PATH" or "postgresql://..."); a new
// SQLite store is seeded from `seed` (settings.seed, else online/seed.json of `contentFolder`,
// by default the environment's choice).
Result<EnginePool::Factory> ChooseEngines(const ServerSettings& settings,
                                          const std::string& contentFolder = {});

// The number of levels in the catalogue of `contentFolder` (the levels index named by game.json),
// the highest star total a player can hold; 0 when it cannot be read.
std::int64_t CountCatalogueLevels(const std::string& contentFolder);

}  // namespace quorrel::server
