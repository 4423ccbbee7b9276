#pragma once
// Requests allowed per key (a device or a client address): a token bucket per key that holds
// at most `burst` requests and refills at `rate` a second. Thread-safe; keys whose bucket has
// refilled completely are forgotten once many keys are held, so memory stays bounded.

#include <chrono>
#include <mutex>
#include <string>
#include <unordered_map>

namespace quorrel::server {

class RateLimiter {
 public:
  using Clock = std::chrono::steady_clock;

  RateLimiter(double rate, double burst) : rate_(rate), burst_(burst) {}

  // 0 when the request may go ahead (and is counted); otherwise the whole seconds to wait before
  // the next one would be taken (at least 1).
  int Take(const std::string& key, Clock::time_point now = Clock::now());

 private:
  struct Bucket {
    double tokens = 0;
    Clock::time_point updated;
  };
  void ForgetFullBuckets(Clock::time_point now);

  double rate_;
  double burst_;
  std::mutex mutex_;
  std::unordered_map<std::string, Bucket> buckets_;  // guarded by mutex_
};

}  // namespace quorrel::server
