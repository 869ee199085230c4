// The preload window closes the pages leaving it under one hold of the
// EngineLock: a page closed by its holder and another document's page loaded
// meanwhile, perhaps at the same address, keeps its hold.
#include "core/page_window.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "core/registry.h"
#include "support/pdf_builder.h"
#include "support/test_env.h"
#include "unit/link_seams.h"
#include "vorlan.h"

namespace vorlan::testing {
namespace {

TEST(PageWindow, PagesLoadedByOthersWhileItClosesKeepTheirHolds) {
  PdfBuilder b;
  for (int i = 0; i < 4; ++i) b.AddPage().Text(72, 700, 12, "page " + std::to_string(i));
  const std::string path = FixtureFile("window.pdf", b);
  VorlanDocument shown = LoadDocument(path.c_str(), nullptr);
  VorlanDocument other = LoadDocument(path.c_str(), nullptr);
  ASSERT_TRUE(shown && other);

  VorlanPage leaving = LoadPage(shown, 0);  // one holder: the window closes it
  VorlanPage otherPage = nullptr;
  std::thread user;
  seams::BeforeNextPageRelease([&] {
    // Another thread closes the page the window is about to close and loads
    // a page of the other document. It must wait for the window to finish.
    user = std::thread([&] {
      ClosePage(leaving);
      otherPage = LoadPage(other, 0);
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  });
  const int32_t window[] = {2, 3};
  Vorlan_PreloadPagesBatch(shown, window, 2);
  seams::BeforeNextPageRelease(nullptr);
  user.join();

  ASSERT_NE(otherPage, nullptr);
  std::optional<PageInfo> info = LookupPage(otherPage);
  ASSERT_TRUE(info.has_value()) << "the other document's page lost its only hold";
  EXPECT_EQ(info->document, other);
  EXPECT_EQ(info->openCount, 1);
  std::vector<int> shownIndices;
  for (const DocumentPageInfo& page : ListDocumentPages(shown))
    shownIndices.push_back(page.pageIndex);
  std::sort(shownIndices.begin(), shownIndices.end());
  EXPECT_EQ(shownIndices, (std::vector<int>{2, 3}));
  ClosePage(otherPage);
  CloseDocument(shown);
  CloseDocument(other);
}

}  // namespace
}  // namespace vorlan::testing
