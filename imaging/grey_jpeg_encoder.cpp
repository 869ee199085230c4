/*
 * Encodes grey pixels through libjpeg: EncodeGreyJpeg checks the input and copies the result,
 * while Compress makes the library calls and turns an error jump into false.
 */
#include "imaging/grey_jpeg_encoder.h"

#include <cstdlib>

#include "imaging/jpeg_errors.h"

namespace vorlan::imaging {

namespace {

// Only plain C objects live in this frame, so the jump leaves nothing
// undestroyed. Returns whether `*out` (malloc'd by libjpeg) holds the file.
bool Compress(const uint8_t* grey, int width, int height, int quality, unsigned char** out,
              unsigned long* size) {
  jpeg_compress_struct info;
  JpegErrors errors;
  info.err = UseJpegErrors(errors);
  if (setjmp(errors.back)) {
    jpeg_destroy_compress(&info);
    return false;
  }
  jpeg_create_compress(&info);
  jpeg_mem_dest(&info, out, size);
  info.image_width = static_cast<JDIMENSION>(width);
  info.image_height = static_cast<JDIMENSION>(height);
  info.input_components = 1;
  info.in_color_space = JCS_GRAYSCALE;
  // The defaults depend on the colour space set above and reset the quality, so this call sits
  // between the two.
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, quality, TRUE);
  jpeg_start_compress(&info, TRUE);
  while (info.next_scanline < info.image_height) {
    // Rows are packed without padding: at width 100, row 3 starts at byte 300. Writing a row
    // advances next_scanline, which ends the loop.
    JSAMPROW row = const_cast<JSAMPROW>(grey + static_cast<size_t>(info.next_scanline) * width);
    jpeg_write_scanlines(&info, &row, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  return true;
}

}  // namespace

std::vector<uint8_t> EncodeGreyJpeg(const std::vector<uint8_t>& grey, int width, int height,
                                    int quality) {
  std::vector<uint8_t> jpeg;
  // The cast keeps 50000 x 50000 from overflowing int; surplus pixels are ignored.
  if (width <= 0 || height <= 0 || grey.size() < static_cast<size_t>(width) * height) return jpeg;
  quality = quality < 1 ? 1 : quality > 100 ? 100 : quality;
  unsigned char* out = nullptr;
  unsigned long size = 0;
  const bool ok = Compress(grey.data(), width, height, quality, &out, &size);
  if (ok && out && size > 0) jpeg.assign(out, out + size);
  std::free(out);
  return jpeg;
}

}  // namespace vorlan::imaging
