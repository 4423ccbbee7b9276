/*
 * Keeps request counts by route and status and one latency histogram per route, and writes them
 * out as Prometheus text. Record raises at most one slot of a histogram per request, and
 * PrometheusText adds the slots up into cumulative buckets. Both hold the same mutex throughout,
 * so a scrape never sees a request counted but not yet timed.
 */
#include "server/metrics.h"

#include "platform/json_value.h"

namespace quorrel::server {

void Metrics::Record(const std::string& route, int status, double seconds) {
  std::lock_guard lock(mutex_);
  ++requests_[{route, status}];
  Histogram& histogram = latency_[route];
  // Bounds are inclusive and ascending, so the first match is the smallest: 0.003 s lands in the
  // 0.005 slot. Past 2.5 s no slot is raised, and the request shows only in +Inf, the sum and the
  // count.
  for (std::size_t i = 0; i < kBuckets.size(); ++i) {
    if (seconds <= kBuckets[i]) {
      ++histogram.counts[i];
      break;
    }
  }
  ++histogram.count;
  histogram.sum += seconds;
}

std::string Metrics::PrometheusText() const {
  std::lock_guard lock(mutex_);
  std::string text;
  text += "# HELP quorrel_requests_total Requests answered, by route and status.\n";
  text += "# TYPE quorrel_requests_total counter\n";
  for (const auto& [key, count] : requests_)
    text += "quorrel_requests_total{route=\"" + key.first + "\",status=\"" +
            std::to_string(key.second) + "\"} " + std::to_string(count) + "\n";
  text += "# HELP quorrel_request_duration_seconds Time to answer a request, by route.\n";
  text += "# TYPE quorrel_request_duration_seconds histogram\n";
  for (const auto& [route, histogram] : latency_) {
    std::uint64_t cumulative = 0;
    for (std::size_t i = 0; i < kBuckets.size(); ++i) {
      cumulative += histogram.counts[i];
      text += "quorrel_request_duration_seconds_bucket{route=\"" + route + "\",le=\"" +
              DecimalText(kBuckets[i]) + "\"} " + std::to_string(cumulative) + "\n";
    }
    text += "quorrel_request_duration_seconds_bucket{route=\"" + route + "\",le=\"+Inf\"} " +
            std::to_string(histogram.count) + "\n";
    text += "quorrel_request_duration_seconds_sum{route=\"" + route + "\"} " +
            DecimalText(histogram.sum) + "\n";
    text += "quorrel_request_duration_seconds_count{route=\"" + route + "\"} " +
            std::to_string(histogram.count) + "\n";
  }
  text += "# HELP quorrel_store_failures_total Store calls that failed.\n";
  text += "# TYPE quorrel_store_failures_total counter\n";
  text += "quorrel_store_failures_total " + std::to_string(storeFailures_) + "\n";
  return text;
}

}  // namespace quorrel::server
