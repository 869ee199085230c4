// The frame header of a JPEG file: its size in pixels and its number of
// colour components, read from the first start-of-frame marker, and the
// quality its encoder was set to, estimated from its quantisation table. Every read
// is checked against the end of the data.
#ifndef VORLAN_IMAGING_JPEG_HEADER_H_
#define VORLAN_IMAGING_JPEG_HEADER_H_

#include <cstddef>
#include <cstdint>
#include <optional>

namespace vorlan::imaging {

struct JpegHeader {
  int width = 0;
  int height = 0;
  int components = 0;
  // The IJG quality (1..100) whose scaling of the standard luminance table
  // comes closest to the file's first quantisation table; 0 when the file
  // has no 8-bit table before its frame header.
  int quality = 0;
};

// The one walk over a JPEG file's segments up to its first start-of-frame
// marker, shared by the readers below and by ReadJpegFrame: the frame
// segment's marker and body, the quality of the first 8-bit quantisation
// table before it (0 for none) and whether an Adobe APP14 segment came
// first. Nothing without an SOI marker, for a truncated or malformed chain,
// or an end or a scan before the frame; with `standaloneMarkersEndTheSearch`
// also for a restart, TEM or second SOI marker before it (skipped
// otherwise).
struct JpegFrameSegment {
  uint8_t marker = 0;
  const uint8_t* body = nullptr;
  size_t bodyLength = 0;
  int quality = 0;
  bool adobe = false;
};
std::optional<JpegFrameSegment> FindJpegFrame(const uint8_t* data, size_t size,
                                              bool standaloneMarkersEndTheSearch);

// Nothing when the data is not a JPEG file (no SOI marker) or its segments
// end before a frame header with a non-zero size.
std::optional<JpegHeader> ReadJpegHeader(const uint8_t* data, size_t size);

}  // namespace vorlan::imaging

#endif  // VORLAN_IMAGING_JPEG_HEADER_H_
