// Shared page handles: load, close, forced reload, preload, import shifts,
// and refusal of stale handles.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "core/registry.h"
#include "support/pdf_builder.h"
#include "support/test_env.h"
#include "vorlan.h"

namespace vorlan::testing {
namespace {

// Gives each test a fresh six-page document and checks how page handles are shared, counted,
// refused and reindexed. The tests act through the exported calls, then read the registry's record
// of a handle, such as its open count, index and change flags, to see what the call did. Loads of
// one page share a handle, so a page ends when its closes match its loads, when a forced reload
// replaces it or when its document closes. The PageGeometry tests build their own documents with
// known boxes and rotations and compare the batch size call with single-page loads.
class PagesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    PdfBuilder b;
    for (int i = 0; i < 6; ++i) b.AddPage().Text(72, 700, 12, "page " + std::to_string(i));
    path_ = FixtureFile("six.pdf", b);
    doc_ = LoadDocument(path_.c_str(), nullptr);
    ASSERT_NE(doc_, nullptr);
  }
  void TearDown() override { CloseDocument(doc_); }

  // Returns -1 for a handle without a registry entry, so a closed page can't be mistaken for one
  // with a count.
  int OpenCount(VorlanPage page) {
    auto entry = LookupPage(page);
    return entry ? entry->openCount : -1;
  }
  // Keyed by page index and sorted, so a test can compare the whole set of loaded pages with one
  // literal map.
  std::map<int, int> LoadedIndexCounts() {
    std::map<int, int> out;
    for (const auto& p : ListDocumentPages(doc_)) out[p.pageIndex] = p.openCount;
    return out;
  }

  std::string path_;
  VorlanDocument doc_ = nullptr;
};

TEST_F(PagesTest, SecondLoadSharesTheHandleAndTheLastCloseEndsIt) {
  VorlanPage first = LoadPage(doc_, 2);
  ASSERT_NE(first, nullptr);
  VorlanPage second = LoadPage(doc_, 2);
  EXPECT_EQ(second, first);
  EXPECT_EQ(OpenCount(first), 2);

  ClosePage(first);
  double w = 0, h = 0;
  // The two loads returned the same pointer, so closing through `first` only takes the count from
  // 2 to 1.
  EXPECT_EQ(GetPageSize(first, &w, &h), 1) << "one close must leave the page usable";
  EXPECT_EQ(OpenCount(first), 1);

  ClosePage(second);
  EXPECT_EQ(GetPageSize(first, &w, &h), 0);
  ::testing::internal::CaptureStderr();
  ClosePage(first);  // a third close of a closed page does nothing
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
}

TEST_F(PagesTest, ForceReloadMakesEveryEarlierHolderStale) {
  VorlanPage held = LoadPage(doc_, 1);
  ASSERT_EQ(LoadPage(doc_, 1), held);  // loaded twice
  VorlanPage fresh = ForceReloadPage(doc_, 1);
  ASSERT_NE(fresh, nullptr);
  // The new handle must differ from the old one, or the refusals below could not tell a stale
  // holder from a current one.
  EXPECT_NE(fresh, held);
  EXPECT_EQ(OpenCount(fresh), 1);
  double w, h;
  EXPECT_EQ(GetPageSize(held, &w, &h), 0);
  EXPECT_EQ(GetPageRotation(held), 0);
  EXPECT_EQ(RotatePage(held), 0);
  ClosePage(held);
  ClosePage(held);  // the old holders' closes must not touch the new page
  EXPECT_EQ(GetPageSize(fresh, &w, &h), 1);
  // The reload started the count at 1 and this load makes it 2, hence the two closes that follow.
  EXPECT_EQ(LoadPage(doc_, 1), fresh);
  ClosePage(fresh);
  ClosePage(fresh);
}

TEST_F(PagesTest, ForceReloadOfAnUnloadedPageJustLoadsIt) {
  VorlanPage page = ForceReloadPage(doc_, 4);
  ASSERT_NE(page, nullptr);
  // The forced reload must register the page like a normal load does, so a plain load finds it and
  // adds a second hold.
  EXPECT_EQ(LoadPage(doc_, 4), page);
  ClosePage(page);
  ClosePage(page);
}

TEST_F(PagesTest, LoadFailuresLogTheirLines) {
  ::testing::internal::CaptureStderr();
  // The pages are numbered 0 to 5, so 6 is the first index past the end.
  EXPECT_EQ(LoadPage(doc_, 6), nullptr);
  EXPECT_EQ(LoadPage(doc_, -1), nullptr);
  EXPECT_EQ(ForceReloadPage(doc_, 99), nullptr);
  // A null document returns null without logging: five calls fail here, but the expected text has
  // three lines.
  EXPECT_EQ(LoadPage(nullptr, 0), nullptr);
  EXPECT_EQ(ForceReloadPage(nullptr, 0), nullptr);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "LoadPage: FPDF_LoadPage failed for page=6\n"
            "LoadPage: FPDF_LoadPage failed for page=-1\n"
            "ForceReloadPage: FPDF_LoadPage failed for page=99\n");
}

TEST_F(PagesTest, PagesOfAClosedDocumentAreRefusedByEveryPageExport) {
  VorlanPage page = LoadPage(doc_, 0);
  VorlanPage twice = LoadPage(doc_, 3);
  // A second hold on page 3, so the document's close has to end a page held twice as well as one
  // held once.
  LoadPage(doc_, 3);
  ASSERT_TRUE(page && twice);
  CloseDocument(doc_);
  // Keeps the old pointer value for the refusal checks, while the null in doc_ stops TearDown from
  // closing the same handle again.
  VorlanDocument closed = doc_;
  doc_ = nullptr;

  char expectedLoad[128], expectedReload[128];
  std::snprintf(expectedLoad, sizeof expectedLoad,
                "LoadPage: STALE DOC HANDLE detected (doc %p already closed)\n",
                static_cast<void*>(closed));
  std::snprintf(expectedReload, sizeof expectedReload,
                "ForceReloadPage: STALE DOC HANDLE (doc %p)\n", static_cast<void*>(closed));

  for (VorlanPage p : {page, twice}) {
    ::testing::internal::CaptureStderr();
    // The -1 is a marker: a refused GetPageSize must leave its outputs unwritten.
    double w = -1, h = -1;
    EXPECT_EQ(GetPageSize(p, &w, &h), 0);
    EXPECT_EQ(w, -1);
    EXPECT_EQ(GetPageRotation(p), 0);
    EXPECT_EQ(RotatePage(p), 0);
    EXPECT_EQ(GeneratePageContent(p), 0);
    ResetPageDirty(p);
    EXPECT_EQ(Vorlan_BeginTransaction(p), 0);
    EXPECT_EQ(Vorlan_EndTransaction(p, 1), 0);
    EXPECT_EQ(Vorlan_PageSnapshot(p), nullptr);
    EXPECT_EQ(Vorlan_ReleaseCachedResources(p), 0);
    ClosePage(p);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  }
  // Well-formed arguments, so a refusal below can only come from the closed document.
  const int32_t indices[] = {0};
  double widths[1], heights[1];
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(LoadPage(closed, 0), nullptr);
  EXPECT_EQ(ForceReloadPage(closed, 0), nullptr);
  EXPECT_EQ(Vorlan_GetPageSizeBatch(closed, indices, 1, widths, heights), 0);
  Vorlan_PreloadPagesBatch(closed, indices, 1);
  OnPageImported(closed, 0, 1);
  // Only the two load calls log. The size batch, the preload and the import notice must refuse the
  // closed document silently.
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), std::string(expectedLoad) + expectedReload);
}

TEST_F(PagesTest, PreloadWindowLoadsItsPagesAndDropsSingleHeldOthers) {
  VorlanPage p0 = LoadPage(doc_, 0);
  VorlanPage p1 = LoadPage(doc_, 1);
  LoadPage(doc_, 1);
  const int32_t window[] = {3, 4, 5};
  Vorlan_PreloadPagesBatch(doc_, window, 3);
  // Page 0 had one hold and lies outside the window, so it was closed. Page 1 is outside too, but
  // its two holds keep it open with its count unchanged.
  EXPECT_EQ(LoadedIndexCounts(), (std::map<int, int>{{1, 2}, {3, 1}, {4, 1}, {5, 1}}));
  EXPECT_FALSE(IsPageLive(p0));
  EXPECT_TRUE(IsPageLive(p1));
  // A window already loaded changes nothing.
  Vorlan_PreloadPagesBatch(doc_, window, 3);
  // The counts stay at 1, so repeating a window doesn't stack up holds that nobody would give
  // back.
  EXPECT_EQ(LoadedIndexCounts(), (std::map<int, int>{{1, 2}, {3, 1}, {4, 1}, {5, 1}}));
  // A count of zero or a null array is ignored rather than taken as an empty window, which would
  // have closed the pages with a single hold.
  Vorlan_PreloadPagesBatch(doc_, window, 0);
  Vorlan_PreloadPagesBatch(doc_, nullptr, 3);
  EXPECT_EQ(LoadedIndexCounts().size(), 4u);
}

TEST_F(PagesTest, OnPageImportedMovesLaterIndicesUp) {
  VorlanPage p0 = LoadPage(doc_, 0), p1 = LoadPage(doc_, 1), p2 = LoadPage(doc_, 2);
  // Two pages arriving at index 1 push everything from 1 onwards up by two: 1 becomes 3, 2 becomes
  // 4, and 0 stays. The test imports nothing, so this checks only the recorded indices.
  OnPageImported(doc_, 1, 2);
  EXPECT_EQ(LookupPage(p0)->pageIndex, 0);
  EXPECT_EQ(LookupPage(p1)->pageIndex, 3);
  EXPECT_EQ(LookupPage(p2)->pageIndex, 4);
  // An import of zero pages moves nothing, even though page 0 sits exactly at the insertion index.
  OnPageImported(doc_, 0, 0);
  EXPECT_EQ(LookupPage(p0)->pageIndex, 0);
}

TEST_F(PagesTest, FourRotationsReturnToTheStartAndLeaveThePageModified) {
  VorlanPage page = LoadPage(doc_, 0);
  ASSERT_NE(page, nullptr);
  std::vector<int> seen;
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(RotatePage(page), 1);
    seen.push_back(GetPageRotation(page));
  }
  EXPECT_EQ(seen, (std::vector<int>{90, 180, 270, 0}));
  auto entry = LookupPage(page);
  // The rotation is back at 0, yet the page still counts as modified: the flag records that edits
  // happened, not that the result differs. Each turn adds one to changeCount.
  EXPECT_TRUE(entry->modified);
  EXPECT_FALSE(entry->fullRegeneration);
  EXPECT_EQ(entry->changeCount, 4);
  ResetPageDirty(page);
  EXPECT_FALSE(LookupPage(page)->modified);
  ClosePage(page);
}

TEST(PageGeometry, SizesAndRotationsSingleAndBatch) {
  PdfBuilder b;
  b.AddPage(612, 792);
  b.AddPage(300, 500, 90);
  b.AddPage(842, 595, 180);
  b.AddPage(200, 100, 270);
  VorlanDocument doc = LoadDocument(FixtureFile("sizes.pdf", b).c_str(), nullptr);
  ASSERT_NE(doc, nullptr);
  const struct {
    // Sizes as displayed: a rotation of 90 or 270 swaps the sides, so 300 by 500 becomes 500 by
    // 300, while 180 leaves them as they are.
    double w, h;
    int rotation;
  } expected[] = {{612, 792, 0}, {500, 300, 90}, {842, 595, 180}, {100, 200, 270}};
  // Deliberately out of page order, because results must follow the request: widths[0] belongs to
  // page 3 and is 100.
  const int32_t indices[] = {3, 0, 2, 1};
  double widths[4], heights[4];
  ASSERT_EQ(Vorlan_GetPageSizeBatch(doc, indices, 4, widths, heights), 1);
  for (int k = 0; k < 4; ++k) {
    const int i = indices[k];
    VorlanPage page = LoadPage(doc, i);
    double w = 0, h = 0;
    ASSERT_EQ(GetPageSize(page, &w, &h), 1);
    EXPECT_EQ(w, expected[i].w) << i;
    EXPECT_EQ(h, expected[i].h) << i;
    EXPECT_EQ(GetPageRotation(page), expected[i].rotation) << i;
    EXPECT_EQ(widths[k], w) << "batch and single call differ for page " << i;
    EXPECT_EQ(heights[k], h) << i;
    ClosePage(page);
  }
  EXPECT_TRUE(ListDocumentPages(doc).empty()) << "the batch must not load pages";

  // Page 7 doesn't exist, so the call reports 0 but still fills the valid entry. The arrays held
  // 100 and 612 from the first batch, so the 500 and the 0 below are newly written.
  const int32_t withInvalid[] = {1, 7};
  EXPECT_EQ(Vorlan_GetPageSizeBatch(doc, withInvalid, 2, widths, heights), 0);
  EXPECT_EQ(widths[0], 500);
  EXPECT_EQ(widths[1], 0);
  EXPECT_EQ(Vorlan_GetPageSizeBatch(doc, indices, 0, widths, heights), 0);
  EXPECT_EQ(Vorlan_GetPageSizeBatch(doc, indices, 2, nullptr, heights), 0);
  double w, h;
  EXPECT_EQ(GetPageSize(nullptr, &w, &h), 0);
  CloseDocument(doc);
}

TEST(PageGeometry, InheritedAndCroppedBoxesInTheBatch) {
  // Hand-made page tree: the MediaBox and Rotate live on the Pages node, the
  // second page has a CropBox.
  const std::string pdf =
      "%PDF-1.7\n"
      "1 0 obj << /Type /Catalog /Pages 2 0 R >> endobj\n"
      "2 0 obj << /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 /MediaBox [0 0 400 600] "
      "/Rotate 90 >> endobj\n"
      "3 0 obj << /Type /Page /Parent 2 0 R >> endobj\n"
      "4 0 obj << /Type /Page /Parent 2 0 R /CropBox [50 50 250 150] /Rotate 0 >> endobj\n"
      "trailer << /Root 1 0 R >>\n%%EOF\n";
  VorlanDocument doc =
      LoadDocumentFromMemory(pdf.data(), static_cast<int32_t>(pdf.size()), nullptr);
  ASSERT_NE(doc, nullptr);
  const int32_t indices[] = {0, 1};
  double widths[2], heights[2];
  ASSERT_EQ(Vorlan_GetPageSizeBatch(doc, indices, 2, widths, heights), 1);
  for (int i = 0; i < 2; ++i) {
    VorlanPage page = LoadPage(doc, i);
    double w, h;
    ASSERT_EQ(GetPageSize(page, &w, &h), 1);
    EXPECT_EQ(widths[i], w) << i;
    EXPECT_EQ(heights[i], h) << i;
    ClosePage(page);
  }
  // The first page inherits both values: 400 by 600 turned by 90 gives 600 by 400.
  EXPECT_EQ(widths[0], 600);
  EXPECT_EQ(heights[0], 400);
  // The CropBox decides the size, 250 - 50 = 200 by 150 - 50 = 100, and the page's own Rotate 0
  // overrides the inherited 90.
  EXPECT_EQ(widths[1], 200);
  EXPECT_EQ(heights[1], 100);
  CloseDocument(doc);
}

}  // namespace
}  // namespace vorlan::testing
