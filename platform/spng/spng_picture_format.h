#pragma once
// PNG through libspng: the header's size is checked against the cap before anything inflates,
// ancillary chunks are bounded, and the pixels fill a buffer of exactly the declared size.

#include <memory>

#include "platform/picture_decoder.h"

namespace quorrel {

std::unique_ptr<PictureFormat> MakeSpngPictureFormat();

}  // namespace quorrel
