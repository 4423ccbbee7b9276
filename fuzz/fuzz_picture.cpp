// Pictures downloaded from a promotion server: PNG and JPEG through the game's decoders. A
// decoded picture must be within the side cap and take exactly its declared size; the memory a
// hostile picture makes the decoder take is bounded by run-fuzz's limits for this target.
#include "fuzz/fuzz_target.h"
#include "platform/picture_decoder.h"
#include "platform/pictures/picture_formats.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quorrel;
  static const PictureFormats formats = MakePictureFormats();
  // A small cap as well as the game's, so that the refusal from the header is reached often.
  for (const int maxSide : {kMaxDecodedPictureSide, 64}) {
    const Result<DecodedPicture> decoded = DecodePicture({data, size}, formats, maxSide);
    if (!decoded.ok()) continue;
    const DecodedPicture& picture = decoded.value();
    if (picture.width < 1 || picture.height < 1 || picture.width > maxSide ||
        picture.height > maxSide)
      fuzz::Broken("a decoded picture is beyond the side cap");
    if (picture.rgba.size() != static_cast<std::size_t>(picture.width) * picture.height * 4)
      fuzz::Broken("a decoded picture's pixels are not width x height x 4 bytes");
  }
  return 0;
}
