// Page object records, flat indices, ids and exact bounds through the
// exported functions.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "support/object_fixtures.h"
#include "support/test_env.h"
#include "vorlan.h"

namespace vorlan::testing {
namespace {

// Exercises the object listing, id, bounds and edit exports on small pages whose geometry is known
// in advance. The fixture loads a fresh in-memory document and its page 0 before each test; tests
// that use the second page load and close it themselves. Listing calls return lists that are read
// first and then handed to the matching free function. Positions shift when an object is removed
// while ids stay, so exact bounds are asked for by id, obtained from a position.
class PageObjectsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The bytes sit in a member so that the buffer given to the loader stays in place until
    // TearDown has closed the document.
    bytes_ = NestedFormDocument();
    doc_ = LoadDocumentFromMemory(bytes_.data(), static_cast<int32_t>(bytes_.size()), nullptr);
    ASSERT_NE(doc_, nullptr);
    page_ = LoadPage(doc_, 0);
    ASSERT_NE(page_, nullptr);
  }
  void TearDown() override {
    // The page is closed before the document it came from. GoogleTest runs TearDown even when an
    // assertion in SetUp fails, so either handle may still be null here.
    ClosePage(page_);
    CloseDocument(doc_);
  }

  std::string bytes_;
  VorlanDocument doc_ = nullptr;
  VorlanPage page_ = nullptr;
};

// Compares four doubles in the order left, bottom, right, top. The checks are non-fatal, so one
// wrong edge does not hide the others.
void ExpectBox(const double* box, double l, double b, double r, double t, double tol = 0.01) {
  EXPECT_NEAR(box[0], l, tol);
  EXPECT_NEAR(box[1], b, tol);
  EXPECT_NEAR(box[2], r, tol);
  EXPECT_NEAR(box[3], t, tol);
}

// Numbering goes depth first through the page: text 0, form 1, the form's image 2 and path 3, then
// the page's own path 4.
TEST_F(PageObjectsTest, FlatIndicesNumberFormsBeforeTheirChildren) {
  PageObjectList* list = GetPageObjects(page_);
  ASSERT_NE(list, nullptr);
  // The counts are asserted, not just expected, because the lines below index into these arrays.
  ASSERT_EQ(list->textCount, 1);
  ASSERT_EQ(list->formCount, 1);
  ASSERT_EQ(list->imageCount, 1);
  ASSERT_EQ(list->pathCount, 2);
  EXPECT_EQ(list->texts[0].index, 0);
  EXPECT_STREQ(list->texts[0].text, "Hello");
  EXPECT_STREQ(list->texts[0].fontName, "Helvetica");
  EXPECT_NEAR(list->texts[0].fontSize, 12, 1e-4);
  EXPECT_EQ(list->forms[0].index, 1);
  EXPECT_EQ(list->images[0].index, 2);
  EXPECT_EQ(list->paths[0].index, 3);
  EXPECT_EQ(list->paths[1].index, 4);

  // The form scales by 2 and moves to (100, 20): the image's own 20 x 20
  // box at (10, 10) lies on the page as 40 x 40 at (120, 40).
  ExpectBox(list->images[0].bounds, 120, 40, 160, 80);
  // The image's matrix already includes the form's: the offsets are 2 * 10 + 100 = 120 and 2 * 10
  // + 20 = 40, and the scale is 2 * 20 = 40.
  const double image[6] = {40, 0, 0, 40, 120, 40};
  for (int i = 0; i < 6; ++i) EXPECT_NEAR(list->images[0].matrix[i], image[i], 1e-4) << i;
  const double form[6] = {2, 0, 0, 2, 100, 20};
  for (int i = 0; i < 6; ++i) EXPECT_NEAR(list->forms[0].matrix[i], form[i], 1e-4) << i;
  // The blue square inside the form and the red one on the page.
  ExpectBox(list->paths[0].bounds, 200, 120, 260, 180);
  // Channels run red, green, blue, alpha. Undoing the form's matrix on the box above gives (200 -
  // 100) / 2 = 50 to (260 - 100) / 2 = 80 across, in the form's own space.
  EXPECT_EQ(list->paths[0].fillColor[2], 255);
  ExpectBox(list->paths[1].bounds, 10, 10, 40, 40);
  EXPECT_EQ(list->paths[1].fillColor[0], 255);
  EXPECT_EQ(list->paths[1].fillColor[3], 255);
  FreePageObjects(list);

  // The single-kind getters report the same records.
  ObjectInfoList* texts = GetTextObjects(page_);
  ObjectInfoList* paths = GetPathObjects(page_);
  ObjectInfoList* images = GetImageObjects(page_);
  ObjectInfoList* forms = GetFormObjects(page_);
  ASSERT_TRUE(texts && paths && images && forms);
  ASSERT_EQ(texts->count, 1);
  // The items pointer is untyped, so the cast has to match the getter; a wrong one still compiles
  // and reads with the wrong record size.
  EXPECT_STREQ(static_cast<TextObjectInfo*>(texts->items)[0].text, "Hello");
  ASSERT_EQ(paths->count, 2);
  // The second path sits at position 1 of its list but keeps its flat index 4, so the two must not
  // be mixed up.
  EXPECT_EQ(static_cast<PathObjectInfo*>(paths->items)[1].index, 4);
  ASSERT_EQ(images->count, 1);
  EXPECT_EQ(static_cast<ImageObjectInfo*>(images->items)[0].index, 2);
  ASSERT_EQ(forms->count, 1);
  EXPECT_EQ(static_cast<FormObjectInfo*>(forms->items)[0].index, 1);
  // All four lists have the same C++ type, so the compiler cannot catch a list passed to another
  // kind's free function.
  FreeTextPage(texts);
  FreePathPage(paths);
  FreeImagePage(images);
  FreeFormPage(forms);
}

TEST_F(PageObjectsTest, TextQuadFollowsItsMatrixAndSizeIsAsDrawn) {
  VorlanPage big = LoadPage(doc_, 1);
  ASSERT_NE(big, nullptr);
  ObjectInfoList* texts = GetTextObjects(big);
  ASSERT_NE(texts, nullptr);
  ASSERT_EQ(texts->count, 1);
  const TextObjectInfo& t = static_cast<TextObjectInfo*>(texts->items)[0];
  EXPECT_NEAR(t.fontSize, 24, 1e-4);
  EXPECT_NEAR(t.matrix[0], 2, 1e-5);
  EXPECT_NEAR(t.matrix[4], 20, 1e-4);
  EXPECT_NEAR(t.matrix[5], 200, 1e-4);
  // A top-level object: the quad is the engine's box, corner by corner.
  EXPECT_DOUBLE_EQ(t.quad[0], t.bounds[0]);
  // The quad is four x, y pairs. Entries 0 and 1 are the left bottom corner, 4 and 5 the opposite
  // one, right top.
  EXPECT_DOUBLE_EQ(t.quad[1], t.bounds[1]);
  EXPECT_DOUBLE_EQ(t.quad[4], t.bounds[2]);
  EXPECT_DOUBLE_EQ(t.quad[5], t.bounds[3]);
  EXPECT_EQ(t.fillColor[3], 255);
  FreeTextPage(texts);
  ClosePage(big);
}

// An empty page still yields a non-null list with null arrays and zero counts, which lets a caller
// tell it from a refused call, where the list itself is null.
TEST(PageObjectsEmpty, AnEmptyPageGivesFourEmptyArraysAndNoIds) {
  VorlanDocument doc = CreateNewDocument();
  ASSERT_NE(doc, nullptr);
  PdfBuilder b;
  b.AddPage(100, 100);
  const std::string bytes = b.Build();
  VorlanDocument built =
      LoadDocumentFromMemory(bytes.data(), static_cast<int32_t>(bytes.size()), nullptr);
  VorlanPage page = LoadPage(built, 0);
  ASSERT_NE(page, nullptr);
  PageObjectList* list = GetPageObjects(page);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->texts, nullptr);
  EXPECT_EQ(list->images, nullptr);
  EXPECT_EQ(list->paths, nullptr);
  EXPECT_EQ(list->forms, nullptr);
  EXPECT_EQ(list->textCount + list->imageCount + list->pathCount + list->formCount, 0);
  FreePageObjects(list);
  ObjectInfoList* texts = GetTextObjects(page);
  ASSERT_NE(texts, nullptr);
  EXPECT_EQ(texts->items, nullptr);
  EXPECT_EQ(texts->count, 0);
  FreeTextPage(texts);
  EXPECT_EQ(Vorlan_PageObjGetId(page, 0), -1);
  ClosePage(page);
  CloseDocument(built);
  CloseDocument(doc);
}

TEST_F(PageObjectsTest, ClosedPagesAndNullArgumentsAreRefused) {
  VorlanPage big = LoadPage(doc_, 1);
  ClosePage(big);
  // The variable still holds the old handle value. Refusal shows as null from the getters, -1 from
  // the id lookup and 0 from the other calls.
  EXPECT_EQ(GetPageObjects(big), nullptr);
  EXPECT_EQ(GetTextObjects(big), nullptr);
  EXPECT_EQ(GetPathObjects(big), nullptr);
  EXPECT_EQ(GetImageObjects(big), nullptr);
  EXPECT_EQ(GetFormObjects(big), nullptr);
  EXPECT_EQ(Vorlan_PageObjGetId(big, 0), -1);
  double l, b, r, t;
  EXPECT_EQ(Vorlan_GetExactBounds(big, 0, &l, &b, &r, &t), 0);
  // Page and id are valid here, so the single null output pointer is what causes the refusal.
  EXPECT_EQ(Vorlan_GetExactBounds(page_, Vorlan_PageObjGetId(page_, 0), nullptr, &b, &r, &t), 0);
  EXPECT_EQ(GetPageObjects(nullptr), nullptr);
  FreePageObjects(nullptr);
  FreeTextPage(nullptr);
  FreePathPage(nullptr);
  EXPECT_EQ(UpdateObjectMatrix(big, 0, 1, 0, 0, 1, 0, 0), 0);
  EXPECT_EQ(RemoveObject(big, 0), 0);
  EXPECT_EQ(RemoveAllPageObjects(big), 0);
  EXPECT_EQ(MoveObjectToFront(big, 0), 0);
  EXPECT_EQ(AddRectObject(big, 0, 0, 10, 10, 0, 0, 0, 255, 1, 0), 0);
  const float points[] = {0, 0, 10, 10};
  EXPECT_EQ(AddPathObject(big, points, 2, 0, 0, 0, 255, 1), 0);
  // The page is live this time, so the refusal comes from the point count: one point makes no
  // segment. The array holds two x, y pairs.
  EXPECT_EQ(AddPathObject(page_, points, 1, 0, 0, 0, 255, 1), 0);
  EXPECT_EQ(RemovePathObjectAt(big, 5, 5, 1), 0);
  // Indices with no object.
  EXPECT_EQ(RemoveObject(page_, 5), 0);
  // This page's flat indices run from 0 to 4, so 5 is the first past the end and -1 lies before
  // the start.
  EXPECT_EQ(RemoveObject(page_, -1), 0);
  EXPECT_EQ(UpdateObjectMatrix(page_, 99, 1, 0, 0, 1, 0, 0), 0);
}

TEST_F(PageObjectsTest, IdsSurviveOtherEditsAndFindExactBounds) {
  const int text = Vorlan_PageObjGetId(page_, 0);
  const int form = Vorlan_PageObjGetId(page_, 1);
  // The id lookup counts top-level objects only: the red square is 2 here, though its flat index
  // in the listing is 4.
  const int square = Vorlan_PageObjGetId(page_, 2);
  EXPECT_EQ(std::set<int>({text, form, square}).size(), 3u);
  EXPECT_GE(text, 0);
  EXPECT_EQ(Vorlan_PageObjGetId(page_, 0), text);  // asked again: the same

  // The red square: exactly its geometry.
  double l, b, r, t;
  ASSERT_EQ(Vorlan_GetExactBounds(page_, square, &l, &b, &r, &t), 1);
  EXPECT_NEAR(l, 10, 1e-4);
  EXPECT_NEAR(b, 10, 1e-4);
  EXPECT_NEAR(r, 40, 1e-4);
  EXPECT_NEAR(t, 40, 1e-4);

  // Text: the glyph outlines lie inside the engine's box (which it rounds
  // to the font's units), and "Hello" has no descender, so its outline
  // starts at the baseline (y 250).
  ASSERT_EQ(Vorlan_GetExactBounds(page_, text, &l, &b, &r, &t), 1);
  ObjectInfoList* texts = GetTextObjects(page_);
  // This points into the list's own record, so the list is freed only after the last comparison.
  const double* loose = static_cast<TextObjectInfo*>(texts->items)[0].bounds;
  EXPECT_GE(l, loose[0] - 0.05);
  EXPECT_LE(r, loose[2] + 0.05);
  EXPECT_GE(b, loose[1] - 0.05);
  EXPECT_LE(t, loose[3] + 0.05);
  EXPECT_NEAR(b, 250, 0.3);
  // 12 * 0.72 is 8.64, so heights from 8.04 to 9.24 pass.
  EXPECT_NEAR(t - b, 12 * 0.72, 0.6);  // the cap height of H and the ascender of l
  FreeTextPage(texts);

  // Removing the text and adding a shape keeps the other ids.
  ASSERT_EQ(RemoveObject(page_, 0), 1);
  ASSERT_EQ(AddRectObject(page_, 0, 0, 5, 5, 0, 0, 0, 255, 1, 0), 1);
  // With the text gone the form moves from position 1 to 0 and the square from 2 to 1, while the
  // new rectangle goes to the end, at 2.
  EXPECT_EQ(Vorlan_PageObjGetId(page_, 0), form);
  EXPECT_EQ(Vorlan_PageObjGetId(page_, 1), square);
  EXPECT_EQ(Vorlan_GetExactBounds(page_, text, &l, &b, &r, &t), 0);  // gone
  const int added = Vorlan_PageObjGetId(page_, 2);
  EXPECT_EQ(std::set<int>({form, square, added}).size(), 3u);
  EXPECT_EQ(Vorlan_GetExactBounds(page_, -1, &l, &b, &r, &t), 0);
}

TEST(PageObjectsExactBounds, TurnedTextIsBoundByItsOutlinesNotItsTurnedBox) {
  PdfBuilder b;
  // The text matrix turns the line by 45 degrees about its start at (100, 100).
  b.AddPage(300, 300).Raw("BT /F1 40 Tf 0.7071 0.7071 -0.7071 0.7071 100 100 Tm (oo) Tj ET");
  const std::string bytes = b.Build();
  VorlanDocument doc =
      LoadDocumentFromMemory(bytes.data(), static_cast<int32_t>(bytes.size()), nullptr);
  VorlanPage page = LoadPage(doc, 0);
  ASSERT_NE(page, nullptr);
  double l, bo, r, t;
  ASSERT_EQ(Vorlan_GetExactBounds(page, Vorlan_PageObjGetId(page, 0), &l, &bo, &r, &t), 1);
  ObjectInfoList* texts = GetTextObjects(page);
  ASSERT_EQ(texts->count, 1);
  const double* loose = static_cast<TextObjectInfo*>(texts->items)[0].bounds;
  // The round glyphs fill their turned boxes' corners least: the tight box
  // is inside the loose one and clearly smaller.
  EXPECT_GE(l, loose[0] - 0.05);
  EXPECT_GE(bo, loose[1] - 0.05);
  EXPECT_LE(r, loose[2] + 0.05);
  EXPECT_LE(t, loose[3] + 0.05);
  // A tight box equal to the loose one would pass the four checks above; this one demands at least
  // a tenth less area.
  EXPECT_LT((r - l) * (t - bo), 0.9 * (loose[2] - loose[0]) * (loose[3] - loose[1]));
  FreeTextPage(texts);
  ClosePage(page);
  CloseDocument(doc);
}

// A 300 x 300 page drawing a form at (100, 20) (flat index 0) that draws an
// inner form at (10, 10) (index 1), which scales its content by 2 through
// its /Matrix and draws the 2 x 2 image of NestedFormDocument at (5, 5)
// with size 20 (index 2): on the page the image covers (120, 40) to
// (160, 80). Both forms clip to a /BBox of their own.
std::string TwoLevelFormDocument() {
  const std::string image = TwoByTwoImage();
  const std::string inner = PdfStream(
      "/Type /XObject /Subtype /Form /BBox [0 0 50 50] /Matrix [2 0 0 2 0 0] "
      "/Resources << /XObject << /Im1 6 0 R >> >>",
      "q 20 0 0 20 5 5 cm /Im1 Do Q\n");
  const std::string outer = PdfStream(
      "/Type /XObject /Subtype /Form /BBox [0 0 100 100] /Resources << /XObject << /Fm2 7 0 R "
      ">> >>",
      "q 1 0 0 1 10 10 cm /Fm2 Do Q\n");
  const std::vector<std::string> objects = {
      "<< /Type /Catalog /Pages 2 0 R >>",
      "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 300] /Resources << /XObject << /Fm1 5 0 "
      "R >> >> /Contents 4 0 R >>",
      PdfStream("", "q 1 0 0 1 100 20 cm /Fm1 Do Q\n"),
      outer,
      image,
      inner,
  };
  return PdfFromObjects(objects, 1);
}

// The colour (r, g, b) at page point (x, y) of a 300 x 300 page rendered at
// one pixel per point.
std::vector<int> ColourAt(const std::vector<uint8_t>& bgra, int x, int y) {
  const uint8_t* p = &bgra[(static_cast<size_t>(299 - y) * 300 + x) * 4];
  return {p[2], p[1], p[0]};
}

// The document's bytes from SaveDocumentToMemory; empty when it fails.
std::string SavedToMemory(VorlanDocument doc) {
  uint8_t* data = nullptr;
  int32_t size = 0;
  if (!SaveDocumentToMemory(doc, &data, &size)) return {};
  std::string saved(reinterpret_cast<char*>(data), static_cast<size_t>(size));
  FreeBuffer(data);
  return saved;
}

std::vector<uint8_t> Render300(VorlanPage page) {
  std::vector<uint8_t> bgra(300 * 300 * 4, 0);
  RenderPageBitmap(page, 300, 300, bgra.data(), 300 * 4, 0, nullptr);
  return bgra;
}

// An image moved out of the boxes of the forms it lies in, by either export
// and at one or two levels of nesting, shows where it was put once the page
// is saved and read again: every enclosing form's box grows to cover it.
TEST(PageObjectsNestedMove, AMovedImageIsNotClippedByItsFormsAfterSaving) {
  const std::vector<int> white{255, 255, 255}, blue{0, 0, 255}, green{0, 255, 0};
  const struct {
    const char* name;
    std::string bytes;
    bool transform;  // TransformTextObject by a translation, else UpdateObjectMatrix
    double m[6];
  } cases[] = {
      // The form scales by 2 from (100, 20): the image sits at (10, 10) size
      // 20 in the form; page (20, 150) is form (-40, 65).
      {"one level, placed", NestedFormDocument(), false, {40, 0, 0, 40, 20, 150}},
      {"one level, transformed", NestedFormDocument(), true, {1, 0, 0, 1, -50, 55}},
      {"two levels, placed", TwoLevelFormDocument(), false, {40, 0, 0, 40, 20, 150}},
      // In the inner form's space (its /Matrix applied) the image covers
      // (10, 10) to (50, 50); page (20, 150) is (-90, 120) there.
      {"two levels, transformed", TwoLevelFormDocument(), true, {1, 0, 0, 1, -100, 110}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    VorlanDocument doc =
        LoadDocumentFromMemory(c.bytes.data(), static_cast<int32_t>(c.bytes.size()), nullptr);
    ASSERT_NE(doc, nullptr);
    VorlanPage page = LoadPage(doc, 0);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(ColourAt(Render300(page), 130, 50), blue);  // the image before the move
    const int image = 2;
    if (c.transform) {
      ASSERT_TRUE(TransformTextObject(page, image, c.m[0], c.m[1], c.m[2], c.m[3], c.m[4], c.m[5]));
    } else {
      ASSERT_TRUE(UpdateObjectMatrix(page, image, c.m[0], c.m[1], c.m[2], c.m[3], c.m[4], c.m[5]));
    }
    ClosePage(page);
    const std::string saved = SavedToMemory(doc);
    CloseDocument(doc);

    VorlanDocument reread =
        LoadDocumentFromMemory(saved.data(), static_cast<int32_t>(saved.size()), nullptr);
    ASSERT_NE(reread, nullptr);
    VorlanPage again = LoadPage(reread, 0);
    ASSERT_NE(again, nullptr);
    const std::vector<uint8_t> pixels = Render300(again);
    // Its bottom left pixel is blue, its top right one green, its old place
    // is empty.
    EXPECT_EQ(ColourAt(pixels, 25, 155), blue);
    EXPECT_EQ(ColourAt(pixels, 55, 185), green);
    EXPECT_EQ(ColourAt(pixels, 130, 50), white);
    ClosePage(again);
    CloseDocument(reread);
  }
}

// Two 300 x 300 pages sharing one form stream (its /BBox [0 0 100 100]
// holding the 2 x 2 image at (10, 10) with size 20): the first page draws it
// at (100, 20) (form index 0, image 1) and at (100, 150) (form 2, image 3),
// the second at (100, 20).
std::string SharedFormDocument() {
  const std::string image = TwoByTwoImage();
  const std::string form = PdfStream(
      "/Type /XObject /Subtype /Form /BBox [0 0 100 100] /Resources << /XObject << /Im1 6 0 R >> "
      ">>",
      "q 20 0 0 20 10 10 cm /Im1 Do Q\n");
  const std::string resources = "/Resources << /XObject << /Fm1 5 0 R >> >>";
  const std::vector<std::string> objects = {
      "<< /Type /Catalog /Pages 2 0 R >>",
      "<< /Type /Pages /Kids [3 0 R 8 0 R] /Count 2 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 300] " + resources + " /Contents 4 0 R >>",
      PdfStream("", "q 1 0 0 1 100 20 cm /Fm1 Do Q q 1 0 0 1 100 150 cm /Fm1 Do Q\n"),
      form,
      image,
      PdfStream("", "q 1 0 0 1 100 20 cm /Fm1 Do Q\n"),
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 300] " + resources + " /Contents 7 0 R >>",
  };
  return PdfFromObjects(objects, 1);
}

// Moving the image of one placement of a shared form moves it there only:
// the other placement on the page and the one on the other page still draw
// the image where it was, after saving and reading the file again.
TEST(PageObjectsNestedMove, MovingInOnePlacementOfASharedFormLeavesTheOthers) {
  const std::vector<int> white{255, 255, 255}, blue{0, 0, 255}, green{0, 255, 0};
  for (const bool transform : {false, true}) {
    SCOPED_TRACE(transform ? "TransformTextObject" : "UpdateObjectMatrix");
    const std::string bytes = SharedFormDocument();
    VorlanDocument doc =
        LoadDocumentFromMemory(bytes.data(), static_cast<int32_t>(bytes.size()), nullptr);
    ASSERT_NE(doc, nullptr);
    VorlanPage page = LoadPage(doc, 0);
    ASSERT_NE(page, nullptr);
    const int32_t formId = Vorlan_PageObjGetId(page, 0);
    // To page (20, 100), size 40: form space (-80, 80), outside the box.
    if (transform) {
      ASSERT_TRUE(TransformTextObject(page, 1, 2, 0, 0, 2, -100, 60));
    } else {
      ASSERT_TRUE(UpdateObjectMatrix(page, 1, 40, 0, 0, 40, 20, 100));
    }
    EXPECT_EQ(Vorlan_PageObjGetId(page, 0), formId);
    const std::vector<uint8_t> edited = Render300(page);
    EXPECT_EQ(ColourAt(edited, 25, 105), blue);
    EXPECT_EQ(ColourAt(edited, 115, 165), blue);
    ClosePage(page);
    const std::string saved = SavedToMemory(doc);
    CloseDocument(doc);

    VorlanDocument reread =
        LoadDocumentFromMemory(saved.data(), static_cast<int32_t>(saved.size()), nullptr);
    ASSERT_NE(reread, nullptr);
    VorlanPage first = LoadPage(reread, 0);
    ASSERT_NE(first, nullptr);
    const std::vector<uint8_t> pixels = Render300(first);
    EXPECT_EQ(ColourAt(pixels, 25, 105), blue);  // moved
    EXPECT_EQ(ColourAt(pixels, 55, 135), green);
    EXPECT_EQ(ColourAt(pixels, 115, 35), white);  // where it was
    EXPECT_EQ(ColourAt(pixels, 115, 165), blue);  // the other placement
    EXPECT_EQ(ColourAt(pixels, 125, 175), green);
    ClosePage(first);
    VorlanPage second = LoadPage(reread, 1);
    ASSERT_NE(second, nullptr);
    const std::vector<uint8_t> other = Render300(second);
    EXPECT_EQ(ColourAt(other, 115, 35), blue);
    EXPECT_EQ(ColourAt(other, 125, 45), green);
    EXPECT_EQ(ColourAt(other, 25, 105), white);
    ClosePage(second);
    CloseDocument(reread);
  }
}

}  // namespace
}  // namespace vorlan::testing
