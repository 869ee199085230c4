// Annotations through the exports: the subtype names, the quadrilateral
// order, the date, author and unique-name entries of new annotations, the
// overlap hit test, moves and removals, contents, sticky notes, bad and
// stale arguments, what qpdf reads in the saved file, and the author
// changing while other threads create annotations.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "support/pdf_builder.h"
#include "support/qpdf_json.h"
#include "support/test_env.h"
#include "test_paths.h"
#include "vorlan.h"

namespace vorlan::testing {
namespace {

// An open document with its first page loaded, closed at the end.
class Doc {
 public:
  // When the document fails to load, LoadPage is skipped and the page stays null, so tests assert
  // d.page() before relying on it.
  explicit Doc(const std::string& path) : doc_(LoadDocument(path.c_str(), nullptr)) {
    page_ = doc_ ? LoadPage(doc_, 0) : nullptr;
  }
  ~Doc() {
    // The page goes before the document it was loaded from. Both calls also run with null handles
    // when loading failed.
    ClosePage(page_);
    CloseDocument(doc_);
  }
  VorlanDocument doc() const { return doc_; }
  VorlanPage page() const { return page_; }

 private:
  VorlanDocument doc_;
  VorlanPage page_;
};

// Returns the path of the fixture, not its bytes. The file name is the same on each call, so the
// threaded test below calls this once and shares the path.
std::string BlankPage() {
  PdfBuilder b;
  b.AddPage().Text(72, 700, 12, "Annotated text");
  return FixtureFile("annot_blank.pdf", b);
}

// Corners counter-clockwise from the lower left of (l, b)-(r, t).
VorlanBool AddMarkup(VorlanPage page, const char* type, double l, double b, double r, double t,
                     uint32_t red = 255, uint32_t green = 0, uint32_t blue = 0) {
  // The four zeros leave the rectangle out, and the tests expect it to come from the corners
  // instead. Corners (100, 200)-(180.5, 215) are passed as 100,200, 180.5,200, 180.5,215, 100,215.
  // Alpha is fixed at 128, so tests that need another value call AddAnnotationObject themselves.
  return AddAnnotationObject(page, 0, 0, 0, 0, type, red, green, blue, 128, l, b, r, b, r, t, l, t);
}

// An annotation that outlives the library's list: the name and quads are deep copies. The info
// member is copied as it stands, so its quads pointer refers to memory List has already released;
// compare it with null but read the corners from the quads vector.
struct Listed {
  std::string name;
  AnnotationInfo info;
  std::vector<AnnotationQuad> quads;
};

// A null list, as a closed page gives, and a page without annotations both come back as an empty
// vector. Tests that must tell them apart call GetAnnotations directly.
std::vector<Listed> List(VorlanPage page) {
  std::vector<Listed> out;
  AnnotationList* list = GetAnnotations(page);
  if (!list) return out;
  for (int i = 0; i < list->annotationCount; ++i) {
    const AnnotationInfo& a = list->annotations[i];
    // With no quads the pointer is null and the count 0, which is still a valid empty range for
    // the vector constructor.
    out.push_back({a.subtypeName, a, std::vector<AnnotationQuad>(a.quads, a.quads + a.quadCount)});
  }
  FreeAnnotationPage(list);
  return out;
}

// Takes ownership of a string returned by the library and frees it after copying. Null turns into
// "<null>", so a test can tell a missing annotation from an empty entry, which reads as "".
std::string Take(char* text) {
  std::string out = text ? text : "<null>";
  Vorlan_FreeString(text);
  return out;
}

// Adds one annotation per table row and reads them all back in one list. New annotations go to the
// end, so row i must be found at index i.
TEST(Annotations, SubtypeNamesRectColorAndQuads) {
  Doc d(BlankPage());
  ASSERT_TRUE(d.page());
  // The match on the type is exact in case: "strikeout" and "HIGHLIGHT" are not recognised and,
  // like "Ink" and "Circle", become highlights. Both "Strikeout" and "StrikeOut" are accepted and
  // listed under the first spelling. Links and text notes carry no quads.
  const struct {
    const char* type;
    const char* listed;
    int quads;
  } cases[] = {
      {"Highlight", "Highlight", 1}, {"Underline", "Underline", 1}, {"Squiggly", "Squiggly", 1},
      {"Strikeout", "Strikeout", 1}, {"StrikeOut", "Strikeout", 1}, {"strikeout", "Highlight", 1},
      {"HIGHLIGHT", "Highlight", 1}, {"Ink", "Highlight", 1},       {"Circle", "Highlight", 1},
      {"Link", "Link", 0},           {"Text", "Text", 0},
  };
  for (const auto& c : cases) {
    // The fractional right edge, 180.5, would show up any rounding to whole points on the way in
    // or out.
    ASSERT_TRUE(AddMarkup(d.page(), c.type, 100, 200, 180.5, 215, 10, 20, 30)) << c.type;
  }
  const std::vector<Listed> list = List(d.page());
  ASSERT_EQ(list.size(), std::size(cases));
  for (size_t i = 0; i < list.size(); ++i) {
    SCOPED_TRACE(cases[i].type);
    EXPECT_EQ(list[i].info.annotIndex, static_cast<int>(i));
    EXPECT_EQ(list[i].name, cases[i].listed);
    EXPECT_EQ(list[i].info.quadCount, cases[i].quads);
    EXPECT_DOUBLE_EQ(list[i].info.rectLeft, 100);
    EXPECT_DOUBLE_EQ(list[i].info.rectBottom, 200);
    EXPECT_DOUBLE_EQ(list[i].info.rectRight, 180.5);
    EXPECT_DOUBLE_EQ(list[i].info.rectTop, 215);
    EXPECT_EQ(list[i].info.colorR, 10u);
    EXPECT_EQ(list[i].info.colorG, 20u);
    EXPECT_EQ(list[i].info.colorB, 30u);
    EXPECT_EQ(list[i].info.colorA, 128u);
    // Without quads the pointer itself must be null, not an empty array.
    EXPECT_EQ(list[i].info.quads == nullptr, cases[i].quads == 0);
  }
}

// The shape is skewed so that no two corners share a coordinate; a plain rectangle would let some
// swapped corners pass unnoticed.
TEST(Annotations, QuadrilateralIsStoredUpperLeftUpperRightLowerLeftLowerRight) {
  Doc d(BlankPage());
  // Lower left, lower right, upper right, upper left.
  ASSERT_TRUE(AddAnnotationObject(d.page(), 0, 0, 0, 0, "Underline", 0, 0, 255, 255, 10, 20, 110,
                                  22, 112, 40, 12, 38));
  const std::vector<Listed> list = List(d.page());
  ASSERT_EQ(list.size(), 1u);
  ASSERT_EQ(list[0].quads.size(), 1u);
  const AnnotationQuad& q = list[0].quads[0];
  // Input corners 3 and 4, (112, 40) and (12, 38), change places and come first, followed by
  // corners 1 and 2, (10, 20) and (110, 22).
  EXPECT_EQ(std::vector<double>({q.x1, q.y1, q.x2, q.y2, q.x3, q.y3, q.x4, q.y4}),
            std::vector<double>({12, 38, 112, 40, 10, 20, 110, 22}));
  // The rectangle is the corners' bounding box.
  EXPECT_DOUBLE_EQ(list[0].info.rectLeft, 10);
  EXPECT_DOUBLE_EQ(list[0].info.rectBottom, 20);
  EXPECT_DOUBLE_EQ(list[0].info.rectRight, 112);
  EXPECT_DOUBLE_EQ(list[0].info.rectTop, 40);
}

// The author is a setting of the library, not of a document: it is read when an annotation is
// created. All three annotations are checked after it has been cleared again, which shows that
// each keeps the value it was made with.
TEST(Annotations, AuthorIsWrittenOnlyWhenSetAndOnlyIntoNewAnnotations) {
  Doc d(BlankPage());
  // Clears whatever an earlier test in the same process may have left behind.
  SetAnnotationAuthor(nullptr);
  ASSERT_TRUE(AddMarkup(d.page(), "Highlight", 10, 10, 50, 20));
  // The prefixed and unprefixed setters change the same setting. The name mixes a two-byte and a
  // four-byte UTF-8 character, the second of which needs a surrogate pair in UTF-16.
  Vorlan_SetAnnotationAuthor("Zo\xC3\xAB \xF0\x9F\x98\x80");
  ASSERT_TRUE(Vorlan_AddStickyNote(d.page(), 300, 400, "note", "Comment", 0, 0, 255, 255));
  // An empty author counts as none, just like null.
  SetAnnotationAuthor("");
  ASSERT_TRUE(AddMarkup(d.page(), "Underline", 10, 30, 50, 40));
  // An annotation without an author reads as "", whereas an index past the end or below zero gives
  // null.
  EXPECT_EQ(Take(Vorlan_Annot_GetAuthor(d.page(), 0)), "");
  EXPECT_EQ(Take(Vorlan_Annot_GetAuthor(d.page(), 1)), "Zo\xC3\xAB \xF0\x9F\x98\x80");
  EXPECT_EQ(Take(Vorlan_Annot_GetAuthor(d.page(), 2)), "");
  EXPECT_EQ(Take(Vorlan_Annot_GetContents(d.page(), 1)), "note");
  EXPECT_EQ(Take(Vorlan_Annot_GetAuthor(d.page(), 3)), "<null>");
  EXPECT_EQ(Take(Vorlan_Annot_GetContents(d.page(), -1)), "<null>");
}

TEST(Annotations, StickyNoteIsA24PointTextAnnotation) {
  Doc d(BlankPage());
  // Null contents and an empty icon name are both accepted. The given point is the lower left
  // corner, so 300, 400 gives a rectangle up to 324, 424.
  ASSERT_TRUE(Vorlan_AddStickyNote(d.page(), 300, 400, nullptr, "", 1, 2, 3, 255));
  const std::vector<Listed> list = List(d.page());
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].name, "Text");
  EXPECT_DOUBLE_EQ(list[0].info.rectLeft, 300);
  EXPECT_DOUBLE_EQ(list[0].info.rectBottom, 400);
  EXPECT_DOUBLE_EQ(list[0].info.rectRight, 324);
  EXPECT_DOUBLE_EQ(list[0].info.rectTop, 424);
  EXPECT_EQ(list[0].info.colorB, 3u);
  EXPECT_EQ(list[0].info.quadCount, 0);
  EXPECT_EQ(Take(Vorlan_Annot_GetContents(d.page(), 0)), "");
}

// A square drawn by its own appearance and without a colour entry, and a
// blue highlight without an appearance (the engine makes one when it draws
// the page).
std::string AppearanceFixture() {
  using pdf_builder::PdfFromObjects;
  using pdf_builder::PdfStream;
  // The objects refer to each other by their position in this list, counted from 1: 3 is the page,
  // 4 the square, 5 its appearance form and 6 the highlight. Inserting or reordering one means
  // renumbering the references.
  const std::string bytes = PdfFromObjects(
      {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
       "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 300] /Annots [4 0 R 6 0 R] >>",
       "<< /Type /Annot /Subtype /Square /Rect [50 50 150 120] /Contents (plain) "
       "/AP << /N 5 0 R >> >>",
       PdfStream("/Type /XObject /Subtype /Form /BBox [0 0 100 70]", "0 0 1 rg 0 0 100 70 re f"),
       "<< /Type /Annot /Subtype /Highlight /Rect [10 10 60 20] /C [0 0 1] "
       "/QuadPoints [10 20 60 20 10 10 60 10] >>"},
      1);
  const std::string path = ScratchPath("annot_appearance.pdf");
  WriteFileBytes(path, bytes);
  return path;
}

TEST(Annotations, ColourIsTheEntryEvenWithAnAppearanceAndYellowWithoutOne) {
  Doc d(AppearanceFixture());
  ASSERT_TRUE(d.page());
  std::vector<uint8_t> pixels(100 * 100 * 4);
  // Drawn for its side effect, the highlight's new appearance; the pixels are not checked. The row
  // length of 400 is 100 pixels of 4 bytes.
  RenderPageBitmap(d.page(), 100, 100, pixels.data(), 400, 0, nullptr);
  const std::vector<Listed> list = List(d.page());
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].name, "Unknown");
  // The square's form paints blue, yet without a /C entry the colour reported is opaque yellow:
  // the appearance is not consulted.
  EXPECT_EQ(std::vector<uint32_t>({list[0].info.colorR, list[0].info.colorG, list[0].info.colorB,
                                   list[0].info.colorA}),
            std::vector<uint32_t>({255, 255, 0, 255}));
  EXPECT_EQ(Take(Vorlan_Annot_GetContents(d.page(), 0)), "plain");
  EXPECT_EQ(list[1].name, "Highlight");
  EXPECT_EQ(std::vector<uint32_t>({list[1].info.colorR, list[1].info.colorG, list[1].info.colorB,
                                   list[1].info.colorA}),
            std::vector<uint32_t>({0, 0, 255, 255}));
  // A move keeps it blue.
  const int32_t index[] = {1};
  // The highlight is already last, so being recreated at the end leaves it at index 1.
  ASSERT_TRUE(UpdateAnnotations(d.page(), index, 1, 1, 1, 0));
  const std::vector<Listed> moved = List(d.page());
  ASSERT_EQ(moved.size(), 2u);
  EXPECT_EQ(moved[1].info.colorB, 255u);
  EXPECT_EQ(moved[1].info.colorR, 0u);
}

// The share is measured against the query's own area, not the annotation's. The query at x = 80
// covers 80..120, of which 100..120 is inside: 20 x 20 = 400 of 800, exactly half and a miss.
// Starting at 80.5 it covers 20.5 x 20 = 410 and hits.
TEST(Annotations, HitTestNeedsMoreThanHalfOfTheQueryAndSkipsOtherSubtypes) {
  Doc d(BlankPage());
  // A highlight over x 100..200, y 100..120; a link on top of its right end.
  ASSERT_TRUE(AddMarkup(d.page(), "Highlight", 100, 100, 200, 120));
  ASSERT_TRUE(AddMarkup(d.page(), "Link", 150, 100, 200, 120));
  ASSERT_TRUE(AddMarkup(d.page(), "Strikeout", 300, 300, 320, 310));
  const struct {
    double x, y, w, h;
    const char* want;  // null: no hit
  } cases[] = {
      {80, 100, 40, 20, nullptr},        // exactly half inside
      {80.5, 100, 40, 20, "Highlight"},  // just over half
      {160, 105, 20, 10, "Highlight"},   // under the link: the link is passed over
      {120, 120, -40, -20, nullptr},     // the same half, given from the other corner
      {120.5, 120, -40, -20, "Highlight"}, {305, 302, 5, 5, "Strikeout"},
      {400, 400, 10, 10, nullptr},         {150, 110, 0, 10, nullptr},  // an empty query never hits
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.x << "," << c.y << " " << c.w << "x" << c.h);
    char out[32];
    // Prefilled so that EXPECT_STREQ can succeed only if the call wrote the terminator as well.
    std::memset(out, 'x', sizeof out);
    const VorlanBool hit = GetAnnotationTypeAt(d.page(), c.x, c.y, c.w, c.h, out, sizeof out);
    EXPECT_EQ(hit, c.want ? 1 : 0);
    if (c.want && hit) {
      EXPECT_STREQ(out, c.want);
    }
  }
  char small[6];
  std::memset(small, 'x', sizeof small);
  // A name too long for the buffer is cut but still terminated, and the call still succeeds: size
  // 4 gives "Hig" and a NUL. The fifth byte must remain 'x', which proves nothing was written past
  // the given size.
  ASSERT_TRUE(GetAnnotationTypeAt(d.page(), 110, 105, 10, 10, small, 4));
  EXPECT_EQ(std::string(small, 5), std::string("Hig\0x", 5));
  char one = 'x';
  // One byte has room for the terminator alone, and that still counts as a hit; a size of 0 fails.
  ASSERT_TRUE(GetAnnotationTypeAt(d.page(), 110, 105, 10, 10, &one, 1));
  EXPECT_EQ(one, '\0');
  EXPECT_FALSE(GetAnnotationTypeAt(d.page(), 110, 105, 10, 10, small, 0));

  // Ink from a file is reported too; a square is passed over.
  PdfBuilder b;
  b.AddPage().Annotation("Ink", 10, 10, 50, 50).Annotation("Square", 10, 10, 50, 50);
  Doc ink(FixtureFile("annot_ink.pdf", b));
  ASSERT_TRUE(GetAnnotationTypeAt(ink.page(), 20, 20, 10, 10, small, sizeof small));
  EXPECT_STREQ(small, "Ink");
  EXPECT_FALSE(GetAnnotationTypeAt(d.page(), 110, 105, 10, 10, nullptr, 4));
  EXPECT_FALSE(GetAnnotationTypeAt(nullptr, 110, 105, 10, 10, small, 4));
}

// Indices 0 and 2 are handled from the highest down. Moving 2 takes "c" out and appends it,
// leaving a, b, c; moving 0 then appends "a", giving b, c, a. Working downwards keeps the indices
// still to be handled valid.
TEST(Annotations, MovesRecreateAtTheEndInDescendingIndexOrder) {
  Doc d(BlankPage());
  SetAnnotationAuthor("mover");
  ASSERT_TRUE(AddAnnotationObject(d.page(), 0, 0, 0, 0, "Highlight", 255, 0, 0, 255, 10, 10, 60, 10,
                                  60, 20, 10, 20));
  SetAnnotationAuthor(nullptr);
  ASSERT_TRUE(AddMarkup(d.page(), "Underline", 10, 40, 60, 50));
  ASSERT_TRUE(Vorlan_AddStickyNote(d.page(), 100, 100, "third", "Help", 0, 255, 0, 255));
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(Vorlan_Annot_SetContents(d.page(), i, std::string(1, "abc"[i]).c_str()));
  }
  const int32_t indices[] = {0, 2};
  // The offset (5, -3) takes the highlight from 10..60 by 10..20 to 15..65 by 7..17, and its quad
  // must shift by the same amount as its rectangle.
  ASSERT_TRUE(UpdateAnnotations(d.page(), indices, 2, 5, -3, 0));
  const std::vector<Listed> list = List(d.page());
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(Take(Vorlan_Annot_GetContents(d.page(), 0)), "b");
  EXPECT_EQ(Take(Vorlan_Annot_GetContents(d.page(), 1)), "c");
  EXPECT_EQ(Take(Vorlan_Annot_GetContents(d.page(), 2)), "a");
  EXPECT_EQ(list[0].name, "Underline");
  EXPECT_EQ(list[1].name, "Text");
  EXPECT_EQ(list[2].name, "Highlight");
  EXPECT_DOUBLE_EQ(list[0].info.rectLeft, 10);  // not moved
  EXPECT_DOUBLE_EQ(list[1].info.rectLeft, 105);
  EXPECT_DOUBLE_EQ(list[1].info.rectBottom, 97);
  EXPECT_DOUBLE_EQ(list[2].info.rectLeft, 15);
  EXPECT_DOUBLE_EQ(list[2].info.rectTop, 17);
  EXPECT_EQ(list[2].info.colorR, 255u);
  ASSERT_EQ(list[2].quads.size(), 1u);
  EXPECT_DOUBLE_EQ(list[2].quads[0].x1, 15);
  EXPECT_DOUBLE_EQ(list[2].quads[0].y1, 17);
  EXPECT_DOUBLE_EQ(list[2].quads[0].x4, 65);
  EXPECT_DOUBLE_EQ(list[2].quads[0].y4, 7);
  // The author setting is null by the time of the move, so this value can only come from the old
  // annotation.
  EXPECT_EQ(Take(Vorlan_Annot_GetAuthor(d.page(), 2)), "mover");  // carried over

  // Removal, with an index past the end and a duplicate: each index counts
  // once, so the annotation that moved down to 0 stays.
  const int32_t doomed[] = {0, 7, 0};
  // The last argument selects removal. The index past the end is passed over without making the
  // call fail.
  ASSERT_TRUE(UpdateAnnotations(d.page(), doomed, 3, 0, 0, 1));
  const std::vector<Listed> left = List(d.page());
  ASSERT_EQ(left.size(), 2u);
  EXPECT_EQ(Take(Vorlan_Annot_GetContents(d.page(), 0)), "c");
  EXPECT_EQ(Take(Vorlan_Annot_GetContents(d.page(), 1)), "a");
}

// However often an index is listed, its annotation is removed or moved
// once, and no other annotation is touched. Three sticky notes "a", "b",
// "c" at x = 100, 200, 300.
struct DuplicateCase {
  // Also becomes the suffix of the test's name, so it may contain just letters, digits and
  // underscores.
  const char* name;
  std::vector<int32_t> indices;
  bool remove;
  std::string order;         // the contents, in list order, afterwards
  std::vector<double> left;  // the rectangles' left edges, in the same order
  // Found by googletest through argument-dependent lookup; failures then show the case name
  // instead of the raw members.
  friend void PrintTo(const DuplicateCase& c, std::ostream* os) { *os << c.name; }
};

class AnnotationDuplicates : public ::testing::TestWithParam<DuplicateCase> {};

TEST_P(AnnotationDuplicates, EachIndexIsProcessedOnce) {
  const DuplicateCase& c = GetParam();
  Doc d(BlankPage());
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(Vorlan_AddStickyNote(d.page(), 100 + 100 * i, 500, std::string(1, "abc"[i]).c_str(),
                                     "", 0, 0, 255, 255));
  }
  // An offset of 7 reveals repeats: a note at 200 moved once lands at 207, moved twice at 214.
  ASSERT_TRUE(UpdateAnnotations(d.page(), c.indices.data(), static_cast<int32_t>(c.indices.size()),
                                7, 0, c.remove));
  std::string order;
  std::vector<double> left;
  for (const Listed& a : List(d.page())) {
    order += Take(Vorlan_Annot_GetContents(d.page(), a.info.annotIndex));
    left.push_back(a.info.rectLeft);
  }
  EXPECT_EQ(order, c.order);
  EXPECT_EQ(left, c.left);
}

// With {2, 0, 2, 0}, note 2 goes to the end first and note 0 after it, so the order is "bca" at
// 200, 307, 107. With {2, 0, 0}, honouring the second 0 would delete "b", which has moved down to
// the front by then.
INSTANTIATE_TEST_SUITE_P(
    Table, AnnotationDuplicates,
    ::testing::Values(DuplicateCase{"RemoveOneTwice", {1, 1}, true, "ac", {100, 300}},
                      DuplicateCase{"MoveOneTwice", {1, 1}, false, "acb", {100, 300, 207}},
                      DuplicateCase{
                          "MoveTwoEachTwice", {2, 0, 2, 0}, false, "bca", {200, 307, 107}},
                      DuplicateCase{"RemoveRepeatsAtTheFront", {2, 0, 0}, true, "b", {200}}),
    [](const auto& info) { return std::string(info.param.name); });

// A line annotation, a subtype the engine does not create: moving it fails,
// and it stays where it was with its values, while the highlight listed
// with it moves.
TEST(Annotations, AMoveTheEngineCannotDoFailsAndKeepsTheAnnotation) {
  PdfBuilder b;
  b.AddPage().Annotation("Line", 50, 60, 150, 80, "the line");
  Doc d(FixtureFile("annot_line.pdf", b));
  ASSERT_TRUE(d.page());
  ASSERT_TRUE(AddMarkup(d.page(), "Highlight", 10, 10, 60, 20));
  const int32_t both[] = {0, 1};
  // One failed move makes the whole call return false, but the others in the list are still
  // carried out: a false result does not mean an unchanged page.
  EXPECT_FALSE(UpdateAnnotations(d.page(), both, 2, 5, 5, 0));
  const std::vector<Listed> list = List(d.page());
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].name, "Unknown");  // the line, still first
  EXPECT_DOUBLE_EQ(list[0].info.rectLeft, 50);
  EXPECT_DOUBLE_EQ(list[0].info.rectBottom, 60);
  EXPECT_DOUBLE_EQ(list[0].info.rectRight, 150);
  EXPECT_DOUBLE_EQ(list[0].info.rectTop, 80);
  EXPECT_EQ(Take(Vorlan_Annot_GetContents(d.page(), 0)), "the line");
  EXPECT_EQ(list[1].name, "Highlight");
  EXPECT_DOUBLE_EQ(list[1].info.rectLeft, 15);

  const int32_t line[] = {0};
  EXPECT_FALSE(UpdateAnnotations(d.page(), line, 1, 5, 5, 0));
  // The count is still 2, so the failed attempt left no partly made annotation behind.
  EXPECT_EQ(List(d.page()).size(), 2u);
  EXPECT_TRUE(UpdateAnnotations(d.page(), line, 1, 0, 0, 1));  // removing it works
  ASSERT_EQ(List(d.page()).size(), 1u);
}

TEST(Annotations, BadAndClosedArgumentsFail) {
  Doc d(BlankPage());
  const int32_t one[] = {0};
  EXPECT_FALSE(
      AddAnnotationObject(nullptr, 0, 0, 0, 0, "Highlight", 0, 0, 0, 0, 0, 0, 1, 0, 1, 1, 0, 1));
  EXPECT_FALSE(
      AddAnnotationObject(d.page(), 0, 0, 0, 0, nullptr, 0, 0, 0, 0, 0, 0, 1, 0, 1, 1, 0, 1));
  EXPECT_FALSE(UpdateAnnotations(d.page(), nullptr, 1, 0, 0, 0));
  // An empty index list is an error, unlike an index that matches nothing, which is simply
  // skipped.
  EXPECT_FALSE(UpdateAnnotations(d.page(), one, 0, 0, 0, 0));
  EXPECT_TRUE(UpdateAnnotations(d.page(), one, 1, 0, 0, 0));  // nothing there: still true
  EXPECT_FALSE(Vorlan_Annot_SetContents(d.page(), 0, "x"));
  EXPECT_FALSE(Vorlan_Annot_SetContents(d.page(), 0, nullptr));
  EXPECT_EQ(Vorlan_GetAnnot(d.page(), 0), nullptr);
  EXPECT_FALSE(Vorlan_Annot_SetNameValue(nullptr, "Name", "Note"));
  EXPECT_FALSE(Vorlan_Annot_RemoveKey(nullptr, "Name"));
  EXPECT_FALSE(Vorlan_Annot_SetStringValue(nullptr, "Contents", nullptr));
  EXPECT_FALSE(Vorlan_AddStickyNote(nullptr, 0, 0, "", "", 0, 0, 0, 0));
  // An empty page yields a list object with a null array, which still has to be freed. A null
  // result is kept for a page that cannot be used, as checked further down.
  AnnotationList* empty = GetAnnotations(d.page());
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(empty->annotationCount, 0);
  EXPECT_EQ(empty->annotations, nullptr);
  FreeAnnotationPage(empty);
  FreeAnnotationPage(nullptr);

  // A closed page.
  VorlanDocument doc = LoadDocument(BlankPage().c_str(), nullptr);
  // Plain handles instead of Doc, because the page must be closed early and Doc would close it a
  // second time. The document stays open, so it is the stale page handle alone that makes the
  // calls fail.
  VorlanPage page = LoadPage(doc, 0);
  ClosePage(page);
  EXPECT_FALSE(AddMarkup(page, "Highlight", 0, 0, 10, 10));
  EXPECT_EQ(GetAnnotations(page), nullptr);
  EXPECT_FALSE(UpdateAnnotations(page, one, 1, 1, 1, 0));
  char out[8];
  EXPECT_FALSE(GetAnnotationTypeAt(page, 0, 0, 1, 1, out, sizeof out));
  EXPECT_EQ(Vorlan_GetAnnot(page, 0), nullptr);
  EXPECT_EQ(Vorlan_Annot_GetContents(page, 0), nullptr);
  EXPECT_FALSE(Vorlan_Annot_SetContents(page, 0, "x"));
  EXPECT_FALSE(Vorlan_AddStickyNote(page, 0, 0, "", "", 0, 0, 0, 0));
  CloseDocument(doc);
}

// The annotation dictionaries of the saved file's first page, as qpdf reads
// them.
std::vector<JsonValue> SavedAnnotations(const QpdfJson& json) {
  std::vector<JsonValue> out;
  const JsonValue& pages = json.Root()["pages"];
  // With no pages the result is empty, and the caller's size assertion reports it instead of an
  // out-of-range access.
  if (pages.items.empty()) return out;
  const JsonValue& page = json.Object(pages.items[0]["object"].text);
  // Both the array and its entries may be direct values or references, hence the two Resolve
  // calls.
  for (const JsonValue& ref : json.Resolve(page["/Annots"]).items) {
    out.push_back(json.Resolve(ref));
  }
  return out;
}

std::vector<double> Numbers(const JsonValue& array) {
  std::vector<double> out;
  for (const JsonValue& v : array.items) out.push_back(v.number);
  return out;
}

TEST(Annotations, SavedFileShowsTheEntriesToQpdf) {
  VORLAN_REQUIRE_HOST_TOOLS();
  const std::string out = ScratchPath("annot_saved.pdf");
  {
    // The inner block closes the document before qpdf and the tool open the saved file.
    Doc d(BlankPage());
    SetAnnotationAuthor(nullptr);
    ASSERT_TRUE(AddAnnotationObject(d.page(), 0, 0, 0, 0, "StrikeOut", 255, 0, 0, 255, 10, 20, 110,
                                    20, 110, 40, 10, 40));
    // Set after the strikeout and cleared after the note, so annotation 0 must have no /T entry
    // while annotation 1 must have one.
    SetAnnotationAuthor("Reviewer");
    ASSERT_TRUE(AddMarkup(d.page(), "Highlight", 200, 300, 250, 320, 0, 255, 0));
    ASSERT_TRUE(Vorlan_AddStickyNote(d.page(), 400, 500, "Look here", "Comment", 0, 0, 255, 255));
    SetAnnotationAuthor(nullptr);
    VorlanAnnotation annot = Vorlan_GetAnnot(d.page(), 1);
    ASSERT_NE(annot, nullptr);
    EXPECT_TRUE(Vorlan_Annot_SetNameValue(annot, "IT", "HighlightNote"));
    EXPECT_TRUE(Vorlan_Annot_RemoveKey(annot, "Subj"));  // absent: still fine
    EXPECT_TRUE(Vorlan_Annot_RemoveKey(annot, "CA"));
    // UTF-16 with a terminating zero. The pair 0xD83D, 0xDE00 is the single character U+1F600,
    // which must come back as the four UTF-8 bytes F0 9F 98 80.
    const uint16_t subject[] = {'S', 'u', 'b', 0xD83D, 0xDE00, 0};
    EXPECT_TRUE(Vorlan_Annot_SetStringValue(annot, "Subj", subject));
    Vorlan_Annot_Close(annot);
    Vorlan_Annot_Close(nullptr);
    ASSERT_TRUE(Vorlan_Annot_SetContents(d.page(), 0, "struck \xC3\xA9"));
    ASSERT_TRUE(SaveDocument(d.doc(), out.c_str()));
  }
  EXPECT_EQ(RunCommand("qpdf --check '" + out + "'").exitCode, 0);
  const QpdfJson json(out);
  ASSERT_TRUE(json.Ok());
  const std::vector<JsonValue> annots = SavedAnnotations(json);
  ASSERT_EQ(annots.size(), 3u);

  // The file uses the PDF spelling with a capital O, although the library's list calls the same
  // subtype "Strikeout".
  EXPECT_EQ(annots[0]["/Subtype"].text, "/StrikeOut");
  EXPECT_EQ(Numbers(annots[0]["/Rect"]), std::vector<double>({10, 20, 110, 40}));
  EXPECT_EQ(Numbers(annots[0]["/C"]), std::vector<double>({1, 0, 0}));
  EXPECT_EQ(Numbers(annots[0]["/QuadPoints"]),
            std::vector<double>({10, 40, 110, 40, 10, 20, 110, 20}));
  EXPECT_FALSE(annots[0].Has("/T"));
  EXPECT_EQ(QpdfText(annots[0]["/Contents"]), "struck \xC3\xA9");
  EXPECT_EQ(annots[1]["/Subtype"].text, "/Highlight");
  EXPECT_EQ(QpdfText(annots[1]["/T"]), "Reviewer");
  EXPECT_EQ(annots[1]["/IT"].text, "/HighlightNote");
  EXPECT_FALSE(annots[1].Has("/CA"));
  EXPECT_EQ(QpdfText(annots[1]["/Subj"]), "Sub\xF0\x9F\x98\x80");
  EXPECT_EQ(annots[2]["/Subtype"].text, "/Text");
  EXPECT_EQ(annots[2]["/Name"].text, "/Comment");
  EXPECT_EQ(QpdfText(annots[2]["/Contents"]), "Look here");
  EXPECT_EQ(Numbers(annots[2]["/Rect"]), std::vector<double>({400, 500, 424, 524}));

  std::set<std::string> names;
  for (const JsonValue& a : annots) {
    const std::string date = QpdfText(a["/CreationDate"]);
    // "D:" plus 14 digits of date and time plus the 7 characters of "+00'00'" make 23, so the zone
    // starts at offset 16.
    EXPECT_EQ(date.size(), 23u) << date;
    EXPECT_EQ(date.rfind("D:", 0), 0u) << date;
    EXPECT_EQ(date.substr(16), "+00'00'");
    // "M" is the creation date, or later for the one whose contents changed.
    const std::string modified = QpdfText(a["/M"]);
    EXPECT_EQ(modified.size(), 23u);
    // Both strings have the same width and the same zone, so comparing them as text compares them
    // in time.
    EXPECT_GE(modified, date);
    const std::string nm = QpdfText(a["/NM"]);
    EXPECT_EQ(nm.rfind("vorlan-", 0), 0u) << nm;
    names.insert(nm);
  }
  EXPECT_EQ(QpdfText(annots[1]["/M"]), QpdfText(annots[1]["/CreationDate"]));
  EXPECT_EQ(names.size(), 3u);  // made within a second or two: the counter tells them apart

  // The tool prints what the library reads back from the file.
  const CommandResult tool = RunCommand(std::string("'") + VORLAN_TOOL + "' annots '" + out + "'");
  EXPECT_EQ(tool.exitCode, 0) << tool.output;
  // The tool counts pages from 1 but annotations from 0, and prints the library's subtype name,
  // not the one in the file.
  EXPECT_NE(tool.output.find("Page 1 annotation 0: Strikeout rect=10.00,20.00,110.00,40.00 "
                             "color=255,0,0,255 quad=10.00,40.00,110.00,40.00,10.00,20.00,110.00,"
                             "20.00\n"),
            std::string::npos)
      << tool.output;
  EXPECT_NE(tool.output.find("  author: Reviewer\n"), std::string::npos) << tool.output;
  EXPECT_NE(tool.output.find("  contents: Look here\n"), std::string::npos) << tool.output;
}

// Whatever makes an annotation, the saved page's /Annots holds references
// to annotation dictionaries, never the dictionaries themselves.
struct IndirectCase {
  // Goes into both the test's name and the output file's name, so each case writes a file of its
  // own.
  const char* name;
  // Creates exactly one annotation on the blank page and tells whether that worked; the test
  // requires a single /Annots entry.
  std::function<bool(VorlanPage)> make;
  const char* subtype;
  friend void PrintTo(const IndirectCase& c, std::ostream* os) { *os << c.name; }
};

class AnnotationsSaved : public ::testing::TestWithParam<IndirectCase> {};

TEST_P(AnnotationsSaved, AreIndirectObjectsReferencedFromAnnots) {
  VORLAN_REQUIRE_HOST_TOOLS();
  const IndirectCase& c = GetParam();
  const std::string out = ScratchPath(std::string("annot_indirect_") + c.name + ".pdf");
  {
    Doc d(BlankPage());
    ASSERT_TRUE(c.make(d.page()));
    ASSERT_TRUE(SaveDocument(d.doc(), out.c_str()));
  }
  EXPECT_EQ(RunCommand("qpdf --check '" + out + "'").exitCode, 0);
  const QpdfJson json(out);
  ASSERT_TRUE(json.Ok());
  const JsonValue& page = json.Object(json.Root()["pages"].items.at(0)["object"].text);
  const JsonValue& annots = json.Resolve(page["/Annots"]);
  ASSERT_EQ(annots.items.size(), 1u);
  const JsonValue& entry = annots.items[0];
  // In qpdf's JSON a reference is a string such as "7 0 R", while a dictionary written in place
  // would be an object. The length check keeps the subtraction below from wrapping around on a
  // very short string.
  ASSERT_EQ(entry.kind, JsonValue::Kind::kString);
  EXPECT_TRUE(entry.text.size() > 2 && entry.text.compare(entry.text.size() - 2, 2, " R") == 0)
      << entry.text;
  const JsonValue& dict = json.Object(entry.text);
  EXPECT_EQ(dict["/Type"].text, "/Annot");
  EXPECT_EQ(dict["/Subtype"].text, c.subtype);
}

INSTANTIATE_TEST_SUITE_P(
    Table, AnnotationsSaved,
    ::testing::Values(
        IndirectCase{"Highlight",
                     [](VorlanPage p) { return AddMarkup(p, "Highlight", 10, 10, 60, 20) != 0; },
                     "/Highlight"},
        IndirectCase{"LinkByName",
                     [](VorlanPage p) { return AddMarkup(p, "Link", 10, 10, 60, 20) != 0; },
                     "/Link"},
        IndirectCase{"StickyNote",
                     [](VorlanPage p) {
                       return Vorlan_AddStickyNote(p, 100, 100, "note", "Help", 0, 0, 0, 255) != 0;
                     },
                     "/Text"},
        IndirectCase{"Moved",
                     [](VorlanPage p) {
                       // Covers the annotation that a move creates anew, which has to be added as
                       // an indirect object just like the first one.
                       const int32_t first[] = {0};
                       return AddMarkup(p, "Underline", 10, 10, 60, 20) &&
                              UpdateAnnotations(p, first, 1, 3, 3, 0);
                     },
                     "/Underline"}),
    [](const auto& info) { return std::string(info.param.name); });

// One thread keeps changing the author while three others create annotations in documents of their
// own. Each stored author must be one of the complete values that were set; a mixture of two would
// not be in the set.
TEST(Annotations, AuthorChangesWhileThreadsCreateAnnotations) {
  const std::string path = BlankPage();
  // The empty string stands for the moments when the setter has passed null.
  const std::set<std::string> authors = {"", "first author", "second author"};
  std::atomic<bool> done{false};
  std::thread setter([&] {
    for (int i = 0; !done.load(); ++i) {
      SetAnnotationAuthor(i % 2 ? "first author" : "second author");
      Vorlan_SetAnnotationAuthor(i % 3 ? nullptr : "first author");
    }
  });
  std::vector<std::thread> workers;
  // Sized before the threads start, and each worker appends to its own element, so no lock is
  // needed.
  std::vector<std::vector<std::string>> seen(3);
  for (int t = 0; t < 3; ++t) {
    // The index is captured by value because the loop variable changes while the threads run.
    workers.emplace_back([&, t] {
      Doc d(path);
      for (int i = 0; i < 20; ++i) {
        AddMarkup(d.page(), i % 2 ? "Highlight" : "Underline", 10, 10 + i, 50, 20 + i);
      }
      // A creation that failed leaves fewer than 20 annotations, so a read past the end gives
      // "<null>", which is not an allowed author and fails the check below.
      for (int i = 0; i < 20; ++i) seen[t].push_back(Take(Vorlan_Annot_GetAuthor(d.page(), i)));
    });
  }
  // The workers are joined before the flag is set, so the author keeps changing until the last
  // annotation is made. Joining the setter first would wait forever.
  for (auto& w : workers) w.join();
  done = true;
  setter.join();
  // The setting outlives this test, so it is cleared once no other thread can change it.
  SetAnnotationAuthor(nullptr);
  for (const auto& list : seen) {
    ASSERT_EQ(list.size(), 20u);
    for (const std::string& author : list) EXPECT_EQ(authors.count(author), 1u) << author;
  }
}

}  // namespace
}  // namespace vorlan::testing
