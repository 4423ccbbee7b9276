#pragma once
// The game's collections behind the game service's routes, for the local-first store over the
// service (platform/service/). Header only: what uses it links that backend itself.

#include "platform/service/service_document_store.h"
#include "store_schema/game_schema.h"

namespace quorrel {

inline ServiceCollections GameServiceCollections() {
  return {.player = kUsersCollection,
          .rankedField = kTotalStarsField,
          .config = kRemoteDataCollection,
          .configDocument = kRemoteConfigDocument,
          .promotions = kPromotionsCollection,
          .events = kAnalyticsCollection};
}

}  // namespace quorrel
