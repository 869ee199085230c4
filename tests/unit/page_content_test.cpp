// Content regeneration of shared pages: on last close, by transactions and
// explicitly; snapshots; cache release; complexity flags.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/engine_lock.h"
#include "core/registry.h"
#include "fpdf_edit.h"
#include "fpdf_vorlan_ext.h"
#include "support/engine_helpers.h"
#include "support/page_edits.h"
#include "support/pdf_builder.h"
#include "support/test_env.h"
#include "vorlan.h"

namespace vorlan::testing {
namespace {

// The fixture's page content, exactly as the builder writes it, so the saved
// file can be searched for it byte for byte.
const char kOriginalContent[] = "BT 0 0 1 rg /F1 24 Tf 72 700 Td (Original text) Tj ET\n";

// Page 0 holds a text (object 0) and a green rectangle (object 1), so the object counts in the
// tests start from 2. Page 1 serves as the foreign page in the snapshot test.
PdfBuilder OnePage() {
  PdfBuilder b;
  b.AddPage(300, 300).Raw(kOriginalContent).Rect(20, 20, 60, 40, true, {0, 0.6, 0});
  b.AddPage(300, 300).Text(10, 10, 12, "second");
  return b;
}

// Opens a fresh two-page document for each test. Tests close the pages they load, since the last
// close is what writes pending edits; TearDown closes only the document.
class PageContentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    path_ = FixtureFile("page.pdf", OnePage());
    doc_ = LoadDocument(path_.c_str(), nullptr);
    ASSERT_NE(doc_, nullptr);
  }
  void TearDown() override { CloseDocument(doc_); }

  // The saved file with its streams decompressed by qpdf, to search for
  // content bytes.
  std::string SavedStreams() { return UncompressedWithQpdf(saved_); }
  // Whether this build can look into saved streams (qpdf on the host).
  static bool CanInspectStreams() { return VORLAN_HOST_TOOLS; }

  // The -1 stays when the page could not be loaded, so it cannot be mistaken for an empty page
  // with 0 objects.
  struct SavedPage {
    int objects = -1;
    std::string pixels;
  };
  // Page 0 as the document saved now holds it: the document is saved with the
  // engine (the bytes are kept in saved_), reopened, and the page counted and
  // rendered.
  SavedPage SaveAndReadFirstPage() {
    // This helper asks for no content generation itself, so callers first close the page or end a
    // transaction. It also replaces saved_, which SavedStreams reads, so it has to run before
    // that.
    saved_ = SaveWithEngine(doc_);
    VorlanDocument reloaded =
        LoadDocumentFromMemory(saved_.data(), static_cast<int32_t>(saved_.size()), nullptr);
    EXPECT_NE(reloaded, nullptr);
    VorlanPage page = LoadPage(reloaded, 0);
    EXPECT_NE(page, nullptr);
    SavedPage result;
    if (page) {
      EngineLockGuard lock;
      result = {ObjectCount(page), RenderWithEngine(page)};
    }
    ClosePage(page);
    CloseDocument(reloaded);
    return result;
  }

  std::string path_;
  std::string saved_;
  VorlanDocument doc_ = nullptr;
};

TEST_F(PageContentTest, AdditionIsWrittenOnLastCloseAsAnAppendedStream) {
  VorlanPage page = LoadPage(doc_, 0);
  // Loading a page that is already open gives the same handle and adds a holder, so two closes are
  // needed below.
  ASSERT_EQ(LoadPage(doc_, 0), page);
  std::string expectedPixels;
  {
    EngineLockGuard lock;
    AddRedSquare(page, 150, 150, 50);
    // The square was added through the engine directly, so the page has to be marked by hand. This
    // mark suits pure additions; changes to existing objects use MarkPageModifiedFull.
    MarkPageModified(page);
    // Rendered from the live page before anything is written, as the reference for the saved file.
    expectedPixels = RenderWithEngine(page);
  }
  ClosePage(page);
  EXPECT_TRUE(LookupPage(page)->modified) << "another holder keeps it: not written yet";
  ClosePage(page);

  const SavedPage saved = SaveAndReadFirstPage();
  // Two original objects plus the square. Writing the originals again beside their old stream
  // would give more.
  EXPECT_EQ(saved.objects, 3);
  EXPECT_EQ(saved.pixels, expectedPixels) << "content lost or duplicated";
  // The delta kept the original stream byte for byte.
  if (CanInspectStreams()) {
    EXPECT_NE(SavedStreams().find(kOriginalContent), std::string::npos);
  }
}

TEST_F(PageContentTest, ChangedExistingObjectIsRegeneratedInFull) {
  VorlanPage page = LoadPage(doc_, 0);
  std::string expectedPixels;
  {
    EngineLockGuard lock;
    FPDF_PAGEOBJECT rect = FPDFPage_GetObject(page, 1);
    ASSERT_EQ(FPDFPageObj_GetType(rect), FPDF_PAGEOBJ_PATH);
    // A pure translation: the rectangle from (20, 20) to (80, 60) moves to (120, 120) to (180,
    // 160).
    FPDFPageObj_Transform(rect, 1, 0, 0, 1, 100, 100);
    // An existing object changed, so appending is not enough: the old stream would still draw the
    // rectangle at its former place.
    MarkPageModifiedFull(page);
    expectedPixels = RenderWithEngine(page);
  }
  ClosePage(page);
  const SavedPage saved = SaveAndReadFirstPage();
  // The rectangle moved and nothing was added; a third object would mean that its old copy
  // survived.
  EXPECT_EQ(saved.objects, 2);
  EXPECT_EQ(saved.pixels, expectedPixels);
  if (CanInspectStreams()) {
    EXPECT_EQ(SavedStreams().find(kOriginalContent), std::string::npos) << "stream not rewritten";
  }
}

TEST_F(PageContentTest, EndTransactionGeneratesAndCleansThePage) {
  VorlanPage page = LoadPage(doc_, 0);
  // The page stays open until the end of the test, so only the transaction can have written the
  // two squares.
  ASSERT_EQ(Vorlan_BeginTransaction(page), 1);
  {
    EngineLockGuard lock;
    AddRedSquare(page, 10, 200, 30);
    AddRedSquare(page, 60, 200, 30);
    MarkPageModified(page);
  }
  ASSERT_EQ(Vorlan_EndTransaction(page, 1), 1);
  auto entry = LookupPage(page);
  // Both marks are cleared once the content is written, unlike after GeneratePageContent, which
  // leaves them set.
  EXPECT_FALSE(entry->modified);
  EXPECT_FALSE(entry->fullRegeneration);
  // Written by the transaction although the page is still open.
  EXPECT_EQ(SaveAndReadFirstPage().objects, 4);
  if (CanInspectStreams()) {
    EXPECT_NE(SavedStreams().find(kOriginalContent), std::string::npos);
  }
  ClosePage(page);
}

TEST_F(PageContentTest, GeneratePageContentLogsItsTimingAndKeepsTheMarks) {
  VorlanPage page = LoadPage(doc_, 0);
  {
    EngineLockGuard lock;
    AddRedSquare(page, 10, 10, 10);
    MarkPageModified(page);
  }
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(GeneratePageContent(page), 1);
  const std::string log = ::testing::internal::GetCapturedStderr();
  // ">>> Generating page content... lock_wait=%.1fms generate=%.1fms page=%p"
  // with the message's own newline and the log's separate one.
  double wait = -1, generate = -1;
  void* logged = nullptr;
  // The times are scanned as text so that their decimals can be counted. The width of 31 leaves
  // room for the terminating null in 32 bytes.
  char waitText[32] = {}, generateText[32] = {};
  ASSERT_EQ(std::sscanf(log.c_str(),
                        ">>> Generating page content... lock_wait=%31[0-9.]ms "
                        "generate=%31[0-9.]ms page=%p",
                        waitText, generateText, &logged),
            3)
      << log;
  wait = std::atof(waitText);
  generate = std::atof(generateText);
  EXPECT_GE(wait, 0);
  EXPECT_GE(generate, 0);
  // For "12.3" the size is 4 and the point is at 2, which is size - 2: exactly one digit follows
  // it.
  EXPECT_EQ(std::string(waitText).find('.'), std::string(waitText).size() - 2) << "one decimal";
  EXPECT_EQ(logged, static_cast<void*>(page));
  ASSERT_GE(log.size(), 2u);
  EXPECT_EQ(log.substr(log.size() - 2), "\n\n");
  // Explicit generation does not count as the final write, so the page is still marked when it is
  // closed.
  EXPECT_TRUE(LookupPage(page)->modified);
  ClosePage(page);
}

TEST_F(PageContentTest, SnapshotRestoresObjectsAfterEditsRemovalsAndAdditions) {
  VorlanPage page = LoadPage(doc_, 0);
  std::string atSnapshot;
  VorlanPageSnapshot snapshot = nullptr;
  {
    EngineLockGuard lock;
    atSnapshot = RenderWithEngine(page);
  }
  snapshot = Vorlan_PageSnapshot(page);
  ASSERT_NE(snapshot, nullptr);
  {
    EngineLockGuard lock;
    FPDF_PAGEOBJECT text = FPDFPage_GetObject(page, 0);
    FPDF_PAGEOBJECT rect = FPDFPage_GetObject(page, 1);
    FPDFPageObj_Transform(text, 1, 0, 0, 1, -40, -300);  // moved
    FPDFPageObj_SetFillColor(text, 0, 200, 0, 255);      // recoloured
    FPDFText_SetText(text, reinterpret_cast<FPDF_WIDESTRING>(u"Changed"));
    // Removing an object from the page passes its ownership to the caller, so it must be destroyed
    // here.
    ASSERT_TRUE(FPDFPage_RemoveObject(page, rect));  // removed
    FPDFPageObj_Destroy(rect);
    AddRedSquare(page, 100, 100, 80);  // added
    MarkPageModifiedFull(page);
    // Makes sure the edits are visible, as otherwise the comparison after restoring would prove
    // nothing.
    ASSERT_NE(RenderWithEngine(page), atSnapshot);
  }
  // Restoring replaces the page's objects, so pointers fetched before it, such as text above, must
  // not be used afterwards.
  ASSERT_EQ(Vorlan_PageRestoreSnapshot(page, snapshot), 1);
  {
    EngineLockGuard lock;
    // The count was also 2 before restoring (one removed, one added), so the pixels below are the
    // real evidence.
    EXPECT_EQ(ObjectCount(page), 2);
    EXPECT_EQ(RenderWithEngine(page), atSnapshot);
  }
  // Restoring twice from the same snapshot works, and the restored objects
  // reach the saved file.
  ASSERT_EQ(Vorlan_PageRestoreSnapshot(page, snapshot), 1);
  // The snapshot goes before the page is closed and saved: the restored objects must not depend on
  // it.
  Vorlan_PageDestroySnapshot(snapshot);
  ClosePage(page);
  const SavedPage saved = SaveAndReadFirstPage();
  EXPECT_EQ(saved.objects, 2);
  EXPECT_EQ(saved.pixels, atSnapshot);
}

TEST_F(PageContentTest, SnapshotBelongsToItsPage) {
  VorlanPage first = LoadPage(doc_, 0);
  VorlanPage second = LoadPage(doc_, 1);
  VorlanPageSnapshot snapshot = Vorlan_PageSnapshot(first);
  ASSERT_NE(snapshot, nullptr);
  // A snapshot of another page, a null snapshot and a null page are each refused with 0.
  EXPECT_EQ(Vorlan_PageRestoreSnapshot(second, snapshot), 0);
  EXPECT_EQ(Vorlan_PageRestoreSnapshot(first, nullptr), 0);
  EXPECT_EQ(Vorlan_PageRestoreSnapshot(nullptr, snapshot), 0);
  Vorlan_PageDestroySnapshot(snapshot);
  // Destroying a null snapshot is allowed and does nothing.
  Vorlan_PageDestroySnapshot(nullptr);
  ClosePage(first);
  ClosePage(second);
}

TEST_F(PageContentTest, ReleasedCachesLeaveThePageUsable) {
  VorlanPage page = LoadPage(doc_, 0);
  std::string before;
  {
    EngineLockGuard lock;
    before = RenderWithEngine(page);
  }
  EXPECT_EQ(Vorlan_ReleaseCachedResources(page), 1);
  {
    EngineLockGuard lock;
    // Whatever was released has to be rebuilt on demand, giving the same pixels as before.
    EXPECT_EQ(RenderWithEngine(page), before);
  }
  EXPECT_EQ(Vorlan_ReleaseCachedResources(nullptr), 0);
  ClosePage(page);
}

TEST(ComplexityFlags, NameWhatFullRegenerationWouldNotReproduce) {
  PdfBuilder b;
  b.AddPage().Text(72, 700, 12, "plain");
  b.AddPage().Form("BT /F1 12 Tf 0 0 Td (in a form) Tj ET", 200, 50, 72, 600);
  b.AddPage().Raw("/Artifact BMC 0 0 1 rg 10 10 50 50 re f EMC");
  VorlanDocument doc = LoadDocument(FixtureFile("complex.pdf", b).c_str(), nullptr);
  ASSERT_NE(doc, nullptr);
  // Indexed by page: plain text sets no flag, a form sets the form flag, and a BMC/EMC pair sets
  // the marked content flag. Exact equality also rules out extra flags.
  const unsigned int expected[] = {0, FPDF_COMPLEXITY_FORM_XOBJECT, FPDF_COMPLEXITY_MARKED_CONTENT};
  for (int i = 0; i < 3; ++i) {
    VorlanPage page = LoadPage(doc, i);
    // Declared inside the loop, so the lock is held through ClosePage and released before the next
    // page is loaded.
    EngineLockGuard lock;
    EXPECT_EQ(FPDFPage_GetComplexityFlags(page), expected[i]) << "page " << i;
    ClosePage(page);
  }
  CloseDocument(doc);
}

}  // namespace
}  // namespace vorlan::testing
