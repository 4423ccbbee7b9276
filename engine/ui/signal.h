#pragma once
// A list of callbacks, for the events of buttons, toggles and scroll views.

#include <functional>
#include <vector>

namespace quorrel {

template <typename... Args>
class Signal {
 public:
  using Listener = std::function<void(Args...)>;
  void AddListener(Listener listener) { listeners_.push_back(std::move(listener)); }
  void RemoveAllListeners() { listeners_.clear(); }
  std::size_t listenerCount() const { return listeners_.size(); }
  // Calls every listener; a listener added or removed meanwhile takes effect next time.
  void Invoke(Args... args) const {
    const std::vector<Listener> snapshot = listeners_;
    for (const Listener& l : snapshot) l(args...);
  }

 private:
  std::vector<Listener> listeners_;
};

}  // namespace quorrel
