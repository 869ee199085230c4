// Text through the exports: segments of real pages, the caller's text pages
// and search, and the hit-testing family on the library's cached text page,
// from one thread and while others render.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "support/pdf_builder.h"
#include "support/test_env.h"
#include "test_paths.h"
#include "vorlan.h"

namespace vorlan::testing {
namespace {

struct Box {
  double left = 0, right = 0, bottom = 0, top = 0;
  double MidY() const { return (bottom + top) / 2; }
};

Box CharBox(VorlanPage page, int index) {
  Box b;
  EXPECT_EQ(Vorlan_GetCharBox(page, index, &b.left, &b.right, &b.bottom, &b.top), 1) << index;
  return b;
}

// A document opened from a builder, with its first page loaded.
class OpenPage {
 public:
  OpenPage(const std::string& name, const PdfBuilder& b) : OpenPage(FixtureFile(name, b)) {}
  explicit OpenPage(const std::string& path) {
    doc = LoadDocument(path.c_str(), nullptr);
    page = LoadPage(doc, 0);
  }
  ~OpenPage() {
    ClosePage(page);
    CloseDocument(doc);
  }
  VorlanDocument doc = nullptr;
  VorlanPage page = nullptr;
};

std::string SegmentText(const TextSegment& s) { return s.text ? s.text : "<null>"; }

TEST(TextSegments, LinesJoinHeadingsAndFormsStayApart) {
  PdfBuilder b;
  b.AddPage(612, 792)
      .Text(300, 400, 12, "Far away")  // object 0, lower on the page
      .Text(72, 700, 12, "Hello")      // 1
      .Text(110, 700, 12, "world")     // 2: same line, a word gap
      .Form("BT /F1 12 Tf 0 0 Td (Inside a form) Tj ET", 200, 20, 72, 500)  // 3
      .Text(72, 686, 12, "second line");  // 4: next line, same left edge
  OpenPage p("segments.pdf", b);
  ASSERT_NE(p.page, nullptr);
  TextSegmentList* list = GetTextSegments(p.page);
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->count, 2);
  const TextSegment& first = list->segments[0];
  EXPECT_EQ(SegmentText(first), "Hello world\nsecond line");
  ASSERT_EQ(first.objectCount, 3);
  EXPECT_EQ(first.objectIndices[0], 1);
  EXPECT_EQ(first.objectIndices[1], 2);
  EXPECT_EQ(first.objectIndices[2], 4);
  EXPECT_NEAR(first.x, 72, 1);
  EXPECT_GT(first.width, 60);
  EXPECT_LT(first.y, 686);
  EXPECT_GT(first.y + first.height, 700);
  const TextSegment& second = list->segments[1];
  EXPECT_EQ(SegmentText(second), "Far away");
  ASSERT_EQ(second.objectCount, 1);
  EXPECT_EQ(second.objectIndices[0], 0);
  // The list outlives its page.
  ClosePage(p.page);
  p.page = nullptr;
  EXPECT_EQ(SegmentText(list->segments[1]), "Far away");
  FreeTextSegments(list);
  FreeTextSegments(nullptr);
}

// Ideographs set apart by wide character spacing: the text page reads the
// gaps as blanks, the segment keeps the ideographs together, as those
// scripts are written.
TEST(TextSegments, NoBlanksBetweenSpacedIdeographs) {
  const std::string cjk = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";
  const std::string bytes = ReadFileBytes(cjk);
  if (bytes.empty()) GTEST_SKIP() << cjk << " is not readable here";
  PdfBuilder b;
  b.AddPage(612, 792);
  OpenPage p("spaced_ideographs.pdf", b);
  ASSERT_NE(p.page, nullptr);
  const char* text =
      "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE3\x81\xAE\xE6\x96\x87";  // 5 ideographs
  ASSERT_EQ(AddTextObjectWithData(p.page, text, 72, 700, 12, -1, "NotoSansCJK-Regular",
                                  reinterpret_cast<const uint8_t*>(bytes.data()),
                                  static_cast<int32_t>(bytes.size()), 0, 0, 0, 255),
            0);
  ASSERT_EQ(VorlanSetCharSpacing(p.page, 0, 5), 1);
  // The text page sees the gaps as word breaks.
  const int count = Vorlan_GetCharCount(p.page);
  std::vector<uint16_t> units(static_cast<size_t>(count) + 1);
  Vorlan_GetTextInRange(p.page, 0, count, units.data());
  EXPECT_NE(std::find(units.begin(), units.begin() + count, u' '), units.begin() + count);
  TextSegmentList* list = GetTextSegments(p.page);
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->count, 1);
  EXPECT_EQ(SegmentText(list->segments[0]), text);
  FreeTextSegments(list);
}

TEST(TextSegments, EmptyNullAndClosedPages) {
  PdfBuilder b;
  b.AddPage(200, 200).Rect(10, 10, 50, 50, true);
  OpenPage p("no_text.pdf", b);
  TextSegmentList* list = GetTextSegments(p.page);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->count, 0);
  EXPECT_EQ(list->segments, nullptr);
  FreeTextSegments(list);
  EXPECT_EQ(GetTextSegments(nullptr), nullptr);

  VorlanPage closed = LoadPage(p.doc, 0);
  ClosePage(closed);
  ClosePage(p.page);
  p.page = nullptr;
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(GetTextSegments(closed), nullptr);
  const std::string log = ::testing::internal::GetCapturedStderr();
  char expected[128];
  std::snprintf(expected, sizeof expected,
                "GetTextSegments: STALE HANDLE detected (page %p already closed)\n",
                static_cast<void*>(closed));
  EXPECT_EQ(log, expected);
  // The text-page families refuse it too.
  EXPECT_EQ(VorlanText_LoadPage(closed), nullptr);
  EXPECT_EQ(Vorlan_GetCharCount(closed), 0);
  EXPECT_EQ(Vorlan_HitTestText(closed, 10, 10, 4, nullptr, nullptr, nullptr, nullptr, nullptr), -1);
}

// Glyph boxes of "H" at 20 points, measured once from a probe page, so the
// fixture can put points at exact distances from real boxes.
Box ProbeGlyphOffsets() {
  PdfBuilder b;
  b.AddPage(300, 300).Text(100, 100, 20, "H");
  OpenPage p("probe.pdf", b);
  Box box = CharBox(p.page, 0);
  box.left -= 100;
  box.right -= 100;
  box.bottom -= 100;
  box.top -= 100;
  return box;
}

// Glyph A, with two glyphs placed so that the engine, asked once with a wide
// tolerance, prefers them over A; and a lone glyph C.
class HitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const Box o = ProbeGlyphOffsets();
    ASSERT_GT(o.top - o.bottom, 8);
    const double ax = 100, ay = 100;
    a_ = {ax + o.left, ax + o.right, ay + o.bottom, ay + o.top};
    // P: 0.9 right of A at mid-height; B1's bottom left corner 1.5 above P.
    p_ = {a_.right + 0.9, a_.MidY()};
    // Q: 0.4 left of A; B2's bottom right corner 0.9 above Q.
    q_ = {a_.left - 0.4, a_.MidY()};
    PdfBuilder b;
    b.AddPage(400, 400)
        .Text(ax, ay, 20, "H")
        .Text(p_.x - o.left, p_.y + 1.5 - o.bottom, 20, "H")
        .Text(q_.x - o.right, q_.y + 0.9 - o.bottom, 20, "H")
        .Text(100, 300, 20, "H");
    page_ = std::make_unique<OpenPage>("hits.pdf", b);
    ASSERT_NE(page_->page, nullptr);
    VorlanPage page = page_->page;
    // The characters by their object ids, found on the glyphs' centres.
    a_index_ = Vorlan_HitTestText(page, (a_.left + a_.right) / 2, a_.MidY(), 0.5, nullptr, nullptr,
                                  nullptr, nullptr, &a_id_);
    ASSERT_GE(a_index_, 0);
    ASSERT_GE(a_id_, 0);
  }
  struct Point {
    double x, y;
  };
  int Hit(Point at, double tolerance, int32_t* id = nullptr) {
    return Vorlan_HitTestText(page_->page, at.x, at.y, tolerance, nullptr, nullptr, nullptr,
                              nullptr, id);
  }
  // The engine asked once, with the whole tolerance.
  int Direct(Point at, double tolerance) {
    return Vorlan_GetCharIndexAtPos(page_->page, at.x, at.y, tolerance, tolerance);
  }
  std::unique_ptr<OpenPage> page_;
  Box a_;
  Point p_{}, q_{};
  int a_index_ = -1;
  int32_t a_id_ = -1;
};

TEST_F(HitTest, NarrowTolerancesAreTriedFirst) {
  // Asked once with 4 (and with 2), the engine prefers B1, whose edge P
  // lies on; the widening search meets A with 2, before 4.
  const int b1 = Direct(p_, 4);
  ASSERT_GE(b1, 0);
  ASSERT_NE(b1, a_index_);
  int32_t id = -1;
  EXPECT_EQ(Hit(p_, 4, &id), a_index_);
  EXPECT_EQ(id, a_id_);
  EXPECT_EQ(Direct(p_, 1), -1);
  // At Q, A is met with 1; asked once with 2 the engine prefers B2.
  const int b2 = Direct(q_, 2);
  ASSERT_GE(b2, 0);
  ASSERT_NE(b2, a_index_);
  ASSERT_NE(b2, b1);
  EXPECT_EQ(Hit(q_, 4), a_index_);
  EXPECT_EQ(Hit(q_, 2), a_index_);
  // The object ids of the other glyphs are their own.
  int32_t b1Id = -1;
  EXPECT_EQ(Hit({p_.x + 2, p_.y + 4}, 1, &b1Id), b1);
  EXPECT_GE(b1Id, 0);
  EXPECT_NE(b1Id, a_id_);
}

TEST_F(HitTest, APointOneAndAHalfUnitsAwayNeedsTheWholeTolerance) {
  double left = 0, right = 0, bottom = 0, top = 0;
  const int cIndex =
      Vorlan_HitTestText(page_->page, 110, 307, 0.5, &left, &right, &bottom, &top, nullptr);
  ASSERT_GE(cIndex, 0);
  const Point r = {right + 1.5, (bottom + top) / 2};
  // Tolerance t widens a box by t/2 on each side: 4 reaches 2 units, 2 only 1.
  int32_t id = 123;
  EXPECT_EQ(Hit(r, 2, &id), -1);
  EXPECT_EQ(id, -1);
  double l2 = 0, r2 = 0, b2 = 0, t2 = 0;
  EXPECT_EQ(Vorlan_HitTestText(page_->page, r.x, r.y, 4, &l2, &r2, &b2, &t2, &id), cIndex);
  EXPECT_EQ(l2, left);
  EXPECT_EQ(r2, right);
  EXPECT_EQ(b2, bottom);
  EXPECT_EQ(t2, top);
  EXPECT_GE(id, 0);
  EXPECT_NE(id, a_id_);
}

TEST_F(HitTest, ZeroAndNegativeTolerancesFindNothing) {
  const Point centre = {(a_.left + a_.right) / 2, a_.MidY()};
  int32_t id = 99;
  double left = -7;
  double right = -7, bottom = -7, top = -7;
  EXPECT_EQ(
      Vorlan_HitTestText(page_->page, centre.x, centre.y, 0, &left, &right, &bottom, &top, &id),
      -1);
  EXPECT_EQ(id, -1);
  EXPECT_EQ(left, -7);  // outputs left alone
  id = 99;
  EXPECT_EQ(Hit(centre, -1, &id), -1);
  EXPECT_EQ(id, -1);
  id = 99;
  EXPECT_EQ(Vorlan_HitTestText(nullptr, 0, 0, 4, nullptr, nullptr, nullptr, nullptr, &id), -1);
  EXPECT_EQ(id, -1);
  // The engine's own lookup still finds the glyph under the point.
  EXPECT_EQ(Direct(centre, 0), a_index_);
}

TEST(HitTestFamily, ArgumentChecks) {
  PdfBuilder b;
  b.AddPage(200, 200).Text(20, 100, 12, "Text");
  OpenPage p("args.pdf", b);
  double v = 0;
  uint16_t buffer[8] = {};
  EXPECT_EQ(Vorlan_GetCharBox(p.page, 0, &v, &v, &v, nullptr), 0);
  EXPECT_EQ(Vorlan_GetCharBox(p.page, 99, &v, &v, &v, &v), 0);
  EXPECT_EQ(Vorlan_GetCharIndexAtPos(nullptr, 0, 0, 1, 1), -1);
  EXPECT_EQ(Vorlan_GetCharCount(nullptr), 0);
  EXPECT_EQ(Vorlan_GetTextInRange(p.page, 0, 0, buffer), 0);
  EXPECT_EQ(Vorlan_GetTextInRange(p.page, 0, 4, nullptr), 0);
  EXPECT_EQ(Vorlan_GetTextInRange(p.page, 0, 4, buffer), 5);
  EXPECT_EQ(std::u16string(reinterpret_cast<char16_t*>(buffer)), u"Text");
  // Past the end the engine writes what there is.
  EXPECT_EQ(Vorlan_GetTextInRange(p.page, 2, 7, buffer), 3);
  EXPECT_EQ(Vorlan_GetRectsForRange(p.page, 0, 4, nullptr, 1), 0);
  EXPECT_EQ(Vorlan_GetRectsForRange(p.page, 0, 4, &v, -1), 0);
  EXPECT_EQ(Vorlan_GetRectsForRange(p.page, 0, 0, nullptr, 0), 0);
  EXPECT_EQ(VorlanText_CountChars(nullptr), 0);
  EXPECT_EQ(VorlanText_GetCharIndexAtPos(nullptr, 0, 0, 1, 1), -1);
  EXPECT_EQ(VorlanText_FindStart(nullptr, "x", 0, 0), nullptr);
  EXPECT_EQ(VorlanText_FindNext(nullptr), 0);
  EXPECT_EQ(VorlanText_GetSchResultIndex(nullptr), -1);
  EXPECT_EQ(VorlanText_GetSchCount(nullptr), 0);
  VorlanText_FindClose(nullptr);
  VorlanText_ClosePage(nullptr);
  VorlanTextPage textPage = VorlanText_LoadPage(p.page);
  ASSERT_NE(textPage, nullptr);
  EXPECT_EQ(VorlanText_FindStart(textPage, nullptr, 0, 0), nullptr);
  // An empty term is refused: the engine's search would never return.
  EXPECT_EQ(VorlanText_FindStart(textPage, "", 0, 0), nullptr);
  // A term ending in a blank ends.
  VorlanTextSearch trailing = VorlanText_FindStart(textPage, "Text ", 0, 0);
  ASSERT_NE(trailing, nullptr);
  while (VorlanText_FindNext(trailing)) {
  }
  VorlanText_FindClose(trailing);
  EXPECT_EQ(VorlanText_CountRects(textPage, 0, 4), 1);
  EXPECT_EQ(VorlanText_GetRect(textPage, 0, &v, &v, &v, nullptr), 0);
  VorlanText_ClosePage(textPage);
}

TEST(HitTestFamily, RectsForRangeStoreWhatFitsAndCountAll) {
  PdfBuilder b;
  b.AddPage(300, 300)
      .Text(20, 250, 12, "first line")
      .Text(20, 200, 12, "second line")
      .Text(20, 150, 12, "third line");
  OpenPage p("lines.pdf", b);
  const int chars = Vorlan_GetCharCount(p.page);
  ASSERT_GT(chars, 29);
  EXPECT_EQ(Vorlan_GetRectsForRange(p.page, 0, chars, nullptr, 0), 3);
  double rects[3 * 4 + 4];
  for (double& d : rects) d = -1;
  EXPECT_EQ(Vorlan_GetRectsForRange(p.page, 0, chars, rects, 1), 3);
  // left, top, right, bottom of the first line; nothing past the capacity.
  EXPECT_NEAR(rects[0], 20, 1.5);
  EXPECT_GT(rects[1], 250);
  EXPECT_GT(rects[2], 60);
  EXPECT_LT(rects[3], 252);
  EXPECT_EQ(rects[4], -1);
  EXPECT_EQ(Vorlan_GetRectsForRange(p.page, 0, chars, rects, 4), 3);
  EXPECT_GT(rects[4 + 1], 200);
  EXPECT_LT(rects[4 + 1], 250);
  EXPECT_GT(rects[8 + 1], 150);
  EXPECT_LT(rects[8 + 1], 200);
  EXPECT_EQ(rects[12], -1);
}

// A Helvetica text whose code 1 maps, through the font's ToUnicode map, to
// U+1F600 (a surrogate pair in UTF-16).
std::string SmileyPdf() {
  const std::string cmap =
      "/CIDInit /ProcSet findresource begin 12 dict begin begincmap\n"
      "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
      "/CMapName /Adobe-Identity-UCS def /CMapType 2 def\n"
      "1 begincodespacerange <00> <FF> endcodespacerange\n"
      "1 beginbfchar <01> <D83DDE00> endbfchar\n"
      "3 beginbfrange <20> <20> <0020> <61> <7A> <0061> <41> <5A> <0041> endbfrange\n"
      "endcmap CMapName currentdict /CMap defineresource pop end end\n";
  return PdfFromObjects(
      {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
       "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 300] "
       "/Resources << /Font << /F1 4 0 R >> >> /Contents 5 0 R >>",
       "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /ToUnicode 6 0 R >>",
       PdfStream("", "BT /F1 12 Tf 20 200 Td (say \\001 twice \\001) Tj ET"), PdfStream("", cmap)},
      1);
}

TEST(TextSearch, FindsATermOutsideTheBasicPlane) {
  const std::string path = ScratchPath("smiley.pdf");
  ASSERT_TRUE(WriteFileBytes(path, SmileyPdf()));
  OpenPage p(path);
  ASSERT_NE(p.page, nullptr);
  VorlanTextPage textPage = VorlanText_LoadPage(p.page);
  ASSERT_NE(textPage, nullptr);
  ASSERT_GT(VorlanText_CountChars(textPage), 10);
  VorlanTextSearch search = VorlanText_FindStart(textPage, "\xF0\x9F\x98\x80", 0, 0);
  ASSERT_NE(search, nullptr);
  std::vector<int> found;
  while (VorlanText_FindNext(search)) {
    found.push_back(VorlanText_GetSchResultIndex(search));
    EXPECT_GE(VorlanText_GetSchCount(search), 1);
  }
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(found[0], 4);  // after "say "
  EXPECT_GT(found[1], found[0] + 6);
  EXPECT_TRUE(VorlanText_FindPrev(search));
  EXPECT_EQ(VorlanText_GetSchResultIndex(search), found[0]);
  VorlanText_FindClose(search);
  // A term with its neighbours, case ignored.
  search = VorlanText_FindStart(textPage, "\xF0\x9F\x98\x80 TWICE", 0, 0);
  EXPECT_TRUE(VorlanText_FindNext(search));
  EXPECT_EQ(VorlanText_GetSchResultIndex(search), found[0]);
  VorlanText_FindClose(search);
  search = VorlanText_FindStart(textPage, "\xF0\x9F\x98\x80 TWICE", VORLAN_SEARCH_MATCH_CASE, 0);
  EXPECT_FALSE(VorlanText_FindNext(search));
  VorlanText_FindClose(search);
  VorlanText_ClosePage(textPage);
}

TEST(HitTestFamily, EditsAreSeenAtOnceWhileOthersRender) {
  // Hit tests and counts on the interface thread while three threads render
  // tiles of the page and one marks it edited again and again: every answer
  // is the page's (the cached text page is never used after it is dropped).
  PdfBuilder b;
  b.AddPage(300, 300).Text(20, 200, 12, "Alpha").Text(20, 100, 12, "Beta");
  OpenPage p("busy.pdf", b);
  ASSERT_NE(p.page, nullptr);
  const int count = Vorlan_GetCharCount(p.page);
  ASSERT_GT(count, 8);
  int32_t alphaId = -1;
  ASSERT_GE(Vorlan_HitTestText(p.page, 22, 204, 2, nullptr, nullptr, nullptr, nullptr, &alphaId),
            0);
  std::atomic<bool> stop{false};
  std::vector<std::thread> workers;
  for (int t = 0; t < 3; ++t) {
    workers.emplace_back([&, t] {
      std::vector<uint8_t> px(64 * 64 * 4);
      while (!stop.load()) RenderPageTile(p.page, 64, t, 1, 1.0, px.data(), 0, nullptr);
    });
  }
  workers.emplace_back([&] {
    while (!stop.load()) {
      RotatePage(p.page);  // marks the page modified
      ResetPageDirty(p.page);
    }
  });
  // A turned page reads its lines in another order, so the character's
  // index may change; its object and the count may not.
  int wrong = 0;
  for (int i = 0; i < 300 && wrong == 0; ++i) {
    int32_t id = -1;
    const int index =
        Vorlan_HitTestText(p.page, 22, 204, 2, nullptr, nullptr, nullptr, nullptr, &id);
    if (Vorlan_GetCharCount(p.page) != count || index < 0 || id != alphaId) ++wrong;
  }
  stop.store(true);
  for (auto& w : workers) w.join();
  EXPECT_EQ(wrong, 0);
}

TEST(TextTool, PrintsSegmentsAndHits) {
  VORLAN_REQUIRE_HOST_TOOLS();
  PdfBuilder b;
  b.AddPage(300, 300).Text(20, 250, 12, "Needle in").Text(20, 236, 12, "a haystack");
  b.AddPage(300, 300).Text(50, 100, 12, "another needle");
  const std::string path = FixtureFile("tool_text.pdf", b);
  const std::string tool = VORLAN_TOOL;
  CommandResult text = RunCommand(tool + " text " + path + " --page 1");
  EXPECT_EQ(text.exitCode, 0) << text.output;
  EXPECT_NE(text.output.find("Page 1: 1 segments"), std::string::npos) << text.output;
  EXPECT_NE(text.output.find("objects=0,1\n  Needle in\n  a haystack\n"), std::string::npos)
      << text.output;
  CommandResult find = RunCommand(tool + " find " + path + " needle");
  EXPECT_EQ(find.exitCode, 0) << find.output;
  EXPECT_NE(find.output.find("Page 1: hit 1 at character 0 (6 characters)"), std::string::npos)
      << find.output;
  EXPECT_NE(find.output.find("Page 2: hit 1 at character 8 (6 characters)"), std::string::npos)
      << find.output;
  EXPECT_NE(find.output.find("2 hits"), std::string::npos) << find.output;
  EXPECT_NE(find.output.find("  rect left="), std::string::npos) << find.output;
  EXPECT_EQ(RunCommand(tool + " find " + path + " absent").exitCode, 1);
  EXPECT_EQ(RunCommand(tool + " text " + path + " --page 3").exitCode, 2);
}

}  // namespace
}  // namespace vorlan::testing
