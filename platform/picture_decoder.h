#pragma once
// Pictures that arrive as bytes (downloaded promotion pictures), decoded into 8-bit RGBA pixels
// for TextureSource::CreateTexture. Each format is decoded by a library made for hostile input
// (PNG: platform/spng/, JPEG: platform/turbojpeg/; platform/pictures/ has both). The size is read
// from the header and checked before any pixel is decoded, and the decoded pixels take exactly
// width × height × 4 bytes, however much the compressed data would inflate to.

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <thread>
#include <vector>

#include "platform/future.h"
#include "platform/main_thread_queue.h"
#include "platform/result.h"

namespace quorrel {

inline constexpr int kMaxDecodedPictureSide = 2048;

struct DecodedPicture {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;  // rows from the top, width * 4 bytes each
};

// One format's decoder. Decode may run on any thread, several at once.
class PictureFormat {
 public:
  virtual ~PictureFormat() = default;
  // Whether the bytes start as this format's files do.
  virtual bool Recognises(std::span<const std::uint8_t> bytes) const = 0;
  // Refuses a picture wider or taller than maxSide from its header, before decoding a pixel.
  virtual Result<DecodedPicture> Decode(std::span<const std::uint8_t> bytes, int maxSide) const = 0;
};

using PictureFormats = std::vector<std::unique_ptr<PictureFormat>>;

// Decodes with the first format that recognises the bytes, at once, on the calling thread.
Result<DecodedPicture> DecodePicture(std::span<const std::uint8_t> bytes,
                                     const PictureFormats& formats,
                                     int maxSide = kMaxDecodedPictureSide);

// The picture service: decodes on a thread of its own, so a big picture never holds up a frame;
// the result reaches the main thread through the queue. Pictures wait their turn, one at a time.
// The queue must outlive the decoder; pictures still waiting when it goes complete with an error.
// Tests that step frames without waiting for other threads decode at the call instead (the result
// still comes through the queue, in a later frame).
class PictureDecoder {
 public:
  enum class Where { OwnThread, AtTheCall };
  PictureDecoder(MainThreadQueue& queue, PictureFormats formats, Where where = Where::OwnThread);
  ~PictureDecoder();
  PictureDecoder(const PictureDecoder&) = delete;
  PictureDecoder& operator=(const PictureDecoder&) = delete;

  Future<Result<DecodedPicture>> Decode(std::vector<std::uint8_t> bytes,
                                        int maxSide = kMaxDecodedPictureSide);
  // At once, on the calling thread (start-up content, tools).
  Result<DecodedPicture> DecodeNow(std::span<const std::uint8_t> bytes,
                                   int maxSide = kMaxDecodedPictureSide) const;

 private:
  void Run();

  MainThreadQueue& queue_;
  const PictureFormats formats_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> jobs_;  // guarded by mutex_
  bool stopping_ = false;                   // guarded by mutex_
  std::thread thread_;                      // none when decoding at the call
};

}  // namespace quorrel
