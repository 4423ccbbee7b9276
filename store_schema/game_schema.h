#pragma once
// The game's online data as its document store holds it: the collections and the fields the
// game, the service (server/) and the operator's tool (tools/online/) read and write, and the
// schema every store engine is made with (platform/document_schema.h). Defined here once, so no
// store engine and no layer keeps a list of its own.

#include <cstddef>

#include "platform/document_schema.h"

namespace quorrel {

// The remote configuration: one document, kRemoteConfigDocument; read-only for a device.
inline constexpr const char* kRemoteDataCollection = "remote_data";
inline constexpr const char* kRemoteConfigDocument = "android_data";
// Configurations the operator's tool replaced, one document per version; the owner's alone.
inline constexpr const char* kConfigHistoryCollection = "remote_data_history";
// One document per device id: kUserNameField, kTotalStarsField; the leaderboard ranks them by
// kTotalStarsField through the schema's ordered index.
inline constexpr const char* kUsersCollection = "users";
inline constexpr const char* kUserNameField = "userName";
inline constexpr const char* kTotalStarsField = "totalStars";
// A player's name holds 1 to this many characters wherever it is written, and a name read from
// elsewhere is cut to it before it is shown.
inline constexpr std::size_t kMaxUserNameCharacters = 20;
// One document per promoted game ("game_name", "img_url", "app_url"); read-only for a device.
inline constexpr const char* kPromotionsCollection = "native_ads_data";
// Analytics events, one document each ("name", "device_id", "time_ms"); a device may add them but
// not read them back on a shared server; the service reads them to store each event once.
inline constexpr const char* kAnalyticsCollection = "analytics_events";
// The service's registered devices, by the SHA-256 of their token; the service's alone.
inline constexpr const char* kDevicesCollection = "service_devices";

const DocumentSchema& GameStoreSchema();

}  // namespace quorrel
