// Image recompression and the watermark: the pixel decisions (EXIF
// orientation, fitting, flattening, the gray test, the detail-nudged
// quality), the mark's geometry and page selection, and what CompressPage,
// CompressDocument and BakeWatermark leave in the engine's objects.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "core/document_state.h"
#include "core/registry.h"
#include "fpdf_annot.h"
#include "fpdf_edit.h"
#include "fpdf_ppo.h"
#include "fpdfview.h"
#include "imaging/exif_orientation.h"
#include "imaging/image_analysis.h"
#include "imaging/image_decoder.h"
#include "imaging/image_recompression.h"
#include "imaging/jpeg_encoder.h"
#include "imaging/jpeg_header.h"
#include "imaging/jpeg_passthrough.h"
#include "imaging/offpage_objects.h"
#include "imaging/pending_image_streams.h"
#include "imaging/png_encoder.h"
#include "imaging/rgba_resize.h"
#include "imaging/watermark_geometry.h"
#include "support/engine_helpers.h"
#include "support/test_env.h"
#include "vorlan.h"

namespace vorlan::testing {
namespace {

using namespace vorlan::imaging;

// ---- EXIF ------------------------------------------------------------------

void Put16(std::string& s, int v, bool little) {
  // The shift binds tighter than the mask, so each line takes one whole byte of v. The tag 0x0112
  // becomes 12 01 in little endian order and 01 12 in big endian order.
  if (little) {
    s += static_cast<char>(v & 0xFF);
    s += static_cast<char>(v >> 8 & 0xFF);
  } else {
    s += static_cast<char>(v >> 8 & 0xFF);
    s += static_cast<char>(v & 0xFF);
  }
}

// SOI, an APP0 segment to walk past, then APP1 "Exif" with one IFD entry.
std::string ExifJpeg(int orientation, bool little, int type = 3) {
  // The byte order mark decides how each later number of the TIFF block is written. The block
  // comes to 26 bytes: an 8-byte header, a 2-byte entry count, one 12-byte entry and the 4-byte
  // link to the next IFD.
  std::string tiff = little ? "II" : "MM";
  Put16(tiff, 42, little);
  if (little)
    tiff += std::string("\x08\0\0\0", 4);
  else
    tiff += std::string("\0\0\0\x08", 4);
  Put16(tiff, 1, little);
  Put16(tiff, 0x0112, little);
  Put16(tiff, type, little);
  tiff += little ? std::string("\x01\0\0\0", 4) : std::string("\0\0\0\x01", 4);
  // A SHORT fills the first two bytes of the four-byte value field in either byte order, so the
  // two zero bytes come after it. Writing a big endian value right-aligned would make the reader
  // find 0.
  Put16(tiff, orientation, little);
  tiff += std::string(2, '\0');
  tiff += std::string(4, '\0');  // next IFD
  // The length of 6 is given because the magic ends in two zero bytes. Built from the bare
  // literal, the string would stop before them and the TIFF block would start two bytes early.
  const std::string app1 = std::string("Exif\0\0", 6) + tiff;
  std::string out = "\xFF\xD8\xFF\xE0";
  Put16(out, 16, false);
  out += std::string("JFIF\0\x01\x01\0\0\x01\0\x01\0\0", 14);
  out += "\xFF\xE1";
  // JPEG segment lengths are big endian whatever the TIFF order is, and they count their own two
  // bytes but not the marker: 6 + 26 bytes of data give 34. The APP0 length above follows the same
  // rule, 14 + 2 = 16.
  Put16(out, static_cast<int>(app1.size()) + 2, false);
  out += app1;
  out += "\xFF\xDA";
  out += std::string(16, '\0');
  return out;
}

int Orientation(const std::string& bytes) {
  return ReadExifOrientation(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

TEST(ExifOrientation, ReadsTheTagOrFallsBackToUpright) {
  // One value in each byte order. The expected numbers differ so that a result left over from one
  // order could not pass for the other.
  EXPECT_EQ(Orientation(ExifJpeg(6, true)), 6);
  EXPECT_EQ(Orientation(ExifJpeg(8, false)), 8);
  // In little endian the bytes 06 00 00 00 also read as 6 when taken as a LONG, so the value looks
  // usable. The reader has to check the entry's type to arrive at 1.
  EXPECT_EQ(Orientation(ExifJpeg(6, true, 4)), 1) << "a LONG value is not the tag's type";
  EXPECT_EQ(Orientation("\x89PNG\r\n\x1a\n0000"), 1);
  // The start of scan follows the start of image directly, with no APP1 before it, so the walk
  // over the segments has to end there with the default.
  std::string scanFirst = "\xFF\xD8\xFF\xDA";
  scanFirst += std::string(20, '\0');
  EXPECT_EQ(Orientation(scanFirst), 1);
  const std::string full = ExifJpeg(6, true);
  // Damaged lengths and offsets anywhere: the reader stays inside the bytes
  // (exactly sized buffers, so the sanitizer builds see any read past them)
  // and finds the tag or gives 1, unless the damage hit the value itself.
  const size_t value = full.find(std::string("\x12\x01\x03\0\x01\0\0\0", 8)) + 8;
  ASSERT_LT(value, full.size());
  // Starting at 2 leaves the start of image marker whole, so each damaged copy still gets past
  // that check and exercises the segment walk, the TIFF header or the IFD entry. The input is 74
  // bytes long, which makes 72 positions with three damage values each.
  for (size_t i = 2; i < full.size(); ++i) {
    for (uint8_t damage : {0x00, 0xFF, 0x7F}) {
      std::vector<uint8_t> damaged(full.begin(), full.end());
      damaged[i] = damage;
      const int got = ReadExifOrientation(damaged.data(), damaged.size());
      // The value sits at offsets 48 and 49 here. Damage to those two bytes is still read, for the
      // sanitizer's sake, but its result is left open.
      if (i != value && i != value + 1) {
        EXPECT_TRUE(got == 1 || got == 6) << i << " " << got;
      }
    }
  }
  // Every proper prefix is tried, from the empty buffer up to one byte short of the whole. A cut
  // behind the value may still give 6, since the tag lies completely before it, and an earlier cut
  // gives 1.
  for (size_t n = 0; n < full.size(); ++n) {
    const std::vector<uint8_t> cut(full.begin(), full.begin() + n);
    const int got = ReadExifOrientation(cut.data(), cut.size());
    EXPECT_TRUE(got == 1 || got == 6) << n;
  }
}

TEST(ExifOrientation, TurnsPixelsAsTheStandardDefines) {
  // 3 x 2 pixels numbered 0..5 row by row (in the red byte).
  auto image = [] {
    std::vector<uint8_t> rgba(3 * 2 * 4, 255);
    // The number goes into the red byte and the other bytes stay 255, so reading every fourth byte
    // of the result gives back the order of the source pixels.
    for (int i = 0; i < 6; ++i) rgba[i * 4] = static_cast<uint8_t>(i);
    return rgba;
  };
  // The source rows are 0 1 2 and 3 4 5. For orientation 6, a quarter turn clockwise, the left
  // column read from the bottom up becomes the first row, 3 0, followed by 4 1 and 5 2. Values 5
  // to 8 swap width and height, and 9 is out of range and changes nothing.
  struct Case {
    int orientation, width, height;
    std::vector<int> order;  // source numbers, row by row, of the result
  } cases[] = {
      {1, 3, 2, {0, 1, 2, 3, 4, 5}}, {2, 3, 2, {2, 1, 0, 5, 4, 3}}, {3, 3, 2, {5, 4, 3, 2, 1, 0}},
      {4, 3, 2, {3, 4, 5, 0, 1, 2}}, {5, 2, 3, {0, 3, 1, 4, 2, 5}}, {6, 2, 3, {3, 0, 4, 1, 5, 2}},
      {7, 2, 3, {5, 2, 4, 1, 3, 0}}, {8, 2, 3, {2, 5, 1, 4, 0, 3}}, {9, 3, 2, {0, 1, 2, 3, 4, 5}},
  };
  for (const Case& c : cases) {
    const RgbaImage turned = ApplyOrientation({image(), 3, 2}, c.orientation);
    EXPECT_EQ(turned.width, c.width) << c.orientation;
    EXPECT_EQ(turned.height, c.height) << c.orientation;
    std::vector<int> order;
    for (int i = 0; i < 6; ++i) order.push_back(turned.pixels[i * 4]);
    EXPECT_EQ(order, c.order) << c.orientation;
  }
}

// ---- Fitting, keep-as-is, pixels -------------------------------------------

TEST(Recompression, FitsOnlyWithBothLimits) {
  // The smaller of the two scales wins: 4000 x 3000 within 2000 x 2000 has 0.5 and 0.667, so it
  // becomes 2000 x 1500. A limit of 0 switches fitting off even when the other limit is exceeded,
  // and a picture that already fits is not enlarged.
  struct Case {
    int w, h, maxW, maxH, outW, outH;
  } cases[] = {
      {4000, 3000, 2000, 2000, 2000, 1500}, {2000, 1000, 800, 800, 800, 400},
      {2000, 1000, 800, 0, 2000, 1000},     {100, 50, 800, 800, 100, 50},
      {3000, 4000, 2000, 2000, 1500, 2000},
  };
  for (const Case& c : cases) {
    const FittedSize f = FitWithin(c.w, c.h, c.maxW, c.maxH);
    EXPECT_EQ(f.width, c.outW) << c.w << "x" << c.h;
    EXPECT_EQ(f.height, c.outH) << c.w << "x" << c.h;
  }
  // Both expected limits equal pixels times quality times 0.006: a million pixels at quality 50
  // give 300000 bytes.
  EXPECT_EQ(KeepAsIsByteLimit(50, 1000, 1000), 300000u);
  // Large pictures do not wrap the estimate around.
  EXPECT_EQ(KeepAsIsByteLimit(90, 6000, 4000), 12960000u);
}

std::vector<uint8_t> Solid(int w, int h, uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255) {
  // The cast makes the whole product size_t, since w is multiplied first. The channels are written
  // in R, G, B, A order, which the tests below rely on when they index single bytes.
  std::vector<uint8_t> rgba(static_cast<size_t>(w) * h * 4);
  for (size_t i = 0; i < rgba.size(); i += 4) {
    rgba[i] = r;
    rgba[i + 1] = g;
    rgba[i + 2] = b;
    rgba[i + 3] = a;
  }
  return rgba;
}

TEST(Recompression, FlattensOnlyMostlyOpaquePictures) {
  std::vector<uint8_t> mostly = Solid(10, 10, 0, 0, 0);
  // Three of the hundred pixels lose their alpha. Their colour stays black, so flattening has to
  // change the colour bytes as well as the alpha.
  for (int i = 0; i < 3; ++i) mostly[i * 4 + 3] = 0;  // 97 % opaque
  EXPECT_TRUE(HasTransparency(mostly));
  ASSERT_TRUE(FlattenMostlyOpaque(mostly));
  EXPECT_FALSE(HasTransparency(mostly));
  // White comes out as 254 and not 255 because the blend divides by 256 with a shift: 255 * 255 =
  // 65025, and 65025 >> 8 = 254. An exact division by 255 would break this expectation.
  EXPECT_EQ(mostly[0], 254) << "(0 * (0 - 255) + 65025) >> 8";
  EXPECT_EQ(mostly[4 * 4], 0) << "opaque pixels keep their colour";

  std::vector<uint8_t> clear = Solid(10, 10, 10, 20, 30, 0);
  const std::vector<uint8_t> before = clear;
  // A refusal must leave the buffer untouched, because the caller then goes on with the original
  // pixels and their alpha. The comparison with the copy checks that nothing was written before
  // the decision.
  EXPECT_FALSE(FlattenMostlyOpaque(clear));
  EXPECT_EQ(clear, before);
  // An alpha of 250 counts as opaque, so slightly uneven alpha does not make a picture
  // transparent.
  EXPECT_FALSE(HasTransparency(Solid(4, 4, 1, 2, 3, 250)));
}

TEST(Recompression, GrayTestSamplesThePicture) {
  // Black text strokes on white paper, with a slight warm tint within 8.
  std::vector<uint8_t> page = Solid(200, 300, 255, 250, 247);
  // Three bytes per pixel are cleared and the alpha is left at 255. The paper's channels span 255
  // - 247 = 8, right at the tolerated spread, while the black strokes span 0.
  for (int y = 100; y < 110; ++y)
    for (int x = 20; x < 180; ++x) std::memset(&page[(y * 200 + x) * 4], 0, 3);
  EXPECT_TRUE(IsPracticallyGray(page, 200, 300));
  std::vector<uint8_t> photo = page;
  // The step of 28 bytes takes the blue out of every seventh pixel, about 14 % of the picture. On
  // paper pixels the channel spread then grows from 8 to 255, while pixels on the black strokes
  // stay gray.
  for (size_t i = 0; i < photo.size(); i += 4 * 7) photo[i + 2] = 0;
  EXPECT_FALSE(IsPracticallyGray(photo, 200, 300));
  // A picture without pixels gives no evidence of being gray, so the answer is false and not a
  // division by zero samples.
  EXPECT_FALSE(IsPracticallyGray({}, 0, 0));
  const std::vector<uint8_t> luma = LumaImage(Solid(1, 1, 255, 0, 0));
  // Pure red has a luma of 0.299 * 255 = 76.2, stored as 76.
  EXPECT_EQ(luma, std::vector<uint8_t>{76});
}

TEST(Recompression, QualityFollowsTheDetailOfTheSummary) {
  // Noise: every summary cell differs from its neighbours.
  std::vector<uint8_t> noise(512 * 512);
  // The fixed seed makes the noise the same on each run, so the density and quality checks cannot
  // fail by chance. The state is unsigned, so its overflow is a defined wrap, and the top byte is
  // used because the low bits of such a generator repeat quickly.
  uint32_t state = 12345;
  for (int y = 0; y < 512; ++y)
    for (int x = 0; x < 512; ++x) {
      if (x % 8 == 0) state = state * 1664525u + 1013904223u;
      noise[y * 512 + x] = static_cast<uint8_t>((state >> 24) ^ (y / 8 * 37));
    }
  EXPECT_GT(DetailDensity(noise, 512, 512), 0.18);
  // A busy picture gains 15: 85 would reach 100 and is held at 95, while 60 below becomes 75
  // without touching the cap.
  EXPECT_EQ(AdjustedJpegQuality(noise, 512, 512, 85), 95) << "raised, but not beyond 95";
  EXPECT_EQ(AdjustedJpegQuality(noise, 512, 512, 60), 75);
  const std::vector<uint8_t> flat(400 * 300, 128);
  EXPECT_EQ(DetailDensity(flat, 400, 300), 0);
  // A flat picture loses 10: 35 would fall to 25 and is held at 30, while 80 below becomes 70.
  EXPECT_EQ(AdjustedJpegQuality(flat, 400, 300, 35), 30) << "lowered, but not below 30";
  EXPECT_EQ(AdjustedJpegQuality(flat, 400, 300, 80), 70);
  // Stripes 128 pixels wide: 3 edges, each busy in the 2 cell columns
  // beside it: 6 of 62 columns, between the two thresholds.
  std::vector<uint8_t> stripes(512 * 512);
  for (int y = 0; y < 512; ++y)
    for (int x = 0; x < 512; ++x) stripes[y * 512 + x] = (x / 128) % 2 ? 255 : 0;
  // 512 pixels in cells of 8 give 64 columns, and the outermost one on each side is left out,
  // which gives the 62. The density of about 0.097 is neither busy nor flat, so the quality of 60
  // passes through unchanged.
  EXPECT_NEAR(DetailDensity(stripes, 512, 512), 6.0 / 62, 1e-9);
  EXPECT_EQ(AdjustedJpegQuality(stripes, 512, 512, 60), 60);
  // A 3 x 3 picture cannot fill a summary grid, so the requested quality is returned as it is and
  // not lowered as it would be for a flat picture.
  EXPECT_EQ(AdjustedJpegQuality(std::vector<uint8_t>(9, 0), 3, 3, 60), 60) << "too small to judge";
}

TEST(Watermark, GeometryFollowsThePageAsItIsShown) {
  // Unrotated portrait: the Part's numbers (x = 532 on A4).
  const PageView portrait = ViewOfPage({0, 0, 595, 842}, 0);
  const MarkMatrix image = Concat(portrait.toPage, ImageMarkMatrix(portrait.width, 96));
  // The numbers come from the margin and the drawn width: 595 - 15 - 48 = 532. The 96 pixel icon
  // is drawn 48 points wide, hence the scale of 0.5, and its 48 pixel height becomes 24 points, so
  // its top is at 15 + 24 = 39.
  EXPECT_DOUBLE_EQ(image.e, 532);
  EXPECT_DOUBLE_EQ(image.f, 15);
  EXPECT_DOUBLE_EQ(image.a, 0.5);
  const MarkRect stamp = ImageMarkRect(portrait.width, 96, 48);
  EXPECT_DOUBLE_EQ(stamp.right, 580);
  EXPECT_DOUBLE_EQ(stamp.top, 39);
  const MarkRect label = LabelRect(portrait.width);
  // The label has its own margin of 10 points and is 140 wide and 24 high: 595 - 10 - 140 = 445
  // and 10 + 24 = 34. Its text starts 12 points inside the box, at 457.
  EXPECT_DOUBLE_EQ(label.left, 445);
  EXPECT_DOUBLE_EQ(label.right, 585);
  EXPECT_DOUBLE_EQ(label.bottom, 10);
  EXPECT_DOUBLE_EQ(label.top, 34);
  EXPECT_DOUBLE_EQ(LabelTextMatrix(portrait.width).e, 457);
  // The icon stamp in page space for every kind of page: the lower right
  // corner of what the viewer shows, 15 points in from both edges.
  const struct {
    MarkRect box;
    int turns;
    MarkRect expected;
    double a, b;  // the mark's matrix: its first column
  } cases[] = {
      {{0, 0, 842, 595}, 0, {779, 15, 827, 39}, 0.5, 0},
      // A portrait box shown landscape (turned clockwise): the view's lower
      // right is the page's upper right.
      {{0, 0, 595, 842}, 1, {556, 779, 580, 827}, 0, 0.5},
      {{0, 0, 595, 842}, 2, {15, 803, 63, 827}, -0.5, 0},
      {{0, 0, 595, 842}, 3, {15, 15, 39, 63}, 0, -0.5},
      // A crop box away from the origin.
      {{100, 200, 695, 1042}, 0, {632, 215, 680, 239}, 0.5, 0},
  };
  // For one clockwise turn, a view point (x, y) lies at page point (595 - y, x). The mark covers
  // 779..827 by 15..39 in the 842 wide view, so it lands at 556..580 by 779..827 on the page. Its
  // x axis then points up the page, which is the column (0, 0.5).
  for (const auto& c : cases) {
    const PageView view = ViewOfPage(c.box, c.turns);
    const MarkRect r = MapRect(view.toPage, ImageMarkRect(view.width, 96, 48));
    EXPECT_DOUBLE_EQ(r.left, c.expected.left) << c.turns;
    EXPECT_DOUBLE_EQ(r.bottom, c.expected.bottom) << c.turns;
    EXPECT_DOUBLE_EQ(r.right, c.expected.right) << c.turns;
    EXPECT_DOUBLE_EQ(r.top, c.expected.top) << c.turns;
    const MarkMatrix m = Concat(view.toPage, ImageMarkMatrix(view.width, 96));
    EXPECT_DOUBLE_EQ(m.a, c.a) << c.turns;
    EXPECT_DOUBLE_EQ(m.b, c.b) << c.turns;
    // The mark's own origin lands on a corner of its stamp rectangle.
    EXPECT_GE(m.e, r.left);
    EXPECT_LE(m.e, r.right);
  }
  std::vector<int> marked;
  for (int i = 0; i < 100; ++i)
    if (IsWatermarkedPage(i, 100)) marked.push_back(i);
  // The marked pages are the first 30 and the last 30. In a document of 100 pages the 31st marked
  // page is therefore index 70, and with 60 pages or fewer the two ranges meet and cover
  // everything.
  ASSERT_EQ(marked.size(), 60u);
  EXPECT_EQ(marked[29], 29);
  EXPECT_EQ(marked[30], 70);
  for (int i = 0; i < 60; ++i) EXPECT_TRUE(IsWatermarkedPage(i, 60));
  // An object counts as off the page once it is wholly more than 18 points outside an edge. A
  // right edge at -20 is out and one at -17 is not; above the page the border is 792 + 18 = 810,
  // between 811 and 809.
  EXPECT_TRUE(LiesOffPage(-100, 0, -20, 10, 0, 0, 612, 792));
  EXPECT_FALSE(LiesOffPage(-100, 0, -17, 10, 0, 0, 612, 792));
  EXPECT_TRUE(LiesOffPage(0, 811, 10, 900, 0, 0, 612, 792));
  EXPECT_FALSE(LiesOffPage(0, 809, 10, 900, 0, 0, 612, 792));
}

// ---- Compression in the engine's objects -------------------------------------

// A JPEG of a smooth picture, padded after its end with zeros to `size`
// bytes (decoders stop at the end marker).
std::string PaddedJpeg(int w, int h, size_t size) {
  // The smooth gradient keeps the encoded picture small, so that the padding, and not the content,
  // sets the size of the stream in most uses.
  std::vector<uint8_t> rgb(static_cast<size_t>(w) * h * 3);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint8_t* p = &rgb[(static_cast<size_t>(y) * w + x) * 3];
      p[0] = static_cast<uint8_t>(x * 255 / w);
      p[1] = static_cast<uint8_t>(y * 255 / h);
      p[2] = 128;
    }
  std::vector<uint8_t> jpeg = EncodeJpeg(rgb, w, h, 3, 50);
  std::string out(jpeg.begin(), jpeg.end());
  // The size is a minimum: a JPEG that is already longer is left whole, since cutting it would
  // damage the picture. A caller that compares against the exact size has to ask for more than the
  // encoder produces.
  if (out.size() < size) out.resize(size, '\0');
  return out;
}

std::string DctImageDict(int w, int h) {
  // The dictionary has to agree with the JPEG it describes. PaddedJpeg encodes three components of
  // 8 bits, hence DeviceRGB and 8 here, and both must be given the same width and height.
  return "/Width " + std::to_string(w) + " /Height " + std::to_string(h) +
         " /ColorSpace /DeviceRGB /BitsPerComponent 8 /Filter /DCTDecode";
}

VorlanDocument OpenBuilt(const PdfBuilder& b, const std::string& name) {
  return LoadDocument(FixtureFile(name, b).c_str(), nullptr);
}

// Looks at the page's top level objects and not inside form objects. The handle belongs to the
// page, so it must not be used after the page is closed.
FPDF_PAGEOBJECT FirstOfType(FPDF_PAGE page, int type) {
  for (int i = 0; i < FPDFPage_CountObjects(page); ++i)
    if (FPDFPageObj_GetType(FPDFPage_GetObject(page, i)) == type)
      return FPDFPage_GetObject(page, i);
  return nullptr;
}

// The defaults describe a page without an image, and ImageOf returns them unchanged in that case.
// Callers check found first, because a size of 0 or an empty filter would otherwise look like a
// finding.
struct ImageState {
  unsigned long raw = 0;
  unsigned int width = 0, height = 0;
  std::string filter;
  int colorspace = 0;
  bool found = false;
};

ImageState ImageOf(VorlanDocument doc, VorlanPage page) {
  ImageState s;
  FPDF_PAGEOBJECT image = FirstOfType(page, FPDF_PAGEOBJ_IMAGE);
  if (!image) return s;
  s.found = true;
  // With a null buffer the call just reports how many bytes the stream holds before decoding,
  // which is enough to tell an untouched stream from a rewritten one.
  s.raw = FPDFImageObj_GetImageDataRaw(image, nullptr, 0);
  FPDFImageObj_GetImagePixelSize(image, &s.width, &s.height);
  char name[32] = {};
  // The filter is read when there is exactly one. With no filter or a chain of several the name
  // stays empty, so a comparison with DCTDecode means that the stream is a plain JPEG.
  if (FPDFImageObj_GetImageFilterCount(image) == 1)
    FPDFImageObj_GetImageFilter(image, 0, name, sizeof(name));
  s.filter = name;
  FPDF_IMAGEOBJ_METADATA meta;
  if (FPDFImageObj_GetImageMetadata(image, page, &meta)) s.colorspace = meta.colorspace;
  (void)doc;
  return s;
}

TEST(CompressPage, KeepsSmallEnoughJpegsAndRecompressesTheRest) {
  // At quality 50 a picture of 1000 x 1000 may take 300000 bytes, so 250000 is kept and 350000 is
  // not. A single exceeded limit already rules out keeping the picture, but it is then encoded at
  // its own size, because reducing needs both limits.
  struct Case {
    const char* name;
    int w, h;
    size_t bytes;
    int maxW, maxH;
    bool kept;
    unsigned int outW, outH;
  } cases[] = {
      {"at the estimate", 1000, 1000, 250000, 0, 0, true, 1000, 1000},
      {"above the estimate", 1000, 1000, 350000, 0, 0, false, 1000, 1000},
      {"too wide, one limit", 2000, 1000, 1000, 800, 0, false, 2000, 1000},
      {"too large, both limits", 2000, 1000, 1000, 800, 800, false, 800, 400},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PdfBuilder b;
    b.AddPage(612, 792).RawImage(DctImageDict(c.w, c.h), PaddedJpeg(c.w, c.h, c.bytes), 50, 300,
                                 400, 200);
    VorlanDocument doc = OpenBuilt(b, "keep.pdf");
    ASSERT_NE(doc, nullptr);
    ASSERT_TRUE(CompressPage(doc, 0, 50, c.maxW, c.maxH));
    // A recompressed image leaves one stream registered for the document, and a kept one leaves
    // none. The count shows which path was taken even if both happened to give similar sizes.
    EXPECT_EQ(PendingImageStreamCount(doc), c.kept ? 0u : 1u);
    VorlanPage page = LoadPage(doc, 0);
    const ImageState s = ImageOf(doc, page);
    ASSERT_TRUE(s.found);
    EXPECT_EQ(s.raw == c.bytes, c.kept) << s.raw;
    EXPECT_EQ(s.filter, "DCTDecode");
    EXPECT_EQ(s.width, c.outW);
    EXPECT_EQ(s.height, c.outH);
    float l, bo, r, t;
    ASSERT_TRUE(FPDFPageObj_GetBounds(FirstOfType(page, FPDF_PAGEOBJ_IMAGE), &l, &bo, &r, &t));
    // The picture was placed at (50, 300) with 400 x 200 points, so its right edge is 450 and its
    // top 500. Replacing the pixels, even by a smaller 800 x 400 version, must leave this
    // placement alone.
    EXPECT_NEAR(l, 50, 0.01);
    EXPECT_NEAR(r, 450, 0.01);
    EXPECT_NEAR(t, 500, 0.01);
    ClosePage(page);
    CloseDocument(doc);
  }
}

// A one-page document whose only image is set from RGBA pixels by the
// engine (with an alpha mask where the pixels have one).
VorlanDocument DocumentWithBitmap(const std::vector<uint8_t>& rgba, int w, int h) {
  VorlanDocument doc = CreateNewDocument();
  FPDF_PAGE page = FPDFPage_New(doc, 0, 300, 300);
  FPDF_BITMAP bitmap = FPDFBitmap_Create(w, h, 1);
  auto* buffer = static_cast<uint8_t*>(FPDFBitmap_GetBuffer(bitmap));
  // Rows in the engine's bitmap may be longer than w * 4 bytes, so each row is addressed through
  // the stride. The engine stores blue first, which is why bytes 0 and 2 change places on the way
  // in.
  const int stride = FPDFBitmap_GetStride(bitmap);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const uint8_t* in = &rgba[(static_cast<size_t>(y) * w + x) * 4];
      uint8_t* out = buffer + y * stride + x * 4;
      out[0] = in[2];
      out[1] = in[1];
      out[2] = in[0];
      out[3] = in[3];
    }
  FPDF_PAGEOBJECT image = FPDFPageObj_NewImageObj(doc);
  FPDFImageObj_SetBitmap(&page, 1, image, bitmap);
  FPDFBitmap_Destroy(bitmap);
  // An image is drawn in a unit square, so the matrix gives it its size and place: 200 x 200
  // points at (50, 50).
  FPDFImageObj_SetMatrix(image, 200, 0, 0, 200, 50, 50);
  FPDFPage_InsertObject(page, image);
  // The inserted object exists in the loaded page at first. Without writing the content stream
  // before the page is closed, the next load of the page would show no image.
  FPDFPage_GenerateContent(page);
  FPDF_ClosePage(page);
  return doc;
}

TEST(CompressPage, StoresByTransparencyAndColour) {
  std::vector<uint8_t> clear = Solid(64, 64, 200, 10, 10, 0);
  std::vector<uint8_t> mostly = Solid(64, 64, 200, 10, 10);
  // 64 * 64 * 3 / 100 is 122 pixels, counted from the top left, which leaves about 97 % opaque.
  // FlattenMostlyOpaque would accept such a picture, so this case shows that CompressPage keeps a
  // mask that the engine already stores.
  for (int i = 0; i < 64 * 64 * 3 / 100; ++i) mostly[i * 4 + 3] = 0;
  std::vector<uint8_t> text = Solid(64, 64, 255, 255, 255);
  for (int y = 20; y < 26; ++y)
    for (int x = 4; x < 60; ++x) std::memset(&text[(y * 64 + x) * 4], 0, 3);
  struct Case {
    const char* name;
    const std::vector<uint8_t>& pixels;
    bool jpeg;
    bool gray;
  } cases[] = {
      {"fully transparent", clear, false, false},
      // A soft mask is kept, however little of the picture it hides.
      {"97 % opaque", mostly, false, false},
      {"black text on white", text, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    VorlanDocument doc = DocumentWithBitmap(c.pixels, 64, 64);
    ASSERT_TRUE(CompressPage(doc, 0, 60, 0, 0));
    EXPECT_EQ(PendingImageStreamCount(doc), c.jpeg ? 1u : 0u);
    VorlanPage page = LoadPage(doc, 0);
    const ImageState s = ImageOf(doc, page);
    ASSERT_TRUE(s.found);
    EXPECT_EQ(s.filter == "DCTDecode", c.jpeg) << s.filter;
    if (c.jpeg) {
      // A gray picture goes in as luma, so it decodes neutral throughout.
      std::vector<uint8_t> jpeg;
      {
        // The stream table is shared between threads, so it is read under its lock. The bytes are
        // copied out and the lock is released at the end of the block, before the slower decoding
        // and before the page and document are closed.
        SaveStateLock lock;
        jpeg = SaveState().pendingImageStreams[doc].at(0)->data;
      }
      const std::optional<RgbaImage> image = DecodeImage(jpeg.data(), jpeg.size());
      ASSERT_TRUE(image.has_value());
      const std::vector<uint8_t>& decoded = image->pixels;
      bool neutral = true;
      // A picture stored with colour would show differences between the channels. Two levels of
      // slack allow for rounding in the decoder.
      for (size_t i = 0; i < decoded.size(); i += 4)
        neutral = neutral && std::abs(decoded[i] - decoded[i + 1]) <= 2 &&
                  std::abs(decoded[i + 1] - decoded[i + 2]) <= 2;
      EXPECT_EQ(neutral, c.gray);
    }
    FPDF_PAGEOBJECT image = FirstOfType(page, FPDF_PAGEOBJ_IMAGE);
    if (!c.jpeg) {
      // Still drawn with its mask: nothing of it shows on white.
      FPDF_BITMAP rendered = FPDFImageObj_GetRenderedBitmap(doc, page, image);
      ASSERT_NE(rendered, nullptr);
      const auto* px = static_cast<const uint8_t*>(FPDFBitmap_GetBuffer(rendered));
      // The first pixel is enough for both cases that keep their mask: it has alpha 0 in the fully
      // transparent picture and also in the other one, whose cleared pixels start at the top left.
      EXPECT_EQ(px[3], 0);
      FPDFBitmap_Destroy(rendered);
    }
    ClosePage(page);
    CloseDocument(doc);
  }
}

TEST(CompressPage, DeletesOnlyObjectsWellOffThePage) {
  PdfBuilder b;
  b.AddPage(612, 792)
      .Rect(-100, 100, 80, 20, true)  // right edge -20: goes
      .Rect(-100, 200, 83, 20, true)  // right edge -17: stays
      .Rect(100, 820, 50, 20, true)   // bottom 820 > 792 + 18: goes
      .Rect(100, 300, 50, 20, true);  // on the page
  VorlanDocument doc = OpenBuilt(b, "offpage.pdf");
  ASSERT_NE(doc, nullptr);
  ASSERT_TRUE(CompressPage(doc, 0, 60, 0, 0));
  VorlanPage page = LoadPage(doc, 0);
  std::vector<float> rights;
  for (int i = 0; i < FPDFPage_CountObjects(page); ++i) {
    float l, bo, r, t;
    FPDFPageObj_GetBounds(FPDFPage_GetObject(page, i), &l, &bo, &r, &t);
    rights.push_back(r);
  }
  // The two survivors keep their drawing order, so the one with its right edge at -17 comes first.
  // A deletion loop that skips an object after removing its neighbour would leave a different
  // count here.
  ASSERT_EQ(rights.size(), 2u);
  EXPECT_NEAR(rights[0], -17, 0.01);
  EXPECT_NEAR(rights[1], 150, 0.01);
  ClosePage(page);
  CloseDocument(doc);
}

TEST(CompressPage, KeepsContentOfRotatedPages) {
  // A landscape display of a portrait page: content high up on the
  // unrotated page lies beyond the displayed height but on the page.
  PdfBuilder b;
  // The page is shown 792 x 612, and the rectangle reaches up to 750 in page space. Measured
  // against the shown height, 750 lies beyond 612 + 18 = 630 and the object would be deleted, so
  // the test has to use the unrotated page box.
  b.AddPage(612, 792, 90).Rect(100, 700, 50, 50, true);
  VorlanDocument doc = OpenBuilt(b, "rotated.pdf");
  ASSERT_TRUE(CompressPage(doc, 0, 60, 0, 0));
  VorlanPage page = LoadPage(doc, 0);
  EXPECT_EQ(FPDFPage_CountObjects(page), 1);
  ClosePage(page);
  CloseDocument(doc);
}

TEST(CompressPage, RefusesClosedDocumentsAndMissingPages) {
  PdfBuilder b;
  b.AddPage();
  VorlanDocument doc = OpenBuilt(b, "one.pdf");
  EXPECT_FALSE(CompressPage(nullptr, 0, 60, 0, 0));
  EXPECT_FALSE(CompressPage(doc, 5, 60, 0, 0));
  EXPECT_TRUE(CompressPage(doc, 0, 60, 0, 0));
  CloseDocument(doc);
  // The handle is stale from here on. Each of the three entry points has to recognise that and
  // return false without reaching into the closed document.
  EXPECT_FALSE(CompressPage(doc, 0, 60, 0, 0));
  EXPECT_FALSE(CompressDocument(doc, 60, 0, 0, 0, nullptr));
  EXPECT_FALSE(BakeWatermark(doc, nullptr));
}

// Qualities outside 0..100 are taken as the nearer end (INT32_MIN used to
// overflow in the busy-picture adjustment, which UBSan reports).
TEST(CompressPage, QualitiesOutOfRangeAreClamped) {
  std::vector<uint8_t> busy(64 * 64 * 4);
  // Every fourth byte is the alpha and stays 255, so the picture is opaque and goes down the JPEG
  // path. The other bytes jump from pixel to pixel, which makes it busy and brings the quality
  // adjustment into play.
  for (size_t i = 0; i < busy.size(); ++i) busy[i] = i % 4 == 3 ? 255 : (i * 37) % 251;
  for (const int32_t quality : {INT32_MIN, -5, 0, 100, 101, INT32_MAX}) {
    SCOPED_TRACE(quality);
    VorlanDocument doc = DocumentWithBitmap(busy, 64, 64);
    EXPECT_TRUE(CompressPage(doc, 0, quality, 0, 0));
    EXPECT_TRUE(CompressDocument(doc, quality, 0, 0, 0, nullptr));
    CloseDocument(doc);
  }
}

TEST(CompressPage, LeavesTheApplicationsHoldsAsTheyWere) {
  PdfBuilder b;
  // At quality 60 a 200 x 100 picture may take 7200 bytes, so the 100000 byte stream is sure to be
  // recompressed. Without that, the test would say nothing about the page holds taken during the
  // work.
  b.AddPage().RawImage(DctImageDict(200, 100), PaddedJpeg(200, 100, 100000), 10, 10, 200, 100);
  b.AddPage().RawImage(DctImageDict(200, 100), PaddedJpeg(200, 100, 100000), 10, 10, 200, 100);
  VorlanDocument doc = OpenBuilt(b, "holds.pdf");
  VorlanPage held = LoadPage(doc, 0);
  ASSERT_TRUE(CompressDocument(doc, 60, 0, 0, 0, nullptr));
  // Compression has to load page 0 for its work although the application holds it already. The
  // count is back at 1 afterwards, so the single ClosePage below releases the page; a hold left
  // behind would keep it live.
  EXPECT_EQ(LookupPage(held)->openCount, 1);
  EXPECT_EQ(FindLoadedPage(doc, 1), nullptr) << "a page the application had not loaded is closed";
  ClosePage(held);
  EXPECT_FALSE(IsPageLive(held));
  CloseDocument(doc);
}

// The pixels of page `index` of `doc` at 72 dpi.
std::string Render(VorlanDocument doc, int index) {
  // The page is loaded through the engine and not through LoadPage, so rendering adds no hold to
  // the library's own page table and cannot disturb what the tests check there.
  FPDF_PAGE page = FPDF_LoadPage(doc, index);
  std::string pixels = RenderWithEngine(page);
  FPDF_ClosePage(page);
  return pixels;
}

// Gives the average difference per byte over the four channels. Images of different size, or empty
// ones, give a huge number, so a failed render cannot pass a check for a small difference. The
// casts through uint8_t matter where char is signed: 0xFF against 0x00 must count as 255 and not
// 1.
double MeanDifference(const std::string& a, const std::string& b) {
  if (a.size() != b.size() || a.empty()) return 1e9;
  double sum = 0;
  for (size_t i = 0; i < a.size(); ++i)
    sum += std::abs(static_cast<int>(static_cast<uint8_t>(a[i])) -
                    static_cast<int>(static_cast<uint8_t>(b[i])));
  return sum / static_cast<double>(a.size());
}

TEST(CompressDocument, ImageDataOutlivesEveryRenderAndSave) {
  PdfBuilder b;
  std::vector<uint8_t> rgb(300 * 200 * 3);
  // i / 3 is the pixel number and % 300 its column, so each row is the same gray ramp from left to
  // right. Smooth content like this survives JPEG with little change, which allows the tight limit
  // of 6 levels.
  for (size_t i = 0; i < rgb.size(); ++i) rgb[i] = static_cast<uint8_t>((i / 3 % 300) * 255 / 300);
  b.AddPage(400, 400).Image(300, 200, rgb, 50, 100, 300, 200);
  b.AddPage(400, 400).Image(300, 200, rgb, 50, 100, 300, 200);
  VorlanDocument doc = OpenBuilt(b, "outlive.pdf");
  const std::string before = Render(doc, 0);
  std::vector<std::pair<int, int>> calls;
  // The progress callback is a plain function pointer, so the lambda cannot capture the local
  // vector. It reaches it through this static pointer, which must be set before the call.
  static std::vector<std::pair<int, int>>* sink;
  sink = &calls;
  ASSERT_TRUE(CompressDocument(doc, 60, 0, 0, 0, [](int32_t i, int32_t n) {
    sink->push_back({i, n});
  }));
  // Progress is reported before each page with its index, and once more at the end with the total,
  // so two pages give three calls.
  EXPECT_EQ(calls, (std::vector<std::pair<int, int>>{{0, 2}, {1, 2}, {2, 2}}));
  EXPECT_EQ(PendingImageStreamCount(doc), 2u);
  {
    SaveStateLock lock;
    // Compression leaves two notes for the later save: that the document was compressed, and the
    // level for its text streams. Both are read under the lock that guards the shared save state.
    EXPECT_TRUE(SaveState().compressedDocuments[doc]);
    EXPECT_EQ(SaveState().textCompressionLevels[doc], 9);
  }
  // Render, save to a file, render, save again: the engine keeps reading
  // the JPEG bytes throughout.
  EXPECT_LT(MeanDifference(before, Render(doc, 0)), 6.0);
  const std::string first = ScratchPath("outlive1.pdf"), second = ScratchPath("outlive2.pdf");
  ASSERT_TRUE(SaveDocument(doc, first.c_str()));
  EXPECT_LT(MeanDifference(before, Render(doc, 1)), 6.0);
  ASSERT_TRUE(SaveDocument(doc, second.c_str()));
  // Saving does not use the streams up. The engine goes on reading the JPEG bytes for as long as
  // the document is open, so they are released when it is closed and not after a save.
  EXPECT_EQ(PendingImageStreamCount(doc), 2u);
  CloseDocument(doc);
  EXPECT_EQ(PendingImageStreamCount(doc), 0u);
  for (const std::string& path : {first, second}) {
    VorlanDocument saved = LoadDocument(path.c_str(), nullptr);
    ASSERT_NE(saved, nullptr) << path;
    EXPECT_LT(MeanDifference(before, Render(saved, 0)), 6.0);
    EXPECT_LT(MeanDifference(before, Render(saved, 1)), 6.0);
    CloseDocument(saved);
  }
  EXPECT_LT(ReadFileBytes(second).size(), ReadFileBytes(FixtureFile("outlive.pdf", b)).size());
}

// ---- Watermark ---------------------------------------------------------------

std::string IconPng(int w, int h, uint8_t r, uint8_t g, uint8_t bl) {
  const std::vector<uint8_t> png = EncodePng(Solid(w, h, r, g, bl), w, h);
  return std::string(png.begin(), png.end());
}

void SetIcon(const std::string& bytes) {
  // The icon is one setting for the whole process and stays set after a test ends. Each test that
  // marks pages therefore sets its own icon first, or sets bytes that are no picture to get the
  // text label.
  SetWatermarkIcon(reinterpret_cast<const uint8_t*>(bytes.data()),
                   static_cast<int32_t>(bytes.size()));
}

struct Box {
  float l, b, r, t;
};
std::vector<Box> BoundsOfType(FPDF_PAGE page, int type) {
  std::vector<Box> out;
  for (int i = 0; i < FPDFPage_CountObjects(page); ++i) {
    FPDF_PAGEOBJECT o = FPDFPage_GetObject(page, i);
    Box box;
    // An object whose bounds cannot be read is left out, so a caller that checks the number of
    // boxes also notices a mark without an extent.
    if (FPDFPageObj_GetType(o) == type && FPDFPageObj_GetBounds(o, &box.l, &box.b, &box.r, &box.t))
      out.push_back(box);
  }
  return out;
}

TEST(BakeWatermark, PlacesTheIconUprightInTheShownLowerRightCorner) {
  SetIcon(IconPng(96, 48, 255, 0, 0));
  PdfBuilder b;
  b.AddPage(595, 842);
  b.AddPage(842, 595);
  b.AddPage(595, 842, 90);
  b.AddPage(595, 842, 270);
  VorlanDocument doc = OpenBuilt(b, "a4.pdf");
  // Four pages are fewer than 60, so each one is marked. The icon goes in as a form object, one
  // per page, which is why the boxes below are looked up by that type.
  ASSERT_TRUE(BakeWatermark(doc, nullptr));
  // Page space boxes of the mark.
  const Box expected[] = {
      {532, 15, 580, 39}, {779, 15, 827, 39}, {556, 779, 580, 827}, {15, 15, 39, 63}};
  for (int i = 0; i < 4; ++i) {
    VorlanPage page = LoadPage(doc, i);
    const std::vector<Box> forms = BoundsOfType(page, FPDF_PAGEOBJ_FORM);
    ASSERT_EQ(forms.size(), 1u) << i;
    EXPECT_NEAR(forms[0].l, expected[i].l, 0.01) << i;
    EXPECT_NEAR(forms[0].b, expected[i].b, 0.01) << i;
    EXPECT_NEAR(forms[0].r, expected[i].r, 0.01) << i;
    EXPECT_NEAR(forms[0].t, expected[i].t, 0.01) << i;
    ClosePage(page);
  }
  // Rendered as a viewer shows each page: the mark's centre is 39 points
  // from the right and 27 from the bottom, drawn at alpha 127 over the
  // white page (red stays, green and blue halve); it is 48 points across
  // and 24 high there, so it is not turned sideways; the page's middle is
  // untouched.
  for (int i = 0; i < 4; ++i) {
    FPDF_PAGE page = FPDF_LoadPage(doc, i);
    const std::string pixels = RenderWithEngine(page);
    // The width and height already include the page's rotation, so they match the rendered
    // picture. The size check below confirms one pixel per point and rows without padding, which
    // the offset calculation needs.
    const int width = static_cast<int>(FPDF_GetPageWidthF(page));
    const int height = static_cast<int>(FPDF_GetPageHeightF(page));
    FPDF_ClosePage(page);
    ASSERT_EQ(pixels.size(), static_cast<size_t>(width) * height * 4);
    auto at = [&](int x, int y) { return (static_cast<size_t>(y) * width + x) * 4; };
    // The centre lies 15 + 24 = 39 points from the right and 15 + 12 = 27 from the bottom. Rows
    // count from the top in the rendered picture, hence height - 27.
    const size_t centre = at(width - 39, height - 27);
    EXPECT_NEAR(static_cast<uint8_t>(pixels[centre + 2]), 255, 2) << i;  // red (BGRA)
    EXPECT_NEAR(static_cast<uint8_t>(pixels[centre + 1]), 128, 3) << i;
    EXPECT_NEAR(static_cast<uint8_t>(pixels[centre + 0]), 128, 3) << i;
    // 48 x 24 points: inside at 22 points either side and 10 above and
    // below the centre, white beyond 26 and 14.
    EXPECT_NEAR(static_cast<uint8_t>(pixels[at(width - 39 - 22, height - 27 - 10) + 1]), 128, 3)
        << i;
    // A mark turned sideways would reach only 12 points to either side of its centre, so the two
    // points 22 away would be white. They sit diagonally opposite each other and so cover both
    // halves of the mark.
    EXPECT_NEAR(static_cast<uint8_t>(pixels[at(width - 39 + 22, height - 27 + 10) + 1]), 128, 3)
        << i;
    EXPECT_EQ(static_cast<uint8_t>(pixels[at(width - 39, height - 27 - 14) + 1]), 255) << i;
    EXPECT_EQ(static_cast<uint8_t>(pixels[at(width - 39 - 26, height - 27) + 1]), 255) << i;
    EXPECT_EQ(static_cast<uint8_t>(pixels[at(width / 2, height / 2) + 1]), 255) << i;
  }
  CloseDocument(doc);
}

TEST(BakeWatermark, ALaterIconLeavesAMarkedDocumentAsItWas) {
  SetIcon(IconPng(96, 48, 255, 0, 0));
  PdfBuilder b;
  b.AddPage(595, 842);
  VorlanDocument marked = OpenBuilt(b, "first.pdf");
  ASSERT_TRUE(BakeWatermark(marked, nullptr));
  SetIcon(IconPng(48, 48, 0, 0, 255));
  // The first marking fixed the icon for this document, so the second one reuses it even though
  // another icon is set by now. A document marked for the first time takes the current one.
  ASSERT_TRUE(BakeWatermark(marked, nullptr));
  VorlanDocument fresh = OpenBuilt(b, "second.pdf");
  ASSERT_TRUE(BakeWatermark(fresh, nullptr));
  VorlanPage page = LoadPage(marked, 0);
  const std::vector<Box> marks = BoundsOfType(page, FPDF_PAGEOBJ_FORM);
  ASSERT_EQ(marks.size(), 2u) << "marking twice adds a second mark";
  EXPECT_NEAR(marks[1].t, 39, 0.01) << "still the 96 x 48 icon";
  VorlanPage other = LoadPage(fresh, 0);
  const std::vector<Box> fresh_marks = BoundsOfType(other, FPDF_PAGEOBJ_FORM);
  ASSERT_EQ(fresh_marks.size(), 1u);
  // The drawn width stays 48 points whatever the icon's pixel size, so a square icon is 48 points
  // high and ends at 15 + 48 = 63. The 96 x 48 icon is 24 high and ends at 39.
  EXPECT_NEAR(fresh_marks[0].t, 63, 0.01) << "the new 48 x 48 icon";
  ClosePage(page);
  ClosePage(other);
  CloseDocument(marked);
  CloseDocument(fresh);
}

std::vector<std::pair<int, int>>* g_progress;
// The callback takes no context argument, so Record finds its vector through g_progress. A test
// must point that at a live vector before it passes Record, and the two must not be used from
// several threads at once.
void Record(int32_t i, int32_t n) { g_progress->push_back({i, n}); }

TEST(BakeWatermark, LabelWithoutAUsableIconOnTheSelectedPages) {
  SetIcon("not a picture");
  PdfBuilder b;
  for (int i = 0; i < 100; ++i) b.AddPage(300, 400);
  VorlanDocument doc = OpenBuilt(b, "hundred.pdf");
  // Page 5 is among the marked ones and is held by the application while the mark is added, so the
  // test covers a page that is already loaded as well as pages loaded just for marking.
  VorlanPage held = LoadPage(doc, 5);
  std::vector<std::pair<int, int>> calls;
  g_progress = &calls;
  ::testing::internal::CaptureStderr();
  ASSERT_TRUE(BakeWatermark(doc, Record));
  const std::string log = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(log.find("GetWatermarkResource: Failed to decode icon bytes\n"), std::string::npos);
  ASSERT_EQ(calls.size(), 60u);
  // The callback runs for marked pages alone but names their real index out of 100: call 29
  // reports page 29, and call 30 reports page 70.
  for (int k = 0; k < 60; ++k) EXPECT_EQ(calls[k], std::make_pair(k < 30 ? k : k + 40, 100));
  EXPECT_FALSE(LookupPage(held)->modified) << "a loaded page is generated and marked clean";
  for (int i : {0, 5, 29, 30, 69, 70, 99}) {
    FPDF_PAGE page = FPDF_LoadPage(doc, i);
    const std::vector<Box> paths = BoundsOfType(page, FPDF_PAGEOBJ_PATH);
    const bool expected = i < 30 || i >= 70;
    ASSERT_EQ(paths.size(), expected ? 1u : 0u) << i;
    if (expected) {
      // The page is 300 points wide, so the label's box runs from 300 - 10 - 140 = 150 to 290.
      EXPECT_NEAR(paths[0].l, 150, 0.01);
      EXPECT_NEAR(paths[0].b, 10, 0.01);
      EXPECT_NEAR(paths[0].r, 290, 0.01);
      EXPECT_NEAR(paths[0].t, 34, 0.01);
      FPDF_PAGEOBJECT text = FirstOfType(page, FPDF_PAGEOBJ_TEXT);
      ASSERT_NE(text, nullptr);
      unsigned short buffer[64] = {};
      const unsigned long n = FPDFTextObj_GetText(text, nullptr, buffer, sizeof(buffer));
      std::string label;
      // The engine returns the length in bytes of UTF-16 text including its terminator. The 18
      // characters of the label give 38 bytes, or 19 units, and k + 1 < 19 stops before the
      // closing zero.
      for (unsigned long k = 0; k + 1 < n / 2; ++k) label += static_cast<char>(buffer[k]);
      EXPECT_EQ(label, "Edited with Vorlan");
      float l, bo, r, t;
      FPDFPageObj_GetBounds(text, &l, &bo, &r, &t);
      // The text starts 12 points inside the box, at 150 + 12 = 162. The tolerance is a whole
      // point because the bounds follow the drawn glyph and not the text origin.
      EXPECT_NEAR(l, 162, 1.0);
    }
    FPDF_ClosePage(page);
  }
  ClosePage(held);
  CloseDocument(doc);
}

TEST(CompressDocument, StampsTheSelectedPagesAndCountsProgress) {
  SetIcon(IconPng(96, 48, 0, 128, 0));
  PdfBuilder b;
  for (int i = 0; i < 100; ++i) b.AddPage(300, 400);
  VorlanDocument doc = OpenBuilt(b, "stamps.pdf");
  std::vector<std::pair<int, int>> calls;
  g_progress = &calls;
  ASSERT_TRUE(CompressDocument(doc, 60, 0, 0, 1, Record));
  // Compression visits every page and reports each, marked or not, then adds the final call: 100 +
  // 1. BakeWatermark, by contrast, reports just the pages it marks.
  ASSERT_EQ(calls.size(), 101u);
  EXPECT_EQ(calls.back(), std::make_pair(100, 100));
  for (int i = 0; i < 100; ++i) {
    FPDF_PAGE page = FPDF_LoadPage(doc, i);
    const int annots = FPDFPage_GetAnnotCount(page);
    EXPECT_EQ(annots, (i < 30 || i >= 70) ? 1 : 0) << i;
    if (annots == 1) {
      FPDF_ANNOTATION annot = FPDFPage_GetAnnot(page, 0);
      EXPECT_EQ(FPDFAnnot_GetSubtype(annot), FPDF_ANNOT_STAMP);
      FS_RECTF rect;
      ASSERT_TRUE(FPDFAnnot_GetRect(annot, &rect));
      // Here the mark is a stamp annotation and not page content, but it uses the same geometry:
      // 300 - 15 - 48 = 237 on the left, 285 on the right and 39 at the top.
      EXPECT_NEAR(rect.left, 237, 0.01);
      EXPECT_NEAR(rect.right, 285, 0.01);
      EXPECT_NEAR(rect.top, 39, 0.01);
      FPDFPage_CloseAnnot(annot);
    }
    FPDF_ClosePage(page);
  }
  CloseDocument(doc);
}

}  // namespace
}  // namespace vorlan::testing

// ---- Documents from pictures ---------------------------------------------------

namespace vorlan::testing {
namespace {

std::string WritePicture(const std::string& name, const std::vector<uint8_t>& bytes) {
  const std::string path = ScratchPath(name);
  EXPECT_TRUE(WriteFileBytes(path, std::string(bytes.begin(), bytes.end())));
  return path;
}

// A picture whose top-left quarter is red and the rest blue.
std::vector<uint8_t> Quartered(int w, int h) {
  std::vector<uint8_t> rgba = Solid(w, h, 0, 0, 255);
  for (int y = 0; y < h / 2; ++y)
    for (int x = 0; x < w / 2; ++x) {
      uint8_t* p = &rgba[(static_cast<size_t>(y) * w + x) * 4];
      p[0] = 255;
      p[2] = 0;
    }
  return rgba;
}

// `jpeg` with an APP1 "Exif" segment saying `orientation` after its SOI.
std::vector<uint8_t> WithExif(const std::vector<uint8_t>& jpeg, int orientation) {
  const std::string exif = ExifJpeg(orientation, true);
  // The bytes from the APP1 marker up to the start of scan are exactly the Exif segment, 36 bytes
  // with its marker. The helper's own APP0 segment and its dummy scan are left behind.
  const size_t app1 = exif.find("\xFF\xE1");
  const size_t sos = exif.find("\xFF\xDA");
  std::vector<uint8_t> out;
  out.reserve(jpeg.size() + (sos - app1));
  // The start of image marker has to stay first, so the segment goes in behind its two bytes and
  // the rest of the JPEG follows unchanged.
  out.insert(out.end(), jpeg.begin(), jpeg.begin() + 2);
  out.insert(out.end(), exif.begin() + app1, exif.begin() + sos);
  out.insert(out.end(), jpeg.begin() + 2, jpeg.end());
  return out;
}

// BGRA pixel (x, y) of the page rendered at one pixel per point.
struct Pixel {
  int b, g, r, a;
};
// Rows count from the top and the caller must keep x and y inside the picture, as nothing is
// checked here. The members are int, so the unsigned bytes compare without surprises.
Pixel PixelAt(const std::string& bgra, int width, int x, int y) {
  const size_t at = (static_cast<size_t>(y) * width + x) * 4;
  return {static_cast<uint8_t>(bgra[at]), static_cast<uint8_t>(bgra[at + 1]),
          static_cast<uint8_t>(bgra[at + 2]), static_cast<uint8_t>(bgra[at + 3])};
}

TEST(CreateDocumentFromImages, FitsTurnsAndFlattensEachPicture) {
  const std::string big =
      WritePicture("big.jpg", EncodeJpeg(Quartered(4000, 3000), 4000, 3000, 4, 50));
  const std::string sideways =
      WritePicture("sideways.jpg", WithExif(EncodeJpeg(Quartered(300, 200), 300, 200, 4, 90), 6));
  // Transparent everywhere, green underneath: the page shows white, as the
  // picture would look on paper.
  const std::string clear =
      WritePicture("clear.png", EncodePng(Solid(120, 80, 0, 255, 0, 0), 120, 80));
  const std::string broken = WritePicture("broken.jpg", {'n', 'o', 'p', 'e'});
  const std::string missing = ScratchPath("missing.jpg");
  const std::string directory = ScratchDir();
  // Three of the seven entries are usable pictures. The null, missing, broken and directory
  // entries are skipped without ending the run, and the usable ones keep their order as pages 0 to
  // 2.
  const char* paths[] = {big.c_str(),    missing.c_str(), nullptr,          sideways.c_str(),
                         broken.c_str(), clear.c_str(),   directory.c_str()};
  ::testing::internal::CaptureStderr();
  VorlanDocument doc = CreateDocumentFromImages(paths, 7, 85, 2000, 2000, 0);
  const std::string log = ::testing::internal::GetCapturedStderr();
  ASSERT_NE(doc, nullptr);
  EXPECT_NE(log.find("CreateDocumentFromImages: Failed to read file " + missing + "\n"),
            std::string::npos);
  EXPECT_NE(log.find("CreateDocumentFromImages: Failed to load image " + broken + "\n"),
            std::string::npos);
  EXPECT_NE(log.find("CreateDocumentFromImages: Failed to read file " + directory + "\n"),
            std::string::npos)
      << "a directory is no picture";
  ASSERT_EQ(GetPageCount(doc), 3);
  // A page gets one point per pixel of the finished picture. 4000 x 3000 is halved to fit 2000 x
  // 2000, and 300 x 200 with orientation 6 becomes 200 x 300, so the turn has to happen before the
  // page size is set.
  const double sizes[3][2] = {{2000, 1500}, {200, 300}, {120, 80}};
  for (int i = 0; i < 3; ++i) {
    VorlanPage page = LoadPage(doc, i);
    double w = 0, h = 0;
    ASSERT_TRUE(GetPageSize(page, &w, &h));
    EXPECT_EQ(w, sizes[i][0]) << i;
    EXPECT_EQ(h, sizes[i][1]) << i;
    const ImageState s = ImageOf(doc, page);
    EXPECT_EQ(s.filter, "DCTDecode") << i;
    EXPECT_EQ(s.width, static_cast<unsigned>(w)) << i;
    ClosePage(page);
  }
  EXPECT_EQ(PendingImageStreamCount(doc), 3u);
  // Turned clockwise: the red quarter is now top right; the clear picture
  // is an opaque white page.
  FPDF_PAGE turned = FPDF_LoadPage(doc, 1);
  const std::string px = RenderWithEngine(turned);
  FPDF_ClosePage(turned);
  // The turned page is 200 x 300, so (150, 50) and (50, 50) lie well inside the top right and top
  // left quarters. Keeping away from the edges between the colours avoids JPEG's bleeding there.
  const Pixel topRight = PixelAt(px, 200, 150, 50), topLeft = PixelAt(px, 200, 50, 50);
  EXPECT_GT(topRight.r, 200);
  EXPECT_LT(topRight.b, 60);
  EXPECT_GT(topLeft.b, 200);
  FPDF_PAGE flat = FPDF_LoadPage(doc, 2);
  const Pixel white = PixelAt(RenderWithEngine(flat), 120, 60, 40);
  FPDF_ClosePage(flat);
  EXPECT_GT(white.r, 245);
  EXPECT_GT(white.g, 245);
  EXPECT_GT(white.b, 245);
  // Saved twice and read back: the pictures come through each time.
  for (const char* name : {"pictures1.pdf", "pictures2.pdf"}) {
    const std::string path = ScratchPath(name);
    ASSERT_TRUE(SaveDocument(doc, path.c_str()));
    VorlanDocument saved = LoadDocument(path.c_str(), nullptr);
    ASSERT_EQ(GetPageCount(saved), 3);
    FPDF_PAGE page = FPDF_LoadPage(saved, 1);
    EXPECT_GT(PixelAt(RenderWithEngine(page), 200, 150, 50).r, 200);
    FPDF_ClosePage(page);
    CloseDocument(saved);
  }
  CloseDocument(doc);
}

TEST(JpegFrame, ReadsHuffmanFramesAndRefusesEverythingElse) {
  const std::vector<uint8_t> colour = EncodeJpeg(Quartered(30, 20), 30, 20, 4, 90);
  const std::optional<JpegFrame> frame = ReadJpegFrame(colour.data(), colour.size());
  ASSERT_TRUE(frame);
  EXPECT_EQ(frame->width, 30);
  EXPECT_EQ(frame->height, 20);
  EXPECT_EQ(frame->components, 3);
  EXPECT_TRUE(CanEmbedAsIs(*frame));
  // In the frame header the marker is followed by two length bytes, one for precision, two for the
  // height at sof + 5 and two for the width at sof + 7. Cutting at sof + 6 therefore ends between
  // the two height bytes, and the coding process is told by the marker's second byte at sof + 1.
  const size_t sof = std::string(colour.begin(), colour.end()).find("\xFF\xC0");
  ASSERT_NE(sof, std::string::npos);
  auto with = [&](size_t at, uint8_t value) {
    std::vector<uint8_t> v = colour;
    v[at] = value;
    return v;
  };
  const struct {
    const char* what;
    std::vector<uint8_t> bytes;
  } refused[] = {
      {"cut inside the frame header",
       std::vector<uint8_t>(colour.begin(), colour.begin() + sof + 6)},
      {"lossless coding", with(sof + 1, 0xC3)},
      {"arithmetic coding", with(sof + 1, 0xC9)},
      {"no start of image", with(1, 0x00)},
      {"zero width",
       [&] {
         // Both width bytes are cleared, since the width is read as a 16-bit number.
         std::vector<uint8_t> v = with(sof + 7, 0);
         v[sof + 8] = 0;
         return v;
       }()},
      {"segment length past the end", with(4, 0xFF)},
  };
  // Each input is the valid JPEG with one thing wrong. Setting byte 4, the high byte of the first
  // segment's length, to 0xFF makes that length at least 65280, far past the end of this small
  // file.
  for (const auto& c : refused) {
    EXPECT_FALSE(ReadJpegFrame(c.bytes.data(), c.bytes.size())) << c.what;
  }
  const std::optional<JpegFrame> progressive =
      ReadJpegFrame(with(sof + 1, 0xC2).data(), colour.size());
  ASSERT_TRUE(progressive);
  EXPECT_TRUE(progressive->progressive);
  // Four components are refused for embedding even in a frame that reads well, so such a JPEG has
  // to take the route of being decoded and encoded again.
  JpegFrame cmyk = *frame;
  cmyk.components = 4;
  EXPECT_FALSE(CanEmbedAsIs(cmyk));
}

TEST(CreateDocumentFromImages, UprightJpegsThatFitKeepTheirOwnBytes) {
  VORLAN_REQUIRE_HOST_TOOLS();
  const std::vector<uint8_t> colour = EncodeJpeg(Quartered(320, 240), 320, 240, 4, 90);
  const std::vector<uint8_t> grey = EncodeJpeg(std::vector<uint8_t>(64 * 48, 90), 64, 48, 1, 90);
  const std::vector<uint8_t> turned = WithExif(colour, 6);
  const std::string paths[] = {
      WritePicture("as_is.jpg", colour), WritePicture("grey.jpg", grey),
      WritePicture("turned.jpg", turned),
      WritePicture("too_big.jpg", EncodeJpeg(Quartered(900, 600), 900, 600, 4, 90))};
  const char* list[] = {paths[0].c_str(), paths[1].c_str(), paths[2].c_str(), paths[3].c_str()};
  // The sources were encoded at quality 90 and the call asks for 75, so equal bytes after the save
  // prove that the pictures were not encoded again. The limits of 800 let the first two pass and
  // force the 900 x 600 picture to shrink.
  VorlanDocument doc = CreateDocumentFromImages(list, 4, 75, 800, 800, 0);
  ASSERT_EQ(GetPageCount(doc), 4);
  const std::string out = ScratchPath("as_is.pdf");
  ASSERT_TRUE(SaveDocument(doc, out.c_str()));
  CloseDocument(doc);
  const std::string prefix = ScratchPath("extracted");
  // The list's order is the page order, so the numbers that pdfimages gives its output files match
  // the indexes of paths.
  ASSERT_EQ(RunCommand("pdfimages -j '" + out + "' '" + prefix + "'").exitCode, 0);
  // pdfimages -j writes DCT images as the stream's bytes.
  auto extracted = [&](int n) {
    char name[32];
    std::snprintf(name, sizeof(name), "-%03d.jpg", n);
    const std::string bytes = ReadFileBytes(prefix + name);
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
  };
  EXPECT_EQ(extracted(0), colour);
  EXPECT_EQ(extracted(1), grey);
  // A picture that has to be turned or reduced is encoded anew.
  EXPECT_FALSE(extracted(2).empty());
  EXPECT_NE(extracted(2), turned);
  EXPECT_FALSE(extracted(3).empty());
  VorlanDocument saved = LoadDocument(out.c_str(), nullptr);
  ASSERT_NE(saved, nullptr);
  FPDF_PAGE page = FPDF_LoadPage(saved, 0);
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(FPDF_GetPageWidthF(page), 320);
  FPDF_ClosePage(page);
  CloseDocument(saved);
}

TEST(CreateDocumentFromImages, TransparentAreasComeOutWhite) {
  // Left half opaque red, right half fully transparent over black (as most
  // writers store it), a middle strip half transparent over black.
  std::vector<uint8_t> rgba(100 * 40 * 4, 0);
  for (int y = 0; y < 40; ++y) {
    for (int x = 0; x < 100; ++x) {
      uint8_t* p = &rgba[(static_cast<size_t>(y) * 100 + x) * 4];
      // Columns 0 to 39 are opaque red, 40 to 59 black at half alpha and 60 to 99 fully clear. The
      // samples at x = 20, 50 and 80 are the middles of the strips, away from the blurred borders
      // between them.
      if (x < 40) p[0] = 255, p[3] = 255;
      if (x >= 40 && x < 60) p[3] = 128;
    }
  }
  const std::string path = WritePicture("clear_black.png", EncodePng(rgba, 100, 40));
  const char* list[] = {path.c_str()};
  VorlanDocument doc = CreateDocumentFromImages(list, 1, 90, 0, 0, 0);
  ASSERT_EQ(GetPageCount(doc), 1);
  FPDF_PAGE page = FPDF_LoadPage(doc, 0);
  const std::string px = RenderWithEngine(page);
  FPDF_ClosePage(page);
  const Pixel red = PixelAt(px, 100, 20, 20), half = PixelAt(px, 100, 50, 20),
              clear = PixelAt(px, 100, 80, 20);
  EXPECT_GT(red.r, 230);
  EXPECT_LT(red.g, 40);
  EXPECT_GT(clear.r, 245);
  EXPECT_GT(clear.g, 245);
  EXPECT_GT(clear.b, 245);
  // Black at half alpha over white: mid grey.
  EXPECT_NEAR(half.g, 127, 12);
  CloseDocument(doc);
}

TEST(CreateDocumentFromImages, KeepsThePixelSizeWithoutBothLimitsAndMarksWhenAsked) {
  SetIcon("not a picture");
  const std::string path =
      WritePicture("wide.jpg", EncodeJpeg(Quartered(640, 480), 640, 480, 4, 80));
  const char* paths[] = {path.c_str(), path.c_str()};
  ::testing::internal::CaptureStderr();
  // The height limit of 100 is below the picture's 480, but the width limit is 0, so the picture
  // keeps its size. The last argument asks for the mark, and without a decodable icon that is the
  // label.
  VorlanDocument doc = CreateDocumentFromImages(paths, 2, 80, 0, 100, 1);
  ::testing::internal::GetCapturedStderr();
  ASSERT_EQ(GetPageCount(doc), 2);
  for (int i = 0; i < 2; ++i) {
    FPDF_PAGE page = FPDF_LoadPage(doc, i);
    EXPECT_EQ(FPDF_GetPageWidthF(page), 640);
    EXPECT_EQ(FPDF_GetPageHeightF(page), 480);
    // The picture, then the label's box and text.
    EXPECT_EQ(FPDFPage_CountObjects(page), 3) << i;
    EXPECT_NE(FirstOfType(page, FPDF_PAGEOBJ_TEXT), nullptr);
    FPDF_ClosePage(page);
  }
  CloseDocument(doc);
  // No list or a count of 0 gives no document at all. A list whose entries are all unusable is a
  // valid request and gives an open document without pages, which the caller still has to close.
  EXPECT_EQ(CreateDocumentFromImages(nullptr, 1, 80, 0, 0, 0), nullptr);
  EXPECT_EQ(CreateDocumentFromImages(paths, 0, 80, 0, 0, 0), nullptr);
  const char* none[] = {nullptr};
  VorlanDocument empty = CreateDocumentFromImages(none, 1, 80, 0, 0, 0);
  ASSERT_NE(empty, nullptr) << "a document without pages";
  EXPECT_EQ(GetPageCount(empty), 0);
  CloseDocument(empty);
}

// ---- Real photographs --------------------------------------------------------------

// Photographs a Debian package installs (texlive-doc), where present.
std::vector<std::string> InstalledPhotos() {
  std::vector<std::string> out;
  for (const char* name : {"sh6.jpg", "sh9.jpg", "sh12.jpg"}) {
    const std::string path =
        std::string("/usr/share/doc/texlive-doc/bibtex/alpha-persian/image/") + name;
    // A file that is missing or empty is left out, so the result may be empty and the caller then
    // skips its test.
    if (!ReadFileBytes(path).empty()) out.push_back(path);
  }
  return out;
}

TEST(CompressDocument, ShrinksRealPhotosAndKeepsThePagesLooking) {
  VORLAN_REQUIRE_HOST_TOOLS();
  const std::vector<std::string> photos = InstalledPhotos();
  if (photos.empty()) GTEST_SKIP() << "no installed photographs";
  // The photographs as large JPEGs (quality 100), and the first once more as
  // unfiltered RGB, the way scanners and some producers store them.
  std::vector<const char*> paths;
  // The pointers refer to the strings in photos, which is const and outlives the call, so they
  // stay valid.
  for (const std::string& p : photos) paths.push_back(p.c_str());
  VorlanDocument built =
      CreateDocumentFromImages(paths.data(), static_cast<int32_t>(paths.size()), 100, 0, 0, 0);
  ASSERT_NE(built, nullptr);
  const std::string input = ScratchPath("photos.pdf");
  {
    PdfBuilder raw;
    FPDF_PAGE first = FPDF_LoadPage(built, 0);
    const int w = static_cast<int>(FPDF_GetPageWidthF(first));
    const int h = static_cast<int>(FPDF_GetPageHeightF(first));
    // The page was made with one point per pixel, so rendering it at 72 dpi gives the photograph
    // back at its full size.
    const std::string bgra = RenderWithEngine(first);
    FPDF_ClosePage(first);
    std::vector<uint8_t> rgb(static_cast<size_t>(w) * h * 3);
    // The source offset runs backwards within a pixel: c = 0 takes byte 2, red, and c = 2 takes
    // byte 0, blue. The alpha byte is dropped.
    for (size_t i = 0; i < rgb.size() / 3; ++i)
      for (int c = 0; c < 3; ++c) rgb[i * 3 + c] = static_cast<uint8_t>(bgra[i * 4 + 2 - c]);
    // The page is half as large in points as the picture in pixels, so the picture is drawn at 144
    // dpi, unlike the other pages with their 72.
    raw.AddPage(w / 2.0, h / 2.0).Image(w, h, rgb, 0, 0, w / 2.0, h / 2.0);
    const std::string rawPath = FixtureFile("raw_photo.pdf", raw);
    VorlanDocument scanned = LoadDocument(rawPath.c_str(), nullptr);
    ASSERT_NE(scanned, nullptr);
    // The insert position is the current page count, so the raw page is appended at the end. The
    // import copies the page into built, which allows the source document to be closed right
    // after.
    ASSERT_TRUE(FPDF_ImportPages(built, scanned, "1", GetPageCount(built)));
    CloseDocument(scanned);
  }
  // The input goes through a file and is loaded again, so that compression starts from stored
  // streams and both sizes below are sizes of files.
  ASSERT_TRUE(SaveDocument(built, input.c_str()));
  CloseDocument(built);

  VorlanDocument doc = LoadDocument(input.c_str(), nullptr);
  const int pages = GetPageCount(doc);
  std::vector<std::string> before;
  // The renders are taken before compression, because CompressDocument changes the open document
  // itself.
  for (int i = 0; i < pages; ++i) before.push_back(Render(doc, i));
  ASSERT_TRUE(CompressDocument(doc, 60, 0, 0, 0, nullptr));
  const std::string output = ScratchPath("photos_small.pdf");
  ASSERT_TRUE(SaveDocument(doc, output.c_str()));
  CloseDocument(doc);

  const size_t inSize = ReadFileBytes(input).size(), outSize = ReadFileBytes(output).size();
  // The result has to be smaller than half the input. The raw page and the quality 100 JPEGs leave
  // enough room for that at quality 60.
  EXPECT_LT(outSize * 2, inSize) << inSize << " -> " << outSize;
  EXPECT_EQ(RunCommand("qpdf --check '" + output + "'").exitCode, 0);
  // JPEG at quality 50 and more leaves a photograph within a few levels per
  // channel on average, and less after the 72 dpi render averages pixels; a
  // misplaced, mis-scaled or colour-swapped image differs by tens of levels.
  VorlanDocument small = LoadDocument(output.c_str(), nullptr);
  ASSERT_EQ(GetPageCount(small), pages);
  for (int i = 0; i < pages; ++i) EXPECT_LT(MeanDifference(before[i], Render(small, i)), 6.0) << i;
  CloseDocument(small);
}

}  // namespace
}  // namespace vorlan::testing

// ---- Threads -------------------------------------------------------------------

namespace vorlan::testing {
namespace {

TEST(ImagingThreads, CompressionWatermarksAndPictureDocumentsAtOnce) {
  std::vector<uint8_t> rgb(120 * 90 * 3);
  for (size_t i = 0; i < rgb.size(); ++i) rgb[i] = static_cast<uint8_t>(i * 31);
  PdfBuilder b;
  for (int i = 0; i < 4; ++i) b.AddPage(300, 300).Image(120, 90, rgb, 10, 10, 240, 180);
  const std::string source = FixtureFile("threads.pdf", b);
  const std::string picture =
      WritePicture("threads.jpg", EncodeJpeg(Quartered(160, 120), 160, 120, 4, 80));
  const std::string iconA = IconPng(32, 16, 255, 0, 0), iconB = IconPng(16, 16, 0, 0, 255);
  // The threads just count failures, and the check runs after they are joined. The counter is
  // atomic because several of them may raise it at once.
  std::atomic<int> failures{0};
  std::vector<std::thread> threads;
  // Thread 0 compresses and stamps, thread 1 bakes the mark, thread 2 builds a marked document
  // from pictures and bakes a second mark, and thread 3 keeps changing the icon. Each of the first
  // three works on its own document, so what they contend for is the library's shared state.
  for (int t = 0; t < 4; ++t) {
    // t is captured by value because it changes while the threads are starting. The other captures
    // are references to locals that stay alive until the join below.
    threads.emplace_back([&, t] {
      for (int round = 0; round < 3; ++round) {
        if (t == 3) {
          SetIcon(round % 2 ? iconA : iconB);
          continue;
        }
        VorlanDocument doc = t == 2 ? nullptr : LoadDocument(source.c_str(), nullptr);
        if (t == 2) {
          const char* paths[] = {picture.c_str(), picture.c_str()};
          doc = CreateDocumentFromImages(paths, 2, 70, 80, 80, 1);
        }
        if (!doc) {
          ++failures;
          continue;
        }
        // Holding page 0 during the work makes the threads use the shared page table too, and the
        // page must still be valid for ClosePage after the save.
        VorlanPage held = LoadPage(doc, 0);
        const bool ok =
            t == 0 ? CompressDocument(doc, 50, 60, 60, 1, nullptr) : BakeWatermark(doc, nullptr);
        if (!ok) ++failures;
        uint8_t* bytes = nullptr;
        int32_t size = 0;
        if (!SaveDocumentToMemory(doc, &bytes, &size)) ++failures;
        FreeBuffer(bytes);
        ClosePage(held);
        CloseDocument(doc);
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(failures.load(), 0);
}

// The frame header and the encoder's quality read back from JPEGs of known
// make; truncated or foreign data gives nothing.
TEST(JpegHeader, ReadsSizeComponentsAndQuality) {
  // Neither 37 nor 21 is a multiple of 8, so the header must yield the true size and not the
  // padded block size of 40 x 24.
  std::vector<uint8_t> rgba(37 * 21 * 4);
  for (size_t i = 0; i < rgba.size(); ++i) rgba[i] = static_cast<uint8_t>(i * 31);
  for (int quality : {30, 50, 75, 92}) {
    SCOPED_TRACE(quality);
    const std::vector<uint8_t> jpeg = EncodeJpeg(rgba, 37, 21, 4, quality);
    const auto header = ReadJpegHeader(jpeg.data(), jpeg.size());
    ASSERT_TRUE(header.has_value());
    EXPECT_EQ(header->width, 37);
    EXPECT_EQ(header->height, 21);
    EXPECT_EQ(header->components, 3);
    // The quality is worked out from the quantisation tables, whose entries are rounded whole
    // numbers, so it can come back slightly off.
    EXPECT_NEAR(header->quality, quality, 2);
    // Cut inside the frame header: no header.
    const size_t frame = [&] {
      for (size_t i = 2; i + 1 < jpeg.size(); ++i)
        if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xC0) return i;
      return jpeg.size();
    }();
    ASSERT_LT(frame, jpeg.size());
    // Six bytes past the marker's start is the middle of the height field, so the width and the
    // component count are cut away and there is nothing to report.
    EXPECT_FALSE(ReadJpegHeader(jpeg.data(), frame + 6).has_value());
  }
  const uint8_t png[] = {0x89, 'P', 'N', 'G', 13, 10, 26, 10};
  EXPECT_FALSE(ReadJpegHeader(png, sizeof(png)).has_value());
}

}  // namespace
}  // namespace vorlan::testing
