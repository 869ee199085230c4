// The engine's image-object extensions, through the engine's public API: the
// image stream's object number, stencil masks, clip boxes and renderings at
// a chosen size.
#include <gtest/gtest.h>

#include <string>

#include "core/engine_lock.h"
#include "cpp/fpdf_scopers.h"
#include "fpdf_edit.h"
#include "fpdf_vorlan_ext.h"
#include "support/pdf_builder.h"
#include "support/render_fixtures.h"
#include "vorlan.h"

namespace vorlan::testing {
namespace {

// Fixture with one 300 x 300 page whose four image objects cover the cases: an image resource, an
// inline image, a stencil mask and a clipped second draw. The tests address them by index, so the
// order of the builder calls matters.
class EngineImageExtensions : public ::testing::Test {
 protected:
  void SetUp() override {
    PdfBuilder b;
    b.AddPage(300, 300)
        .Image(4, 2, GradientRgb(4), 10, 10, 80, 40)  // object 0
        .Raw(
            "q 20 0 0 20 100 10 cm BI /W 2 /H 2 /CS /RGB /BPC 8 ID "  // object 1
            "abcdefghijkl EI Q")
        .RawImage("/Width 8 /Height 8 /ImageMask true /BitsPerComponent 1",  // object 2
                  std::string(8, '\x55'), 150, 10, 40, 40)
        .Raw("q 10 200 50 60 re W n 100 0 0 100 0 150 cm /Im1 Do Q");  // object 3
    bytes_ = b.Build();
    doc_ = LoadDocumentFromMemory(bytes_.data(), static_cast<int32_t>(bytes_.size()), nullptr);
    ASSERT_NE(doc_, nullptr);
    page_ = LoadPage(doc_, 0);
    ASSERT_NE(page_, nullptr);
  }
  void TearDown() override {
    // The page goes before the document it was loaded from.
    ClosePage(page_);
    CloseDocument(doc_);
  }
  FPDF_PAGEOBJECT Object(int i) { return FPDFPage_GetObject(page_, i); }

  // The file's bytes are a member, not a local of SetUp, so the buffer given to the loader stays
  // valid until after TearDown has closed the document.
  std::string bytes_;
  VorlanDocument doc_ = nullptr;
  VorlanPage page_ = nullptr;
};

TEST_F(EngineImageExtensions, ImageStreamsAreToldByTheirObjectNumber) {
  // The FPDF calls below reach PDFium directly, and PDFium is not thread-safe, so the test body
  // holds the engine lock itself. The guard is gone before TearDown runs.
  EngineLockGuard lock;
  ASSERT_EQ(FPDFPage_CountObjects(page_), 4);
  const unsigned long first = FPDFImageObj_GetImageObjectNumber(Object(0));
  EXPECT_GT(first, 0u);
  EXPECT_EQ(FPDFImageObj_GetImageObjectNumber(Object(3)), first) << "a second draw of /Im1";
  // An inline image lives inside the content stream and is no indirect object, so it has no number
  // to give; 0 also answers a null object.
  EXPECT_EQ(FPDFImageObj_GetImageObjectNumber(Object(1)), 0u) << "inline";
  EXPECT_NE(FPDFImageObj_GetImageObjectNumber(Object(2)), first);
  EXPECT_EQ(FPDFImageObj_GetImageObjectNumber(nullptr), 0u);
  EXPECT_FALSE(FPDFImageObj_IsImageMask(Object(0)));
  EXPECT_TRUE(FPDFImageObj_IsImageMask(Object(2)));
  EXPECT_FALSE(FPDFImageObj_IsImageMask(nullptr));
}

TEST_F(EngineImageExtensions, ClipBoxesAreInPageSpace) {
  EngineLockGuard lock;
  FS_RECTF box;
  ASSERT_TRUE(FPDFPageObj_GetClipBox(Object(3), &box));
  EXPECT_NEAR(box.left, 10, 0.01);
  EXPECT_NEAR(box.bottom, 200, 0.01);
  EXPECT_NEAR(box.right, 60, 0.01);
  // The clip rectangle starts at y = 200 and is 60 high, so its top is 260. The image itself ends
  // at 150 + 100 = 250, so the box is the clip's own and is not cut to the image.
  EXPECT_NEAR(box.top, 260, 0.01);
  EXPECT_FALSE(FPDFPageObj_GetClipBox(Object(3), nullptr));
  EXPECT_FALSE(FPDFPageObj_GetClipBox(nullptr, &box));
}

TEST_F(EngineImageExtensions, RenderingsHaveTheRequestedSizeWhateverThePlacement) {
  EngineLockGuard lock;
  {
    // The page shows this image at 80 x 40 units; the bitmap must still have the 4 x 2 pixels
    // asked for.
    ScopedFPDFBitmap bitmap(FPDFImageObj_GetRenderedBitmapOfSize(doc_, page_, Object(0), 4, 2));
    ASSERT_TRUE(bitmap);
    EXPECT_EQ(FPDFBitmap_GetWidth(bitmap.get()), 4);
    EXPECT_EQ(FPDFBitmap_GetHeight(bitmap.get()), 2);
    EXPECT_EQ(FPDFBitmap_GetFormat(bitmap.get()), FPDFBitmap_BGRA);
    // The gradient's red rises from the left column to the right one
    // (BGRA: red is byte 2).
    const auto* row = static_cast<const uint8_t*>(FPDFBitmap_GetBuffer(bitmap.get()));
    // Both bytes lie in the first row, so the stride plays no part: byte 2 is column 0's red, byte
    // 3 * 4 + 2 = 14 is column 3's.
    EXPECT_LT(row[2], row[3 * 4 + 2]);
  }
  ScopedFPDFBitmap clipped(FPDFImageObj_GetRenderedBitmapOfSize(doc_, page_, Object(3), 40, 20));
  ASSERT_TRUE(clipped) << "drawn whole, without its clip";
  // Refused sizes: a zero width, a negative height, one very long side, and two shorter sides
  // whose product is 400 million pixels. Only the first pair is spelled out, which lets the
  // compiler deduce the type of the others.
  for (const auto& [w, h] : {std::pair{0, 10}, {10, -1}, {40000, 1}, {20000, 20000}}) {
    EXPECT_EQ(FPDFImageObj_GetRenderedBitmapOfSize(doc_, page_, Object(0), w, h), nullptr)
        << w << "x" << h;
  }
  EXPECT_EQ(FPDFImageObj_GetRenderedBitmapOfSize(nullptr, page_, Object(0), 4, 2), nullptr);
  EXPECT_EQ(FPDFImageObj_GetRenderedBitmapOfSize(doc_, page_, nullptr, 4, 2), nullptr);
}

}  // namespace
}  // namespace vorlan::testing
