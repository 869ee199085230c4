/*
 * Puts opaque pixels back into an image object, choosing between a JPEG and plain pixels.
 * StoreOpaquePixels drives the work: it strips the input to packed components, encodes them if a
 * JPEG is wanted, and uses that JPEG's size as the limit for a trial deflate of the same
 * components. Whenever the JPEG is not chosen or does not verifiably reach the image, control
 * falls through to storing plain pixels.
 */
#include "redact/blanked_image_storage.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "cpp/fpdf_scopers.h"
#include "fpdf_edit.h"
#include "imaging/grey_jpeg_encoder.h"
#include "imaging/jpeg_encoder.h"

namespace vorlan::redact {

namespace {

// Packed rows of one (grey: the blue byte, grey copies having B = G = R) or
// three (R, G, B) components.
std::vector<uint8_t> Components(const uint8_t* bgra, int width, int height, bool grey) {
  // Widening before the multiplication keeps the pixel count from overflowing int.
  const size_t pixels = static_cast<size_t>(width) * height;
  std::vector<uint8_t> out(pixels * (grey ? 1 : 3));
  for (size_t i = 0; i < pixels; ++i) {
    const uint8_t* p = bgra + i * 4;
    if (grey) {
      out[i] = p[0];
    } else {
      // A BGRA pixel 10, 20, 30, 255 becomes 30, 20, 10; alpha is dropped.
      out[i * 3] = p[2];
      out[i * 3 + 1] = p[1];
      out[i * 3 + 2] = p[0];
    }
  }
  return out;
}

// Borrows the bytes, so the vector must outlive the load that reads through it.
struct MemoryFile {
  const std::vector<uint8_t>* bytes;
};

int ReadBlock(void* param, unsigned long position, unsigned char* buffer, unsigned long size) {
  const auto* file = static_cast<const MemoryFile*>(param);
  // Testing the position first keeps the subtraction from wrapping, and subtracting avoids an
  // overflowing sum. With 100 bytes, a read of 20 at position 90 fails because only 10 remain.
  if (position > file->bytes->size() || size > file->bytes->size() - position) return 0;
  std::memcpy(buffer, file->bytes->data() + position, size);
  return 1;
}

// Sets `jpeg` as the image's data. The engine reports success even when it
// cannot read the JPEG and keeps the old data, so the stored bytes are
// compared with what was given.
bool StoreJpeg(FPDF_PAGEOBJECT image, const std::vector<uint8_t>& jpeg) {
  MemoryFile file{&jpeg};
  FPDF_FILEACCESS access{};
  access.m_FileLen = static_cast<unsigned long>(jpeg.size());
  access.m_GetBlock = ReadBlock;
  access.m_Param = &file;
  if (!FPDFImageObj_LoadJpegFileInline(nullptr, 0, image, &access)) return false;
  // A second filter would wrap the JPEG, so the raw data could not be compared with it byte for
  // byte.
  if (!IsJpegEncoded(image) || FPDFImageObj_GetImageFilterCount(image) != 1) return false;
  const unsigned long size = FPDFImageObj_GetImageDataRaw(image, nullptr, 0);
  if (size != jpeg.size()) return false;
  std::vector<uint8_t> stored(size);
  return FPDFImageObj_GetImageDataRaw(image, stored.data(), size) == size && stored == jpeg;
}

// Plain pixels without alpha (the engine gives a picture with alpha a soft
// mask): grey in one byte a pixel, colour in three.
bool StorePixels(FPDF_PAGEOBJECT image, const std::vector<uint8_t>& components, int width,
                 int height, bool grey) {
  const int format = grey ? FPDFBitmap_Gray : FPDFBitmap_BGR;
  const int bytesPerPixel = grey ? 1 : 3;
  ScopedFPDFBitmap bitmap(FPDFBitmap_CreateEx(width, height, format, nullptr, 0));
  if (!bitmap) return false;
  auto* buffer = static_cast<uint8_t*>(FPDFBitmap_GetBuffer(bitmap.get()));
  const int stride = FPDFBitmap_GetStride(bitmap.get());
  if (!buffer || stride < width * bytesPerPixel) return false;
  for (int y = 0; y < height; ++y) {
    // Components are packed, but bitmap rows start a stride apart. For colour at width 5 and
    // stride 16, row 2 is read from byte 30 and written at byte 32.
    const uint8_t* from = components.data() + static_cast<size_t>(y) * width * bytesPerPixel;
    uint8_t* to = buffer + static_cast<size_t>(y) * stride;
    if (grey) {
      std::memcpy(to, from, static_cast<size_t>(width));
    } else {
      for (int x = 0; x < width; ++x) {
        // Components are R, G, B and the bitmap is B, G, R, so the outer two swap.
        to[x * 3] = from[x * 3 + 2];
        to[x * 3 + 1] = from[x * 3 + 1];
        to[x * 3 + 2] = from[x * 3];
      }
    }
  }
  return FPDFImageObj_SetBitmap(nullptr, 0, image, bitmap.get());
}

}  // namespace

bool IsJpegEncoded(FPDF_PAGEOBJECT image) {
  const int filters = FPDFImageObj_GetImageFilterCount(image);
  for (int i = 0; i < filters; ++i) {
    char name[32] = {};
    const unsigned long length = FPDFImageObj_GetImageFilter(image, i, name, sizeof(name));
    // The length includes the terminator, and a name too long for the buffer is not written, so it
    // is checked before the name is read.
    if (length > 0 && length <= sizeof(name) && std::string(name) == "DCTDecode") return true;
  }
  return false;
}

bool DeflatesBelow(const std::vector<uint8_t>& data, size_t limit) {
  z_stream stream{};
  // A failed start answers false, which lets the caller keep its JPEG.
  if (deflateInit(&stream, Z_DEFAULT_COMPRESSION) != Z_OK) return false;
  std::vector<uint8_t> chunk(64 * 1024);
  stream.next_in = const_cast<Bytef*>(data.data());
  size_t fed = 0;
  int result = Z_OK;
  while (result != Z_STREAM_END && stream.total_out < limit) {
    if (stream.avail_in == 0 && fed < data.size()) {
      // Input goes in pieces of at most 1 MiB because zlib's length field can be narrower than
      // size_t; 2.5 MiB takes three refills.
      const size_t take = std::min<size_t>(data.size() - fed, 1 << 20);
      stream.next_in = const_cast<Bytef*>(data.data() + fed);
      stream.avail_in = static_cast<uInt>(take);
      fed += take;
    }
    // The same chunk is overwritten every round, since only the running output total matters.
    stream.next_out = chunk.data();
    stream.avail_out = static_cast<uInt>(chunk.size());
    // Once the last piece is handed over, Z_FINISH must be repeated with fresh output space until
    // the stream ends.
    result = deflate(&stream, fed == data.size() ? Z_FINISH : Z_NO_FLUSH);
    if (result == Z_STREAM_ERROR) break;
  }
  // The last round can end the stream and still pass the limit, so both conditions are tested
  // again; a size equal to the limit is not below it.
  const bool below = result == Z_STREAM_END && stream.total_out < limit;
  deflateEnd(&stream);
  return below;
}

bool StoreOpaquePixels(FPDF_PAGEOBJECT image, const uint8_t* bgra, int width, int height, bool grey,
                       bool asJpeg) {
  // A negative size would turn into a huge one when widened to size_t.
  if (!bgra || width < 1 || height < 1) return false;
  const std::vector<uint8_t> components = Components(bgra, width, height, grey);
  if (asJpeg) {
    const std::vector<uint8_t> jpeg =
        grey ? imaging::EncodeGreyJpeg(components, width, height, kBlankedJpegQuality)
             : imaging::EncodeJpeg(components, width, height, 3, kBlankedJpegQuality);
    // The trial deflate comes before StoreJpeg so the image is not touched when plain pixels win.
    // For a JPEG of 40000 bytes, deflating to 39999 picks plain pixels, while reaching 40000 picks
    // the JPEG.
    if (!jpeg.empty() && !DeflatesBelow(components, jpeg.size()) && StoreJpeg(image, jpeg)) {
      return true;
    }
  }
  return StorePixels(image, components, width, height, grey);
}

}  // namespace vorlan::redact
