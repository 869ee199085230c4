// An image the engine cannot render still yields an ImageItem, without
// bytes. The engine always renders images it could parse, so the failure is
// injected: this binary links FPDFImageObj_GetRenderedBitmapOfSize wrapped.
#include <gtest/gtest.h>

#include <string>

#include "core/engine_lock.h"
#include "docx/content_extraction.h"
#include "fpdf_edit.h"
#include "support/pdf_builder.h"
#include "support/render_fixtures.h"
#include "vorlan.h"

namespace {
bool g_failRenderedBitmap = false;
}

extern "C" {
FPDF_BITMAP __real_FPDFImageObj_GetRenderedBitmapOfSize(FPDF_DOCUMENT, FPDF_PAGE, FPDF_PAGEOBJECT,
                                                        int, int);
FPDF_BITMAP __wrap_FPDFImageObj_GetRenderedBitmapOfSize(FPDF_DOCUMENT d, FPDF_PAGE p,
                                                        FPDF_PAGEOBJECT o, int w, int h) {
  return g_failRenderedBitmap ? nullptr
                              : __real_FPDFImageObj_GetRenderedBitmapOfSize(d, p, o, w, h);
}
}

namespace vorlan::testing {
namespace {

TEST(ImageExtraction, AnImageThatCannotBeRenderedLeavesAnItemWithoutBytes) {
  PdfBuilder b;
  b.AddPage(300, 300).Text(10, 10, 8, "x").Image(16, 16, GradientRgb(), 20, 20, 100, 100);
  const std::string bytes = b.Build();
  VorlanDocument doc =
      LoadDocumentFromMemory(bytes.data(), static_cast<int32_t>(bytes.size()), nullptr);
  VorlanPage page = LoadPage(doc, 0);
  for (bool fail : {false, true}) {
    g_failRenderedBitmap = fail;
    docx::PageContent c;
    {
      EngineLockGuard lock;
      ASSERT_TRUE(docx::ExtractPageContent(doc, page, 0, &c));
    }
    ASSERT_EQ(c.images.size(), 1u);
    EXPECT_EQ(c.images[0].png.empty(), fail);
    EXPECT_EQ(c.images[0].pixelWidth, fail ? 0 : 16);  // its own 16 pixels, drawn 100 pt wide
    EXPECT_EQ(c.images[0].pictureId != 0, !fail);
    EXPECT_EQ(c.images[0].format, fail ? "" : "png");
    EXPECT_NEAR(c.images[0].box.x1, 120, 0.01);
  }
  g_failRenderedBitmap = false;
  ClosePage(page);
  CloseDocument(doc);
}

}  // namespace
}  // namespace vorlan::testing
