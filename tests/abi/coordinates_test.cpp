// Device and page coordinates, single and batched, on rotated pages.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "support/pdf_builder.h"
#include "support/test_env.h"
#include "vorlan.h"

namespace vorlan::testing {
namespace {

// Checks conversions between view pixels and page points in both directions. The parameterised
// tests open a one-page document for each rotation, send pixels to page space and back, and
// compare the batch calls with the single ones. SetUp leaves the open handles and a view size
// matching the rotated page for the test bodies, and TearDown closes the page before its document.
// The plain tests below open their own documents to pin the corners and the refusal of bad
// arguments.
class Coordinates : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    PdfBuilder b;
    b.AddPage(300, 500, GetParam()).Text(10, 10, 10, "x");
    doc_ = LoadDocument(FixtureFile("coords.pdf", b).c_str(), nullptr);
    page_ = LoadPage(doc_, 0);
    ASSERT_NE(page_, nullptr);
    // A quarter turn swaps the sides: 90 % 180 and 270 % 180 are both 90, so the 300 x 500 page is
    // viewed at 1000 x 600. Every rotation keeps 2 pixels per point.
    const bool swapped = GetParam() % 180 != 0;
    width_ = swapped ? 1000 : 600;
    height_ = swapped ? 600 : 1000;
  }
  void TearDown() override {
    ClosePage(page_);
    CloseDocument(doc_);
  }
  VorlanDocument doc_ = nullptr;
  VorlanPage page_ = nullptr;
  int width_ = 0, height_ = 0;
};

TEST_P(Coordinates, DeviceToUserAndBackReturnsTheStartPixel) {
  // The first pair is spelled out because the element type cannot be deduced from plain braces.
  // Each pixel lies inside both view shapes.
  for (auto [x, y] : {std::pair{0, 0}, {17, 431}, {599, 0}, {250, 250}, {333, 555}}) {
    double ux = 0, uy = 0;
    ASSERT_EQ(DeviceToUser(page_, x, y, width_, height_, &ux, &uy), 1);
    int dx = -1, dy = -1;
    ASSERT_EQ(UserToDevice(page_, ux, uy, width_, height_, &dx, &dy), 1);
    EXPECT_EQ(dx, x) << "rotation " << GetParam();
    EXPECT_EQ(dy, y) << "rotation " << GetParam();
  }
}

TEST_P(Coordinates, BatchesMatchSingleCalls) {
  const int32_t xs[] = {0, 10, 300, 599, 123};
  const int32_t ys[] = {0, 900, 20, 599, 456};
  double px[5], py[5];
  ASSERT_EQ(DeviceToUserBatch(page_, xs, ys, 5, width_, height_, px, py), 1);
  int32_t bx[5], by[5];
  ASSERT_EQ(UserToDeviceBatch(page_, px, py, 5, width_, height_, bx, by), 1);
  for (int i = 0; i < 5; ++i) {
    double sx, sy;
    ASSERT_EQ(DeviceToUser(page_, xs[i], ys[i], width_, height_, &sx, &sy), 1);
    // Exact equality on doubles: a batch must yield the very value of the single call, not a close
    // one.
    EXPECT_EQ(px[i], sx);
    EXPECT_EQ(py[i], sy);
    int dx, dy;
    UserToDevice(page_, px[i], py[i], width_, height_, &dx, &dy);
    EXPECT_EQ(bx[i], dx);
    EXPECT_EQ(by[i], dy);
  }
}

INSTANTIATE_TEST_SUITE_P(Rotations, Coordinates, ::testing::Values(0, 90, 180, 270),
                         [](const auto& info) { return "Rotate" + std::to_string(info.param); });

TEST(CoordinateCorners, PageCornersMapToTheViewCorners) {
  PdfBuilder b;
  b.AddPage(300, 500);
  VorlanDocument doc = LoadDocument(FixtureFile("corners.pdf", b).c_str(), nullptr);
  VorlanPage page = LoadPage(doc, 0);
  int x = -1, y = -1;
  // Page y grows upwards and view y downwards, so the top left corner (0, 500) becomes pixel (0,
  // 0).
  ASSERT_EQ(UserToDevice(page, 0, 500, 600, 1000, &x, &y), 1);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 0);
  ASSERT_EQ(UserToDevice(page, 300, 0, 600, 1000, &x, &y), 1);
  EXPECT_NEAR(x, 600, 1);
  EXPECT_NEAR(y, 1000, 1);
  ClosePage(page);
  CloseDocument(doc);
}

TEST(CoordinateErrors, RefusedArgumentsWriteNothing) {
  PdfBuilder b;
  b.AddPage(300, 500);
  VorlanDocument doc = LoadDocument(FixtureFile("errors.pdf", b).c_str(), nullptr);
  VorlanPage page = LoadPage(doc, 0);
  const int32_t xs[] = {1}, ys[] = {2};
  // No conversion here may leave -7 behind, so a surviving -7 shows that the output was not
  // written.
  double px[1] = {-7}, py[1] = {-7};
  int32_t dx[1] = {-7}, dy[1] = {-7};
  EXPECT_EQ(DeviceToUserBatch(page, xs, ys, 0, 600, 1000, px, py), 0);
  EXPECT_EQ(UserToDeviceBatch(page, px, py, 0, 600, 1000, dx, dy), 0);
  EXPECT_EQ(DeviceToUserBatch(page, xs, nullptr, 1, 600, 1000, px, py), 0);
  EXPECT_EQ(UserToDevice(page, 1, 1, 600, 1000, nullptr, dy), 0);
  EXPECT_EQ(DeviceToUser(nullptr, 1, 1, 600, 1000, px, py), 0);
  EXPECT_EQ(px[0], -7);
  EXPECT_EQ(dx[0], -7);
  ClosePage(page);
  ::testing::internal::CaptureStderr();
  // The page handle is now stale while its document is still open. Each call must return 0 without
  // logging.
  EXPECT_EQ(DeviceToUser(page, 1, 1, 600, 1000, px, py), 0);
  EXPECT_EQ(UserToDevice(page, 1, 1, 600, 1000, dx, dy), 0);
  EXPECT_EQ(DeviceToUserBatch(page, xs, ys, 1, 600, 1000, px, py), 0);
  EXPECT_EQ(UserToDeviceBatch(page, px, py, 1, 600, 1000, dx, dy), 0);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(px[0], -7);
  EXPECT_EQ(dx[0], -7);
  CloseDocument(doc);
}

}  // namespace
}  // namespace vorlan::testing
