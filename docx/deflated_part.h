// A package part deflated as its text arrives, for a ZIP entry written
// later: the raw deflate stream such an entry holds (level 6, as the other
// entries), with the CRC-32 and the length of the text. Only the deflated
// bytes are kept, a small fraction of the text.
#ifndef VORLAN_DOCX_DEFLATED_PART_H_
#define VORLAN_DOCX_DEFLATED_PART_H_

#include <zlib.h>

#include <cstdint>
#include <string_view>
#include <vector>

namespace vorlan::docx {

class DeflatedPart {
 public:
  DeflatedPart();
  ~DeflatedPart();
  DeflatedPart(const DeflatedPart&) = delete;
  DeflatedPart& operator=(const DeflatedPart&) = delete;

  // Adds text; false (and every later call false) once deflating failed.
  bool Append(std::string_view text);
  // Ends the stream; nothing can be appended afterwards.
  bool Finish();

  bool ok() const { return ok_; }
  bool finished() const { return finished_; }
  // The deflated stream, in the blocks it was produced in.
  const std::vector<std::vector<uint8_t>>& Blocks() const { return blocks_; }
  uint32_t Crc() const { return crc_; }
  uint64_t TextSize() const { return textSize_; }

 private:
  // Runs deflate over the input set in stream_ with `flush`.
  bool Deflate(int flush);
  void Close();

  z_stream stream_{};
  std::vector<std::vector<uint8_t>> blocks_;
  uint32_t crc_ = 0;
  uint64_t textSize_ = 0;
  bool open_ = false;  // the zlib stream needs deflateEnd
  bool ok_ = false;
  bool finished_ = false;
};

}  // namespace vorlan::docx

#endif  // VORLAN_DOCX_DEFLATED_PART_H_
