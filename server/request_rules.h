#pragma once
// What the game service accepts in a request body, checked before anything reaches the store.
// Pure functions over the body text, so the fuzz target and the tests call them directly.
//
// A user document ("PUT /v1/me" whole, "PATCH /v1/me" in part) is a JSON object of at most
// kMaxUserBodyBytes whose members are the fields of the game's user document
// (store_schema/game_schema.h): "userName" (text of 1 to kMaxUserNameCharacters
// characters, no control or bidirectional-override characters) and "totalStars" (a whole number
// from 0 to the number of levels in the catalogue); any other member, a repeated one or a value
// of another type is refused.
//
// An event batch ("POST /v1/events") is {"events": [...]} of at most kMaxEventBatchBytes, with
// 1 to kMaxEventsPerBatch events, each an object of at most kMaxEventBytes with an "id" and a
// "name" (short text) and further members of plain values (text, number, boolean), none named
// "device_id" (the service sets it).

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/document.h"
#include "platform/result.h"
#include "store_schema/game_schema.h"

namespace quorrel::server {

inline constexpr std::size_t kMaxUserBodyBytes = 4 * 1024;
inline constexpr std::size_t kMaxEventBatchBytes = 128 * 1024;
inline constexpr std::size_t kMaxEventsPerBatch = 100;
inline constexpr std::size_t kMaxEventBytes = 1024;
inline constexpr std::size_t kMaxEventIdBytes = 128;
inline constexpr std::size_t kMaxEventFieldNameBytes = 32;

// A refused body's error is the text for the "error" member of the answer, and its code the
// HTTP status: 413 for size, 422 for content, 400 for text that is no JSON.

enum class UserBodyKind { Whole, Part };  // PUT needs both members, PATCH at least one

// The fields to store, or why not. `maxStars` is the number of levels in the catalogue.
Result<DocumentFields> CheckUserBody(std::string_view body, UserBodyKind kind,
                                     std::int64_t maxStars);

// Success when `name` may be a player's name; otherwise why not.
Result<void> CheckUserName(std::string_view name);

struct Event {
  std::string id;
  DocumentFields fields;  // "name" and the other members, without "id"
};

Result<std::vector<Event>> CheckEventBatch(std::string_view body);

}  // namespace quorrel::server
