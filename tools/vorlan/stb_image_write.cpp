// The tool's copy of stb_image_write (Debian's libstb-dev): third-party code,
// compiled without our warning flags.
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#include <stb/stb_image_write.h>
