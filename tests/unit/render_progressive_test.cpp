// Progressive tiles: identical to plain tiles however sliced; cancel, edits,
// other renders and closes between slices; the fallback without the engine's
// progressive entry point.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>

#include "core/engine_entry_points.h"
#include "render/progressive_tile.h"
#include "support/pdf_builder.h"
#include "support/render_fixtures.h"
#include "support/test_env.h"
#include "unit/link_seams.h"
#include "vorlan.h"

namespace vorlan::testing {
namespace {

// Renders tiles progressively and compares them with what RenderPageTile draws for the same page
// and position. The first page is heavy enough to need several slices at a budget of 1 ms; hooks
// set through the seams run test code between those slices, where the tests cancel, edit, render
// or close. A result of 1 means the tile was finished, 0 that the render ended early, and the
// slice count tells how far it got.
class ProgressiveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    PdfBuilder b;
    AddHeavyPage(b);
    AddMixedPage(b, 90);
    doc_ = LoadDocument(FixtureFile("heavy.pdf", b).c_str(), nullptr);
    ASSERT_NE(doc_, nullptr);
    heavy_ = LoadPage(doc_, 0);
    other_ = LoadPage(doc_, 1);
    ASSERT_TRUE(heavy_ && other_);
  }
  void TearDown() override {
    // Hooks capture the fixture and locals of the test body, which are gone by now, so they are
    // removed before anything else is called.
    seams::SetSliceHooks({});
    ClosePage(heavy_);
    ClosePage(other_);
    CloseDocument(doc_);
  }

  Pixels PlainTile(VorlanPage page, int tx, int ty, double scale) {
    Pixels tile(256, 256);
    RenderPageTile(page, 256, tx, ty, scale, tile.get(), tile.stride(), nullptr);
    return tile;
  }

  VorlanBool Progressive(VorlanPage page, Pixels& tile, int tx, int ty, double scale, int budgetMs,
                         const uint8_t* cancel = nullptr) {
    // Starts the counts at zero, so that those read afterwards belong to this render; a test
    // comparing two renders must read the first count before starting the second.
    seams::ResetRenderCounts();
    return RenderPageTileProgressive(page, 256, tx, ty, scale, tile.get(), tile.stride(), nullptr,
                                     budgetMs, cancel);
  }

  VorlanDocument doc_ = nullptr;
  VorlanPage heavy_ = nullptr;
  VorlanPage other_ = nullptr;
};

TEST_F(ProgressiveTest, ManySlicesGiveThePlainTile) {
  for (auto [tx, ty, scale] : {std::tuple{0, 0, 1.0}, std::tuple{0, 0, 0.75}}) {
    const Pixels plain = PlainTile(heavy_, tx, ty, scale);
    // The 0x77 fill makes pixels that no slice painted show up in the comparison.
    Pixels sliced(256, 256, 0x77);
    ASSERT_EQ(Progressive(heavy_, sliced, tx, ty, scale, 1), 1);
    EXPECT_GT(seams::Counts().slices(), 3) << "the fixture must need several slices";
    EXPECT_EQ(sliced.data, plain.data) << "tile " << tx << "," << ty;
  }
  // A rotated page in one go.
  const Pixels plain = PlainTile(other_, 1, 1, 1.0);
  Pixels once(256, 256);
  // A budget of one second leaves room to finish in the first slice; the slice count is not
  // checked here.
  ASSERT_EQ(Progressive(other_, once, 1, 1, 1.0, 1000), 1);
  EXPECT_EQ(once.data, plain.data);
}

TEST_F(ProgressiveTest, CancelFlagSetBeforeTheCallLeavesTheBufferUntouched) {
  uint8_t cancel = 1;
  // With a known fill, even clearing the tile to its background before looking at the flag would
  // be noticed.
  Pixels tile(256, 256, 0x5A);
  const Pixels before = tile;
  EXPECT_EQ(Progressive(heavy_, tile, 0, 0, 1.0, 5, &cancel), 0);
  EXPECT_EQ(tile.data, before.data);
}

TEST_F(ProgressiveTest, CancelBetweenSlicesEndsTheRender) {
  uint8_t cancel = 0;
  // The flag is still 0 when the call starts and is set only after the first slice, so exactly one
  // slice is drawn.
  seams::SetBetweenSlices([&cancel] { __atomic_store_n(&cancel, 1, __ATOMIC_RELEASE); });
  Pixels tile(256, 256);
  EXPECT_EQ(Progressive(heavy_, tile, 0, 0, 1.0, 1, &cancel), 0);
  EXPECT_EQ(seams::Counts().slices(), 1);
  // The page renders normally afterwards.
  seams::SetSliceHooks({});
  EXPECT_EQ(Progressive(heavy_, tile, 0, 0, 1.0, 1), 1);
}

TEST_F(ProgressiveTest, AnEditFromAnotherThreadBetweenSlicesOutdatesTheRender) {
  seams::SetBetweenSlices([this] {
    // The editor is a thread of its own and is joined here, so the edit is complete before the
    // next slice could begin.
    std::thread editor([this] { RotatePage(heavy_); });
    editor.join();
  });
  Pixels tile(256, 256);
  // The progressive render gives up with 0, where the sliced renders of RenderPageBitmap and
  // RenderPageTile start over on the edited page.
  EXPECT_EQ(Progressive(heavy_, tile, 0, 0, 1.0, 1), 0);
  EXPECT_EQ(seams::Counts().slices(), 1);
}

TEST_F(ProgressiveTest, ARenderOfTheSamePageBetweenSlicesEndsTheProgressiveOne) {
  Pixels whole(100, 100);
  // Nothing on the page changes here; another render of it is enough to end the progressive one.
  seams::SetBetweenSlices(
      [&] { RenderPageBitmap(heavy_, 100, 100, whole.get(), whole.stride(), 0, nullptr); });
  Pixels tile(256, 256);
  EXPECT_EQ(Progressive(heavy_, tile, 0, 0, 1.0, 1), 0);
  EXPECT_EQ(seams::Counts().slices(), 1);
}

TEST_F(ProgressiveTest, RendersOfOtherPagesBetweenSlicesDoNotDisturbIt) {
  std::atomic<int> interleaved{0};
  Pixels whole(100, 100);
  seams::SetBetweenSlices([&] {
    RenderPageBitmap(other_, 100, 100, whole.get(), whole.stride(), 0, nullptr);
    ++interleaved;
  });
  const Pixels plain = PlainTile(heavy_, 0, 0, 1.0);
  Pixels tile(256, 256);
  EXPECT_EQ(Progressive(heavy_, tile, 0, 0, 1.0, 1), 1);
  // Without this check the test would also pass if the hook had never run and nothing had come
  // between the slices.
  EXPECT_GT(interleaved.load(), 0);
  EXPECT_EQ(tile.data, plain.data);
}

TEST_F(ProgressiveTest, ClosingThePageBetweenSlicesEndsTheRender) {
  VorlanPage page = LoadPage(doc_, 0);  // a second hold, given back below
  ASSERT_EQ(page, heavy_);
  // Gives back both holds, the one from SetUp and the one above, so the page is really closed when
  // the render wants to go on.
  seams::SetBetweenSlices([this] {
    ClosePage(heavy_);
    ClosePage(heavy_);
  });
  Pixels tile(256, 256);
  EXPECT_EQ(Progressive(heavy_, tile, 0, 0, 1.0, 1), 0);
  seams::SetSliceHooks({});
  // TearDown closes heavy_, so it needs a live page again; the hook is removed first.
  heavy_ = LoadPage(doc_, 0);
}

// Positive budgets are taken as they are, down to 1 ms; only zero and below are replaced.
TEST(SliceBudget, ZeroOrLessMeansTenMilliseconds) {
  EXPECT_EQ(render::EffectiveSliceBudgetMs(0), 10);
  EXPECT_EQ(render::EffectiveSliceBudgetMs(-3), 10);
  EXPECT_EQ(render::EffectiveSliceBudgetMs(1), 1);
  EXPECT_EQ(render::EffectiveSliceBudgetMs(25), 25);
}

TEST_F(ProgressiveTest, ZeroBudgetRendersInTenMillisecondSlices) {
  Pixels tile(256, 256);
  ASSERT_EQ(Progressive(heavy_, tile, 0, 0, 1.0, 1), 1);
  const int oneMs = seams::Counts().slices();
  ASSERT_EQ(Progressive(heavy_, tile, 0, 0, 1.0, 0), 1);
  const int zero = seams::Counts().slices();
  // Slices of 10 ms must be fewer than slices of 1 ms for the same tile; a literal 0 would give at
  // least as many.
  EXPECT_LT(zero, oneMs) << "budget 0 must not mean slices of ~0 ms";
  EXPECT_EQ(tile.data, PlainTile(heavy_, 0, 0, 1.0).data);
}

TEST_F(ProgressiveTest, WithoutTheEngineEntryPointTheTileIsRenderedInOneGo) {
  seams::HideEngineEntryPoints(true);
  const Pixels plain = PlainTile(other_, 0, 1, 2.0);
  Pixels tile(256, 256);
  uint8_t cancel = 0;
  // The result is kept and checked only after the entry points are visible again, so a failed
  // check cannot leave them hidden for later tests.
  const VorlanBool done = Progressive(other_, tile, 0, 1, 2.0, 1, &cancel);
  seams::HideEngineEntryPoints(false);
  EXPECT_EQ(done, 1);
  EXPECT_EQ(tile.data, plain.data);
}

}  // namespace
}  // namespace vorlan::testing
