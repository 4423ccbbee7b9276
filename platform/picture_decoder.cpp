/*
 * Turns compressed picture bytes into pixels by trying formats in order, either at the call or on
 * one worker thread. Decode queues a job under the mutex and wakes Run, which takes jobs oldest
 * first and completes each promise through the main-thread queue. The destructor stops and joins
 * that thread.
 */
#include "platform/picture_decoder.h"

#include <string>
#include <utility>

namespace quorrel {

Result<DecodedPicture> DecodePicture(std::span<const std::uint8_t> bytes,
                                     const PictureFormats& formats, int maxSide) {
  if (bytes.empty()) return Error{"the picture is empty"};
  for (const std::unique_ptr<PictureFormat>& format : formats) {
    // The first match decides: if its decode fails, later formats are not tried.
    if (format->Recognises(bytes)) return format->Decode(bytes, maxSide);
  }
  return Error{"not a PNG or JPEG picture"};
}

PictureDecoder::PictureDecoder(MainThreadQueue& queue, PictureFormats formats, Where where)
    : queue_(queue), formats_(std::move(formats)) {
  if (where == Where::OwnThread) thread_ = std::thread([this] { Run(); });
}

PictureDecoder::~PictureDecoder() {
  if (!thread_.joinable()) return;
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    jobs_.clear();  // their promises, given up, complete with an error
  }
  wake_.notify_all();
  // A picture already being decoded is finished first, as Run looks at stopping_ only between
  // jobs.
  thread_.join();
}

Future<Result<DecodedPicture>> PictureDecoder::Decode(std::vector<std::uint8_t> bytes,
                                                      int maxSide) {
  if (!thread_.joinable()) return MakeReadyFuture(queue_, DecodePicture(bytes, formats_, maxSide));
  Promise<Result<DecodedPicture>> promise(queue_);
  {
    std::lock_guard lock(mutex_);
    // The job owns the bytes because it can run after this call has returned.
    jobs_.push_back([this, promise, bytes = std::move(bytes), maxSide] {
      promise.Set(DecodePicture(bytes, formats_, maxSide));
    });
  }
  wake_.notify_one();
  return promise.GetFuture();
}

Result<DecodedPicture> PictureDecoder::DecodeNow(std::span<const std::uint8_t> bytes,
                                                 int maxSide) const {
  return DecodePicture(bytes, formats_, maxSide);
}

void PictureDecoder::Run() {
  std::unique_lock lock(mutex_);
  while (true) {
    wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
    if (stopping_) return;
    std::function<void()> job = std::move(jobs_.front());
    jobs_.pop_front();
    // Decoding runs unlocked, so Decode can queue more pictures meanwhile.
    lock.unlock();
    job();
    job = nullptr;  // the promise's last copy goes before the lock is taken again
    lock.lock();
  }
}

}  // namespace quorrel
