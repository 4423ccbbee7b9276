/*
 * Builds the format list in the order DecodePicture asks it: PNG through spng first, then JPEG.
 */
#include "platform/pictures/picture_formats.h"

#include "platform/spng/spng_picture_format.h"
#include "platform/turbojpeg/turbojpeg_picture_format.h"

namespace quorrel {

PictureFormats MakePictureFormats() {
  PictureFormats formats;
  formats.push_back(MakeSpngPictureFormat());
  formats.push_back(MakeTurboJpegPictureFormat());
  return formats;
}

}  // namespace quorrel
