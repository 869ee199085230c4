// Caller pixel buffers: the row-length rule every render and the night-mode
// inversion share, and the engine bitmap that wraps a buffer for one render.
#ifndef VORLAN_RENDER_CALLER_BUFFER_H_
#define VORLAN_RENDER_CALLER_BUFFER_H_

#include <cstdint>

#include "cpp/fpdf_scopers.h"
#include "fpdfview.h"

namespace vorlan::render {

// Whether `stride` can describe rows of `width` BGRA pixels: 0 (meaning
// width x 4, as the engine reads it) or at least width x 4. Otherwise logs
// "<operation>: stride <stride> is below <sizeName> <width> x 4" and returns
// false; a shorter stride would make rows overlap and run past the buffer.
// A width of 0 or less is left to the bitmap wrap, which refuses it.
bool AcceptStride(const char* operation, const char* sizeName, int width, int stride);

// Bytes from one row to the next: `stride`, or width x 4 for 0. Only for a
// stride AcceptStride took.
int64_t RowBytes(int width, int stride);

// An engine bitmap over the caller's pixels (which stay theirs), made and
// destroyed under the EngineLock: construct it while holding the lock; the
// destructor takes the lock for the destroy itself (recursively, so at no
// cost when its owner still holds it), so no path needs a manual destroy.
// Empty when the engine refuses the geometry.
class BufferBitmap {
 public:
  BufferBitmap(int width, int height, void* buffer, int64_t rowBytes);
  ~BufferBitmap();
  BufferBitmap(const BufferBitmap&) = delete;
  BufferBitmap& operator=(const BufferBitmap&) = delete;

  explicit operator bool() const { return bitmap_ != nullptr; }
  FPDF_BITMAP get() const { return bitmap_.get(); }
  // Every pixel opaque white (all four bytes 255); bytes past width x 4 in
  // a row stay as they are.
  void FillWhite();

 private:
  ScopedFPDFBitmap bitmap_;
  uint8_t* rows_;
  int width_, height_;
  int64_t rowBytes_;
};

}  // namespace vorlan::render

#endif  // VORLAN_RENDER_CALLER_BUFFER_H_
