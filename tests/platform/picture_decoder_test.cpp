/*
 * Feeds whole, altered and damaged pictures to DecodePicture and checks the size, the pixel bytes
 * or the error that comes back. One test measures the process's peak memory around a decode
 * through Linux's /proc. The last one drives PictureDecoder with a format of its own that holds
 * the decoding thread until a flag is released, so the test decides when a result can exist and
 * when the main-thread queue delivers it.
 */
#include "platform/picture_decoder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/files.h"
#include "platform/pictures/picture_formats.h"
#include "tests/common/temp_folder.h"

namespace quorrel {
namespace {

std::vector<std::uint8_t> Bytes(const std::string& path) {
  const Result<std::string> text = files::ReadText(path);
  EXPECT_TRUE(text.ok()) << text.error();
  const std::string bytes = text.ValueOr("");
  return {bytes.begin(), bytes.end()};
}

std::vector<std::uint8_t> Fixture(const std::string& name) {
  return Bytes(testing::FixturePath("pictures/" + name));
}

// The peak resident memory since the last reset, in bytes (Linux's high-water mark).
std::size_t PeakResidentBytes() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    // The line gives kibibytes after its six-character label; stoul skips the padding and stops at
    // the unit. Without such a line the function returns 0.
    if (line.rfind("VmHWM:", 0) == 0) return std::stoul(line.substr(6)) * 1024;
  }
  return 0;
}

bool ResetPeakResident() {
  std::ofstream clear("/proc/self/clear_refs");
  // Writing 5 here makes the kernel lower the peak mark to the current resident size.
  clear << "5";
  return static_cast<bool>(clear);
}

TEST(PictureDecoding, DecodesPngAndJpegAndRefusesWhatIsNotASanePicture) {
  const PictureFormats formats = MakePictureFormats();
  const std::vector<std::uint8_t> png =
      Bytes(testing::SourceDir() + "/content/online/promotions/shards.png");
  struct Good {
    const char* name;
    std::vector<std::uint8_t> bytes;
  };
  const Good good[] = {{"PNG", png},
                       {"JPEG", Fixture("shards.jpg")},
                       {"progressive JPEG", Fixture("shards-progressive.jpg")}};
  for (const Good& picture : good) {
    SCOPED_TRACE(picture.name);
    Result<DecodedPicture> decoded = DecodePicture(picture.bytes, formats);
    ASSERT_TRUE(decoded.ok()) << decoded.error();
    EXPECT_EQ(decoded.value().width, 256);
    EXPECT_EQ(decoded.value().height, 256);
    EXPECT_EQ(decoded.value().rgba.size(), 256u * 256u * 4u);
    // The same bytes have just decoded, so a refusal now can only come from the limit of 128 on a
    // side.
    const Result<DecodedPicture> capped = DecodePicture(picture.bytes, formats, 128);
    ASSERT_FALSE(capped.ok());
    EXPECT_EQ(capped.error(), "the picture is 256 x 256 pixels, more than 128 on a side");
  }

  // Headers that claim 3000 x 3000 pixels are refused before anything is decoded.
  std::vector<std::uint8_t> hugePng(png.begin(), png.begin() + 33);
  // A PNG starts with an 8-byte signature, then the header chunk's length and type of 4 bytes
  // each, so the width is at 16 and the height at 20. Both are big-endian: 0x00000BB8 is 3000. The
  // 33 bytes kept end with this chunk, so no pixel data follows.
  for (int offset : {16, 20}) {
    hugePng[offset] = 0x00;
    hugePng[offset + 1] = 0x00;
    hugePng[offset + 2] = 0x0B;
    hugePng[offset + 3] = 0xB8;
  }
  std::vector<std::uint8_t> hugeJpeg = Fixture("shards.jpg");
  for (std::size_t i = 0; i + 8 < hugeJpeg.size(); ++i) {
    // FF C0 and FF C2 open the baseline and the progressive frame header. Two length bytes and one
    // of sample precision follow the marker, which puts the height at i + 5 and the width at i +
    // 7.
    if (hugeJpeg[i] == 0xFF && (hugeJpeg[i + 1] == 0xC0 || hugeJpeg[i + 1] == 0xC2)) {
      for (std::size_t at : {i + 5, i + 7}) {  // height, then width
        hugeJpeg[at] = 0x0B;
        hugeJpeg[at + 1] = 0xB8;
      }
      break;
    }
  }
  for (const std::vector<std::uint8_t>* huge : {&hugePng, &hugeJpeg}) {
    const Result<DecodedPicture> bomb = DecodePicture(*huge, formats);
    ASSERT_FALSE(bomb.ok());
    EXPECT_NE(bomb.error().find("3000 x 3000"), std::string::npos) << bomb.error();
  }

  const std::string html = "<html>not found</html>";
  const std::vector<std::uint8_t> bad[] = {
      {},
      std::vector<std::uint8_t>(png.begin(), png.begin() + 100),
      std::vector<std::uint8_t>(html.begin(), html.end()),
      // Huffman counts that add up past 256 wrote beyond an array of the old decoder.
      Fixture("huffman-counts-over-256.jpg"),
  };
  for (const std::vector<std::uint8_t>& bytes : bad) {
    EXPECT_FALSE(DecodePicture(bytes, formats).ok()) << bytes.size() << " bytes";
  }
  EXPECT_EQ(DecodePicture(std::vector<std::uint8_t>(html.begin(), html.end()), formats).error(),
            "not a PNG or JPEG picture");
}

// 255 KiB that declare 16 x 16 pixels but inflate to 256 MiB: the pixels take their declared size
// and nothing near the inflated one is ever held.
TEST(PictureDecoding, ACompressionBombTakesOnlyItsDeclaredSize) {
  const std::vector<std::uint8_t> bomb = Fixture("inflates-to-256-mib.png");
  const PictureFormats formats = MakePictureFormats();
  if (!ResetPeakResident()) GTEST_SKIP() << "no way to reset the peak memory here";
  const std::size_t before = PeakResidentBytes();
  const Result<DecodedPicture> decoded = DecodePicture(bomb, formats);
  const std::size_t grown = PeakResidentBytes() - before;
  // A refusal is accepted as well; the memory bound below applies either way.
  if (decoded.ok()) {
    EXPECT_EQ(decoded.value().rgba.size(), 16u * 16u * 4u);
  }
  // 16 << 20 is 16 MiB, a sixteenth of what the data inflates to.
  EXPECT_LT(grown, std::size_t{16} << 20) << "peak memory grew by " << grown << " bytes";
}

// Decoding happens on the decoder's thread and the result comes through the main-thread queue;
// pictures still waiting when the decoder goes complete with an error instead of never.
TEST(PictureDecoding, TheDecoderWorksOffTheMainThreadAndCompletesThroughTheQueue) {
  class SlowFormat final : public PictureFormat {
   public:
    explicit SlowFormat(std::atomic<bool>& release, std::thread::id& seenOn)
        : release_(release), seenOn_(seenOn) {}
    bool Recognises(std::span<const std::uint8_t>) const override { return true; }
    Result<DecodedPicture> Decode(std::span<const std::uint8_t> bytes, int) const override {
      // Written before the wait, on the decoding thread; the test reads it only after the first
      // result has been delivered and before it asks for another picture.
      seenOn_ = std::this_thread::get_id();
      while (!release_.load()) std::this_thread::yield();
      DecodedPicture picture;
      // The width carries the input's length back, so the test can match a result to its input: 3
      // bytes give width 3.
      picture.width = static_cast<int>(bytes.size());
      return picture;
    }

   private:
    std::atomic<bool>& release_;
    std::thread::id& seenOn_;
  };
  MainThreadQueue queue;
  // SlowFormat keeps references to these two, so they are declared outside the block in which the
  // decoder lives.
  std::atomic<bool> release{false};
  std::thread::id seenOn;
  std::optional<Future<Result<DecodedPicture>>> first;
  std::optional<Future<Result<DecodedPicture>>> second;
  {
    PictureFormats formats;
    formats.push_back(std::make_unique<SlowFormat>(release, seenOn));
    PictureDecoder decoder(queue, std::move(formats));
    first = decoder.Decode(std::vector<std::uint8_t>(3));
    EXPECT_FALSE(first->Ready()) << "the call returns before the picture is decoded";
    release = true;
    ASSERT_TRUE(queue.WaitUntilSettled(std::chrono::seconds(30)));
    EXPECT_FALSE(first->Ready()) << "only the main thread's queue delivers it";
    queue.RunPending();
    ASSERT_TRUE(first->Ready());
    EXPECT_EQ(first->Get().value().width, 3);
    EXPECT_NE(seenOn, std::this_thread::get_id());

    release = false;
    (void)decoder.Decode(std::vector<std::uint8_t>(4));  // holds the thread until released
    second = decoder.Decode(std::vector<std::uint8_t>(5));
    // Released before the decoder goes, since its thread may still be spinning in Decode on the
    // 4-byte picture.
    release = true;
  }
  queue.RunPending();
  ASSERT_TRUE(second->Ready());
  // Timing decides whether the thread reached the second picture before the decoder went. Either
  // outcome is accepted, but the future must be ready.
  if (!second->Get().ok()) {
    EXPECT_EQ(second->Get().error(), kAbandonedPromiseError);
  }
}

}  // namespace
}  // namespace quorrel
