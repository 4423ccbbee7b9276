#pragma once
// Subscriptions that end with the component they belong to: the listener is called only while
// its owner is alive (found through an ObjectRef, so a freed owner is never touched) and not
// being destroyed, and the signal drops it afterwards.
//
//   ConnectFor(*this, screens.OnSwitchingScreens, [this](auto& from, auto& to) { ... });

#include <utility>

#include "engine/component.h"
#include "engine/object_ref.h"
#include "platform/signal.h"

namespace quorrel {

template <typename... Args, typename Listener>
void ConnectFor(Component& owner, Signal<Args...>& signal, Listener&& listener) {
  signal.ConnectWhile(std::forward<Listener>(listener), [ref = ObjectRef<Component>(owner)] {
    const Component* alive = ref.Get();
    return alive != nullptr && !alive->isDestroyed();
  });
}

}  // namespace quorrel
