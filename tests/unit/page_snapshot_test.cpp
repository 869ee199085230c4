// Snapshots: restoring while the page is rendered progressively, onto the
// page they were taken of only, and after their document has closed.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "core/engine_lock.h"
#include "core/page_snapshots.h"
#include "core/registry.h"
#include "cpp/fpdf_scopers.h"
#include "fpdf_text.h"
#include "render/progressive_tile.h"
#include "support/engine_helpers.h"
#include "support/page_edits.h"
#include "support/pdf_builder.h"
#include "support/render_fixtures.h"
#include "support/test_env.h"
#include "unit/link_seams.h"
#include "vorlan.h"

namespace vorlan::testing {
namespace {

// Takes snapshots of pages in a three-page fixture, whose indices follow the order in which SetUp
// adds the pages, and restores them under difficult conditions. Two tests restore the heavy page
// while it is rendered progressively, then compare its pixels with those at the snapshot and count
// the objects in a saved and reloaded copy. The other two try a snapshot on a different page and
// after its document has closed, where the restore must return 0 and leave the page unmodified.
constexpr int kFirst = 0, kSecond = 1, kHeavy = 2;

// The page's text as the engine extracts it.
std::string PageText(FPDF_PAGE page) {
  // The scoped handle frees the text page on return, before the caller closes the page. If loading
  // fails, the count is 0 and the result is empty.
  ScopedFPDFTextPage text(FPDFText_LoadPage(page));
  const int count = text ? FPDFText_CountChars(text.get()) : 0;
  std::string out;
  for (int i = 0; i < count; ++i) {
    const unsigned int c = FPDFText_GetUnicode(text.get(), i);
    // One character out for each one extracted; those beyond ASCII become '?', which still lets a
    // test search for plain words.
    out += c < 0x80 ? static_cast<char>(c) : '?';
  }
  return out;
}

// TearDown closes whatever doc_ holds, so a test that closes the document itself must put another
// one there.
class SnapshotTest : public ::testing::Test {
 protected:
  void SetUp() override {
    PdfBuilder b;
    // Two objects here against one on the second page, so a snapshot restored onto the wrong page
    // would show in the object count.
    b.AddPage(300, 300).Text(20, 200, 18, "first").Rect(20, 20, 60, 40, true, {0, 0.6, 0});
    b.AddPage(300, 300).Text(20, 200, 18, "second");
    AddHeavyPage(b, 20000);
    path_ = FixtureFile("snapshots.pdf", b);
    doc_ = LoadDocument(path_.c_str(), nullptr);
    ASSERT_NE(doc_, nullptr);
  }
  void TearDown() override {
    // Needed also when an ASSERT has ended the test early: the hook refers to locals of the test
    // that are gone by now.
    seams::SetSliceHooks({});
    CloseDocument(doc_);
  }

  // Adds a square and writes it into the page's content, leaving the page
  // unmarked: only a restore that marks the page makes its close rewrite the
  // content.
  void WriteSquareIntoContent(VorlanPage page) {
    {
      EngineLockGuard lock;
      AddRedSquare(page, 200, 200, 40);
    }
    ::testing::internal::CaptureStderr();
    ASSERT_EQ(GeneratePageContent(page), 1);
    ::testing::internal::GetCapturedStderr();
    ResetPageDirty(page);
  }

  static int Objects(VorlanPage page) {
    EngineLockGuard lock;
    return ObjectCount(page);
  }

  // Object count and text of page `index` in the document as saved now.
  std::pair<int, std::string> Saved(int index) {
    const std::string bytes = SaveWithEngine(doc_);
    // The bytes live until the function returns, so the memory outlasts the document loaded from
    // it.
    VorlanDocument saved =
        LoadDocumentFromMemory(bytes.data(), static_cast<int32_t>(bytes.size()), nullptr);
    EXPECT_NE(saved, nullptr);
    VorlanPage page = LoadPage(saved, index);
    std::pair<int, std::string> result;
    {
      EngineLockGuard lock;
      result = {ObjectCount(page), PageText(page)};
    }
    ClosePage(page);
    CloseDocument(saved);
    return result;
  }

  // The heavy page loaded, its object count and pixels and a snapshot of it
  // taken, and then a square written into its content.
  struct Edited {
    VorlanPage page;
    int objects;
    Pixels pixels;
    VorlanPageSnapshot snapshot;
  };
  // The caller must check the snapshot for null, in which case nothing was edited, and has to
  // destroy it and close the page.
  Edited SnapshotThenEdit() {
    VorlanPage page = LoadPage(doc_, kHeavy);
    // A braced list is evaluated from left to right, so the count and the pixels are taken before
    // the snapshot, and all three before the square exists.
    Edited edited{page, Objects(page), PlainTile(page), Vorlan_PageSnapshot(page)};
    if (edited.snapshot) WriteSquareIntoContent(page);
    return edited;
  }

  static VorlanBool Progressive(VorlanPage page, Pixels& tile) {
    return RenderPageTileProgressive(page, 256, 0, 0, 1.0, tile.get(), tile.stride(), nullptr, 1,
                                     nullptr);
  }
  // Passes the same 256, 0, 0, 1.0 as Progressive, so the bytes of the two tiles can be compared
  // directly.
  static Pixels PlainTile(VorlanPage page) {
    Pixels tile(256, 256);
    RenderPageTile(page, 256, 0, 0, 1.0, tile.get(), tile.stride(), nullptr);
    return tile;
  }

  std::string path_;
  VorlanDocument doc_ = nullptr;
};

TEST_F(SnapshotTest, RestoreBetweenSlicesEndsTheRenderAndTheCloseWritesItBack) {
  const Edited edited = SnapshotThenEdit();
  ASSERT_NE(edited.snapshot, nullptr);
  VorlanPage page = edited.page;
  VorlanPageSnapshot snapshot = edited.snapshot;
  const int original = edited.objects;
  const Pixels& atSnapshot = edited.pixels;
  // Read after the square was written, so a higher count later comes from the restore and not from
  // the edit.
  const int changesBefore = LookupPage(page)->changeCount;

  VorlanBool restored = 0;
  seams::SetBetweenSlices([&] {
    // The hook can run at several pauses of one render; the flag stops further restores once one
    // has succeeded.
    if (!restored) restored = Vorlan_PageRestoreSnapshot(page, snapshot);
  });
  Pixels tile(256, 256);
  EXPECT_EQ(Progressive(page, tile), 0) << "the render must end with the objects it walked";
  seams::SetSliceHooks({});
  ASSERT_EQ(restored, 1);
  const PageInfo info = *LookupPage(page);
  EXPECT_TRUE(info.modified && info.fullRegeneration);
  EXPECT_GT(info.changeCount, changesBefore);

  // With the hook gone nothing interrupts this render, so it must finish, and without the square.
  ASSERT_EQ(Progressive(page, tile), 1);
  EXPECT_EQ(tile.data, atSnapshot.data);
  Vorlan_PageDestroySnapshot(snapshot);
  // Has to come before Saved, since the close is what puts the restored objects into the content
  // that gets saved.
  ClosePage(page);
  const auto [objects, text] = Saved(kHeavy);
  EXPECT_EQ(objects, original) << "the close must write the restored objects back";
  EXPECT_NE(text.find("Heavy page"), std::string::npos) << text;
}

TEST_F(SnapshotTest, RestoresFromAnotherThreadWhileRenderingInALoop) {
  const Edited edited = SnapshotThenEdit();
  ASSERT_NE(edited.snapshot, nullptr);
  VorlanPage page = edited.page;
  VorlanPageSnapshot snapshot = edited.snapshot;
  const int original = edited.objects;
  const Pixels& atSnapshot = edited.pixels;

  constexpr int kRestores = 6;
  std::atomic<bool> started{false}, restoring{true};
  std::atomic<int> renders{0}, restores{0};
  std::thread renderer([&] {
    Pixels tile(256, 256);
    started = true;
    // The body runs at least once even if all restores are over by then, so the check for more
    // than zero renders cannot fail by timing. The result is ignored because a restore may end a
    // render early.
    do {
      Progressive(page, tile);
      ++renders;
    } while (restoring);
  });
  std::thread restorer([&] {
    while (!started) std::this_thread::yield();
    for (int i = 0; i < kRestores; ++i) {
      if (Vorlan_PageRestoreSnapshot(page, snapshot)) ++restores;
      // Leaves the renderer time to get into another render, so that the restores meet it at
      // different points.
      std::this_thread::sleep_for(std::chrono::milliseconds(3));
    }
    restoring = false;
  });
  restorer.join();
  renderer.join();
  EXPECT_EQ(restores.load(), kRestores);
  EXPECT_GT(renders.load(), 0);

  Pixels tile(256, 256);
  // Both threads have been joined, so no restore can end this render and it must return 1.
  ASSERT_EQ(Progressive(page, tile), 1);
  EXPECT_EQ(tile.data, atSnapshot.data);
  Vorlan_PageDestroySnapshot(snapshot);
  ClosePage(page);
  EXPECT_EQ(Saved(kHeavy).first, original);
}

TEST_F(SnapshotTest, RefusedOnAnotherPageWhateverAddressItGot) {
  VorlanPage second = LoadPage(doc_, kSecond);
  VorlanPageSnapshot snapshot = Vorlan_PageSnapshot(second);
  ASSERT_NE(snapshot, nullptr);
  // Closed while its snapshot lives on, which frees the address for the next page loaded.
  ClosePage(second);

  VorlanPage first = LoadPage(doc_, kFirst);  // often at the address just freed
  std::string before;
  {
    EngineLockGuard lock;
    before = RenderWithEngine(first);
  }
  // A copy, so the comparison below is with the values from before the refused restore.
  const PageInfo info = *LookupPage(first);
  EXPECT_EQ(Vorlan_PageRestoreSnapshot(first, snapshot), 0)
      << (first == second ? "page 0 has page 1's old address" : "page 0 at a new address");
  {
    EngineLockGuard lock;
    EXPECT_EQ(RenderWithEngine(first), before);
    EXPECT_EQ(ObjectCount(first), 2);
  }
  EXPECT_EQ(LookupPage(first)->changeCount, info.changeCount);
  EXPECT_FALSE(LookupPage(first)->modified);
  ClosePage(first);

  // Its own page, loaded again, is still its page.
  VorlanPage again = LoadPage(doc_, kSecond);
  // Accepted although the page was closed in between: the snapshot belongs to the page of the open
  // document, not to one loaded handle.
  EXPECT_EQ(Vorlan_PageRestoreSnapshot(again, snapshot), 1);
  ClosePage(again);
  Vorlan_PageDestroySnapshot(snapshot);
}

TEST_F(SnapshotTest, MayOutliveItsDocument) {
  VorlanPage page = LoadPage(doc_, kFirst);
  VorlanPageSnapshot snapshot = Vorlan_PageSnapshot(page);
  ASSERT_NE(snapshot, nullptr);
  // The page is still open here and its handle is not used again.
  CloseDocument(doc_);
  {
    EngineLockGuard lock;
    EXPECT_FALSE(SnapshotHoldsCopies(snapshot)) << "the document's close frees the copies";
  }
  // The same file opened again: its document and pages may take the closed
  // ones' addresses.
  doc_ = LoadDocument(path_.c_str(), nullptr);
  VorlanPage reopened = LoadPage(doc_, kFirst);
  ASSERT_NE(reopened, nullptr);
  // Refused although file and page index are the same, because the document it was taken in has
  // closed.
  EXPECT_EQ(Vorlan_PageRestoreSnapshot(reopened, snapshot), 0);
  EXPECT_FALSE(LookupPage(reopened)->modified);
  ClosePage(reopened);
  Vorlan_PageDestroySnapshot(snapshot);
  Vorlan_PageDestroySnapshot(snapshot);  // already destroyed: ignored
}

}  // namespace
}  // namespace vorlan::testing
