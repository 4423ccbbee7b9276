#pragma once
// How the lists below the online layer reach the cloud data manager: analytics events for their
// buttons and the cross-promotion pictures of the level list. The manager in charge puts itself
// in its scene's GameContext (`online`); with none (tests, a scene without online services) the
// callers skip the calls.

#include <string>

#include "engine/routine.h"
#include "platform/document.h"

namespace quorrel {

class OnlineRequests {
 public:
  virtual ~OnlineRequests() = default;
  // An analytics event with that name and its parameters (none for the lists' buttons).
  virtual void LogAnalyticsEvent(const std::string& eventName,
                                 const DocumentFields& parameters = {}) = 0;
  // The routine that puts the promotion pictures on the home screen (`isSingle`) or among the
  // level list's items; the caller starts it on itself, so it ends with the caller.
  virtual Routine LoadImageFromURL(bool isSingle) = 0;
};

}  // namespace quorrel
