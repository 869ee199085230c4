// PNG files of every kind placed on a page: the pixels the page then holds
// are those the file's samples give (palette entries, grey spread to RGB,
// 16-bit samples by their high byte, tRNS as alpha, interlaced or not).
// Truncated and corrupt files, and files that declare more pixels than the
// library decodes, fail with a line.
#include <gtest/gtest.h>
#include <zlib.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "vorlan.h"

namespace vorlan::testing {
namespace {

enum ColourType : uint8_t { kGrey = 0, kRgb = 2, kPalette = 3, kGreyAlpha = 4, kRgba = 6 };

int Channels(ColourType type) {
  switch (type) {
    case kGrey:
    case kPalette:
      return 1;
    case kGreyAlpha:
      return 2;
    case kRgb:
      return 3;
    case kRgba:
      return 4;
  }
  return 0;
}

struct PngKind {
  const char* name;
  ColourType type;
  int depth;
  bool interlaced;
  bool transparency;  // a tRNS chunk
};

// The samples of the pixel at (x, y): values in 0 .. 2^depth - 1 that vary
// over the picture and between channels.
uint32_t Sample(const PngKind& kind, int x, int y, int channel) {
  const uint32_t top = (1u << kind.depth) - 1;
  if (kind.type == kPalette) return static_cast<uint32_t>(x + 3 * y) % (top + 1 < 6 ? top + 1 : 6);
  return static_cast<uint32_t>(x * 2654435761u + y * 40503u + channel * 977u) % (top + 1);
}

// The palette: six entries, the second of them half transparent and the
// fourth fully (when the kind has tRNS).
const uint8_t kPaletteRgb[6][3] = {{255, 0, 0},  {0, 200, 0},   {10, 20, 250},
                                   {90, 90, 90}, {255, 255, 0}, {1, 2, 3}};
const uint8_t kPaletteAlpha[6] = {255, 128, 255, 0, 255, 255};

// The grey value (or RGB triple) the tRNS chunk makes transparent: that of
// the pixel (1, 0).
std::vector<uint32_t> TransparentSamples(const PngKind& kind) {
  std::vector<uint32_t> key;
  for (int c = 0; c < Channels(kind.type); ++c) key.push_back(Sample(kind, 1, 0, c));
  return key;
}

// What the decoded RGBA pixel must be.
std::array<uint8_t, 4> Expected(const PngKind& kind, int x, int y) {
  if (kind.type == kPalette) {
    const uint32_t i = Sample(kind, x, y, 0);
    return {kPaletteRgb[i][0], kPaletteRgb[i][1], kPaletteRgb[i][2],
            kind.transparency ? kPaletteAlpha[i] : uint8_t{255}};
  }
  const uint32_t top = (1u << kind.depth) - 1;
  auto to8 = [&](uint32_t v) {
    return static_cast<uint8_t>(kind.depth == 16 ? v >> 8 : v * 255 / top);
  };
  const int channels = Channels(kind.type);
  std::vector<uint32_t> samples;
  for (int c = 0; c < channels; ++c) samples.push_back(Sample(kind, x, y, c));
  const bool grey = kind.type == kGrey || kind.type == kGreyAlpha;
  std::array<uint8_t, 4> rgba{};
  for (int c = 0; c < 3; ++c) rgba[c] = to8(samples[grey ? 0 : c]);
  const bool alpha = kind.type == kGreyAlpha || kind.type == kRgba;
  rgba[3] = alpha ? to8(samples[channels - 1]) : 255;
  if (kind.transparency && samples == TransparentSamples(kind)) rgba[3] = 0;
  return rgba;
}

void Put32(std::string& out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((v >> shift) & 0xFF);
}

void Chunk(std::string& png, const char* type, const std::string& data) {
  Put32(png, static_cast<uint32_t>(data.size()));
  const std::string body = std::string(type, 4) + data;
  png += body;
  Put32(png, static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(body.data()),
                                         static_cast<uInt>(body.size()))));
}

// The scanlines of a w x h (sub)image starting at (x0, y0) with steps dx,
// dy, each with filter byte 0, samples packed at the kind's depth.
void AppendScanlines(const PngKind& kind, int x0, int y0, int dx, int dy, int width, int height,
                     std::string& raw) {
  const int channels = Channels(kind.type);
  for (int y = y0; y < height; y += dy) {
    if (x0 >= width) break;
    raw += '\0';
    uint32_t bits = 0;
    int count = 0;
    for (int x = x0; x < width; x += dx) {
      for (int c = 0; c < channels; ++c) {
        const uint32_t v = Sample(kind, x, y, c);
        if (kind.depth == 16) {
          raw += static_cast<char>(v >> 8);
          raw += static_cast<char>(v & 0xFF);
          continue;
        }
        bits = bits << kind.depth | v;
        count += kind.depth;
        if (count == 8) {
          raw += static_cast<char>(bits);
          bits = 0;
          count = 0;
        }
      }
    }
    if (count > 0) raw += static_cast<char>(bits << (8 - count));
  }
}

std::string Deflate(const std::string& raw) {
  uLongf size = compressBound(static_cast<uLong>(raw.size()));
  std::string out(size, '\0');
  compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(raw.data()),
            static_cast<uLong>(raw.size()), 9);
  out.resize(size);
  return out;
}

// A PNG file of the kind, written here sample by sample.
std::string WritePng(const PngKind& kind, int width, int height) {
  std::string png("\x89PNG\r\n\x1A\n", 8);
  std::string header;
  Put32(header, static_cast<uint32_t>(width));
  Put32(header, static_cast<uint32_t>(height));
  header += static_cast<char>(kind.depth);
  header += static_cast<char>(kind.type);
  header += std::string("\0\0", 2);
  header += static_cast<char>(kind.interlaced ? 1 : 0);
  Chunk(png, "IHDR", header);
  if (kind.type == kPalette) {
    std::string palette, alpha;
    for (int i = 0; i < 6; ++i) {
      palette.append(reinterpret_cast<const char*>(kPaletteRgb[i]), 3);
      alpha += static_cast<char>(kPaletteAlpha[i]);
    }
    Chunk(png, "PLTE", palette);
    if (kind.transparency) Chunk(png, "tRNS", alpha);
  } else if (kind.transparency) {
    std::string key;
    for (uint32_t v : TransparentSamples(kind)) {
      key += static_cast<char>(v >> 8);
      key += static_cast<char>(v & 0xFF);
    }
    Chunk(png, "tRNS", key);
  }
  std::string raw;
  if (kind.interlaced) {  // Adam7: the seven passes' origins and steps
    const int passes[7][4] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                              {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
    for (const auto& p : passes) AppendScanlines(kind, p[0], p[1], p[2], p[3], width, height, raw);
  } else {
    AppendScanlines(kind, 0, 0, 1, 1, width, height, raw);
  }
  // Two IDAT chunks: a reader must join them.
  const std::string data = Deflate(raw);
  Chunk(png, "IDAT", data.substr(0, data.size() / 2));
  Chunk(png, "IDAT", data.substr(data.size() / 2));
  Chunk(png, "IEND", "");
  return png;
}

class PngOnAPage : public ::testing::Test {
 protected:
  void SetUp() override {
    InitLibrary();
    doc_ = CreateNewDocument();
    ASSERT_TRUE(doc_);
    page_ = AddPage(doc_, 0, 300, 300);
    ASSERT_TRUE(page_);
  }
  void TearDown() override {
    if (page_) ClosePage(page_);
    if (doc_) CloseDocument(doc_);
  }
  // Places the file at half a point per pixel (two pixels a unit: kept at
  // its own size): the new object's index, or -1.
  int32_t Place(const std::string& png, int width, int height) {
    return AddImageObjectWithData(page_, reinterpret_cast<const uint8_t*>(png.data()),
                                  static_cast<int32_t>(png.size()), 10, 10, width / 2.0,
                                  height / 2.0, -1);
  }
  VorlanDocument doc_ = nullptr;
  VorlanPage page_ = nullptr;
};

TEST_F(PngOnAPage, EveryKindGivesTheSamplesItStores) {
  const PngKind kinds[] = {
      {"grey 1-bit", kGrey, 1, false, false},
      {"grey 2-bit", kGrey, 2, false, false},
      {"grey 4-bit interlaced", kGrey, 4, true, false},
      {"grey 8-bit with tRNS", kGrey, 8, false, true},
      {"grey 16-bit", kGrey, 16, false, false},
      {"grey 16-bit with tRNS", kGrey, 16, false, true},
      {"grey and alpha 8-bit", kGreyAlpha, 8, false, false},
      {"grey and alpha 16-bit interlaced", kGreyAlpha, 16, true, false},
      {"RGB 8-bit", kRgb, 8, false, false},
      {"RGB 8-bit with tRNS, interlaced", kRgb, 8, true, true},
      {"RGB 16-bit", kRgb, 16, false, false},
      {"RGB 16-bit with tRNS, interlaced", kRgb, 16, true, true},
      {"RGBA 8-bit", kRgba, 8, false, false},
      {"RGBA 8-bit interlaced", kRgba, 8, true, false},
      {"RGBA 16-bit", kRgba, 16, false, false},
      {"palette 1-bit", kPalette, 1, false, false},
      {"palette 4-bit with tRNS, interlaced", kPalette, 4, true, true},
      {"palette 8-bit with tRNS", kPalette, 8, false, true},
  };
  // Odd sizes, so that the last bytes of packed rows and the interlace
  // passes are partly filled.
  const int width = 13, height = 11;
  for (const PngKind& kind : kinds) {
    SCOPED_TRACE(kind.name);
    const int32_t index = Place(WritePng(kind, width, height), width, height);
    ASSERT_GE(index, 0);
    uint8_t* pixels = nullptr;
    int32_t size = 0, w = 0, h = 0, stride = 0;
    ASSERT_TRUE(GetImagePixelData(page_, index, &pixels, &size, &w, &h, &stride));
    ASSERT_EQ(w, width);
    ASSERT_EQ(h, height);
    int wrong = 0;
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        const uint8_t* bgra = pixels + static_cast<size_t>(y) * stride + x * 4;
        const std::array<uint8_t, 4> want = Expected(kind, x, y);
        // Colour matters only where the pixel shows.
        const bool colourRight =
            want[3] == 0 || (bgra[2] == want[0] && bgra[1] == want[1] && bgra[0] == want[2]);
        if (bgra[3] != want[3] || !colourRight) {
          if (++wrong <= 3) {
            ADD_FAILURE() << "pixel (" << x << ", " << y << "): BGRA " << int{bgra[0]} << " "
                          << int{bgra[1]} << " " << int{bgra[2]} << " " << int{bgra[3]}
                          << ", want RGBA " << int{want[0]} << " " << int{want[1]} << " "
                          << int{want[2]} << " " << int{want[3]};
          }
        }
      }
    }
    EXPECT_EQ(wrong, 0);
    FreeImagePixelData(pixels);
  }
}

// A strip longer than a million pixels (libpng's own default limit of a
// side, past which it calls the header invalid) is within the library's
// pixel cap and decodes.
TEST_F(PngOnAPage, ALongStripDecodes) {
  const PngKind kind{"grey", kGrey, 8, false, false};
  const int height = 1'500'000;
  ::testing::internal::CaptureStderr();
  EXPECT_GE(Place(WritePng(kind, 1, height), 1, height), 0);
  const std::string log = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(log.find("image:"), std::string::npos) << log;
}

// A damaged file is refused with a line saying why (libpng's reason, or
// the size check's) and the export's line.
TEST_F(PngOnAPage, TruncatedAndCorruptFilesFailWithALine) {
  const PngKind kind{"RGB", kRgb, 8, false, false};
  const std::string good = WritePng(kind, 40, 30);
  ASSERT_GE(Place(good, 40, 30), 0);
  const size_t firstData = good.find("IDAT") + 4;
  // A deflate stream that does not inflate, in a chunk whose CRC is right.
  std::string badStream = good.substr(0, firstData - 8);
  {
    std::string data(64, '\xFF');
    Chunk(badStream, "IDAT", data);
    Chunk(badStream, "IEND", "");
  }
  std::string badCrc = good;
  badCrc[firstData + 5] ^= 0x55;
  const std::string decoderLine = "image: the PNG file does not decode (";
  const struct {
    const char* name;
    std::string bytes;
    std::string line;
  } cases[] = {
      {"cut inside the image data", good.substr(0, firstData + 20), decoderLine},
      // Too short for 40 x 30 samples however deflated: not even decoded.
      {"cut after the header", good.substr(0, 33),
       "image: a 40 x 30 picture needs more data than its 33 bytes; not decoded\n"},
      {"a damaged data chunk (CRC)", badCrc, decoderLine},
      {"image data that does not inflate", badStream, decoderLine},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(Place(c.bytes, 40, 30), -1);
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find(c.line), std::string::npos) << log;
    EXPECT_NE(log.find("AddImageObjectWithData Error: Failed to decode image data\n"),
              std::string::npos)
        << log;
  }
}

// The size in the header is checked before libpng reads anything: a file
// of a few bytes that declares 20000 x 20000 pixels allocates nothing.
TEST_F(PngOnAPage, ADeclaredSizeOverTheCapIsRefusedBeforeDecoding) {
  const PngKind kind{"grey", kGrey, 8, false, false};
  std::string huge = WritePng(kind, 2, 2);
  // Width and height of the IHDR, then the chunk's CRC made right again.
  huge.replace(16, 8, std::string("\0\0\x4E\x20\0\0\x4E\x20", 8));
  const std::string body = huge.substr(12, 17);
  std::string crc;
  Put32(crc, static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(body.data()), 17)));
  huge.replace(29, 4, crc);
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(Place(huge, 20000, 20000), -1);
  const std::string log = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(log.find("image: a 20000 x 20000 picture is larger than 100000000 pixels; not decoded"),
            std::string::npos)
      << log;
  EXPECT_EQ(log.find("image: the PNG file does not decode"), std::string::npos) << log;
}

// Deflate packs at most 1032 bytes into one: a file too short to hold its
// declared samples even so is refused before anything is allocated, while
// a picture compressed about as far as deflate goes still decodes.
TEST_F(PngOnAPage, AFileTooShortForItsSamplesIsRefusedBeforeDecoding) {
  const PngKind grey{"grey", kGrey, 8, false, false};
  std::string claims = WritePng(grey, 2, 2);
  // 9000 x 9000 (within the pixel cap), the IHDR's CRC made right again.
  claims.replace(16, 8, std::string("\0\0\x23\x28\0\0\x23\x28", 8));
  std::string crc;
  Put32(crc,
        static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(claims.data() + 12), 17)));
  claims.replace(29, 4, crc);
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(Place(claims, 9000, 9000), -1);
  std::string log = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(log.find("image: a 9000 x 9000 picture needs more data than its " +
                     std::to_string(claims.size()) + " bytes; not decoded"),
            std::string::npos)
      << log;

  // 4000 x 4000 transparent black pixels: 64 MB of samples in about 62 KB.
  const int side = 4000;
  std::string header;
  Put32(header, side);
  Put32(header, side);
  header += std::string("\x08\x06\0\0\0", 5);
  std::string dense("\x89PNG\r\n\x1A\n", 8);
  Chunk(dense, "IHDR", header);
  Chunk(dense, "IDAT", Deflate(std::string(static_cast<size_t>(side) * (1 + side * 4), '\0')));
  Chunk(dense, "IEND", "");
  ASSERT_LT(dense.size(), 64u * 1000 * 1000 / 1000);
  ::testing::internal::CaptureStderr();
  EXPECT_GE(Place(dense, side, side), 0);
  log = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(log.find("image:"), std::string::npos) << log;
}

}  // namespace
}  // namespace vorlan::testing
