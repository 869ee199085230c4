#include "docx/deflated_part.h"

#include <algorithm>
#include <climits>

namespace vorlan::docx {
namespace {

// Blocks grow from 16 KiB to 256 KiB: a short document costs little.
constexpr size_t kFirstBlockSize = 16 * 1024;
constexpr size_t kBlockSize = 256 * 1024;
// minizip's own settings for its entries: raw deflate, 8 for memLevel.
constexpr int kLevel = 6;
constexpr int kMemLevel = 8;

}  // namespace

DeflatedPart::DeflatedPart() {
  open_ =
      deflateInit2(&stream_, kLevel, Z_DEFLATED, -MAX_WBITS, kMemLevel, Z_DEFAULT_STRATEGY) == Z_OK;
  ok_ = open_;
  crc_ = static_cast<uint32_t>(crc32(0L, Z_NULL, 0));
}

DeflatedPart::~DeflatedPart() { Close(); }

void DeflatedPart::Close() {
  if (open_) deflateEnd(&stream_);
  open_ = false;
}

bool DeflatedPart::Deflate(int flush) {
  for (;;) {
    if (blocks_.empty() || blocks_.back().size() == blocks_.back().capacity()) {
      const size_t doublings = std::min<size_t>(blocks_.size(), 4);
      blocks_.emplace_back();
      blocks_.back().reserve(std::min(kBlockSize, kFirstBlockSize << doublings));
    }
    std::vector<uint8_t>& block = blocks_.back();
    const size_t used = block.size(), room = block.capacity();
    block.resize(room);  // within the capacity: the data stays where it is
    stream_.next_out = block.data() + used;
    stream_.avail_out = static_cast<uInt>(room - used);
    const int result = deflate(&stream_, flush);
    block.resize(room - stream_.avail_out);
    if (result == Z_STREAM_END) return true;
    if (result != Z_OK && result != Z_BUF_ERROR) return false;
    if (stream_.avail_out > 0) {
      // Room left: all input was taken; finishing with room left and no end
      // would go round for ever.
      if (flush == Z_NO_FLUSH && stream_.avail_in == 0) return true;
      if (flush == Z_FINISH) return false;
    }
  }
}

bool DeflatedPart::Append(std::string_view text) {
  if (!ok_ || finished_) return false;
  const auto* bytes = reinterpret_cast<const Bytef*>(text.data());
  for (size_t done = 0; done < text.size();) {
    const size_t chunk = std::min<size_t>(text.size() - done, 1u << 30);
    crc_ = static_cast<uint32_t>(crc32(crc_, bytes + done, static_cast<uInt>(chunk)));
    stream_.next_in = const_cast<Bytef*>(bytes + done);
    stream_.avail_in = static_cast<uInt>(chunk);
    if (!Deflate(Z_NO_FLUSH)) {
      ok_ = false;
      Close();
      return false;
    }
    done += chunk;
  }
  textSize_ += text.size();
  return true;
}

bool DeflatedPart::Finish() {
  if (!ok_ || finished_) return ok_ && finished_;
  stream_.next_in = nullptr;
  stream_.avail_in = 0;
  const bool ended = Deflate(Z_FINISH);
  Close();
  ok_ = ended;
  finished_ = true;
  return ok_;
}

}  // namespace vorlan::docx
