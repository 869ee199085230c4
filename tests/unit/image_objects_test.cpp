// Image objects through the exports: raw and encoded insertion with their
// limits, stored sizes after a save, EXIF orientation, page rotation,
// replacement, lifting out of forms, visibility; image pixels and embedded
// font programs. The engine's own view judges the results.
#include <gtest/gtest.h>
#include <stb/stb_image_write.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <future>
#include <iterator>
#include <string>
#include <vector>

#include "content/object_tree.h"
#include "core/document_state.h"
#include "core/engine_lock.h"
#include "fpdf_edit.h"
#include "imaging/png_encoder.h"
#include "support/engine_helpers.h"
#include "support/object_fixtures.h"
#include "support/pdf_builder.h"
#include "vorlan.h"

namespace vorlan::testing {
namespace {

using Bytes = std::vector<uint8_t>;

// Holds a document loaded from memory together with its first page for the length of one test. The
// handles are closed in the destructor, so an instance is used in place and not copied: a copy
// would close the same page and document a second time.
struct OpenPage {
  explicit OpenPage(std::string pdf) : bytes(std::move(pdf)) {
    // The document is loaded from the member's storage, not from the argument, so the PDF bytes
    // stay alive until both handles are closed. When loading fails, the page stays null too, and
    // the tests assert on it before going on.
    doc = LoadDocumentFromMemory(bytes.data(), static_cast<int32_t>(bytes.size()), nullptr);
    page = doc ? LoadPage(doc, 0) : nullptr;
  }
  ~OpenPage() {
    // The page is closed before its document, since it belongs to it.
    if (page) ClosePage(page);
    CloseDocument(doc);
  }
  // The document saved through the library and loaded again.
  std::string Saved() {
    // The save hands back a buffer of the library's, so its contents are copied into the string
    // first and the buffer then returned through FreeBuffer.
    uint8_t* data = nullptr;
    int32_t size = 0;
    EXPECT_TRUE(SaveDocumentToMemory(doc, &data, &size));
    std::string out(reinterpret_cast<const char*>(data), static_cast<size_t>(size));
    FreeBuffer(data);
    return out;
  }
  std::string Render() {
    // Direct engine calls need the engine lock. Several tests call Object() while they already
    // hold a guard of their own, so this relies on the lock being one that the same thread can
    // take again.
    EngineLockGuard lock;
    return RenderWithEngine(page);
  }
  // The index is flat: it counts the objects inside forms as well as those on the page itself.
  // Hidden objects are matched too, which lets a test look up an object it has just hidden.
  FPDF_PAGEOBJECT Object(int flatIndex) {
    EngineLockGuard lock;
    return FindObjectByFlatIndex(page, flatIndex, HiddenObjects::kMatch).object;
  }
  std::string bytes;
  VorlanDocument doc = nullptr;
  VorlanPage page = nullptr;
};

// The page has no content, so the first object a test inserts gets index 0.
std::string BlankPage(int rotate = 0) {
  PdfBuilder b;
  b.AddPage(400, 400, rotate);
  return b.Build();
}

// Straight RGBA: a red top-left quadrant, green top-right, blue bottom-left,
// white bottom-right.
Bytes Quadrants(int w, int h) {
  Bytes rgba(static_cast<size_t>(w) * h * 4);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      uint8_t* p = rgba.data() + (static_cast<size_t>(y) * w + x) * 4;
      // Integer halves mark the borders: for 4 x 2 pixels, columns 0 and 1 are left, 2 and 3
      // right, row 0 is the top and row 1 the bottom.
      const bool right = x >= w / 2, bottom = y >= h / 2;
      // White needs the three channels at once, so each colour is set in its own quadrant and
      // again in the bottom right. Pixel (3, 1) of a 4 x 2 picture becomes 255, 255, 255, 255.
      p[0] = (!right && !bottom) || (right && bottom) ? 255 : 0;
      p[1] = (right && !bottom) || (right && bottom) ? 255 : 0;
      p[2] = (!right && bottom) || (right && bottom) ? 255 : 0;
      p[3] = 255;
    }
  }
  return rgba;
}

// The encoder may deliver its output in several pieces, so the callback appends to the vector
// passed as context. JPEG has no alpha; the fourth channel of the input is dropped.
Bytes EncodeJpeg(const Bytes& rgba, int w, int h) {
  Bytes out;
  stbi_write_jpg_to_func(
      [](void* ctx, void* data, int size) {
        auto* o = static_cast<Bytes*>(ctx);
        o->insert(o->end(), static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
      },
      &out, w, h, 4, rgba.data(), 95);
  return out;
}

// `jpeg` with an APP1 Exif segment (big-endian TIFF) right after its SOI.
Bytes WithOrientation(const Bytes& jpeg, uint16_t orientation) {
  // The value field of an entry is four bytes wide and a SHORT sits at its start, so the
  // orientation is followed by two zero bytes. The block is 26 bytes: 8 of header, 2 of count, 12
  // of entry and 4 for the next offset.
  const uint8_t tiff[] = {'M',  'M',
                          0,    42,
                          0,    0,
                          0,    8,  // header, IFD at 8
                          0,    1,  // one entry
                          0x01, 0x12,
                          0,    3,
                          0,    0,
                          0,    1,  // orientation, SHORT, count 1
                          0,    static_cast<uint8_t>(orientation),
                          0,    0,
                          0,    0,
                          0,    0};  // no next IFD
  // A segment's length counts its own two bytes, the six of the Exif signature and the TIFF block,
  // but not the marker: 2 + 6 + 26 = 34, written below as 0x00 0x22.
  const size_t length = 2 + 6 + sizeof(tiff);
  Bytes out(jpeg.begin(), jpeg.begin() + 2);
  const uint8_t head[] = {0xFF,
                          0xE1,
                          static_cast<uint8_t>(length >> 8),
                          static_cast<uint8_t>(length),
                          'E',
                          'x',
                          'i',
                          'f',
                          0,
                          0};
  out.insert(out.end(), std::begin(head), std::end(head));
  out.insert(out.end(), std::begin(tiff), std::end(tiff));
  out.insert(out.end(), jpeg.begin() + 2, jpeg.end());
  return out;
}

// The upright picture as a camera holding it with `orientation` stores it:
// the inverse of the turn or mirror the orientation asks for.
Bytes StoredAs(const Bytes& upright, int w, int h, int orientation, int* sw, int* sh) {
  // Orientations 5 to 8 exchange the axes, so a 48 x 32 picture is stored as 32 x 48.
  const bool swap = orientation >= 5;
  *sw = swap ? h : w;
  *sh = swap ? w : h;
  Bytes out(upright.size());
  // For each stored pixel (column x, row y), the upright pixel it shows.
  for (int y = 0; y < *sh; ++y) {
    for (int x = 0; x < *sw; ++x) {
      // Orientation 1 has no case and keeps the coordinates. With 6 and a width of 48, the stored
      // pixel (0, 0) shows the upright pixel (47, 0): turning the stored picture clockwise brings
      // its top-left corner to the top right.
      int ux = x, uy = y;
      switch (orientation) {
        case 2:
          ux = w - 1 - x;
          break;  // mirrored
        case 3:
          ux = w - 1 - x;
          uy = h - 1 - y;
          break;  // upside down
        case 4:
          uy = h - 1 - y;
          break;  // flipped
        case 5:
          ux = y;
          uy = x;
          break;  // transposed
        case 6:
          ux = w - 1 - y;
          uy = x;
          break;  // shown turned clockwise
        case 7:
          ux = w - 1 - y;
          uy = h - 1 - x;
          break;  // transversed
        case 8:
          ux = y;
          uy = h - 1 - x;
          break;  // shown turned anticlockwise
      }
      // The source row is w pixels long and the target row *sw. The two differ for orientations 5
      // to 8, so they must not be exchanged.
      std::copy_n(upright.data() + (static_cast<size_t>(uy) * w + ux) * 4, 4,
                  out.data() + (static_cast<size_t>(y) * *sw + x) * 4);
    }
  }
  return out;
}

// Owns a copy of the pixels an export returned. At() does no range check: x must be below width
// and y below height.
struct Pixels {
  Bytes bgra;
  int width = 0, height = 0, stride = 0;
  const uint8_t* At(int x, int y) const {
    return bgra.data() + static_cast<size_t>(y) * stride + static_cast<size_t>(x) * 4;
  }
};

// Copies the pixels out and frees the library's buffer, after checking that the rows are packed
// without padding. A maxEdge of 0 asks for the native size. On failure it returns false and leaves
// *out as it was.
bool ReadPixels(VorlanPage page, int index, Pixels* out, int maxEdge = 0) {
  uint8_t* data = nullptr;
  int32_t size = 0, w = 0, h = 0, stride = 0;
  if (!GetImagePixelDataScaled(page, index, &data, &size, &w, &h, &stride, maxEdge)) return false;
  EXPECT_EQ(size, h * stride);
  EXPECT_EQ(stride, w * 4);
  out->bgra.assign(data, data + size);
  out->width = w;
  out->height = h;
  out->stride = stride;
  FreeImagePixelData(data);
  return true;
}

// The stored pixel size of the last top-level object of the document's
// first page, read by the engine from a saved and reloaded copy.
void StoredSize(const std::string& saved, unsigned* w, unsigned* h) {
  *w = *h = 0;
  // A failed ASSERT leaves this helper but not the test that called it. The sizes are zeroed
  // beforehand, so the caller then compares against 0 x 0 and fails as well.
  OpenPage reloaded(saved);
  ASSERT_NE(reloaded.page, nullptr);
  // Declared after the reloaded document, so the lock is released before the page and document are
  // closed.
  EngineLockGuard lock;
  const int count = FPDFPage_CountObjects(reloaded.page);
  ASSERT_GT(count, 0);
  FPDF_PAGEOBJECT image = FPDFPage_GetObject(reloaded.page, count - 1);
  ASSERT_EQ(FPDFPageObj_GetType(image), FPDF_PAGEOBJ_IMAGE);
  ASSERT_TRUE(FPDFImageObj_GetImagePixelSize(image, w, h));
}

// How many bytes two renders of one size differ in.
size_t DifferingBytes(const std::string& a, const std::string& b) {
  // Renders of different sizes count as the larger size, which cannot be 0, so a size mismatch is
  // never taken for equality.
  if (a.size() != b.size()) return std::max(a.size(), b.size());
  size_t n = 0;
  for (size_t i = 0; i < a.size(); ++i) n += a[i] != b[i];
  return n;
}

// One capture can be active at a time, so f must not start another.
std::string CaptureStderrOf(const std::function<void()>& f) {
  ::testing::internal::CaptureStderr();
  f();
  return ::testing::internal::GetCapturedStderr();
}

TEST(ImageObjects, RawImageLimitsAndBufferChecks) {
  OpenPage p(BlankPage());
  ASSERT_NE(p.page, nullptr);
  // Over the pixel limit: refused before the lock, which another thread
  // holds meanwhile.
  {
    // Two promises order the threads: `held` reports that the other thread has the lock, and
    // `done` lets it go once the outcome is known.
    std::promise<void> held, done;
    std::thread holder([&] {
      EngineLockGuard lock;
      held.set_value();
      done.get_future().wait();
    });
    held.get_future().wait();
    const uint8_t one[4] = {};
    // 8000 x 6251 is 50,008,000 pixels, just over the 50,000,000 accepted below. The call runs on
    // its own thread so that one stuck on the lock shows up as a timeout and does not hang the
    // test.
    auto refused = std::async(std::launch::async, [&] {
      return AddImageObject(p.page, one, 4, 8000, 6251, 32000, 0, 0, 10, 10, -1);
    });
    // The outcome is only noted here and asserted after the join. Leaving the test earlier would
    // destroy a running thread and wait on a future that the held lock still blocks.
    const bool returned = refused.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
    done.set_value();
    holder.join();
    ASSERT_TRUE(returned) << "waited for the lock";
    EXPECT_EQ(refused.get(), -1);
  }
  // Exactly at the limit: accepted.
  {
    // 5000 x 10000 is 50,000,000 pixels, 200,000,000 bytes in RGBA, which still fits the 32-bit
    // length.
    const int w = 5000, h = 10000;
    Bytes big(static_cast<size_t>(w) * h * 4, 0x80);
    EXPECT_GE(AddImageObject(p.page, big.data(), static_cast<int32_t>(big.size()), w, h, w * 4, 0,
                             0, 100, 200, -1),
              0);
  }
  // Buffer sizes: height x stride exactly, one byte less, and strides below
  // the row's pixels, where the last row's pixels must fit.
  struct Case {
    int width, height, stride;
    int64_t length;
    bool accepted;
  };
  // The need is the larger of stride x height and stride x (height - 1) + width x 4. A stride of
  // 48 needs 288 bytes, a stride of 20 needs 5 x 20 + 40 = 140, and a stride of 0 needs the one
  // row of 40. A negative stride is refused whatever the length.
  const Case cases[] = {
      {10, 6, 40, 240, true},  {10, 6, 40, 239, false}, {10, 6, 48, 288, true},
      {10, 6, 48, 287, false}, {10, 6, 20, 140, true},  {10, 6, 20, 139, false},
      {10, 6, 0, 40, true},    {10, 6, 0, 39, false},   {10, 6, -40, 4000, false},
      {3, 1, 12, 12, true},
  };
  for (const Case& c : cases) {
    Bytes pixels(static_cast<size_t>(c.length), 0xFF);  // exactly the length: ASan sees overreads
    int32_t result = 0;
    const std::string log = CaptureStderrOf([&] {
      result = AddImageObject(p.page, pixels.data(), static_cast<int32_t>(c.length), c.width,
                              c.height, c.stride, 10, 10, 20, 20, -1);
    });
    if (c.accepted) {
      EXPECT_GE(result, 0) << c.stride << " " << c.length << log;
    } else {
      EXPECT_EQ(result, -1) << c.stride << " " << c.length;
      EXPECT_NE(log.find("AddImageObject Error: Buffer too small. Required "), std::string::npos)
          << log;
    }
  }
  const std::string exact = CaptureStderrOf([&] {
    Bytes pixels(239);
    AddImageObject(p.page, pixels.data(), 239, 10, 6, 40, 0, 0, 1, 1, -1);
  });
  EXPECT_EQ(exact, "AddImageObject Error: Buffer too small. Required 240, got 239\n");
  // Four bytes are right for a 1 x 1 picture, so the calls below have a single wrong argument
  // each: the page, the length, the width.
  const uint8_t px[4] = {};
  EXPECT_EQ(AddImageObject(nullptr, px, 4, 1, 1, 4, 0, 0, 1, 1, -1), -1);
  EXPECT_EQ(AddImageObject(p.page, px, 0, 1, 1, 4, 0, 0, 1, 1, -1), -1);
  EXPECT_EQ(AddImageObject(p.page, px, 4, 0, 1, 4, 0, 0, 1, 1, -1), -1);
}

TEST(ImageObjects, EncodedImagesAreStoredAtTwoPixelsPerUnitAtMost) {
  const Bytes jpeg = EncodeJpeg(Quadrants(4000, 3000), 4000, 3000);
  struct Case {
    double width, height;
    unsigned storedW, storedH;
  };
  // Each axis is limited by itself. 200 x 150 units allow 400 x 300 pixels; 3000 x 2000 would
  // allow 6000 x 4000, more than the picture has, so it keeps its 4000 x 3000. A negative width
  // counts by its magnitude, and 0.4 units still store one pixel.
  const Case cases[] = {{200, 150, 400, 300}, {3000, 2000, 4000, 3000}, {-100, 0.4, 200, 1}};
  for (const Case& c : cases) {
    // A new document for each case keeps the index at 0 and makes this image the last object that
    // StoredSize looks for.
    OpenPage p(BlankPage());
    const int index = AddImageObjectWithData(p.page, jpeg.data(), static_cast<int32_t>(jpeg.size()),
                                             10, 10, c.width, c.height, -1);
    ASSERT_EQ(index, 0);
    unsigned w = 0, h = 0;
    StoredSize(p.Saved(), &w, &h);
    EXPECT_EQ(w, c.storedW) << c.width;
    EXPECT_EQ(h, c.storedH) << c.height;
  }
}

TEST(ImageObjects, ExifOrientationsComeOutUpright) {
  const int w = 48, h = 32;
  const Bytes upright = Quadrants(w, h);
  for (int orientation = 1; orientation <= 8; ++orientation) {
    int sw = 0, sh = 0;
    // The picture is first stored the way the orientation implies and then tagged with it, so
    // insertion has to undo the turn to give the upright quadrants back.
    const Bytes stored = StoredAs(upright, w, h, orientation, &sw, &sh);
    const Bytes jpeg = WithOrientation(EncodeJpeg(stored, sw, sh), orientation);
    OpenPage p(BlankPage());
    const int index = AddImageObjectWithData(p.page, jpeg.data(), static_cast<int32_t>(jpeg.size()),
                                             10, 10, 100, 100, -1);
    ASSERT_GE(index, 0) << orientation;
    Pixels px;
    ASSERT_TRUE(ReadPixels(p.page, index, &px)) << orientation;
    // The upright size is expected for orientations 5 to 8 too, where the file itself holds 32 x
    // 48 pixels.
    ASSERT_EQ(px.width, w) << orientation;
    ASSERT_EQ(px.height, h) << orientation;
    // Quadrant centres in BGRA: red, green, blue, white.
    const struct {
      int x, y;
      int b, g, r;
    } expected[] = {
        {12, 8, 0, 0, 255}, {36, 8, 0, 255, 0}, {12, 24, 255, 0, 0}, {36, 24, 255, 255, 255}};
    for (const auto& e : expected) {
      const uint8_t* at = px.At(e.x, e.y);
      // JPEG is lossy, so the colours may be off by up to 40 levels. The samples lie in the middle
      // of the quadrants, away from the blurred borders.
      EXPECT_NEAR(at[0], e.b, 40) << orientation << " at " << e.x << "," << e.y;
      EXPECT_NEAR(at[1], e.g, 40) << orientation << " at " << e.x << "," << e.y;
      EXPECT_NEAR(at[2], e.r, 40) << orientation << " at " << e.x << "," << e.y;
      EXPECT_EQ(at[3], 255);
    }
  }
  // A malformed Exif segment: the image is taken as stored.
  Bytes broken = WithOrientation(EncodeJpeg(upright, w, h), 6);
  // The offset is 14: SOI 2, marker 2, length 2, signature 6, byte order 2. The number 0x002A
  // becomes 0x2B2A there. Orientation 6 would have given 32 x 48, so the 48 x 32 checked below
  // shows that the tag was ignored.
  broken[2 + 2 + 2 + 6 + 2] = 43;  // TIFF magic
  OpenPage p(BlankPage());
  const int index = AddImageObjectWithData(p.page, broken.data(),
                                           static_cast<int32_t>(broken.size()), 0, 0, 100, 100, -1);
  Pixels px;
  ASSERT_TRUE(ReadPixels(p.page, index, &px));
  EXPECT_EQ(px.width, w);
  EXPECT_EQ(px.height, h);
  const std::string log = CaptureStderrOf([&] {
    const uint8_t junk[] = {1, 2, 3, 4, 5, 6, 7, 8};
    EXPECT_EQ(AddImageObjectWithData(p.page, junk, 8, 0, 0, 10, 10, -1), -1);
  });
  EXPECT_EQ(log, "AddImageObjectWithData Error: Failed to decode image data\n");
}

TEST(ImageObjects, RotatedPagesTurnRawImagesOnly) {
  OpenPage p(BlankPage(90));
  const Bytes rgba = Quadrants(4, 2);
  const int raw = AddImageObject(p.page, rgba.data(), static_cast<int32_t>(rgba.size()), 4, 2, 16,
                                 30, 40, 100, 50, -1);
  const Bytes png = imaging::EncodePng(rgba, 4, 2);
  const int encoded = AddImageObjectWithData(p.page, png.data(), static_cast<int32_t>(png.size()),
                                             30, 40, 100, 50, -1);
  ASSERT_EQ(raw, 0);
  ASSERT_EQ(encoded, 1);
  // In page space the raw image's width runs 100 units down from (30, 40) and its height 50 units
  // to the right. The encoded image gets the plain scale by 100 and 50 at the same point, although
  // both calls pass the same box.
  const struct {
    int index;
    double m[6];
  } cases[] = {{raw, {0, -100, 50, 0, 30, 40}}, {encoded, {100, 0, 0, 50, 30, 40}}};
  for (const auto& c : cases) {
    EngineLockGuard lock;
    FS_MATRIX m;
    ASSERT_TRUE(FPDFPageObj_GetMatrix(p.Object(c.index), &m));
    const float got[6] = {m.a, m.b, m.c, m.d, m.e, m.f};
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(got[i], c.m[i], 1e-3) << c.index << " " << i;
  }
}

TEST(ImageObjects, ReplacedPicturesFillTheOldPlace) {
  OpenPage p(NestedFormDocument());
  ASSERT_NE(p.page, nullptr);
  // The nested image (flat index 2) has 20 x 20 units of bounds in its form.
  const Bytes png = imaging::EncodePng(Quadrants(400, 400), 400, 400);
  FS_MATRIX before, after;
  {
    EngineLockGuard lock;
    FPDFPageObj_GetMatrix(p.Object(2), &before);
  }
  ASSERT_TRUE(ReplaceImageObjectData(p.page, 2, png.data(), static_cast<int32_t>(png.size())));
  EngineLockGuard lock;
  FPDF_PAGEOBJECT image = p.Object(2);
  unsigned w = 0, h = 0;
  ASSERT_TRUE(FPDFImageObj_GetImagePixelSize(image, &w, &h));
  // 20 units at two pixels each. The form's own units count, not the size on the page, where the
  // image is 40 units wide and would get 80 pixels.
  EXPECT_EQ(w, 40u);
  EXPECT_EQ(h, 40u);
  FPDFPageObj_GetMatrix(image, &after);
  // The matrix is compared exactly: a replacement changes the pixels and leaves the placement
  // alone.
  EXPECT_EQ(before.a, after.a);
  EXPECT_EQ(before.e, after.e);
  // Ten bytes are no complete picture, yet the message is about the object, so the index and the
  // type are checked before the data is decoded.
  EXPECT_EQ(CaptureStderrOf([&] { ReplaceImageObjectData(p.page, 0, png.data(), 10); }),
            "ReplaceImageObjectData Error: Object 0 is not an image\n");
  EXPECT_EQ(CaptureStderrOf([&] { ReplaceImageObjectData(p.page, 99, png.data(), 10); }),
            "ReplaceImageObjectData Error: Object 99 not found\n");
}

TEST(ImageObjects, PixelsAtNativeAndLimitedSizes) {
  OpenPage p(BlankPage());
  // The longer edge is brought down to maxEdge and the other follows: 4000 x 1000 at 1000 gives
  // 1000 x 250. A limit above the size enlarges nothing, and 3000 x 2 at 100 keeps one row where
  // the ratio alone would leave 0.07.
  const struct {
    int w, h, maxEdge, outW, outH;
  } cases[] = {{4000, 1000, 1000, 1000, 250},
               {4000, 1000, 0, 4000, 1000},
               {4000, 1000, 5000, 4000, 1000},
               {3000, 2, 100, 100, 1}};
  for (const auto& c : cases) {
    const Bytes rgba = Quadrants(c.w, c.h);
    const int index = AddImageObject(p.page, rgba.data(), static_cast<int32_t>(rgba.size()), c.w,
                                     c.h, c.w * 4, 0, 0, 50, 50, -1);
    ASSERT_GE(index, 0);
    Pixels px;
    ASSERT_TRUE(ReadPixels(p.page, index, &px, c.maxEdge));
    EXPECT_EQ(px.width, c.outW) << c.w << "x" << c.h << " max " << c.maxEdge;
    EXPECT_EQ(px.height, c.outH) << c.w << "x" << c.h << " max " << c.maxEdge;
    // The placement is the object's again.
    EngineLockGuard lock;
    FS_MATRIX m;
    FPDFPageObj_GetMatrix(p.Object(index), &m);
    EXPECT_EQ(m.a, 50);
    EXPECT_EQ(m.d, 50);
  }
  // Hidden images cannot be read; shown again, they can.
  ASSERT_TRUE(SetImageVisible(p.page, 0, 0));
  Pixels px;
  EXPECT_FALSE(ReadPixels(p.page, 0, &px));
  ASSERT_TRUE(SetImageVisible(p.page, 0, 1));
  EXPECT_TRUE(ReadPixels(p.page, 0, &px));
}

// A grey image, and a grey image whose soft mask hides it entirely.
std::string GreyImagesDocument() {
  const std::string grey(std::string("\x10\x40\x80\xf0\x20\x60\xa0\xff", 8));
  // The position in this list gives the object number: the contents are 4, the two images 5 and 6,
  // and the mask that image 6 refers to is 7. Moving an entry means renumbering the references.
  const std::vector<std::string> objects = {
      "<< /Type /Catalog /Pages 2 0 R >>",
      "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Resources << /XObject << /Im1 5 0 R "
      "/Im2 6 0 R >> >> /Contents 4 0 R >>",
      PdfStream("", "q 40 0 0 20 10 10 cm /Im1 Do Q q 40 0 0 20 10 100 cm /Im2 Do Q\n"),
      PdfStream("/Type /XObject /Subtype /Image /Width 4 /Height 2 /ColorSpace /DeviceGray "
                "/BitsPerComponent 8",
                grey),
      PdfStream("/Type /XObject /Subtype /Image /Width 4 /Height 2 /ColorSpace /DeviceGray "
                "/BitsPerComponent 8 /SMask 7 0 R",
                grey),
      PdfStream("/Type /XObject /Subtype /Image /Width 4 /Height 2 /ColorSpace /DeviceGray "
                "/BitsPerComponent 8",
                std::string(8, '\0')),
  };
  return PdfFromObjects(objects, 1);
}

TEST(ImageObjects, GreyAndMaskedImagePixels) {
  OpenPage p(GreyImagesDocument());
  ASSERT_NE(p.page, nullptr);
  const uint8_t grey[8] = {0x10, 0x40, 0x80, 0xf0, 0x20, 0x60, 0xa0, 0xff};
  for (int index : {0, 1}) {
    Pixels px;
    ASSERT_TRUE(ReadPixels(p.page, index, &px)) << index;
    ASSERT_EQ(px.width, 4);
    ASSERT_EQ(px.height, 2);
    for (int y = 0; y < 2; ++y) {
      for (int x = 0; x < 4; ++x) {
        const uint8_t* at = px.At(x, y);
        EXPECT_EQ(at[0], at[1]) << index;
        EXPECT_EQ(at[1], at[2]) << index;
        // The second image is opaque here as well: its mask of zeros would hide it when drawn, but
        // it is not applied to the pixels handed out.
        EXPECT_EQ(at[3], 255) << index;
        // The masked one is its raw bitmap: the stored grey values.
        if (index == 1) {
          EXPECT_EQ(at[0], grey[y * 4 + x]) << x << "," << y;
        }
      }
    }
  }
  Pixels none;
  EXPECT_FALSE(ReadPixels(p.page, 5, &none));
  uint8_t* data = nullptr;
  int32_t size = 0, w = 0, h = 0, stride = 0;
  // A missing output pointer makes the call fail, here the one for the height.
  EXPECT_FALSE(GetImagePixelData(p.page, 0, &data, &size, &w, nullptr, &stride));
  EXPECT_FALSE(GetImagePixelData(nullptr, 0, &data, &size, &w, &h, &stride));
  FreeImagePixelData(nullptr);
}

TEST(ImageObjects, FlatteningLiftsANestedImageToTheSamePlace) {
  OpenPage p(NestedFormDocument());
  ASSERT_NE(p.page, nullptr);
  // The text at 0 and the top-level square at 4 stay as they are.
  EXPECT_EQ(FlattenImageObject(p.page, 0), 0);
  // An object that is not a nested image is left alone and its own index comes back; an index that
  // does not exist gives -1.
  EXPECT_EQ(FlattenImageObject(p.page, 4), 4);
  EXPECT_EQ(FlattenImageObject(p.page, 3), 3);  // a nested path
  EXPECT_EQ(FlattenImageObject(p.page, 40), -1);
  const std::string before = p.Render();
  const int index = FlattenImageObject(p.page, 2);
  // The image left the form, so the page holds text, form, square, square,
  // image.
  EXPECT_EQ(index, 4);
  {
    EngineLockGuard lock;
    FS_MATRIX m;
    ASSERT_TRUE(FPDFPageObj_GetMatrix(p.Object(index), &m));
    // The matrix now combines the image's place in the form with the form's place on the page,
    // since the form no longer applies to it.
    EXPECT_NEAR(m.a, 40, 1e-4);
    EXPECT_NEAR(m.d, 40, 1e-4);
    EXPECT_NEAR(m.e, 120, 1e-4);
    EXPECT_NEAR(m.f, 40, 1e-4);
  }
  // Written as a plain comparison so that a failure prints the number of differing bytes and not
  // two whole renders.
  EXPECT_TRUE(p.Render() == before) << DifferingBytes(p.Render(), before);
  // Saved, the form no longer draws the image and the page does.
  OpenPage reloaded(p.Saved());
  ASSERT_NE(reloaded.page, nullptr);
  EngineLockGuard lock;
  int images = 0, nestedImages = 0;
  WalkPageObjects(reloaded.page, [&](const VisitedObject& v) {
    // An object without ancestors is on the page itself; one with ancestors is inside a form.
    if (v.type == kImageObject) (v.ancestors.empty() ? images : nestedImages)++;
    return WalkStep::kContinue;
  });
  EXPECT_EQ(images, 1);
  EXPECT_EQ(nestedImages, 0);
  EXPECT_TRUE(RenderWithEngine(reloaded.page) == before)
      << DifferingBytes(RenderWithEngine(reloaded.page), before);
}

TEST(ImageObjects, VisibilityOfAnyObject) {
  OpenPage p(NestedFormDocument());
  ASSERT_NE(p.page, nullptr);
  const std::string shown = p.Render();
  EXPECT_TRUE(SetImageVisible(p.page, 0, 0));  // the text
  EXPECT_FALSE(p.Render() == shown);
  // There is no object 77, so the call reports failure, but the indices before and after it are
  // still hidden.
  const int32_t indices[] = {2, 77, 4};
  EXPECT_FALSE(SetImagesVisible(p.page, indices, 3, 0));
  {
    EngineLockGuard lock;
    EXPECT_FALSE(IsObjectActive(p.Object(2)));
    EXPECT_FALSE(IsObjectActive(p.Object(4)));
  }
  // Includes the text hidden at the start, so the page must look as it did before the first
  // change.
  const int32_t all[] = {0, 2, 4};
  EXPECT_TRUE(SetImagesVisible(p.page, all, 3, 1));
  EXPECT_TRUE(p.Render() == shown);
  EXPECT_FALSE(SetImagesVisible(p.page, all, 0, 1));
  EXPECT_FALSE(SetImageVisible(p.page, 99, 1));
  // Hidden objects stay out of the saved content.
  ASSERT_TRUE(SetImageVisible(p.page, 2, 0));
  OpenPage reloaded(p.Saved());
  EngineLockGuard lock;
  int images = 0;
  WalkPageObjects(reloaded.page, [&](const VisitedObject& v) {
    if (v.type == kImageObject) ++images;
    return WalkStep::kContinue;
  });
  EXPECT_EQ(images, 0);
}

TEST(ImageObjects, FontProgramsAsEmbedded) {
  const char* path = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  auto font = pdf_builder::TrueTypeFont::Load(path, "DejaVuSans");
  if (!font) GTEST_SKIP() << path << " is not installed";
  PdfBuilder b;
  b.AddPage(300, 300)
      .Text(20, 200, 12, "Hidden text", font)
      .Text(20, 100, 12, "Plain", "Helvetica");
  OpenPage p(b.Build());
  ASSERT_NE(p.page, nullptr);
  ASSERT_TRUE(SetImageVisible(p.page, 0, 0));  // a hidden text object still gives its font
  {
    // The cache outlives a single test, so it is emptied here for the count of one below to hold.
    EngineLockGuard lock;
    EmbeddedFontDataCache().clear();
  }
  std::string name;
  // The first round fills the cache and the second finds it filled: both must give the font file's
  // bytes and leave one entry under the same key.
  for (int round = 0; round < 2; ++round) {
    uint8_t* data = nullptr;
    int32_t size = -1;
    ASSERT_TRUE(ExtractFontData(p.page, 0, &data, &size));
    EXPECT_EQ(std::string(reinterpret_cast<char*>(data), static_cast<size_t>(size)), font->Bytes());
    FreeBuffer(data);
    EngineLockGuard lock;
    ASSERT_EQ(EmbeddedFontDataCache().size(), 1u);
    const auto& [key, bytes] = *EmbeddedFontDataCache().begin();
    if (round == 0) name = key;
    EXPECT_EQ(key, name);
    // Checked after the caller's buffer was freed, so the cached bytes must be a copy of their
    // own.
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), font->Bytes());
  }
  EXPECT_NE(name.find("DejaVuSans"), std::string::npos) << name;
  // Failures: the outputs are null and 0, with the object's line.
  uint8_t* data = reinterpret_cast<uint8_t*>(&name);
  int32_t size = 5;
  std::string log =
      CaptureStderrOf([&] { EXPECT_FALSE(ExtractFontData(p.page, 9, &data, &size)); });
  EXPECT_EQ(log, "ExtractFontData: Object 9 not found\n");
  EXPECT_EQ(data, nullptr);
  EXPECT_EQ(size, 0);
  OpenPage shapes(NestedFormDocument());
  log = CaptureStderrOf([&] { EXPECT_FALSE(ExtractFontData(shapes.page, 4, &data, &size)); });
  EXPECT_EQ(log, "ExtractFontData: Object 4 is not a text object\n");
  EXPECT_FALSE(ExtractFontData(p.page, 0, nullptr, &size));
}

}  // namespace
}  // namespace vorlan::testing
