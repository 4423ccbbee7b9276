/*
 * Decodes PNG bytes into 8-bit RGBA pixels, calling libspng through function pointers rather than
 * linking to it. Decode first makes sure the shared table of pointers loaded, then sets the limits
 * and the input on a fresh context, reads the header, sizes the output and decodes into it. Each
 * failure along the way returns as an Error with a readable message. Calls share nothing but that
 * table, which stays unchanged once built.
 */
#include "platform/spng/spng_picture_format.h"

#include <spng.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <string>

#include "platform/shared_library.h"

namespace quorrel {
namespace {

// libspng, opened when the first PNG is decoded: a start that decodes none goes without it.
struct SpngLibrary {
  SpngLibrary() {
    library.Bind(ctxNew, "spng_ctx_new");
    library.Bind(ctxFree, "spng_ctx_free");
    library.Bind(setImageLimits, "spng_set_image_limits");
    library.Bind(setChunkLimits, "spng_set_chunk_limits");
    library.Bind(setPngBuffer, "spng_set_png_buffer");
    library.Bind(getIhdr, "spng_get_ihdr");
    library.Bind(decodedImageSize, "spng_decoded_image_size");
    library.Bind(decodeImage, "spng_decode_image");
    library.Bind(strerror, "spng_strerror");
  }

  // Declared first so that it is open before the constructor body binds from it. A missing symbol
  // leaves its pointer null and ok() false, so ok() must be checked before any pointer is called.
  SharedLibrary library{"libspng.so.0"};
  decltype(&spng_ctx_new) ctxNew = nullptr;
  decltype(&spng_ctx_free) ctxFree = nullptr;
  decltype(&spng_set_image_limits) setImageLimits = nullptr;
  decltype(&spng_set_chunk_limits) setChunkLimits = nullptr;
  decltype(&spng_set_png_buffer) setPngBuffer = nullptr;
  decltype(&spng_get_ihdr) getIhdr = nullptr;
  decltype(&spng_decoded_image_size) decodedImageSize = nullptr;
  decltype(&spng_decode_image) decodeImage = nullptr;
  decltype(&spng_strerror) strerror = nullptr;
};

// Built once, on the first call; a failed load is kept too, so later decodes report the same error
// without trying again.
const SpngLibrary& Spng() {
  static const SpngLibrary library;
  return library;
}

// Text and other ancillary chunks a picture may carry: a promotion picture needs none of any size.
constexpr std::size_t kMaxChunkBytes = std::size_t{1} << 20;
constexpr std::size_t kMaxChunkCacheBytes = std::size_t{4} << 20;

constexpr std::array<std::uint8_t, 8> kSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

std::string SizeError(std::uint32_t width, std::uint32_t height, int maxSide) {
  return "the picture is " + std::to_string(width) + " x " + std::to_string(height) +
         " pixels, more than " + std::to_string(maxSide) + " on a side";
}

class SpngPictureFormat final : public PictureFormat {
 public:
  // The length test comes first, so input shorter than the signature is refused without reading
  // past its end.
  bool Recognises(std::span<const std::uint8_t> bytes) const override {
    return bytes.size() >= kSignature.size() &&
           std::equal(kSignature.begin(), kSignature.end(), bytes.begin());
  }

  Result<DecodedPicture> Decode(std::span<const std::uint8_t> bytes, int maxSide) const override {
    const SpngLibrary& spng = Spng();
    if (!spng.library.ok())
      return Error{"the picture could not be decoded: " + spng.library.error()};
    // Frees the context on every return path below.
    const std::unique_ptr<spng_ctx, decltype(&spng_ctx_free)> context(spng.ctxNew(0), spng.ctxFree);
    if (context == nullptr) return Error{"the picture could not be decoded: out of memory"};
    spng_ctx* png = context.get();
    // At least 1, since a negative cap cast to unsigned would become a huge one: -1 would allow
    // 4294967295.
    const auto side = static_cast<std::uint32_t>(std::max(maxSide, 1));
    // The codes are ORed, so the result is zero only when all three calls succeed.
    if (const int error = spng.setImageLimits(png, side, side) |
                          spng.setChunkLimits(png, kMaxChunkBytes, kMaxChunkCacheBytes) |
                          spng.setPngBuffer(png, bytes.data(), bytes.size());
        error != 0) {
      return Failure(error);
    }
    spng_ihdr header{};
    if (const int error = spng.getIhdr(png, &header); error != 0) {
      // The limits refuse a big picture here; say how big, from the header itself.
      if (error == SPNG_EWIDTH || error == SPNG_EHEIGHT || error == SPNG_EUSER_WIDTH ||
          error == SPNG_EUSER_HEIGHT) {
        // Width sits at bytes 16 to 19 and height at 20 to 23, after the 8-byte signature and the
        // chunk's length and type, hence the 24.
        if (bytes.size() >= 24)
          return Error{SizeError(BigEndian(bytes, 16), BigEndian(bytes, 20), maxSide)};
      }
      return Failure(error);
    }
    if (header.width == 0 || header.height == 0 || header.width > side || header.height > side)
      return Error{SizeError(header.width, header.height, maxSide)};
    std::size_t size = 0;
    if (const int error = spng.decodedImageSize(png, SPNG_FMT_RGBA8, &size); error != 0)
      return Failure(error);
    // Widened before multiplying, so 40000 x 40000 x 4 = 6400000000 does not wrap at 32 bits where
    // size_t has 64.
    const std::size_t expected = std::size_t{header.width} * header.height * 4;
    if (size != expected) return Error{"the picture could not be decoded: unexpected size"};
    DecodedPicture picture;
    picture.width = static_cast<int>(header.width);
    picture.height = static_cast<int>(header.height);
    picture.rgba.resize(size);
    // SPNG_DECODE_TRNS carries transparency from a tRNS chunk into the alpha bytes.
    if (const int error =
            spng.decodeImage(png, picture.rgba.data(), size, SPNG_FMT_RGBA8, SPNG_DECODE_TRNS);
        error != 0) {
      return Failure(error);
    }
    return picture;
  }

 private:
  static Error Failure(int error) {
    return Error{std::string("the picture could not be decoded: ") + Spng().strerror(error)};
  }
  // The caller makes sure that at + 3 is within bytes. For example, 0, 0, 1, 44 gives 256 + 44 =
  // 300.
  static std::uint32_t BigEndian(std::span<const std::uint8_t> bytes, std::size_t at) {
    return std::uint32_t{bytes[at]} << 24 | std::uint32_t{bytes[at + 1]} << 16 |
           std::uint32_t{bytes[at + 2]} << 8 | bytes[at + 3];
  }
};

}  // namespace

std::unique_ptr<PictureFormat> MakeSpngPictureFormat() {
  return std::make_unique<SpngPictureFormat>();
}

}  // namespace quorrel
