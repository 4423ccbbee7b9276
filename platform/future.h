#pragma once
// A result that arrives later, always on the main thread. A service makes a Promise over the
// main-thread queue and hands out its Future; it may complete the promise from any thread, and
// the value reaches the future through the queue, so the future is read and its continuations run
// on the main thread only, in the frame after the value was set at the earliest:
//
//   Future<Result<std::string>> Http::Get(const std::string& url) {
//     Promise<Result<std::string>> promise(queue_);
//     pool_.Run([promise, url] { promise.Set(Download(url)); });  // another thread
//     return promise.GetFuture();
//   }
//   // on the main thread: a routine awaits it (engine/routine.h) or a continuation takes it
//   http.Get(url).Then([](const Result<std::string>& page) { ... });
//
// The first Set wins. A promise given up without a value (every copy destroyed unset) completes a
// Future<Result<T>> with an error, so nobody waits for ever. The queue must outlive every promise
// made over it. A promise counts as outstanding work on its queue until it is set or given up.

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/main_thread_queue.h"
#include "platform/result.h"

namespace quorrel {

template <typename T>
struct IsResult : std::false_type {};
template <typename T>
struct IsResult<Result<T>> : std::true_type {};

inline constexpr const char* kAbandonedPromiseError = "the operation ended without a result";

namespace detail {

// Touched on the main thread only (the queue's tasks and the future's readers).
template <typename T>
struct FutureState {
  std::optional<T> value;
  std::vector<std::function<void(const T&)>> continuations;

  void Deliver(T delivered) {
    value = std::move(delivered);
    std::vector<std::function<void(const T&)>> waiting;
    waiting.swap(continuations);
    for (auto& continuation : waiting) continuation(*value);
  }
};

}  // namespace detail

template <typename T>
class Future {
 public:
  using State = detail::FutureState<T>;
  Future(std::shared_ptr<State> state, MainThreadQueue& queue)
      : state_(std::move(state)), queue_(&queue) {}

  // Main thread only.
  bool Ready() const { return state_->value.has_value(); }
  const T& Get() const { return *state_->value; }
  // Calls `continuation` with the value on the main thread, through the queue: at delivery, or in
  // the queue's next run when the value is already here (never from inside this call).
  void Then(std::function<void(const T&)> continuation) const {
    if (!Ready()) {
      state_->continuations.push_back(std::move(continuation));
      return;
    }
    queue_->Post(
        [state = state_, continuation = std::move(continuation)] { continuation(*state->value); });
  }

 private:
  std::shared_ptr<State> state_;
  MainThreadQueue* queue_;
};

template <typename T>
class Promise {
 public:
  explicit Promise(MainThreadQueue& queue) : producer_(std::make_shared<Producer>(queue)) {}

  // Any thread. The value reaches the future through the main-thread queue; later sets are dropped.
  void Set(T value) const { producer_->Set(std::move(value)); }
  Future<T> GetFuture() const { return Future<T>(producer_->state, *producer_->queue); }

 private:
  struct Producer {
    explicit Producer(MainThreadQueue& q)
        : state(std::make_shared<detail::FutureState<T>>()), queue(&q) {
      queue->BeginOutstanding();
    }
    ~Producer() {
      if constexpr (IsResult<T>::value) {
        if (!set.load()) Set(T(Error{kAbandonedPromiseError}));
      }
      if (!set.load()) queue->EndOutstanding();  // given up: nothing will come
    }
    Producer(const Producer&) = delete;
    Producer& operator=(const Producer&) = delete;

    void Set(T value) {
      if (set.exchange(true)) return;
      // The task is copied by std::function, so the value travels in a shared box.
      auto box = std::make_shared<T>(std::move(value));
      queue->Post([state = state, box] { state->Deliver(std::move(*box)); });
      queue->EndOutstanding();  // after the post: a settled queue holds every value
    }

    std::shared_ptr<detail::FutureState<T>> state;
    MainThreadQueue* queue;
    std::atomic<bool> set{false};
  };

  std::shared_ptr<Producer> producer_;
};

// A future whose value is already known; it is still delivered through the queue.
template <typename T>
Future<T> MakeReadyFuture(MainThreadQueue& queue, T value) {
  Promise<T> promise(queue);
  promise.Set(std::move(value));
  return promise.GetFuture();
}

}  // namespace quorrel
