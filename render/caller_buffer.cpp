/*
 * Checks the row length of a caller's pixel buffer and wraps the buffer in an engine bitmap
 * without copying it. AcceptStride comes first, RowBytes turns its stride into a byte count, and
 * BufferBitmap takes that count.
 */
#include "render/caller_buffer.h"

#include <climits>
#include <cstring>

#include "core/engine_lock.h"
#include "core/log.h"

namespace vorlan::render {

bool AcceptStride(const char* operation, const char* sizeName, int width, int stride) {
  // The product is formed in 64 bits so that a huge width cannot overflow. For width 100, strides
  // 0 and 400 pass, while 399 and any negative one are logged.
  if (width <= 0 || stride == 0 || stride >= int64_t{width} * 4) return true;
  LogLine("%s: stride %d is below %s %d x 4", operation, stride, sizeName, width);
  return false;
}

int64_t RowBytes(int width, int stride) { return stride == 0 ? int64_t{width} * 4 : stride; }

BufferBitmap::BufferBitmap(int width, int height, void* buffer, int64_t rowBytes)
    : rows_(static_cast<uint8_t*>(buffer)), width_(width), height_(height), rowBytes_(rowBytes) {
  // The upper limit protects the narrowing to int in the call below.
  if (width <= 0 || height <= 0 || !buffer || rowBytes < int64_t{width} * 4 || rowBytes > INT_MAX) {
    return;
  }
  bitmap_.reset(
      FPDFBitmap_CreateEx(width, height, FPDFBitmap_BGRA, buffer, static_cast<int>(rowBytes)));
}

BufferBitmap::~BufferBitmap() {
  if (!bitmap_) return;
  EngineLockGuard lock;
  // Reset here because members are destroyed after this body ends, when the guard has already
  // released the lock.
  bitmap_.reset();
}

void BufferBitmap::FillWhite() {
  if (!bitmap_) return;
  // Opaque white is every byte 255: a memset per row, or one for the whole
  // buffer when rows are packed.
  const size_t pixelBytes = static_cast<size_t>(width_) * 4;
  if (rowBytes_ == static_cast<int64_t>(pixelBytes)) {
    std::memset(rows_, 0xFF, pixelBytes * height_);
    return;
  }
  // Writes no padding, so the last row may end right after its pixels.
  for (int y = 0; y < height_; ++y) {
    std::memset(rows_ + static_cast<ptrdiff_t>(y) * rowBytes_, 0xFF, pixelBytes);
  }
}

}  // namespace vorlan::render
