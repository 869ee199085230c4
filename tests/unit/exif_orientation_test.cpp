// The EXIF orientation reader on well-formed and broken APP1 segments (each
// input in a buffer of its exact size, so a read past the end is caught by
// the address sanitizer), and the orientation transform pixel by pixel.
#include "imaging/exif_orientation.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "imaging/image_orientation.h"

namespace vorlan::testing {
namespace {

using Bytes = std::vector<uint8_t>;

void Put16(Bytes& b, uint16_t v, bool le) {
  b.push_back(static_cast<uint8_t>(le ? v : v >> 8));
  b.push_back(static_cast<uint8_t>(le ? v >> 8 : v));
}
void Put32(Bytes& b, uint32_t v, bool le) {
  for (int i = 0; i < 4; ++i) {
    const int shift = le ? 8 * i : 8 * (3 - i);
    b.push_back(static_cast<uint8_t>(v >> shift));
  }
}

// A TIFF block with one IFD: an unrelated entry, then the orientation entry.
Bytes Tiff(uint16_t orientation, bool le, uint16_t type = 3, uint16_t magic = 42) {
  Bytes t = {static_cast<uint8_t>(le ? 'I' : 'M'), static_cast<uint8_t>(le ? 'I' : 'M')};
  Put16(t, magic, le);
  Put32(t, 8, le);
  Put16(t, 2, le);
  // ImageWidth (0x0100, LONG) = 640.
  Put16(t, 0x0100, le);
  Put16(t, 4, le);
  Put32(t, 1, le);
  Put32(t, 640, le);
  Put16(t, 0x0112, le);
  Put16(t, type, le);
  Put32(t, 1, le);
  Put16(t, orientation, le);
  Put16(t, 0, le);
  Put32(t, 0, le);  // no next IFD
  return t;
}

Bytes App1(const Bytes& payload, const std::string& magic = std::string("Exif\0\0", 6)) {
  Bytes seg = {0xFF, 0xE1};
  const size_t length = 2 + magic.size() + payload.size();
  seg.push_back(static_cast<uint8_t>(length >> 8));
  seg.push_back(static_cast<uint8_t>(length));
  for (char c : magic) seg.push_back(static_cast<uint8_t>(c));
  for (uint8_t b : payload) seg.push_back(b);
  return seg;
}

// SOI, an APP0 segment, then `segments`, then a start of scan.
Bytes Jpeg(const Bytes& segments) {
  Bytes j = {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x07, 'J', 'F', 'I', 'F', 0};
  j.insert(j.end(), segments.begin(), segments.end());
  const Bytes sos = {0xFF, 0xDA, 0x00, 0x02, 0x12, 0x34, 0xFF, 0xD9};
  j.insert(j.end(), sos.begin(), sos.end());
  return j;
}

int Read(const Bytes& b) { return imaging::ReadExifOrientation(b.data(), b.size()); }

TEST(ExifOrientation, ReadsEveryValueInBothByteOrders) {
  for (bool le : {true, false}) {
    for (uint16_t v = 1; v <= 8; ++v) {
      EXPECT_EQ(Read(Jpeg(App1(Tiff(v, le)))), v) << "little endian " << le << " value " << v;
    }
  }
}

TEST(ExifOrientation, AnythingMalformedCountsAsUpright) {
  const Bytes good = Jpeg(App1(Tiff(6, true)));
  ASSERT_EQ(Read(good), 6);
  struct Case {
    const char* what;
    Bytes bytes;
  };
  std::vector<Case> cases = {
      {"empty", {}},
      {"not a JPEG", Bytes{0x89, 'P', 'N', 'G', 0, 0, 0, 0}},
      {"six bytes", Bytes{0xFF, 0xD8, 0xFF, 0xE1, 0x00, 0x10}},
      {"wrong Exif magic", Jpeg(App1(Tiff(6, true), std::string("Exif\0\1", 6)))},
      {"wrong TIFF magic", Jpeg(App1(Tiff(6, true, 3, 43)))},
      {"not a SHORT", Jpeg(App1(Tiff(6, true, 4)))},
      {"value 9", Jpeg(App1(Tiff(9, true)))},
      {"value 0", Jpeg(App1(Tiff(0, false)))},
      {"APP1 after the scan",
       [] {
         Bytes j = {0xFF, 0xD8, 0xFF, 0xDA, 0x00, 0x02};
         const Bytes app1 = App1(Tiff(6, true));
         j.insert(j.end(), app1.begin(), app1.end());
         return j;
       }()},
      {"segment without FF",
       [&] {
         Bytes j = good;
         j[2] = 0x00;
         return j;
       }()},
  };
  // The APP1 length reaching past the end of the data, by one and by far.
  for (size_t extra : {1u, 0x4000u}) {
    Bytes j = good;
    const size_t at = 11;  // the APP1 marker, after SOI and APP0
    const size_t length = j.size() - at - 2 + extra;
    j[at + 2] = static_cast<uint8_t>(length >> 8);
    j[at + 3] = static_cast<uint8_t>(length);
    cases.push_back({"APP1 length past the end", j});
  }
  // The file cut inside the APP1 segment at every byte.
  for (size_t cut = 12; cut < 11 + 4 + 6 + Tiff(6, true).size(); ++cut) {
    cases.push_back({"cut short", Bytes(good.begin(), good.begin() + cut)});
  }
  // An IFD whose entry count promises more than the segment holds, with the
  // orientation entry cut off; and an IFD offset past the segment.
  {
    Bytes tiff = Tiff(6, true);
    tiff.resize(tiff.size() - 12);  // the orientation entry and next IFD
    tiff[8] = 40;
    cases.push_back({"truncated IFD", Jpeg(App1(tiff))});
    Bytes far = Tiff(6, true);
    far[4] = 0xF0;
    far[7] = 0x7F;
    cases.push_back({"IFD offset past the end", Jpeg(App1(far))});
    Bytes edge = Tiff(6, true);
    edge[4] = static_cast<uint8_t>(edge.size() - 1);  // count's second byte missing
    cases.push_back({"IFD count cut", Jpeg(App1(edge))});
  }
  // A TIFF header shorter than eight bytes.
  cases.push_back({"short TIFF header", Jpeg(App1(Bytes{'I', 'I', 42, 0}))});
  // Zero and one as segment lengths.
  cases.push_back({"length 0", Bytes{0xFF, 0xD8, 0xFF, 0xE1, 0x00, 0x00, 0xFF, 0xD9}});
  cases.push_back({"length 1", Bytes{0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x01, 0xFF, 0xD9}});
  for (const Case& c : cases) {
    // A copy of exactly its own size: ASan reports any read past it.
    const Bytes exact(c.bytes.begin(), c.bytes.end());
    EXPECT_EQ(Read(exact), 1) << c.what << " (" << exact.size() << " bytes)";
  }
  EXPECT_EQ(imaging::ReadExifOrientation(nullptr, 100), 1);
}

// A 3 x 2 image whose pixel (row i, column j) holds i and j.
imaging::RgbaImage Numbered() {
  imaging::RgbaImage image;
  image.width = 3;
  image.height = 2;
  for (int i = 0; i < 2; ++i) {
    for (int j = 0; j < 3; ++j) {
      image.pixels.insert(image.pixels.end(),
                          {static_cast<uint8_t>(i), static_cast<uint8_t>(j), 7, 255});
    }
  }
  return image;
}

TEST(ExifOrientation, TurnsPixelsUpright) {
  // Where the source pixel of row 0, column 0 (the stored top left corner)
  // and of row 0, column 2 end up: (column, row) in the upright image.
  struct Case {
    int orientation, width, height;
    int cornerX, cornerY;  // source (0, 0)
    int topEndX, topEndY;  // source row 0, column 2
  };
  const Case cases[] = {
      {1, 3, 2, 0, 0, 2, 0},  // as stored
      {2, 3, 2, 2, 0, 0, 0},  // mirrored left to right
      {3, 3, 2, 2, 1, 0, 1},  // half turn
      {4, 3, 2, 0, 1, 2, 1},  // flipped top to bottom
      {5, 2, 3, 0, 0, 0, 2},  // mirrored across the main diagonal
      {6, 2, 3, 1, 0, 1, 2},  // quarter turn clockwise
      {7, 2, 3, 1, 2, 1, 0},  // mirrored across the other diagonal
      {8, 2, 3, 0, 2, 0, 0},  // quarter turn anticlockwise
      {9, 3, 2, 0, 0, 2, 0},  // out of range: as stored
  };
  for (const Case& c : cases) {
    const imaging::RgbaImage out = imaging::ApplyOrientation(Numbered(), c.orientation);
    ASSERT_EQ(out.width, c.width) << c.orientation;
    ASSERT_EQ(out.height, c.height) << c.orientation;
    auto at = [&](int x, int y) { return out.pixels.data() + (y * out.width + x) * 4; };
    EXPECT_EQ(at(c.cornerX, c.cornerY)[0], 0) << c.orientation;
    EXPECT_EQ(at(c.cornerX, c.cornerY)[1], 0) << c.orientation;
    EXPECT_EQ(at(c.topEndX, c.topEndY)[0], 0) << c.orientation;
    EXPECT_EQ(at(c.topEndX, c.topEndY)[1], 2) << c.orientation;
    // Every source pixel appears exactly once.
    int seen[2][3] = {};
    for (size_t p = 0; p < out.pixels.size(); p += 4) ++seen[out.pixels[p]][out.pixels[p + 1]];
    for (auto& row : seen) {
      for (int n : row) EXPECT_EQ(n, 1) << c.orientation;
    }
  }
}

}  // namespace
}  // namespace vorlan::testing
