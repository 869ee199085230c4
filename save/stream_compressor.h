// The file rewriter: deflates every unfiltered stream of a PDF file that a
// full save wrote (one classic cross-reference table, no encryption) and
// writes the file anew, with a fresh cross-reference table or with its
// non-stream objects packed into object streams and a cross-reference
// stream. It refuses, and
// leaves the caller with its input, whenever the file is not of that simple
// shape.
#ifndef VORLAN_SAVE_STREAM_COMPRESSOR_H_
#define VORLAN_SAVE_STREAM_COMPRESSOR_H_

#include <cstdint>
#include <string_view>
#include <vector>

namespace vorlan::save {

struct RewriteOptions {
  // Pack every non-stream object of generation 0 into object streams and
  // list the objects in a cross-reference stream instead of a table.
  bool objectStreams = false;
};

// Rewrites `input`. A `level` of 1..9 deflates the unfiltered streams at
// that level; 0 leaves every stream as it is (then only packing into object
// streams, deflated at zlib's default level, can shrink the file). Returns
// true when `output` holds the new, smaller file (and `bytesSaved`, if
// given, the size difference); false with an empty `output` otherwise.
bool RewritePdf(std::string_view input, int level, const RewriteOptions& options,
                std::vector<uint8_t>& output, uint64_t* bytesSaved = nullptr);

// RewritePdf with a classic table. `level` is clamped to 1..9. Returns true when `output` holds the
// new, smaller file (and `bytesSaved`, if given, the size difference); false with an empty `output`
// otherwise.
bool CompressPdfStreams(std::string_view input, int level, std::vector<uint8_t>& output,
                        uint64_t* bytesSaved = nullptr);

}  // namespace vorlan::save

#endif  // VORLAN_SAVE_STREAM_COMPRESSOR_H_
