#pragma once
// Counters and latency histograms of the service, written in the Prometheus text format for
// GET /metrics. Routes are the API's patterns ("/v1/me"), never raw paths, so the number of
// series stays fixed. Thread-safe.

#include <array>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <utility>

namespace quorrel::server {

class Metrics {
 public:
  void Record(const std::string& route, int status, double seconds);
  void CountStoreFailure() { ++storeFailures_; }
  std::string PrometheusText() const;

  static constexpr std::array<double, 11> kBuckets = {0.001, 0.002, 0.005, 0.01, 0.02, 0.05,
                                                      0.1,   0.25,  0.5,   1.0,  2.5};

 private:
  struct Histogram {
    std::array<std::uint64_t, kBuckets.size()> counts{};  // each bucket alone, summed when written
    std::uint64_t count = 0;
    double sum = 0;
  };
  mutable std::mutex mutex_;
  std::map<std::pair<std::string, int>, std::uint64_t> requests_;  // guarded by mutex_
  std::map<std::string, Histogram> latency_;                       // guarded by mutex_
  std::uint64_t storeFailures_ = 0;                                // guarded by mutex_
};

}  // namespace quorrel::server
