#pragma once
// Push messaging: the registration token and the messages a push service hands the app. The
// desktop has no such service, so the game runs over the null backend, which never delivers
// anything; tests use the recording backend (platform/null/recording_messaging.h) to deliver a
// token or a message. Deliveries reach the handlers on the main thread.

#include <functional>
#include <memory>
#include <string>

namespace quorrel {

class PushMessaging {
 public:
  using TokenHandler = std::function<void(const std::string& token)>;
  using MessageHandler = std::function<void(const std::string& message)>;

  virtual ~PushMessaging() = default;
  // Adds handlers for every token and message delivered from now on.
  virtual void Subscribe(TokenHandler onToken, MessageHandler onMessage) = 0;
};

// No service: subscriptions are kept and never called.
std::unique_ptr<PushMessaging> MakeNullPushMessaging();

}  // namespace quorrel
