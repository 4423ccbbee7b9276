/*
 * Holds two push services: one keeps its handlers and never calls them, the other posts a task for
 * each delivery that runs the handlers in subscription order.
 */
#include "platform/null/recording_messaging.h"

namespace quorrel {

namespace {
class NullPushMessaging final : public PushMessaging {
 public:
  void Subscribe(TokenHandler onToken, MessageHandler onMessage) override {
    tokenHandlers_.push_back(std::move(onToken));
    messageHandlers_.push_back(std::move(onMessage));
  }

 private:
  std::vector<TokenHandler> tokenHandlers_;
  std::vector<MessageHandler> messageHandlers_;
};
}  // namespace

std::unique_ptr<PushMessaging> MakeNullPushMessaging() {
  return std::make_unique<NullPushMessaging>();
}

void RecordingPushMessaging::Subscribe(TokenHandler onToken, MessageHandler onMessage) {
  tokenHandlers_.push_back(std::move(onToken));
  messageHandlers_.push_back(std::move(onMessage));
}

void RecordingPushMessaging::DeliverToken(const std::string& token) {
  // The task owns a copy of the token but only a pointer to this object, which must outlive it.
  // Handlers are read when the task runs, so one subscribed after this call but before the run is
  // called too.
  queue_.Post([this, token] {
    for (const TokenHandler& handler : tokenHandlers_) handler(token);
  });
}

void RecordingPushMessaging::DeliverMessage(const std::string& message) {
  queue_.Post([this, message] {
    for (const MessageHandler& handler : messageHandlers_) handler(message);
  });
}

}  // namespace quorrel
