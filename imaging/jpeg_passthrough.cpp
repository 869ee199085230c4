/*
 * Turns the segment found by FindJpegFrame into a JpegFrame, and decides from that frame alone
 * whether the file's bytes can be embedded unchanged.
 */
#include "imaging/jpeg_passthrough.h"

#include "imaging/jpeg_header.h"

namespace vorlan::imaging {

std::optional<JpegFrame> ReadJpegFrame(const uint8_t* data, size_t size) {
  const std::optional<JpegFrameSegment> segment = FindJpegFrame(data, size, true);
  // Six bytes are needed for the precision, the two sizes and the component count read below.
  if (!segment || segment->marker > 0xC2 || segment->bodyLength < 6) return std::nullopt;
  const uint8_t* body = segment->body;
  JpegFrame frame;
  frame.adobe = segment->adobe;
  frame.precision = body[0];
  frame.height = static_cast<uint16_t>(body[1] << 8 | body[2]);
  frame.width = static_cast<uint16_t>(body[3] << 8 | body[4]);
  frame.components = body[5];
  frame.progressive = segment->marker == 0xC2;
  // Each component adds three bytes after those six, so three components need 15.
  if (frame.width == 0 || frame.height == 0 || frame.components == 0 ||
      segment->bodyLength < 6 + 3 * static_cast<size_t>(frame.components)) {
    return std::nullopt;
  }
  return frame;
}

bool CanEmbedAsIs(const JpegFrame& frame) {
  return frame.precision == 8 && (frame.components == 1 || frame.components == 3);
}

}  // namespace vorlan::imaging
