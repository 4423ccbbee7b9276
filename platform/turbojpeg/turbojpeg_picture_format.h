#pragma once
// JPEG through libjpeg-turbo: the header's size is checked against the cap before decoding, the
// decoder's working memory is limited, progressive pictures may have only a sane number of scans,
// and the pixels fill a buffer of exactly the declared size.

#include <memory>

#include "platform/picture_decoder.h"

namespace quorrel {

// Sets the decoder's memory limit for the process (libjpeg's JPEGMEM, unless it is set already):
// call it on the main thread, before threads that read the environment start.
std::unique_ptr<PictureFormat> MakeTurboJpegPictureFormat();

}  // namespace quorrel
