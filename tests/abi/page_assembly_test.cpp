// Page organisation on an open document (delete, move, add, import) with the
// handles the application holds, and the file-to-file operations (merge,
// extract, split by size) whose output qpdf and poppler judge.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "support/pdf_builder.h"
#include "support/test_env.h"
#include "test_paths.h"
#include "vorlan.h"

namespace vorlan::testing {
namespace {

namespace fs = std::filesystem;

// The text of a page as the library extracts it (ASCII fixtures).
std::string PageText(VorlanPage page) {
  // Blank pages and refused handles both end as an empty string. The buffer has one unit more than
  // the count, to leave room for a terminator, and only the first n units are read. The cast keeps
  // the low byte, which is enough for ASCII.
  const int n = Vorlan_GetCharCount(page);
  if (n <= 0) return "";
  std::vector<uint16_t> units(static_cast<size_t>(n) + 1);
  Vorlan_GetTextInRange(page, 0, n, units.data());
  std::string text;
  for (int i = 0; i < n; ++i) text += static_cast<char>(units[static_cast<size_t>(i)]);
  return text;
}

// Page numbers start at 1 here, unlike the library's indices, so callers pass i + 1. The same
// number as first and last page limits pdftotext to that page.
std::string PopplerPageText(const std::string& path, int pageNumber) {
  const std::string n = std::to_string(pageNumber);
  std::string text = RunCommand("pdftotext -f " + n + " -l " + n + " '" + path + "' -").output;
  // pdftotext ends a page with line breaks and a form feed; stripping them lets "page1\n\f"
  // compare equal to "page1".
  while (!text.empty() && (text.back() == '\n' || text.back() == '\f' || text.back() == ' '))
    text.pop_back();
  return text;
}

// qpdf exits with 0 only when it finds neither errors nor warnings, so comparing with 0 rejects
// files that merely needed repair too.
int QpdfCheck(const std::string& path) {
  return RunCommand("qpdf --check '" + path + "'").exitCode;
}

// Each page's text is the prefix and its index from 0, so after any reordering the text still
// tells where a page came from.
std::string PagesFixture(const std::string& name, const std::string& prefix, int count) {
  PdfBuilder b;
  for (int i = 0; i < count; ++i) b.AddPage().Text(72, 700, 12, prefix + std::to_string(i));
  return FixtureFile(name, b);
}

// Five pages "page0" .. "page4", all loaded.
class LoadedPages : public ::testing::Test {
 protected:
  // After this, pages_[i] is the handle of the page first found at index i. The pages stay loaded
  // during the test so that changes to the document can be checked against handles already held.
  void SetUp() override {
    doc_ = LoadDocument(PagesFixture("organise.pdf", "page", 5).c_str(), nullptr);
    ASSERT_NE(doc_, nullptr);
    for (int i = 0; i < 5; ++i) pages_.push_back(LoadPage(doc_, i));
  }
  // Pages are closed before their document. A test that closes or deletes a page itself must also
  // take it out of pages_.
  void TearDown() override {
    for (VorlanPage p : pages_) ClosePage(p);
    CloseDocument(doc_);
  }
  // The index LoadPage hands each held page out for (-1: none of 0..9).
  int IndexOf(VorlanPage page) {
    // Loading a page that is already loaded gives the same handle, so comparing pointers
    // identifies it. Each successful load is paired with a close to leave the page's count of
    // users as it was; the fixture's own load keeps the held page open.
    for (int i = 0; i < 10; ++i) {
      VorlanPage found = LoadPage(doc_, i);
      if (!found) continue;
      ClosePage(found);
      if (found == page) return i;
    }
    return -1;
  }
  VorlanDocument doc_ = nullptr;
  // In the order of loading, not of the document: moves leave this vector alone, and only the
  // document's indices change.
  std::vector<VorlanPage> pages_;
};

TEST_F(LoadedPages, MoveRenumbersHeldPagesAndEachStillShowsItsOwnPage) {
  // The target is the index the page has after the move. For 0 -> 3, page0 is taken out, pages 1
  // to 3 slide down to 0 to 2, page0 lands at 3 and page4 stays, which gives {3, 0, 1, 2, 4}.
  const struct {
    int from, to;
    bool result;
    std::vector<int> indices;  // of the pages first loaded as 0..4
  } cases[] = {
      {0, 3, true, {3, 0, 1, 2, 4}},
      {4, 1, true, {0, 2, 3, 4, 1}},
      {2, 2, true, {0, 1, 2, 3, 4}},
      {9, 9, true, {0, 1, 2, 3, 4}},  // equal: nothing touched, even outside
      {0, 5, false, {0, 1, 2, 3, 4}},
      {-1, 2, false, {0, 1, 2, 3, 4}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.from) + " -> " + std::to_string(c.to));
    // Each case starts from a newly loaded document, so moves do not add up. pages_ has to be
    // emptied in between because SetUp appends to it.
    TearDown();
    pages_.clear();
    SetUp();
    EXPECT_EQ(MovePage(doc_, c.from, c.to), c.result);
    for (int i = 0; i < 5; ++i) {
      EXPECT_EQ(IndexOf(pages_[static_cast<size_t>(i)]), c.indices[static_cast<size_t>(i)]);
      EXPECT_EQ(PageText(pages_[static_cast<size_t>(i)]), "page" + std::to_string(i));
    }
  }
  // The moved order is what a saved file holds.
  ASSERT_TRUE(MovePage(doc_, 0, 3));
  // The last case in the loop was refused, so the document was still in its first order when page0
  // moved to index 3.
  const std::string out = ScratchPath("moved.pdf");
  ASSERT_TRUE(SaveDocument(doc_, out.c_str()));
  VORLAN_REQUIRE_HOST_TOOLS();
  EXPECT_EQ(QpdfCheck(out), 0);
  const char* order[] = {"page1", "page2", "page3", "page0", "page4"};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(PopplerPageText(out, i + 1), order[i]);
}

TEST_F(LoadedPages, AddPageRecordsTheIndexTheEngineUsed) {
  const struct {
    int index;
    // The cases build on each other. -1 appends to five pages and gives 5, 0 inserts in front, 99
    // is beyond the seven pages there are by then and becomes 7, and 2 is used as it stands.
    int expected;
  } cases[] = {{-1, 5}, {0, 0}, {99, 7}, {2, 2}};
  int count = 5;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.index);
    std::map<VorlanPage, int> before;
    // Indices are noted before the insertion, since the handles report the new ones as soon as
    // AddPage returns.
    for (VorlanPage p : pages_) before[p] = IndexOf(p);
    VorlanPage added = AddPage(doc_, c.index, 612, 792);
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(GetPageCount(doc_), ++count);
    EXPECT_EQ(IndexOf(added), c.expected);
    double w = 0, h = 0;
    EXPECT_TRUE(GetPageSize(added, &w, &h));
    EXPECT_EQ(w, 612);
    EXPECT_EQ(h, 792);
    // Pages at or behind the insertion point move up by one and those before it stay. With 0 every
    // held page moves; with 7 none does.
    for (const auto& [page, index] : before) {
      EXPECT_EQ(IndexOf(page), index >= c.expected ? index + 1 : index);
    }
    // The new page is tracked like the others in later cases and closed by TearDown. Nine pages at
    // the end still fit the ten indices IndexOf tries.
    pages_.push_back(added);
  }
  for (int i = 0; i < 5; ++i)
    EXPECT_EQ(PageText(pages_[static_cast<size_t>(i)]), "page" + std::to_string(i));
}

TEST_F(LoadedPages, DeletedPageIsRefusedByEveryPageFunction) {
  EXPECT_FALSE(DeletePage(doc_, 5));  // outside: nothing changes
  EXPECT_FALSE(DeletePage(doc_, -1));
  EXPECT_EQ(GetPageCount(doc_), 5);
  ASSERT_TRUE(DeletePage(doc_, 2));
  EXPECT_EQ(GetPageCount(doc_), 4);
  // The handle is kept for the calls below but leaves pages_, so that the remaining entries line
  // up with indices 0 to 3 and pages_[2] is now the page labelled page3.
  VorlanPage gone = pages_[2];
  pages_.erase(pages_.begin() + 2);
  const std::vector<int> expected = {0, 1, 2, 3};
  for (size_t i = 0; i < pages_.size(); ++i) EXPECT_EQ(IndexOf(pages_[i]), expected[i]);
  EXPECT_EQ(PageText(pages_[2]), "page3");

  // Values no real page would give: a refused call must leave w as it was, not set it to 0.
  double w = -1, h = -1;
  // A 20 x 20 bitmap at 4 bytes a pixel, hence the stride of 80 below. The fill value shows
  // whether rendering wrote anything.
  std::vector<uint8_t> pixels(20 * 20 * 4, 0x55);
  EXPECT_FALSE(GetPageSize(gone, &w, &h));
  EXPECT_EQ(w, -1);
  EXPECT_EQ(GetPageRotation(gone), 0);
  EXPECT_FALSE(RotatePage(gone));
  EXPECT_EQ(Vorlan_GetCharCount(gone), 0);
  EXPECT_EQ(GetPageObjects(gone), nullptr);
  EXPECT_EQ(GetTextSegments(gone), nullptr);
  EXPECT_FALSE(Vorlan_BeginTransaction(gone));
  EXPECT_EQ(Vorlan_PageSnapshot(gone), nullptr);
  EXPECT_FALSE(AddRectObject(gone, 0, 0, 10, 10, 0, 0, 0, 255, 1, 1));
  RenderPageBitmap(gone, 20, 20, pixels.data(), 80, 0, nullptr);
  EXPECT_EQ(pixels[0], 0x55);  // not drawn
  ClosePage(gone);             // a stale close does nothing
  EXPECT_EQ(GetPageCount(doc_), 4);
}

TEST(PageImport, InsertsPagesAndTheNoticeShiftsHeldPages) {
  VorlanDocument dest = LoadDocument(PagesFixture("dest.pdf", "dest", 3).c_str(), nullptr);
  VorlanDocument src = LoadDocument(PagesFixture("src.pdf", "src", 4).c_str(), nullptr);
  ASSERT_TRUE(dest && src);
  VorlanPage held = LoadPage(dest, 1);
  ASSERT_TRUE(Vorlan_ImportPages(dest, src, "2,4", 1));
  // The range counts from 1, so "2,4" brings in src1 and src3 at index 1. The notice reports two
  // pages inserted there, which moves the held page from index 1 to 3.
  OnPageImported(dest, 1, 2);
  EXPECT_EQ(GetPageCount(dest), 5);
  VorlanPage at3 = LoadPage(dest, 3);
  // The same handle must come back, not a second one for the same page. It has then been loaded
  // twice, which is why it is closed twice below.
  EXPECT_EQ(at3, held);
  const char* texts[] = {"dest0", "src1", "src3", "dest1", "dest2"};
  for (int i = 0; i < 5; ++i) {
    VorlanPage p = LoadPage(dest, i);
    EXPECT_EQ(PageText(p), texts[i]);
    ClosePage(p);
  }
  // The source has four pages, so page 9 cannot be read; a null destination is refused as well.
  EXPECT_FALSE(Vorlan_ImportPages(dest, src, "9", 0));
  EXPECT_FALSE(Vorlan_ImportPages(nullptr, src, nullptr, 0));
  ClosePage(at3);
  ClosePage(held);
  CloseDocument(src);
  EXPECT_FALSE(Vorlan_ImportPages(dest, src, nullptr, 0));  // logs the stale line
  EXPECT_EQ(GetPageCount(dest), 5);
  CloseDocument(dest);
  // The document is closed by now, and its old handle must be refused by each of these calls.
  EXPECT_FALSE(DeletePage(dest, 0));
  EXPECT_FALSE(MovePage(dest, 0, 1));
  EXPECT_EQ(AddPage(dest, 0, 100, 100), nullptr);
}

TEST(PageImport, RangesAreReadWholeAndADocumentCannotImportItself) {
  VorlanDocument dest = LoadDocument(PagesFixture("dest2.pdf", "dest", 2).c_str(), nullptr);
  VorlanDocument src = LoadDocument(PagesFixture("src2.pdf", "src", 3).c_str(), nullptr);
  ASSERT_TRUE(dest && src);
  // Numbers beyond 2^31 and 2^32 + 1 are no page (the engine's parser read
  // the one as page 1 and aborted on the other); backwards and empty
  // ranges, stray characters: refused, nothing copied.
  for (const char* range : {"4294967297", "2147483648", "99999999999999999999", "3-2", "", ",",
                            "1,", "1;2", "0", "-1", "1-"}) {
    SCOPED_TRACE(range);
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(Vorlan_ImportPages(dest, src, range, 0));
    // The message is captured anew for every range, so each one has to be reported by itself.
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("cannot read the page range"),
              std::string::npos);
  }
  EXPECT_EQ(GetPageCount(dest), 2);
  ::testing::internal::CaptureStderr();
  EXPECT_FALSE(Vorlan_ImportPages(dest, dest, nullptr, 0));
  EXPECT_NE(::testing::internal::GetCapturedStderr().find("cannot import its own pages"),
            std::string::npos);
  EXPECT_EQ(GetPageCount(dest), 2);
  // Spaces, repeats and the order given.
  ASSERT_TRUE(Vorlan_ImportPages(dest, src, " 3 , 1-2,3", 2));
  // The range " 3 , 1-2,3" inserts four pages at index 2, in the order written: src2, src0, src1
  // and src2 again. A repeated number makes another copy.
  const char* texts[] = {"dest0", "dest1", "src2", "src0", "src1", "src2"};
  ASSERT_EQ(GetPageCount(dest), 6);
  for (int i = 0; i < 6; ++i) {
    VorlanPage p = LoadPage(dest, i);
    EXPECT_EQ(PageText(p), texts[i]);
    ClosePage(p);
  }
  CloseDocument(src);
  CloseDocument(dest);
}

TEST(PageImport, ANoticeOfImpossiblyManyPagesChangesNothing) {
  VorlanDocument doc = LoadDocument(PagesFixture("notice.pdf", "p", 3).c_str(), nullptr);
  ASSERT_NE(doc, nullptr);
  VorlanPage second = LoadPage(doc, 1);
  ::testing::internal::CaptureStderr();
  // The held page is at index 1, and 1 + 2147483647 does not fit in 32 bits. The whole notice has
  // to be refused with a message, leaving the index alone.
  OnPageImported(doc, 0, INT32_MAX);  // overflowed the indices before
  EXPECT_NE(::testing::internal::GetCapturedStderr().find("OnPageImported: 2147483647 pages"),
            std::string::npos);
  EXPECT_EQ(LoadPage(doc, 1), second);  // still at its index
  ClosePage(second);
  OnPageImported(doc, 2, INT32_MAX - 1);  // pages before index 2 stay: fine
  EXPECT_EQ(LoadPage(doc, 1), second);
  ClosePage(second);
  // The third close: the page was loaded once at the start and once more by each of the two
  // comparisons.
  ClosePage(second);
  CloseDocument(doc);
}

// Three sources of different kinds: text pages, a rotated page with an image
// and annotations, and a form XObject page.
std::vector<std::string> MergeSources() {
  std::vector<std::string> paths;
  paths.push_back(PagesFixture("merge_a.pdf", "alpha", 2));
  {
    // A page with a size of its own, a rotation, an image and annotations, followed by pages in
    // two other fonts and an outline entry, so the merge has more than plain text to carry over.
    PdfBuilder b;
    std::vector<uint8_t> rgb(16 * 16 * 3, 0x80);
    b.AddPage(400, 300, 90)
        .Text(20, 250, 14, "bravo0")
        .Image(16, 16, rgb, 100, 100, 50, 50)
        .Annotation("Text", 10, 10, 30, 30, "note")
        .UriLink(10, 50, 100, 70, "https://example.org/");
    b.AddPage().Text(72, 700, 12, "bravo1", "Times-Roman");
    b.AddPage().Text(72, 700, 12, "bravo2", "Courier");
    b.Outline("Bravo", 1);
    paths.push_back(FixtureFile("merge_b.pdf", b));
  }
  {
    PdfBuilder b;
    b.AddPage(842, 595).Form("BT /F1 12 Tf 0 0 Td (charlie0) Tj ET", 200, 40, 100, 400);
    paths.push_back(FixtureFile("merge_c.pdf", b));
  }
  return paths;
}

TEST(MergeExtract, MergedFileHoldsEveryPageInOrder) {
  VORLAN_REQUIRE_HOST_TOOLS();
  const std::vector<std::string> sources = MergeSources();
  // These pointers refer to the strings in sources, which must stay unchanged until the merge has
  // returned.
  std::vector<const char*> paths;
  for (const auto& s : sources) paths.push_back(s.c_str());
  const std::string out = ScratchPath("merged.pdf");
  ASSERT_TRUE(MergeDocuments(paths.data(), nullptr, 3, out.c_str(), 0));
  EXPECT_EQ(QpdfCheck(out), 0);
  // Two, three and one pages from the sources, in the order the paths were given.
  const char* texts[] = {"alpha0", "alpha1", "bravo0", "bravo1", "bravo2", "charlie0"};
  VorlanDocument merged = LoadDocument(out.c_str(), nullptr);
  ASSERT_NE(merged, nullptr);
  EXPECT_EQ(GetPageCount(merged), 6);
  CloseDocument(merged);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(PopplerPageText(out, i + 1), texts[i]) << i;
}

TEST(MergeExtract, NothingIsWrittenWhenASourceFails) {
  const std::vector<std::string> sources = MergeSources();
  const std::string damaged = ScratchPath("damaged.pdf");
  ASSERT_TRUE(WriteFileBytes(damaged, "%PDF-1.7\nnot a pdf at all\n"));
  // The bad source is in the middle each time: damaged, absent or null. A good one comes before
  // it, so the test would notice output begun before all sources were read.
  const struct {
    std::vector<const char*> paths;
  } cases[] = {
      {{sources[0].c_str(), damaged.c_str(), sources[2].c_str()}},
      {{sources[0].c_str(), "/nonexistent/file.pdf", sources[2].c_str()}},
      {{sources[0].c_str(), nullptr, sources[2].c_str()}},
  };
  // Every case gets an output name of its own, so a file left by one case cannot affect the check
  // of another.
  int n = 0;
  for (const auto& c : cases) {
    const std::string out = ScratchPath("not_merged" + std::to_string(n++) + ".pdf");
    EXPECT_FALSE(MergeDocuments(c.paths.data(), nullptr, 3, out.c_str(), 0));
    EXPECT_FALSE(fs::exists(out));
  }
  // Then the arguments themselves: a count of 0, no list of paths and no output path.
  const char* one[] = {sources[0].c_str()};
  EXPECT_FALSE(MergeDocuments(one, nullptr, 0, "x.pdf", 0));
  EXPECT_FALSE(MergeDocuments(nullptr, nullptr, 1, "x.pdf", 0));
  EXPECT_FALSE(MergeDocuments(one, nullptr, 1, nullptr, 0));
}

TEST(MergeExtract, ExtractWritesTheChosenPagesInTheGivenOrder) {
  VORLAN_REQUIRE_HOST_TOOLS();
  const std::string source = PagesFixture("extract.pdf", "page", 4);
  const std::string out = ScratchPath("extracted.pdf");
  // Indices count from 0 and their order is the order of the output, so page2 comes first and
  // page0 second.
  const int32_t indices[] = {2, 0};
  ASSERT_TRUE(ExtractPages(source.c_str(), nullptr, indices, 2, out.c_str(), 0));
  EXPECT_EQ(QpdfCheck(out), 0);
  EXPECT_EQ(PopplerPageText(out, 1), "page2");
  EXPECT_EQ(PopplerPageText(out, 2), "page0");
  VorlanDocument extracted = LoadDocument(out.c_str(), nullptr);
  EXPECT_EQ(GetPageCount(extracted), 2);
  CloseDocument(extracted);

  const std::string bad = ScratchPath("not_extracted.pdf");
  // Index 0 is valid but 4 is one past the last of the four pages. One bad index fails the whole
  // call, and no file with just the good page may remain.
  const int32_t outside[] = {0, 4};
  EXPECT_FALSE(ExtractPages(source.c_str(), nullptr, outside, 2, bad.c_str(), 0));
  EXPECT_FALSE(ExtractPages("/nonexistent.pdf", nullptr, indices, 2, bad.c_str(), 0));
  EXPECT_FALSE(ExtractPages(source.c_str(), nullptr, indices, 0, bad.c_str(), 0));
  EXPECT_FALSE(fs::exists(bad));
}

// Pages whose weight is an incompressible picture of about `bytes` bytes,
// each page labelled "pN" (1-based).
std::string WeightedPages(const std::string& name, const std::vector<int>& bytes) {
  PdfBuilder b;
  // A fixed seed gives the same bytes on every run. The state carries on from page to page, so the
  // pictures differ and cannot be stored once and shared.
  uint32_t state = 12345;
  for (size_t i = 0; i < bytes.size(); ++i) {
    const int side = 1;
    // The picture is a single row of pixels at 3 bytes each: 37000 bytes become 12333 pixels, or
    // 36999 bytes.
    const int width = bytes[i] / 3 / side;
    std::vector<uint8_t> rgb(static_cast<size_t>(width) * side * 3);
    for (uint8_t& v : rgb) {
      state = state * 1664525u + 1013904223u;
      // The high bits of such a generator are the least regular, so deflate finds little to
      // shorten and the page keeps its weight.
      v = static_cast<uint8_t>(state >> 24);
    }
    b.AddPage()
        .Text(72, 700, 12, "p" + std::to_string(i + 1))
        .Image(width, side, rgb, 72, 72, 400, 40);
  }
  return FixtureFile(name, b);
}

// The callback carries no context pointer, so the calls are collected in a static vector. It
// outlives each case and has to be cleared before the next split.
struct Progress {
  static std::vector<std::pair<int, int>>& Calls() {
    static std::vector<std::pair<int, int>> calls;
    return calls;
  }
  static void Record(int32_t done, int32_t total) { Calls().push_back({done, total}); }
};

TEST(Split, PartsStayUnderTheLimitAndOversizedPagesStandAlone) {
  VORLAN_REQUIRE_HOST_TOOLS();
  // With pages of 37000 bytes, two make 74000 and fit, while a third would make 111000 and start a
  // new part.
  constexpr uint64_t kMax = 100000;  // aim: 95000 bytes
  const struct {
    const char* name;
    std::vector<int> weights;
    // In the mixed case pages 1 and 2 share a part, 3 stands alone, 4 and 5 share one, 6 is alone
    // because 7 is oversized, 7 stands alone, 8 and 9 share one and 10 is left over: {2, 1, 2, 1,
    // 1, 2, 1}.
    std::vector<int> partPages;  // page count of each part
    std::string oversized;
  } cases[] = {
      {"name.pdf", std::vector<int>(10, 37000), {2, 2, 2, 2, 2}, ""},
      {"mixed.pdf",
       {37000, 37000, 200000, 37000, 37000, 37000, 150000, 37000, 37000, 37000},
       {2, 1, 2, 1, 1, 2, 1},
       "3,7"},
      {"Report.PDF", {37000, 37000}, {2}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string source = WeightedPages(c.name, c.weights);
    const std::string folder = ScratchPath(std::string("parts_") + c.name);
    fs::create_directories(folder);
    char oversized[1024];
    // Filled with a visible character so that the split has to write the list and its terminator
    // itself, even when no page is oversized and the list is empty.
    std::memset(oversized, 'x', sizeof(oversized));
    Progress::Calls().clear();
    ASSERT_TRUE(
        SplitBySize(source.c_str(), nullptr, folder.c_str(), kMax, 0, oversized, Progress::Record));
    EXPECT_EQ(std::string(oversized), c.oversized);
    // Only a lower-case ".pdf" is cut from the name: "name.pdf" gives "name_part_1.pdf", but
    // "Report.PDF" gives "Report.PDF_part_1.pdf".
    const std::string base = std::string(c.name) == "Report.PDF"
                                 ? "Report.PDF"
                                 : std::string(c.name, std::strlen(c.name) - 4);
    // The number, from 1, of the first page expected in the current part; it also selects that
    // page's weight and label.
    int page = 1;
    for (size_t part = 0; part < c.partPages.size(); ++part) {
      const std::string path = folder + "/" + base + "_part_" + std::to_string(part + 1) + ".pdf";
      SCOPED_TRACE(path);
      ASSERT_TRUE(fs::exists(path));
      EXPECT_EQ(QpdfCheck(path), 0);
      const bool single = c.partPages[part] == 1;
      const bool oversizedPage = c.weights[static_cast<size_t>(page - 1)] > 95000;
      // Only a page too heavy by itself may exceed the limit. Page 6 of the mixed case is alone
      // too, but weighs 37000 and is still checked.
      if (!(single && oversizedPage)) {
        EXPECT_LE(fs::file_size(path), kMax);
      }
      VorlanDocument doc = LoadDocument(path.c_str(), nullptr);
      ASSERT_NE(doc, nullptr);
      EXPECT_EQ(GetPageCount(doc), c.partPages[part]);
      CloseDocument(doc);
      EXPECT_EQ(PopplerPageText(path, 1), "p" + std::to_string(page));
      page += c.partPages[part];
    }
    // One past the last page: the parts together account for all pages, 11 after ten pages.
    EXPECT_EQ(page, static_cast<int>(c.weights.size()) + 1);
    // Counting the files catches parts written beyond the expected ones, which the loop above
    // would not look for.
    size_t files = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder)) ++files;
    EXPECT_EQ(files, c.partPages.size());
    // Progress never goes back and ends with every page placed.
    ASSERT_FALSE(Progress::Calls().empty());
    // Equal values are allowed, so the same count may be reported more than once.
    for (size_t i = 1; i < Progress::Calls().size(); ++i) {
      EXPECT_GE(Progress::Calls()[i].first, Progress::Calls()[i - 1].first);
    }
    EXPECT_EQ(Progress::Calls().back(), std::make_pair(static_cast<int>(c.weights.size()),
                                                       static_cast<int>(c.weights.size())));
  }
}

TEST(Split, ArgumentsAndSourcesThatCannotBeSplit) {
  const std::string source = PagesFixture("small.pdf", "page", 2);
  const std::string folder = ScratchPath("split_errors");
  fs::create_directories(folder);
  char oversized[1024] = "junk";
  // A limit of 0, a missing source path, a missing folder and a source that does not exist each
  // fail the call.
  EXPECT_FALSE(SplitBySize(source.c_str(), nullptr, folder.c_str(), 0, 0, oversized, nullptr));
  EXPECT_FALSE(SplitBySize(nullptr, nullptr, folder.c_str(), 1000, 0, oversized, nullptr));
  EXPECT_FALSE(SplitBySize(source.c_str(), nullptr, nullptr, 1000, 0, oversized, nullptr));
  EXPECT_FALSE(
      SplitBySize("/nonexistent.pdf", nullptr, folder.c_str(), 1000, 0, oversized, nullptr));
  // A folder that does not exist is made, parents included.
  const std::string nested = folder + "/missing/deeper";
  EXPECT_TRUE(
      SplitBySize(source.c_str(), nullptr, nested.c_str(), 1u << 20, 0, oversized, nullptr));
  // The limit of 1 << 20 is 1048576 bytes, more than this small file needs, so both pages go into
  // the first part.
  EXPECT_TRUE(fs::exists(nested + "/small_part_1.pdf"));
  // One that cannot be made (a file stands in its way): nothing is written.
  const std::string blocked = folder + "/a_file";
  ASSERT_TRUE(WriteFileBytes(blocked, "x"));
  // The successful split has written to the buffer, so it is filled again to show that a failing
  // call empties it.
  std::strcpy(oversized, "junk");
  EXPECT_FALSE(SplitBySize(source.c_str(), nullptr, (blocked + "/parts").c_str(), 1u << 20, 0,
                           oversized, nullptr));
  EXPECT_STREQ(oversized, "");
  EXPECT_FALSE(fs::exists(blocked + "/parts"));
  // A limit of 1 byte: every page is oversized and a part of its own.
  ASSERT_TRUE(SplitBySize(source.c_str(), nullptr, folder.c_str(), 1, 0, oversized, nullptr));
  EXPECT_STREQ(oversized, "1,2");
  // Both pages are listed as oversized, yet they are still written, one to a part.
  EXPECT_TRUE(fs::exists(folder + "/small_part_2.pdf"));
}

}  // namespace
}  // namespace vorlan::testing

namespace vorlan::testing {
namespace {

// Quotes only the tool's own path; callers quote the paths they put in the arguments.
std::string Tool(const std::string& args) { return std::string("'") + VORLAN_TOOL + "' " + args; }

TEST(AssemblyTool, MergeExtractAndSplitFromTheShell) {
  VORLAN_REQUIRE_HOST_TOOLS();
  const std::string a = PagesFixture("tool_a.pdf", "a", 2);
  const std::string b = PagesFixture("tool_b.pdf", "b", 3);
  const std::string merged = ScratchPath("tool_merged.pdf");
  CommandResult r = RunCommand(Tool("merge '" + merged + "' '" + a + "' '" + b + "'"));
  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_EQ(QpdfCheck(merged), 0);
  const char* mergedTexts[] = {"a0", "a1", "b0", "b1", "b2"};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(PopplerPageText(merged, i + 1), mergedTexts[i]);
  // The output named here is the good file from the first merge. The steps below still read its
  // five pages, so the failed merge must leave it in place. An unreadable source exits with 3, bad
  // arguments below with 2.
  EXPECT_EQ(RunCommand(Tool("merge '" + merged + "' '" + a + "' /nonexistent.pdf")).exitCode, 3);

  const std::string extracted = ScratchPath("tool_extracted.pdf");
  // The tool counts pages from 1: "5,1-2" takes the last page first, then the first two.
  r = RunCommand(Tool("extract '" + merged + "' '" + extracted + "' 5,1-2"));
  ASSERT_EQ(r.exitCode, 0) << r.output;
  const char* extractedTexts[] = {"b2", "a0", "a1"};
  for (int i = 0; i < 3; ++i) EXPECT_EQ(PopplerPageText(extracted, i + 1), extractedTexts[i]);
  // Below the first page, beyond the fifth, backwards, with an empty entry and not a number.
  for (const char* bad : {"0", "6", "2-1", "1,,2", "x"}) {
    EXPECT_EQ(RunCommand(Tool("extract '" + merged + "' '" + extracted + "' " + bad)).exitCode, 2)
        << bad;
  }

  const std::string folder = ScratchPath("tool_parts");
  fs::create_directories(folder);
  r = RunCommand(Tool("split '" + merged + "' '" + folder + "' --max-bytes 1"));
  ASSERT_EQ(r.exitCode, 0) << r.output;
  // With a limit of 1 byte every page becomes an oversized part of its own, so five files are
  // expected and all five numbers are listed.
  EXPECT_NE(r.output.find("5/5 pages"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("pages larger than the limit: 1,2,3,4,5"), std::string::npos);
  for (int i = 1; i <= 5; ++i) {
    const std::string part = folder + "/tool_merged_part_" + std::to_string(i) + ".pdf";
    EXPECT_EQ(QpdfCheck(part), 0) << part;
    EXPECT_EQ(PopplerPageText(part, 1), mergedTexts[i - 1]);
  }
  // The limit is required and must not be negative; both mistakes count as bad arguments.
  EXPECT_EQ(RunCommand(Tool("split '" + merged + "' '" + folder + "'")).exitCode, 2);
  EXPECT_EQ(RunCommand(Tool("split '" + merged + "' '" + folder + "' --max-bytes -5")).exitCode, 2);
}

// A part path longer than the path buffer fails the split with a line of
// its own, instead of writing the part to the cut path.
TEST(AssemblyTool, SplitRefusesPartNamesThatDoNotFit) {
  VORLAN_REQUIRE_HOST_TOOLS();
  // Builds a folder path of 1000 or 1001 characters from directory names of at most 200, since a
  // single name is limited to 255 bytes on common file systems.
  std::string folder = ScratchDir();
  while (folder.size() < 1000)
    folder += "/" + std::string(std::min<size_t>(200, 1000 - folder.size()), 'd');
  fs::create_directories(folder);
  // The source goes beside the first long directory, so its own path stays short. Only the part
  // path is too long: the folder plus a slash, 40 letters and "_part_1.pdf" adds 52 characters.
  const std::string source =
      folder.substr(0, folder.find("/ddd")) + "/" + std::string(40, 'n') + ".pdf";
  ASSERT_TRUE(WriteFileBytes(source, ReadFileBytes(PagesFixture("long.pdf", "page", 2))));
  const CommandResult r =
      RunCommand(Tool("split '" + source + "' '" + folder + "' --max-bytes 100000 --quiet"));
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.output.find("SplitBySize: Part file name too long for part 1"), std::string::npos)
      << r.output;
  // Nothing may be left under a shortened name either.
  EXPECT_TRUE(fs::is_empty(folder));
}

}  // namespace
}  // namespace vorlan::testing
