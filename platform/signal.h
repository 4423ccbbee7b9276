#pragma once
// The one observer list. Listeners are called in the order they came; a listener added while the
// signal is raised is called from the next time, one taken off meanwhile is not called any more.
// A listener's subscription ends in one of three ways, chosen when it subscribes:
//   - `Connect` returns a `Connection` that takes the listener off when it is destroyed (or
//     `Disconnect`ed): a subscriber keeps its connections as members and is never called after
//     it is gone;
//   - `ConnectWhile` ends once its owner-alive test answers false (the engine's `ConnectFor`
//     passes one that asks an ObjectRef of the owning component);
//   - `Subscribe(owner, ...)` ends with `Unsubscribe(owner)`, for an owner that takes all its
//     subscriptions back at once.
// `AddListener` is for listeners that live as long as the signal itself (a button's own handlers,
// wired when the scene is built).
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
  std::function<bool()> ownerAlive;  // none: no owner to outlive
  bool Live() {
    if (connected && ownerAlive && !ownerAlive()) connected = false;
    return connected;
  }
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
  // False once disconnected, once its owner is gone, or once the signal is gone.
  bool Connected() const {
    auto slot = slot_.lock();
    return slot != nullptr && slot->Live();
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
  using Handler = Listener;

  Connection Connect(Listener listener) {
    return Connection{Add(std::move(listener), nullptr, {})};
  }
  // Ends once `ownerAlive` answers false; it is asked before every call.
  void ConnectWhile(Listener listener, std::function<bool()> ownerAlive) {
    Add(std::move(listener), nullptr, std::move(ownerAlive));
  }
  void Subscribe(const void* owner, Listener listener) { Add(std::move(listener), owner, {}); }
  void Unsubscribe(const void* owner) {
    std::erase_if(slots_, [owner](const Slot& slot) {
      if (slot.owner != owner) return false;
      slot.state->connected = false;
      return true;
    });
  }
  // A listener for the signal's whole life.
  void AddListener(Listener listener) { Add(std::move(listener), nullptr, {}); }
  void RemoveAllListeners() {
    for (Slot& slot : slots_) slot.state->connected = false;
    slots_.clear();
  }
  std::size_t listenerCount() const {
    std::size_t n = 0;
    for (const Slot& slot : slots_) n += slot.state->Live() ? 1 : 0;
    return n;
  }
  std::size_t subscriberCount() const { return listenerCount(); }

  void Invoke(Args... args) const {
    std::erase_if(slots_, [](const Slot& slot) { return !slot.state->Live(); });
    const std::vector<Slot> snapshot = slots_;
    for (const Slot& slot : snapshot) {
      if (slot.state->Live()) slot.listener(args...);
    }
  }

 private:
  struct Slot {
    Listener listener;
    std::shared_ptr<signal_detail::SlotState> state;
    const void* owner = nullptr;
  };
  std::weak_ptr<signal_detail::SlotState> Add(Listener listener, const void* owner,
                                              std::function<bool()> ownerAlive) {
    auto state = std::make_shared<signal_detail::SlotState>();
    state->ownerAlive = std::move(ownerAlive);
    slots_.push_back({std::move(listener), state, owner});
    return state;
  }

  mutable std::vector<Slot> slots_;  // Invoke drops the ended ones
};

}  // namespace quorrel
