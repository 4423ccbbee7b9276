#pragma once
// A push service for tests: keeps the handlers and delivers what the test sends, on the
// main-thread queue's next run.
//
//   RecordingPushMessaging messaging(queue);
//   messaging.DeliverMessage("hello");
//   queue.RunPending();   // the message handlers have run

#include <string>
#include <vector>

#include "platform/main_thread_queue.h"
#include "platform/messaging.h"

namespace quorrel {

class RecordingPushMessaging final : public PushMessaging {
 public:
  explicit RecordingPushMessaging(MainThreadQueue& queue) : queue_(queue) {}

  void Subscribe(TokenHandler onToken, MessageHandler onMessage) override;
  void DeliverToken(const std::string& token);
  void DeliverMessage(const std::string& message);
  int subscriptionCount() const { return static_cast<int>(tokenHandlers_.size()); }

 private:
  MainThreadQueue& queue_;
  std::vector<TokenHandler> tokenHandlers_;
  std::vector<MessageHandler> messageHandlers_;
};

}  // namespace quorrel
