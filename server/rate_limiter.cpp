/*
 * Refills a key's bucket from the time passed since its last request, with no timer, then takes
 * one token or tells how long to wait. A bucket that would be full again can be dropped, since a
 * new key starts full too.
 */
#include "server/rate_limiter.h"

#include <algorithm>
#include <cmath>

namespace quorrel::server {

namespace {
constexpr std::size_t kKeysBeforeCleaning = 100000;
}

int RateLimiter::Take(const std::string& key, Clock::time_point now) {
  std::lock_guard lock(mutex_);
  if (buckets_.size() >= kKeysBeforeCleaning) ForgetFullBuckets(now);
  auto [entry, added] = buckets_.try_emplace(key, Bucket{burst_, now});
  Bucket& bucket = entry->second;
  if (!added) {
    const double seconds = std::chrono::duration<double>(now - bucket.updated).count();
    bucket.tokens = std::min(burst_, bucket.tokens + std::max(0.0, seconds) * rate_);
    bucket.updated = now;
  }
  if (bucket.tokens >= 1) {
    bucket.tokens -= 1;
    return 0;
  }
  // With 0.5 tokens at a rate of 0.25, (1 - 0.5) / 0.25 gives 2 seconds.
  return std::max(1, static_cast<int>(std::ceil((1 - bucket.tokens) / rate_)));
}

void RateLimiter::ForgetFullBuckets(Clock::time_point now) {
  for (auto it = buckets_.begin(); it != buckets_.end();) {
    const double seconds = std::chrono::duration<double>(now - it->second.updated).count();
    if (it->second.tokens + seconds * rate_ >= burst_)
      it = buckets_.erase(it);
    else
      ++it;
  }
}

}  // namespace quorrel::server
