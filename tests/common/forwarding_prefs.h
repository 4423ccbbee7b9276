#pragma once
// A preferences store that hands every call to a memory store, for tests that watch or change
// one of the calls and leave the rest as they are.

#include <memory>
#include <string>
#include <string_view>

#include "platform/prefs.h"

namespace quorrel::testing {

class ForwardingPrefs : public Prefs {
 public:
  int GetInt(std::string_view key, int defaultValue) const override {
    return inner_->GetInt(key, defaultValue);
  }
  std::string GetString(std::string_view key, std::string_view defaultValue) const override {
    return inner_->GetString(key, defaultValue);
  }
  bool HasKey(std::string_view key) const override { return inner_->HasKey(key); }
  void SetInt(std::string_view key, int value) override { inner_->SetInt(key, value); }
  void SetString(std::string_view key, std::string_view value) override {
    inner_->SetString(key, value);
  }
  void DeleteKey(std::string_view key) override { inner_->DeleteKey(key); }
  void DeleteAll() override { inner_->DeleteAll(); }
  Result<void> Flush() override { return inner_->Flush(); }

 protected:
  Prefs& inner() const { return *inner_; }

 private:
  std::unique_ptr<Prefs> inner_ = MakeMemoryPrefs();
};

}  // namespace quorrel::testing
