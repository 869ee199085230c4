// Whole pages and tiles rendered in slices: the lock goes to queued priority
// callers between slices, pixels equal an undisturbed render however the
// render is sliced, and a page edited, rendered, reloaded or closed while the
// lock was given back makes the render start over (a bounded number of
// times) or stop, never continue from stale engine state.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "core/engine_lock.h"
#include "render/sliced_render.h"
#include "support/pdf_builder.h"
#include "support/render_fixtures.h"
#include "support/test_env.h"
#include "unit/link_seams.h"
#include "vorlan.h"

namespace vorlan::testing {
namespace {

using seams::SetSliceHooks;
using seams::SliceHooks;

// Renders a heavy page as a whole, in night mode and as a tile while the engine lock is given back
// between slices, and compares the pixels with a render made in one hold. Tests install hooks that
// force hand-overs or run code at a pause, render through the public exports, then read the
// statistics of the last render. Hooks and statistics outlive a call, so statistics must be read
// before the next render replaces them. Where two threads have to meet, WaitUntil polls a
// condition and gives up after ten seconds instead of hanging.
template <typename Pred>
bool WaitUntil(Pred pred) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!pred()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::microseconds(100));
  }
  return true;
}

// kNight goes through the same export as kWhole and differs in the night mode argument alone.
enum class Kind { kWhole, kNight, kTile };

struct KindCase {
  const char* name;
  Kind kind;
  // GoogleTest finds this by its name and prints the case with it. Otherwise it would fall back to
  // dumping the bytes of the struct.
  friend void PrintTo(const KindCase& c, std::ostream* os) { *os << c.name; }
};

constexpr int kWholeW = 1000, kWholeH = 1400, kTile = 256;

class SlicedRenderTest : public ::testing::TestWithParam<KindCase> {
 protected:
  void SetUp() override {
    PdfBuilder b;
    AddHeavyPage(b);
    AddMixedPage(b, 0);
    doc_ = LoadDocument(FixtureFile("sliced.pdf", b).c_str(), nullptr);
    ASSERT_NE(doc_, nullptr);
    heavy_ = LoadPage(doc_, 0);
    ASSERT_NE(heavy_, nullptr);
  }
  void TearDown() override {
    SetSliceHooks({});
    if (heavy_) ClosePage(heavy_);
    if (doc_) CloseDocument(doc_);
  }

  Pixels Render(VorlanPage page) {
    seams::ResetRenderCounts();
    const Kind kind = GetParam().kind;
    Pixels px = kind == Kind::kTile ? Pixels(kTile, kTile, 0x44) : Pixels(kWholeW, kWholeH, 0x44);
    if (kind == Kind::kTile) {
      RenderPageTile(page, kTile, 0, 0, 1.0, px.get(), px.stride(), nullptr);
    } else {
      RenderPageBitmap(page, px.width, px.height, px.get(), px.stride(), kind == Kind::kNight,
                       nullptr);
    }
    return px;
  }

  // The page rendered with no hooks, in one hold.
  Pixels Undisturbed(VorlanPage page) {
    SetSliceHooks({});
    Pixels px = Render(page);
    EXPECT_EQ(seams::Counts().handOvers, 0);
    return px;
  }

  static void HandOverEverySlice(std::function<void()> betweenSlices = nullptr) {
    SliceHooks hooks;
    hooks.handOverEverySlice = true;
    hooks.betweenSlices = std::move(betweenSlices);
    SetSliceHooks(std::move(hooks));
  }

  // The stale handle message begins with the name of the export, which whole pages and night mode
  // share.
  const char* ExportName() const {
    return GetParam().kind == Kind::kTile ? "RenderPageTile" : "RenderPageBitmap";
  }

  VorlanDocument doc_ = nullptr;
  VorlanPage heavy_ = nullptr;
};

TEST_P(SlicedRenderTest, HandingTheLockOverBetweenSlicesKeepsThePixels) {
  const Pixels expected = Undisturbed(heavy_);
  HandOverEverySlice();
  const Pixels sliced = Render(heavy_);
  const seams::RenderCounts stats = seams::Counts();
  EXPECT_GT(stats.handOvers, 1) << "the fixture must take several slices";
  EXPECT_EQ(stats.restarts(), 0);
  EXPECT_EQ(sliced.data, expected.data);
}

TEST_P(SlicedRenderTest, AQueuedPriorityCallerIsServedBetweenSlices) {
  const Pixels expected = Undisturbed(heavy_);
  VorlanPage other = LoadPage(doc_, 1);
  std::atomic<bool> rendering{false}, served{false}, servedMidRender{false};
  SliceHooks hooks;
  // The render waits, with the lock held, until the priority caller queues.
  hooks.atHandOverCheck = [&] {
    if (rendering.exchange(true)) return;
    WaitUntil([] { return GlobalEngineLock().PriorityWaiters() > 0; });
  };
  hooks.betweenSlices = [&] {
    if (!servedMidRender) servedMidRender = WaitUntil([&] { return served.load(); });
  };
  SetSliceHooks(hooks);
  Pixels px(1, 1);
  seams::RenderCounts stats;
  std::thread renderer([&] {
    px = Render(heavy_);
    stats = seams::Counts();
  });
  ASSERT_TRUE(WaitUntil([&] { return rendering.load(); }));
  int x = 0, y = 0;
  EXPECT_EQ(UserToDevice(other, 100, 100, 612, 792, &x, &y), 1);
  served = true;
  renderer.join();
  EXPECT_TRUE(servedMidRender) << "the priority caller had to wait for the whole render";
  EXPECT_GE(stats.handOvers, 1);
  EXPECT_EQ(px.data, expected.data);
  ClosePage(other);
}

TEST_P(SlicedRenderTest, AnEditBetweenSlicesRestartsTheRenderOnTheEditedPage) {
  std::atomic<int> edits{0};
  HandOverEverySlice([&] {
    if (edits++ == 0) {
      std::thread editor([this] { RotatePage(heavy_); });
      editor.join();
    }
  });
  const Pixels px = Render(heavy_);
  EXPECT_EQ(seams::Counts().restarts(), 1);
  EXPECT_EQ(px.data, Undisturbed(heavy_).data) << "not a render of the rotated page";
}

TEST_P(SlicedRenderTest, ARenderOfTheSamePageBetweenSlicesRestartsIt) {
  std::atomic<int> calls{0};
  HandOverEverySlice([&] {
    if (calls++ != 0) return;
    std::thread other([this] {
      Pixels tile(64, 64);
      RenderPageTileProgressive(heavy_, 64, 0, 0, 1.0, tile.get(), tile.stride(), nullptr, 1,
                                nullptr);
    });
    other.join();
  });
  const Pixels px = Render(heavy_);
  EXPECT_GE(seams::Counts().restarts(), 1);
  EXPECT_EQ(px.data, Undisturbed(heavy_).data);
}

TEST_P(SlicedRenderTest, RestartsAreBoundedAndTheLastAttemptRunsInOneHold) {
  // Every hand-over edits the page; after the last restart the render keeps
  // the lock to its end. The edit is a full turn (four quarter turns), so
  // every attempt draws the same heavy corner: a quarter turn would bring a
  // sparse part of the page into the tile, which a fast machine renders
  // within one slice, ending the render before its last restart.
  HandOverEverySlice([this] {
    for (int i = 0; i < 4; ++i) RotatePage(heavy_);
  });
  const Pixels px = Render(heavy_);
  const seams::RenderCounts stats = seams::Counts();
  EXPECT_EQ(stats.restarts(), render::kMaxRenderRestarts);
  EXPECT_EQ(stats.handOvers, render::kMaxRenderRestarts);
  EXPECT_EQ(px.data, Undisturbed(heavy_).data);
}

TEST_P(SlicedRenderTest, ClosingThePageBetweenSlicesStopsTheRender) {
  ASSERT_EQ(LoadPage(doc_, 0), heavy_);  // a second hold, so two closes free it
  HandOverEverySlice([this] {
    ClosePage(heavy_);
    ClosePage(heavy_);
  });
  char expected[160];
  std::snprintf(expected, sizeof expected, "%s: STALE HANDLE detected (page %p already closed)\n",
                ExportName(), static_cast<void*>(heavy_));
  ::testing::internal::CaptureStderr();
  Render(heavy_);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), expected);
  EXPECT_EQ(seams::Counts().handOvers, 1);
  heavy_ = nullptr;
}

TEST_P(SlicedRenderTest, ClosingTheDocumentBetweenSlicesStopsTheRender) {
  HandOverEverySlice([this] {
    CloseDocument(doc_);
    doc_ = nullptr;
  });
  ::testing::internal::CaptureStderr();
  Render(heavy_);
  EXPECT_NE(::testing::internal::GetCapturedStderr().find("STALE HANDLE"), std::string::npos);
  // The page went with its document, which leaves TearDown nothing to close.
  heavy_ = nullptr;
}

TEST_P(SlicedRenderTest, APageReloadedBetweenSlicesIsRenderedAfreshOrRefused) {
  VorlanPage reloaded = nullptr;
  HandOverEverySlice([&] {
    if (!reloaded) reloaded = ForceReloadPage(doc_, 0);
  });
  ::testing::internal::CaptureStderr();
  const Pixels px = Render(heavy_);
  const std::string log = ::testing::internal::GetCapturedStderr();
  ASSERT_NE(reloaded, nullptr);
  RecordProperty("sameAddress", reloaded == heavy_ ? 1 : 0);
  if (reloaded == heavy_) {
    // The same address again: the render notices the new page and starts
    // over on it.
    EXPECT_EQ(log, "");
    EXPECT_GE(seams::Counts().restarts(), 1);
    EXPECT_EQ(px.data, Undisturbed(reloaded).data);
  } else {
    EXPECT_NE(log.find("STALE HANDLE"), std::string::npos);
  }
  heavy_ = reloaded;
}

// The name generator makes each case's name part of the test name, so names must be unique and
// free of spaces.
INSTANTIATE_TEST_SUITE_P(Table, SlicedRenderTest,
                         ::testing::Values(KindCase{"WholePage", Kind::kWhole},
                                           KindCase{"NightMode", Kind::kNight},
                                           KindCase{"Tile", Kind::kTile}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SlicedRender, ANestedHoldIsNotHandedOver) {
  PdfBuilder b;
  AddHeavyPage(b);
  VorlanDocument doc = LoadDocument(FixtureFile("nested.pdf", b).c_str(), nullptr);
  VorlanPage page = LoadPage(doc, 0);
  Pixels expected(kTile, kTile), px(kTile, kTile);
  RenderPageTile(page, kTile, 0, 0, 1.0, expected.get(), expected.stride(), nullptr);
  SliceHooks hooks;
  hooks.handOverEverySlice = true;
  SetSliceHooks(hooks);
  {
    // A render from inside another export's hold (a host callback, say):
    // giving back one level would not free the lock, so it keeps it.
    EngineLockGuard outer;
    RenderPageTile(page, kTile, 0, 0, 1.0, px.get(), px.stride(), nullptr);
    EXPECT_EQ(GlobalEngineLock().Depth(), 1);
  }
  SetSliceHooks({});
  EXPECT_EQ(seams::Counts().handOvers, 0);
  EXPECT_GT(seams::Counts().slices(), 1);
  EXPECT_EQ(px.data, expected.data);
  ClosePage(page);
  CloseDocument(doc);
}

}  // namespace
}  // namespace vorlan::testing
