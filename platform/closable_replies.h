#pragma once
// Answers that a worker thread gives to the game's futures, and that the game can close. A store
// whose worker may be left behind at quitting (stuck in a call that will not return in time)
// makes each promise a ClosableReply over one ReplyBook: closing the book completes every answer
// not yet given with its closed value, and after that the worker's answers go nowhere, so a
// worker left behind never reaches the game's queue once the store is gone.
//
//   auto book = std::make_shared<ReplyBook>();
//   Promise<Result<int>> promise(queue);
//   ClosableReply<Result<int>> reply(book, promise, Error{"closed"});
//   worker.Run([reply] { reply.Set(Compute()); });   // any thread
//   ...
//   book->Close();                                    // the main thread, when the store goes

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

#include "platform/future.h"

namespace quorrel {

class ReplyBook {
 public:
  void Close() {
    std::lock_guard lock(mutex_);
    closed_ = true;
    std::map<std::uint64_t, std::function<void()>> left;
    left.swap(open_);
    for (auto& [id, close] : left) close();
  }

 private:
  template <typename T>
  friend class ClosableReply;
  std::mutex mutex_;
  bool closed_ = false;
  std::uint64_t next_ = 0;
  std::map<std::uint64_t, std::function<void()>> open_;  // guarded by mutex_
};

// Copied freely; the first Set (or the book's closing) gives the answer.
template <typename T>
class ClosableReply {
 public:
  ClosableReply(std::shared_ptr<ReplyBook> book, Promise<T> promise, T whenClosed)
      : book_(std::move(book)),
        box_(std::make_shared<std::optional<Promise<T>>>(std::move(promise))) {
    std::lock_guard lock(book_->mutex_);
    id_ = ++book_->next_;
    if (book_->closed_) {
      (*box_)->Set(std::move(whenClosed));
      box_->reset();
      return;
    }
    book_->open_[id_] = [box = box_, whenClosed] {
      if (*box) (*box)->Set(whenClosed);
      box->reset();
    };
  }

  void Set(T value) const {
    std::lock_guard lock(book_->mutex_);
    if (book_->closed_ || !*box_) return;
    (*box_)->Set(std::move(value));
    box_->reset();
    book_->open_.erase(id_);
  }

 private:
  std::shared_ptr<ReplyBook> book_;
  std::shared_ptr<std::optional<Promise<T>>> box_;
  std::uint64_t id_ = 0;
};

}  // namespace quorrel
