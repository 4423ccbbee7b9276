#pragma once
// Every picture format the programs read, each from its own backend, for a PictureDecoder or
// DecodePicture.

#include "platform/picture_decoder.h"

namespace quorrel {

PictureFormats MakePictureFormats();

}  // namespace quorrel
