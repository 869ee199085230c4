// Registry operations on real engine pages, and the clean-up a document
// close performs on the registries and the font data cache.
#include "core/registry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "core/document_state.h"
#include "core/engine_lock.h"
#include "support/pdf_builder.h"
#include "support/test_env.h"
#include "vorlan.h"

namespace vorlan {
namespace {

using testing::FixtureFile;
using testing::PdfBuilder;

// Each test opens its own five-page document through LoadDocument and drives the registry
// functions directly on its engine pages. Load pairs FPDF_LoadPage with RegisterPage, and two
// helpers read the registry back through ListDocumentPages, so that a test can compare page
// indices around an operation. Direct engine calls, and registry calls that load or release what a
// page holds, run under an EngineLockGuard.
class RegistryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    PdfBuilder b;
    for (int i = 0; i < 5; ++i) b.AddPage().Text(72, 700, 12, "page " + std::to_string(i));
    doc_ = LoadDocument(FixtureFile("five.pdf", b).c_str(), nullptr);
    ASSERT_NE(doc_, nullptr);
  }
  // Also reached with a null doc_: after a failed load in SetUp, and after the test that closes
  // the document itself.
  void TearDown() override { CloseDocument(doc_); }

  // Loads and registers page `index` the way page loading does.
  FPDF_PAGE Load(int index) {
    // One hold covers both steps, so no other holder of the lock can meet the page loaded but not
    // yet registered.
    EngineLockGuard lock;
    FPDF_PAGE page = FPDF_LoadPage(doc_, index);
    RegisterPage(doc_, index, page);
    return page;
  }

  // Keyed by handle, so a test can say which page has which index whatever the order of the
  // listing.
  std::map<FPDF_PAGE, int> Indices() {
    std::map<FPDF_PAGE, int> out;
    for (const auto& p : ListDocumentPages(doc_)) out[p.page] = p.pageIndex;
    return out;
  }

  // A vector, unlike a map by index, would also show two pages claiming the same index.
  std::vector<int> SortedIndices() {
    std::vector<int> out;
    for (const auto& p : ListDocumentPages(doc_)) out.push_back(p.pageIndex);
    std::sort(out.begin(), out.end());
    return out;
  }

  VorlanDocument doc_ = nullptr;
};

TEST_F(RegistryTest, RegisterPageStartsAFreshEntry) {
  FPDF_PAGE page = Load(3);
  auto entry = LookupPage(page);
  ASSERT_TRUE(entry.has_value());
  EXPECT_EQ(entry->document, doc_);
  EXPECT_EQ(entry->pageIndex, 3);
  EXPECT_EQ(entry->openCount, 1);
  EXPECT_FALSE(entry->modified);
  EXPECT_FALSE(entry->fullRegeneration);
  EXPECT_FALSE(entry->textPageCached);
  EXPECT_EQ(entry->changeCount, 0);
  EXPECT_EQ(FindLoadedPage(doc_, 3), page);
  EXPECT_EQ(FindLoadedPage(doc_, 2), nullptr);
  // Index 0 differs from the registered 3, so if this call were taken, the last lookup would show
  // it.
  RegisterPage(nullptr, 0, page);  // ignored
  RegisterPage(doc_, 0, nullptr);  // ignored
  EXPECT_EQ(LookupPage(page)->pageIndex, 3);
}

TEST_F(RegistryTest, ShiftPageIndicesMovesPagesAtOrAfterStart) {
  FPDF_PAGE p0 = Load(0), p1 = Load(1), p2 = Load(2);
  // Zero and negative shifts change nothing; taken literally, -3 would move the page at 1 to -2.
  ShiftPageIndices(doc_, 1, 0);
  ShiftPageIndices(doc_, 1, -3);
  EXPECT_EQ(Indices(), (std::map<FPDF_PAGE, int>{{p0, 0}, {p1, 1}, {p2, 2}}));
  ShiftPageIndices(doc_, 1, 2);
  EXPECT_EQ(Indices(), (std::map<FPDF_PAGE, int>{{p0, 0}, {p1, 3}, {p2, 4}}));
}

TEST_F(RegistryTest, ForgetDeletedPageMakesItStaleAndMovesLaterPagesDown) {
  FPDF_PAGE pages[5];
  for (int i = 0; i < 5; ++i) pages[i] = Load(i);
  EngineLockGuard lock;  // forgetting closes what the page held
  ForgetDeletedPage(doc_, 2);
  EXPECT_FALSE(IsPageLive(pages[2]));
  EXPECT_EQ(SortedIndices(), (std::vector<int>{0, 1, 2, 3}));
  // The remaining pages close the gap: 3 becomes 2 and 4 becomes 3, while 0 and 1 stay.
  EXPECT_EQ(LookupPage(pages[3])->pageIndex, 2);
  EXPECT_EQ(LookupPage(pages[4])->pageIndex, 3);
  FPDF_ClosePage(pages[2]);  // forgetting leaves the engine page to its owner
}

TEST_F(RegistryTest, DetachPageAtIndexHandsThePageOut) {
  FPDF_PAGE p1 = Load(1);
  Load(4);
  // Index 3 exists in the document but was not loaded, so there is no page to hand out.
  EXPECT_EQ(DetachPageAtIndex(doc_, 3), nullptr);
  EXPECT_EQ(DetachPageAtIndex(nullptr, 1), nullptr);
  EXPECT_EQ(DetachPageAtIndex(doc_, 1), p1);
  EXPECT_FALSE(IsPageLive(p1));
  // Detaching does not renumber: the page at 4 keeps its index, where ForgetDeletedPage would have
  // moved it to 3.
  EXPECT_EQ(SortedIndices(), (std::vector<int>{4}));
  EngineLockGuard lock;
  FPDF_ClosePage(p1);
}

TEST_F(RegistryTest, MarksBumpChangeCountAndDropTheCachedTextPage) {
  FPDF_PAGE page = Load(0);
  EngineLockGuard lock;
  FPDF_TEXTPAGE text = GetCachedTextPage(page);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(GetCachedTextPage(page), text);
  EXPECT_TRUE(LookupPage(page)->textPageCached);

  MarkPageModified(page);
  auto e = LookupPage(page);
  EXPECT_TRUE(e->modified);
  EXPECT_FALSE(e->fullRegeneration);
  EXPECT_FALSE(e->textPageCached);
  EXPECT_EQ(e->changeCount, 1);

  // Caches a text page again, so that the full mark below has one to drop.
  ASSERT_NE(GetCachedTextPage(page), nullptr);
  MarkPageModifiedFull(page);
  e = LookupPage(page);
  EXPECT_TRUE(e->modified && e->fullRegeneration);
  EXPECT_FALSE(e->textPageCached);
  EXPECT_EQ(e->changeCount, 2);

  MarkPageModified(page);  // an addition keeps the full mark
  EXPECT_TRUE(LookupPage(page)->fullRegeneration);
  MarkPageClean(page);
  e = LookupPage(page);
  EXPECT_FALSE(e->modified || e->fullRegeneration);
  // The count never went back: three marks brought it to 3, and cleaning the page raised it once
  // more.
  EXPECT_EQ(e->changeCount, 4);

  MarkPageModified(nullptr);  // unregistered: nothing
  EXPECT_EQ(GetCachedTextPage(nullptr), nullptr);
}

TEST_F(RegistryTest, ClosingTheDocumentMakesItsPagesStale) {
  FPDF_PAGE p0 = Load(0), p3 = Load(3);
  {
    // Only page 0 gets a cached text page, so the close meets one page with and one without.
    EngineLockGuard lock;
    ASSERT_NE(GetCachedTextPage(p0), nullptr);
  }
  CloseDocument(doc_);
  EXPECT_FALSE(IsDocumentLive(doc_));
  EXPECT_FALSE(IsPageLive(p0));
  EXPECT_FALSE(IsPageLive(p3));
  EXPECT_TRUE(ListDocumentPages(doc_).empty());
  EXPECT_TRUE(CopyDocumentPageSet(doc_).empty());
  EXPECT_EQ(FindLoadedPage(doc_, 0), nullptr);
  // Keeps TearDown from closing the same document a second time.
  doc_ = nullptr;
}

// Needs a process with no other document open, since one left over would keep the cache filled
// after b closes.
TEST(DocumentClose, EmptiesTheFontDataCacheOnlyWithTheLastDocument) {
  VorlanDocument a = CreateNewDocument();
  VorlanDocument b = CreateNewDocument();
  ASSERT_TRUE(a && b);
  {
    EngineLockGuard lock;
    EmbeddedFontDataCache()["SomeFont"] = {1, 2, 3};
  }
  CloseDocument(a);
  EXPECT_EQ(EmbeddedFontDataCache().count("SomeFont"), 1u);
  CloseDocument(b);
  EXPECT_TRUE(EmbeddedFontDataCache().empty());
}

}  // namespace
}  // namespace vorlan
