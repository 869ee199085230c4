// The file rewriter: deflates every unfiltered stream of a PDF file that a
// full save wrote (one classic cross-reference table, no encryption) and
// writes the file anew with a fresh cross-reference table. It refuses, and
// leaves the caller with its input, whenever the file is not of that simple
// shape.
#ifndef VORLAN_SAVE_STREAM_COMPRESSOR_H_
#define VORLAN_SAVE_STREAM_COMPRESSOR_H_

#include <cstdint>
#include <string_view>
#include <vector>

namespace vorlan::save {

// `level` is clamped to 1..9. Returns true when `output` holds the new,
// smaller file (and `bytesSaved`, if given, the size difference); false with
// an empty `output` otherwise.
bool CompressPdfStreams(std::string_view input, int level, std::vector<uint8_t>& output,
                        uint64_t* bytesSaved = nullptr);

}  // namespace vorlan::save

#endif  // VORLAN_SAVE_STREAM_COMPRESSOR_H_
