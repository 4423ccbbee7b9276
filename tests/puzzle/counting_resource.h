#pragma once
// A text resource that counts how often its text is read, to show what reads and parses when.

#include <memory>
#include <string>

#include "platform/resources.h"

namespace quorrel::testing {

class CountingResource : public TextResource {
 public:
  explicit CountingResource(std::string text) : text_(std::move(text)) {}
  std::string Name() const override { return "counting"; }
  std::string ReadAll() const override {
    ++reads;
    return text_;
  }
  mutable int reads = 0;

 private:
  std::string text_;
};

inline std::shared_ptr<CountingResource> MakeCounting(std::string text) {
  return std::make_shared<CountingResource>(std::move(text));
}

}  // namespace quorrel::testing
