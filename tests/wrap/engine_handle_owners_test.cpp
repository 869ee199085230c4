// Who closes the engine handles the library keeps: cached text pages, the
// document's fonts and watermark XObject, and snapshot copies. This binary
// links the engine's close functions wrapped, so each close by the library
// is recorded before it reaches the engine.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "core/document_state.h"
#include "core/engine_lock.h"
#include "core/page_snapshots.h"
#include "core/registry.h"
#include "fpdf_edit.h"
#include "fpdf_ppo.h"
#include "fpdf_text.h"
#include "fpdf_vorlan_ext.h"
#include "support/pdf_builder.h"
#include "support/test_env.h"
#include "vorlan.h"

namespace {

using Close = std::pair<std::string, const void*>;

// Closes in the order they happen. The handles are kept as plain addresses, which the tests
// compare but never follow, since the objects behind them are gone by then.
std::vector<Close>& Closes() {
  static std::vector<Close> closes;
  return closes;
}

}  // namespace

extern "C" {
// The engine's own functions, reached through the linker's __real_ names; the wrappers below
// forward to them so that handles are really freed.
void __real_FPDFText_ClosePage(FPDF_TEXTPAGE);
void __real_FPDFFont_Close(FPDF_FONT);
void __real_FPDF_CloseXObject(FPDF_XOBJECT);
void __real_FPDFPage_DestroySnapshot(FPDF_PAGESNAPSHOT);
void __real_FPDF_CloseDocument(FPDF_DOCUMENT);

void __wrap_FPDFText_ClosePage(FPDF_TEXTPAGE handle) {
  Closes().push_back({"text page", handle});
  __real_FPDFText_ClosePage(handle);
}
void __wrap_FPDFFont_Close(FPDF_FONT handle) {
  Closes().push_back({"font", handle});
  __real_FPDFFont_Close(handle);
}
void __wrap_FPDF_CloseXObject(FPDF_XOBJECT handle) {
  Closes().push_back({"xobject", handle});
  __real_FPDF_CloseXObject(handle);
}
void __wrap_FPDFPage_DestroySnapshot(FPDF_PAGESNAPSHOT handle) {
  Closes().push_back({"snapshot", handle});
  __real_FPDFPage_DestroySnapshot(handle);
}
// The document's close goes into the same list, which lets a test check that dependent handles
// were closed before it.
void __wrap_FPDF_CloseDocument(FPDF_DOCUMENT handle) {
  Closes().push_back({"document", handle});
  __real_FPDF_CloseDocument(handle);
}
}

namespace vorlan::testing {
namespace {

using Closed = std::vector<Close>;

class OwnersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    PdfBuilder b;
    b.AddPage(200, 200).Text(10, 100, 12, "owned");
    b.AddPage(200, 200).Text(10, 100, 12, "second");
    doc_ = LoadDocument(FixtureFile("owners.pdf", b).c_str(), nullptr);
    ASSERT_NE(doc_, nullptr);
    // Starts each test with an empty list, so closes made while loading do not count.
    Closes().clear();
  }
  void TearDown() override { CloseDocument(doc_); }

  VorlanDocument doc_ = nullptr;
};

TEST_F(OwnersTest, CachedTextPageIsClosedByTheNextMarkAndByTheClose) {
  VorlanPage page = LoadPage(doc_, 0);
  EngineLockGuard lock;
  FPDF_TEXTPAGE first = GetCachedTextPage(page);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(LookupPage(page), std::nullopt);  // a lookup copies no owner
  EXPECT_EQ(Closes(), Closed{});
  // A mark makes the cached text out of date, so the text page is closed at once, not at the next
  // request. From here on, first serves only as an address to compare.
  MarkPageModified(page);
  EXPECT_EQ(Closes(), (Closed{{"text page", first}}));
  FPDF_TEXTPAGE second = GetCachedTextPage(page);
  ASSERT_NE(second, nullptr);
  ResetPageDirty(page);  // marks clean, which drops it too
  FPDF_TEXTPAGE third = GetCachedTextPage(page);
  // The last close of the page releases the text page still in the cache, so each of the three is
  // closed exactly once.
  ClosePage(page);
  EXPECT_EQ(Closes(), (Closed{{"text page", first}, {"text page", second}, {"text page", third}}));
}

TEST_F(OwnersTest, DocumentFontsAndWatermarkAreClosedWhenReplacedAndWithTheDocument) {
  PdfBuilder markPage;
  markPage.AddPage(100, 100).Rect(10, 10, 50, 50, true);
  VorlanDocument source = LoadDocument(FixtureFile("mark.pdf", markPage).c_str(), nullptr);
  ASSERT_NE(source, nullptr);
  // Declared outside the locked block because the handles are compared again after the document is
  // closed.
  FPDF_FONT helvetica, courier, times;
  FPDF_XOBJECT mark, newerMark;
  {
    EngineLockGuard lock;
    // The scoped wrapper hands ownership to the document. The returned raw handle is borrowed and
    // holds good only until the same key is stored again or the document closes.
    helvetica = StoreDocumentFont(doc_, "body",
                                  ScopedFPDFFont(FPDFText_LoadStandardFont(doc_, "Helvetica")));
    courier =
        StoreDocumentFont(doc_, "code", ScopedFPDFFont(FPDFText_LoadStandardFont(doc_, "Courier")));
    ASSERT_TRUE(helvetica && courier);
    EXPECT_EQ(FindDocumentFont(doc_, "body"), helvetica);
    EXPECT_EQ(FindDocumentFont(doc_, "none"), nullptr);
    // Reuses the key "body", so Helvetica is replaced while Courier under "code" stays open.
    times = StoreDocumentFont(doc_, "body",
                              ScopedFPDFFont(FPDFText_LoadStandardFont(doc_, "Times-Roman")));
    EXPECT_EQ(Closes(), (Closed{{"font", helvetica}})) << "the replaced font is closed at once";
    mark = StoreWatermarkXObject(doc_, ScopedFPDFXObject(FPDF_NewXObjectFromPage(doc_, source, 0)));
    // A document keeps one watermark, so this second store takes the place of the first.
    newerMark =
        StoreWatermarkXObject(doc_, ScopedFPDFXObject(FPDF_NewXObjectFromPage(doc_, source, 0)));
    ASSERT_TRUE(mark && newerMark);
    EXPECT_EQ(FindWatermarkXObject(doc_), newerMark);
  }
  // From here on, only the handles the document still owns are of interest: Courier, Times and the
  // newer mark.
  Closes().clear();
  CloseDocument(doc_);
  Closed closes = Closes();
  ASSERT_FALSE(closes.empty());
  EXPECT_EQ(closes.back(), (Close{"document", doc_})) << "handles are closed before their document";
  closes.pop_back();
  // The order among the owned handles is not fixed, only that the document comes last. With that
  // entry removed, both lists are sorted before comparing.
  std::sort(closes.begin(), closes.end());
  Closed expected{{"font", courier}, {"font", times}, {"xobject", newerMark}};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(closes, expected);
  EngineLockGuard lock;
  // Looking up a closed document has to give null rather than a stale handle. The old value of
  // doc_ is used here on purpose, as a key only, and is cleared afterwards for TearDown.
  EXPECT_EQ(FindDocumentFont(doc_, "body"), nullptr);
  EXPECT_EQ(FindWatermarkXObject(doc_), nullptr);
  doc_ = nullptr;
  // The source is closed after the comparison, so its own entry does not disturb the expected
  // list.
  CloseDocument(source);
}

TEST_F(OwnersTest, SnapshotCopiesAreFreedBeforeTheirDocumentCloses) {
  VorlanPage page = LoadPage(doc_, 0);
  // Two snapshots of one page, one destroyed by the caller and one left for the document to clean
  // up.
  VorlanPageSnapshot kept = Vorlan_PageSnapshot(page);
  VorlanPageSnapshot destroyed = Vorlan_PageSnapshot(page);
  ASSERT_TRUE(kept && destroyed);
  Vorlan_PageDestroySnapshot(destroyed);
  // Destroying one snapshot closes exactly one engine copy and leaves the other alone.
  ASSERT_EQ(Closes().size(), 1u);
  EXPECT_EQ(Closes()[0].first, "snapshot");
  Closes().clear();

  CloseDocument(doc_);
  // Two entries in this order: the engine copy behind kept, then the document. The page left open
  // adds none of the recorded kinds.
  ASSERT_EQ(Closes().size(), 2u);
  EXPECT_EQ(Closes()[0].first, "snapshot");
  EXPECT_EQ(Closes()[1], (Close{"document", doc_}));
  doc_ = nullptr;
  Closes().clear();
  // The emptied record goes with the application's destroy; a second destroy
  // is ignored.
  Vorlan_PageDestroySnapshot(kept);
  Vorlan_PageDestroySnapshot(kept);
  // Neither call reaches the engine, since the copy was already freed with the document.
  EXPECT_EQ(Closes(), Closed{});
}

}  // namespace
}  // namespace vorlan::testing
