// quorrel-server: the game service (see server/game_service.h and the README).
#include "server/server_main.h"

int main(int argc, char** argv) {
  return quorrel::server::RunServer(argc, argv);
}
