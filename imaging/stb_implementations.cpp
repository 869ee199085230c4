// The one translation unit that compiles the stb single-header libraries
// (Debian's libstb-dev). Third-party code: built without our warning flags.
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#include <stb/stb_image_write.h>
// The decoder reads back only the PNG files the library itself encodes.
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#include <stb/stb_image.h>
