// The one translation unit that compiles the stb single-header libraries
// (Debian's libstb-dev). Third-party code: built without our warning flags.
#include <zlib.h>

#include <cstdint>
#include <cstdlib>

// stb's own deflate is several times slower than zlib's and compresses no
// better; PNG data goes through zlib at its default level (stb's requested
// level, 8, costs zlib much time for little size).
static unsigned char* ZlibCompressForStb(unsigned char* data, int length, int* outLength,
                                         int /*quality*/) {
  if (!data || length < 0 || !outLength) return nullptr;
  uLongf size = compressBound(static_cast<uLong>(length));
  auto* out = static_cast<unsigned char*>(std::malloc(size));  // freed by stb (STBIW_FREE)
  if (!out) return nullptr;
  if (compress2(out, &size, data, static_cast<uLong>(length), Z_DEFAULT_COMPRESSION) != Z_OK ||
      size > static_cast<uLongf>(INT32_MAX)) {
    std::free(out);
    return nullptr;
  }
  *outLength = static_cast<int>(size);
  return out;
}

#define STBIW_ZLIB_COMPRESS ZlibCompressForStb
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#include <stb/stb_image_write.h>
// The decoder reads the image files callers place on pages in the rarer
// formats (BMP, GIF, TGA, PSD, PNM).
#define STB_IMAGE_IMPLEMENTATION
#define STBI_NO_STDIO
// JPEG goes to libjpeg (image_decoder.cpp) and PNG to libpng
// (png_decoder.cpp); HDR is not read at all: stb's reader loops for ever on
// some truncated files.
#define STBI_NO_HDR
#define STBI_NO_PNG
#include <stb/stb_image.h>
// stb_image_resize (v1, Debian's libstb-dev): 8-bit RGBA resizing.
#define STB_IMAGE_RESIZE_IMPLEMENTATION
#include <stb/stb_image_resize.h>
