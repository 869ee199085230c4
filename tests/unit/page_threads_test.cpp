// Many threads sharing the pages of one document: loads, queries and closes
// interleave freely; every hold is given back and every page ends closed.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "core/registry.h"
#include "support/pdf_builder.h"
#include "support/test_env.h"
#include "vorlan.h"

namespace vorlan::testing {
namespace {

// Drives the pages of one document from many threads at once. In the first test eight threads
// load, query and close four shared pages, and the second closes the document while four threads
// are still using it. Both join their threads and then ask the registry whether any page is left
// open.
TEST(ThreadedPages, EightThreadsShareLoadAndCloseTheSamePages) {
  PdfBuilder b;
  // Size and rotation encode the index, so an answer meant for another page is noticed: page 3 is
  // 103 by 203, turned by 270.
  for (int i = 0; i < 4; ++i) b.AddPage(100 + i, 200 + i, (i % 4) * 90).Text(10, 10, 8, "p");
  VorlanDocument doc = LoadDocument(FixtureFile("threads.pdf", b).c_str(), nullptr);
  ASSERT_NE(doc, nullptr);

  std::atomic<int> failures{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < 2500; ++i) {
        // Staggered starts: threads 0 and 4 begin on page 0, threads 1 and 5 on page 1, so loads
        // and closes of one page overlap.
        const int index = (t + i) % 4;
        VorlanPage page = LoadPage(doc, index);
        if (!page) {
          failures++;
          continue;
        }
        double w = 0, h = 0;
        if (!GetPageSize(page, &w, &h)) failures++;
        // Odd pages are turned by 90 or 270, so their width is the unrotated height: 201 for page
        // 1.
        const bool swapped = index % 2 == 1;
        if (w != (swapped ? 200 + index : 100 + index)) failures++;
        if (GetPageRotation(page) != index * 90) failures++;
        if (i % 7 == 0) {
          // A second hold taken and given back in between.
          if (LoadPage(doc, index) != page) failures++;
          ClosePage(page);
        }
        ClosePage(page);
      }
    });
  }
  for (auto& th : threads) th.join();
  EXPECT_EQ(failures.load(), 0);
  EXPECT_TRUE(ListDocumentPages(doc).empty()) << "a hold was lost or a page never closed";
  CloseDocument(doc);
}

TEST(ThreadedPages, ClosingTheDocumentWhileOthersUseItsPagesIsSafe) {
  PdfBuilder b;
  for (int i = 0; i < 3; ++i) b.AddPage().Text(10, 10, 8, "p");
  const std::string path = FixtureFile("race.pdf", b);
  for (int round = 0; round < 20; ++round) {
    VorlanDocument doc = LoadDocument(path.c_str(), nullptr);
    ASSERT_NE(doc, nullptr);
    std::atomic<bool> go{false};
    std::vector<std::thread> users;
    for (int t = 0; t < 4; ++t) {
      users.emplace_back([&, t] {
        while (!go.load()) std::this_thread::yield();
        for (int i = 0; i < 200; ++i) {
          VorlanPage page = LoadPage(doc, (t + i) % 3);
          double w, h;
          GetPageSize(page, &w, &h);  // may be refused once the document is gone
          ClosePage(page);
        }
      });
    }
    go = true;
    // Moves the close to a different moment each round, from at once in round 0 to 3.8 ms in round
    // 19.
    std::this_thread::sleep_for(std::chrono::microseconds(200 * round));
    ::testing::internal::CaptureStderr();
    CloseDocument(doc);
    // Joined while stderr is still captured, so log lines from loads refused after the close are
    // collected and dropped.
    for (auto& th : users) th.join();
    ::testing::internal::GetCapturedStderr();
    EXPECT_FALSE(IsDocumentLive(doc));
    EXPECT_TRUE(ListDocumentPages(doc).empty());
  }
}

}  // namespace
}  // namespace vorlan::testing
