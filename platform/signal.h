#pragma once
// The one observer list. `Connect` returns a `Connection` that takes the listener off again when
// it is destroyed (or `Disconnect`ed), so a subscriber that keeps its connections as members is
// never called after it is gone. `AddListener` is for listeners that live as long as the signal
// itself (a button's own handlers, wired when the scene is built).
//
//   Connection c = button.onClick.Connect([this] { Press(); });   // ends with `c`

#include <cstddef>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace quorrel {

namespace signal_detail {
struct SlotState {
  bool connected = true;
};
}  // namespace signal_detail

// A listener's place in a signal; move-only, ends the subscription when destroyed.
class [[nodiscard]] Connection {
 public:
  Connection() = default;
  explicit Connection(std::weak_ptr<signal_detail::SlotState> slot) : slot_(std::move(slot)) {}
  Connection(Connection&& other) noexcept : slot_(std::exchange(other.slot_, {})) {}
  Connection& operator=(Connection&& other) noexcept {
    if (this != &other) {
      Disconnect();
      slot_ = std::exchange(other.slot_, {});
    }
    return *this;
  }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;
  ~Connection() { Disconnect(); }

  void Disconnect() {
    if (auto slot = slot_.lock()) slot->connected = false;
    slot_.reset();
  }
  // False once disconnected, or once the signal is gone.
  bool Connected() const {
    auto slot = slot_.lock();
    return slot != nullptr && slot->connected;
  }

 private:
  std::weak_ptr<signal_detail::SlotState> slot_;
};

// Connections that end together: a subscriber keeps one of these and adds to it.
class ConnectionList {
 public:
  void Add(Connection connection) { connections_.push_back(std::move(connection)); }
  void DisconnectAll() { connections_.clear(); }
  std::size_t size() const { return connections_.size(); }

 private:
  std::vector<Connection> connections_;
};

template <typename... Args>
class Signal {
 public:
  using Listener = std::function<void(Args...)>;

  Connection Connect(Listener listener) {
    auto state = std::make_shared<signal_detail::SlotState>();
    Connection connection{state};
    slots_.push_back({std::move(listener), std::move(state)});
    return connection;
  }
  // A listener for the signal's whole life.
  void AddListener(Listener listener) {
    slots_.push_back({std::move(listener), std::make_shared<signal_detail::SlotState>()});
  }
  void RemoveAllListeners() {
    for (Slot& slot : slots_) slot.state->connected = false;
    slots_.clear();
  }
  std::size_t listenerCount() const {
    std::size_t n = 0;
    for (const Slot& slot : slots_) n += slot.state->connected ? 1 : 0;
    return n;
  }
  // Calls every connected listener in the order they came; a listener added meanwhile is called
  // from the next time, one disconnected meanwhile is not called any more.
  void Invoke(Args... args) const {
    std::erase_if(slots_, [](const Slot& slot) { return !slot.state->connected; });
    const std::vector<Slot> snapshot = slots_;
    for (const Slot& slot : snapshot) {
      if (slot.state->connected) slot.listener(args...);
    }
  }

 private:
  struct Slot {
    Listener listener;
    std::shared_ptr<signal_detail::SlotState> state;
  };
  mutable std::vector<Slot> slots_;  // Invoke drops the disconnected ones
};

}  // namespace quorrel
