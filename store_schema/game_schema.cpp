/*
 * Describes the game's collections, each with its two access values, and one ordered index, over
 * the star totals in kUsersCollection.
 */
#include "store_schema/game_schema.h"

namespace quorrel {

const DocumentSchema& GameStoreSchema() {
  // Built on the first call; the callers share this one object by reference.
  static const DocumentSchema schema{
      .collections =
          {
              {kRemoteDataCollection, kReadAccess, kNoAccess},
              {kConfigHistoryCollection, kNoAccess, kNoAccess},
              {kUsersCollection, kReadWriteAccess, kNoAccess},
              {kPromotionsCollection, kReadAccess, kNoAccess},
              {kAnalyticsCollection, kWriteAccess, kReadAccess},
              {kDevicesCollection, kNoAccess, kReadWriteAccess},
          },
      .orderedIndexes = {{kUsersCollection, kTotalStarsField}},
  };
  return schema;
}

}  // namespace quorrel
