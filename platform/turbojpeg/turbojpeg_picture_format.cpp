/*
 * Recognises JPEG data by its first bytes and turns it into RGBA pixels through libturbojpeg,
 * bound at run time. Decode reads the header first, checks the size against the caller's cap, and
 * only then allocates the pixels and decodes into them. The bound functions are shared by all
 * decodes, while each call makes its own decompressor handle.
 */
#include "platform/turbojpeg/turbojpeg_picture_format.h"

#include <turbojpeg.h>

#include <cstdlib>
#include <string>

#include "platform/shared_library.h"

namespace quorrel {
namespace {

// libturbojpeg, opened when the first JPEG is decoded: a start that decodes none goes without it.
struct TurboJpegLibrary {
  TurboJpegLibrary() {
    library.Bind(initDecompress, "tjInitDecompress");
    library.Bind(destroy, "tjDestroy");
    library.Bind(decompressHeader3, "tjDecompressHeader3");
    library.Bind(decompress2, "tjDecompress2");
    library.Bind(getErrorStr2, "tjGetErrorStr2");
  }

  // These initialisers run before the constructor body, so the pointers are already null when Bind
  // is handed them. decltype takes only the type from the header, so nothing here needs linking to
  // the library.
  SharedLibrary library{"libturbojpeg.so.0"};
  decltype(&tjInitDecompress) initDecompress = nullptr;
  decltype(&tjDestroy) destroy = nullptr;
  decltype(&tjDecompressHeader3) decompressHeader3 = nullptr;
  decltype(&tjDecompress2) decompress2 = nullptr;
  decltype(&tjGetErrorStr2) getErrorStr2 = nullptr;
};

const TurboJpegLibrary& TurboJpeg() {
  // Built on the first call, once even if threads race; a failed load stays, and later decodes
  // report it.
  static const TurboJpegLibrary library;
  return library;
}

// The working memory libjpeg may take beside the pixels (a progressive picture keeps all its
// coefficients); a 2048 x 2048 picture needs about 24 MB. The TurboJPEG API takes the limit
// from the environment only.
constexpr const char* kMaxWorkingMemory = "64M";

class TurboJpegPictureFormat final : public PictureFormat {
 public:
  bool Recognises(std::span<const std::uint8_t> bytes) const override {
    return bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF;
  }

  Result<DecodedPicture> Decode(std::span<const std::uint8_t> bytes, int maxSide) const override {
    const TurboJpegLibrary& jpeg = TurboJpeg();
    if (!jpeg.library.ok())
      return Error{"the picture could not be decoded: " + jpeg.library.error()};
    // Destroyed on each return path below; a null handle never reaches tjDestroy.
    const std::unique_ptr<void, decltype(&tjDestroy)> handle(jpeg.initDecompress(), jpeg.destroy);
    if (handle == nullptr) return Error{"the picture could not be decoded: out of memory"};
    const auto size = static_cast<unsigned long>(bytes.size());
    int width = 0;
    int height = 0;
    int subsampling = 0;
    int colourSpace = 0;
    if (jpeg.decompressHeader3(handle.get(), bytes.data(), size, &width, &height, &subsampling,
                               &colourSpace) != 0) {
      return Failure(handle.get());
    }
    if (width <= 0 || height <= 0 || width > maxSide || height > maxSide)
      return Error{"the picture is " + std::to_string(width) + " x " + std::to_string(height) +
                   " pixels, more than " + std::to_string(maxSide) + " on a side"};
    DecodedPicture picture;
    picture.width = width;
    picture.height = height;
    // Widened before multiplying: 30000 x 30000 x 4 is 3,600,000,000, beyond a 32-bit int.
    picture.rgba.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    // Rows are packed, width * 4 bytes apart, to match the buffer. Stopping on warnings makes
    // damaged data an error instead of a partly filled picture.
    if (jpeg.decompress2(handle.get(), bytes.data(), size, picture.rgba.data(), width, width * 4,
                         height, TJPF_RGBA, TJFLAG_LIMITSCANS | TJFLAG_STOPONWARNING) != 0) {
      return Failure(handle.get());
    }
    return picture;
  }

 private:
  static Error Failure(void* handle) {
    return Error{std::string("the picture could not be decoded: ") +
                 TurboJpeg().getErrorStr2(handle)};
  }
};

}  // namespace

std::unique_ptr<PictureFormat> MakeTurboJpegPictureFormat() {
  ::setenv("JPEGMEM", kMaxWorkingMemory, 0);
  return std::make_unique<TurboJpegPictureFormat>();
}

}  // namespace quorrel
