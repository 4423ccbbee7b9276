#pragma once
// A small publish-and-subscribe hub. A sender names an event by its id and passes its data as a
// list of object references; every handler registered for the id is called with both. Each id
// has a declared list of data types, and data whose items are not exactly of those types (a
// derived type does not match) is refused with an error. Events sent before the first frame are
// held and delivered on it; from then on delivery is synchronous.
//
// `T` is the concrete hub (the single-instance slot is per class); it supplies the table of its
// events by overriding GetEventDataTypes.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <utility>
#include <vector>

#include "framework/singleton_component.h"
#include "platform/log.h"
#include "platform/signal.h"

namespace quorrel {

// One item of an event's data: a reference to an object, with the object's runtime type.
class EventArg {
 public:
  template <typename T>
  requires(!std::is_const_v<T>) explicit EventArg(T& object)
      : type_(typeid(object)), object_(MostDerived(object)) {}

  std::type_index type() const { return type_; }
  // The object when it is exactly of type T; otherwise null.
  template <typename T>
  T* As() const {
    return type_ == std::type_index(typeid(T)) ? static_cast<T*>(object_) : nullptr;
  }

 private:
  template <typename T>
  static void* MostDerived(T& object) {
    if constexpr (std::is_polymorphic_v<T>) {
      return dynamic_cast<void*>(std::addressof(object));
    } else {
      return static_cast<void*>(std::addressof(object));
    }
  }

  std::type_index type_;
  void* object_;
};

using EventData = std::vector<EventArg>;
using EventHandler = std::function<void(const std::string& eventId, const EventData& data)>;
// Returned by RegisterEventHandler; names one registration for UnRegisterEventHandler.
using EventHandlerId = std::uint64_t;
using EventDataTypes = std::map<std::string, std::vector<std::type_index>>;

template <typename T>
class EventManager : public SingletonComponent<T> {
 public:
  void Awake() override {
    SingletonComponent<T>::Awake();
    eventHandlers.clear();
    earlyEvents.clear();
    updateLoopStarted = false;
    eventDataTypes = GetEventDataTypes();
  }

  // Only the first frame does anything: it delivers the held events in the order they were sent.
  void Update() override {
    if (updateLoopStarted) return;
    updateLoopStarted = true;
    std::vector<EarlyEvent> held = std::move(earlyEvents);
    earlyEvents.clear();
    for (const EarlyEvent& event : held) SendEvent(event.eventId, event.data);
  }

  // The same handler registered twice is called twice.
  EventHandlerId RegisterEventHandler(const std::string& eventId, EventHandler handler) {
    return Register(eventId, std::move(handler)).id;
  }
  // The same as a registration that ends when the connection does (destroyed or disconnected).
  Connection Connect(const std::string& eventId, EventHandler handler) {
    return Connection{Register(eventId, std::move(handler)).state};
  }

  // Removes that registration; the id's list stays, possibly empty.
  void UnRegisterEventHandler(const std::string& eventId, EventHandlerId handlerId) {
    auto found = eventHandlers.find(eventId);
    if (found == eventHandlers.end()) return;
    auto& handlers = found->second;
    for (auto it = handlers.begin(); it != handlers.end(); ++it) {
      if (it->id == handlerId) {
        handlers.erase(it);
        return;
      }
    }
  }

  void SendEvent(const std::string& eventId, const EventData& data) {
    // An id that never had a handler drops its events unchecked, before the first frame too.
    auto found = eventHandlers.find(eventId);
    if (found == eventHandlers.end()) return;
    if (!Check(eventId, data)) return;
    if (!updateLoopStarted) {
      earlyEvents.push_back({eventId, data});
      return;
    }
    // Walked by index with the length read at every step, so handlers registered during the
    // delivery are called too. Each handler is held while it runs: a registration made inside
    // it may move the list.
    const auto& handlers = found->second;
    ++delivering_;
    for (std::size_t i = 0; i < handlers.size(); ++i) {
      if (!handlers[i].state->Live()) continue;
      const std::shared_ptr<EventHandler> handler = handlers[i].handler;
      (*handler)(eventId, data);
    }
    --delivering_;
  }

  bool Check(const std::string& eventId, const EventData& data) const {
    auto found = eventDataTypes.find(eventId);
    if (found == eventDataTypes.end()) {
      log::Error("[EventManager] Event Id does not exists in the data types dictionary, eventId: " +
                 eventId);
      return false;
    }
    const std::vector<std::type_index>& types = found->second;
    if (types.size() != data.size()) {
      log::Error(
          "[EventManager] Number of data items does not match number of types the event is "
          "expecting, eventId: " +
          eventId);
      return false;
    }
    for (std::size_t i = 0; i < types.size(); ++i) {
      if (data[i].type() != types[i]) {
        log::Error("[EventManager] Mismatched data type for event, eventId: " + eventId);
        return false;
      }
    }
    return true;
  }

  virtual EventDataTypes GetEventDataTypes() = 0;

  bool isUpdateLoopStarted() const { return updateLoopStarted; }
  std::size_t HeldEventCount() const { return earlyEvents.size(); }

 protected:
  struct EarlyEvent {
    std::string eventId;
    EventData data;
  };
  struct Registration {
    EventHandlerId id;
    std::shared_ptr<EventHandler> handler;
    std::shared_ptr<signal_detail::SlotState> state;  // a connection's end
  };

  EventDataTypes eventDataTypes;
  std::map<std::string, std::vector<Registration>> eventHandlers;
  std::vector<EarlyEvent> earlyEvents;
  bool updateLoopStarted = false;

 private:
  const Registration& Register(const std::string& eventId, EventHandler handler) {
    std::vector<Registration>& handlers = eventHandlers[eventId];
    // Ended connections leave the list, but never under a delivery walking it.
    if (delivering_ == 0) {
      std::erase_if(handlers, [](const Registration& r) { return !r.state->Live(); });
    }
    handlers.push_back({nextHandlerId_++, std::make_shared<EventHandler>(std::move(handler)),
                        std::make_shared<signal_detail::SlotState>()});
    return handlers.back();
  }

  EventHandlerId nextHandlerId_ = 1;
  int delivering_ = 0;
};

}  // namespace quorrel
