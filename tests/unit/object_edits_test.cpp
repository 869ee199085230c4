// Editing page objects by flat index: hidden objects, removal inside forms,
// placement, shapes, the marks every edit leaves, and edits surviving
// content generation, a save and a reload.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "content/object_tree.h"
#include "core/engine_lock.h"
#include "core/registry.h"
#include "fpdf_edit.h"
#include "fpdf_transformpage.h"
#include "fpdf_vorlan_ext.h"
#include "support/engine_helpers.h"
#include "support/object_fixtures.h"
#include "support/pdf_builder.h"
#include "support/test_env.h"
#include "vorlan.h"

namespace vorlan::testing {
namespace {

// A document held in memory with its first page loaded.
struct OpenPage {
  explicit OpenPage(std::string pdf) : bytes(std::move(pdf)) {
    doc = LoadDocumentFromMemory(bytes.data(), static_cast<int32_t>(bytes.size()), nullptr);
    page = doc ? LoadPage(doc, 0) : nullptr;
  }
  ~OpenPage() {
    if (page) ClosePage(page);
    CloseDocument(doc);
  }
  std::string Render() {
    EngineLockGuard lock;
    return RenderWithEngine(page);
  }
  // The document saved (after the page's last close wrote its content),
  // reopened, and its first page rendered; `check` looks at the reloaded
  // page first.
  std::string CloseSaveAndRender(const std::function<void(VorlanPage)>& check = nullptr) {
    ClosePage(page);
    page = nullptr;
    std::string saved;
    {
      EngineLockGuard lock;
      saved = SaveWithEngine(doc);
    }
    OpenPage reloaded(saved);
    EXPECT_NE(reloaded.page, nullptr);
    if (!reloaded.page) return {};
    if (check) check(reloaded.page);
    return reloaded.Render();
  }
  std::string bytes;
  VorlanDocument doc = nullptr;
  VorlanPage page = nullptr;
};

// Pixels of two 32-bit renders that differ by more than a few levels.
int DifferingPixels(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return -1;
  int differing = 0;
  for (size_t i = 0; i + 3 < a.size(); i += 4) {
    for (size_t c = 0; c < 4; ++c) {
      if (std::abs(static_cast<unsigned char>(a[i + c]) - static_cast<unsigned char>(b[i + c])) >
          8) {
        ++differing;
        break;
      }
    }
  }
  return differing;
}

// The BGRA pixel at page point (x, y) of a 72 dpi render of a page `height`
// points high.
unsigned Pixel(const std::string& pixels, int width, int height, int x, int y) {
  const size_t at = (static_cast<size_t>(height - 1 - y) * width + x) * 4;
  return static_cast<unsigned char>(pixels[at]) | static_cast<unsigned char>(pixels[at + 1]) << 8 |
         static_cast<unsigned char>(pixels[at + 2]) << 16;
}
constexpr unsigned kWhite = 0xffffff;

FPDF_PAGEOBJECT ObjectAt(FPDF_PAGE page, int flatIndex) {
  EngineLockGuard lock;
  return FindObjectByFlatIndex(page, flatIndex, HiddenObjects::kMatch).object;
}

TEST(PlacementMatrix, InverseUndoesAndSingularGivesTheIdentity) {
  const Matrix m{2, 0.5f, -1, 3, 10, -4};
  const Matrix undone = Matrix::Product(m, m.InverseOrIdentity());
  const float expected[6] = {1, 0, 0, 1, 0, 0};
  const float got[6] = {undone.a, undone.b, undone.c, undone.d, undone.e, undone.f};
  for (int i = 0; i < 6; ++i) EXPECT_NEAR(got[i], expected[i], 1e-5) << i;
  // Below 1e-6 in magnitude the determinant counts as zero.
  for (const Matrix& singular : {Matrix{0, 0, 0, 0, 5, 5}, Matrix{1e-4f, 0, 0, 1e-3f, 1, 1}}) {
    const Matrix inv = singular.InverseOrIdentity();
    EXPECT_EQ(inv.a, 1);
    EXPECT_EQ(inv.d, 1);
    EXPECT_EQ(inv.e, 0);
  }
  // Translated by (100, 0): its inverse moves back.
  EXPECT_FLOAT_EQ((Matrix{1, 0, 0, 1, 100, 0}).InverseOrIdentity().e, -100);
}

TEST(ObjectEdits, HiddenObjectsKeepTheirNumbersButAreNotListed) {
  OpenPage p(NestedFormDocument());
  ASSERT_NE(p.page, nullptr);
  {
    EngineLockGuard lock;
    FPDFPageObj_SetIsActive(FPDFPage_GetObject(p.page, 0), false);  // the text
    FPDFPageObj_SetIsActive(FPDFPage_GetObject(p.page, 1), false);  // the form
  }
  PageObjectList* list = GetPageObjects(p.page);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->textCount, 0);
  EXPECT_EQ(list->formCount, 0);
  // The hidden form's children are still listed, with their numbers.
  ASSERT_EQ(list->imageCount, 1);
  EXPECT_EQ(list->images[0].index, 2);
  ASSERT_EQ(list->pathCount, 2);
  EXPECT_EQ(list->paths[0].index, 3);
  EXPECT_EQ(list->paths[1].index, 4);
  FreePageObjects(list);
  // A hidden object can be placed but not brought to the front.
  EXPECT_EQ(UpdateObjectMatrix(p.page, 0, 1, 0, 0, 1, 5, 5), 1);
  EXPECT_EQ(MoveObjectToFront(p.page, 0), 0);
  // Objects inside a form stay where they are.
  EXPECT_EQ(MoveObjectToFront(p.page, 3), 0);
  ObjectInfoList* paths = GetPathObjects(p.page);
  EXPECT_EQ(static_cast<PathObjectInfo*>(paths->items)[0].index, 3);
  FreePathPage(paths);
}

TEST(ObjectEdits, ANestedRemovalIsGoneFromTheSavedFormAndTheRestStillDraws) {
  OpenPage p(NestedFormDocument());
  OpenPage without(NestedFormDocument(/*withFormSquare=*/false));
  ASSERT_TRUE(p.page && without.page);
  FreeTextPage(GetTextObjects(p.page));
  FPDF_PAGEOBJECT square = ObjectAt(p.page, 3);
  int squareId;
  {
    EngineLockGuard lock;
    squareId = FPDFPageObj_GetId(square);
  }
  ASSERT_TRUE(LookupPage(p.page)->textPageCached);

  ASSERT_EQ(RemoveObject(p.page, 3), 1);
  const PageInfo marks = *LookupPage(p.page);
  EXPECT_TRUE(marks.modified);
  EXPECT_TRUE(marks.fullRegeneration);
  EXPECT_FALSE(marks.textPageCached);  // dropped with the edit
  ObjectInfoList* paths = GetPathObjects(p.page);
  ASSERT_EQ(paths->count, 1);
  EXPECT_EQ(static_cast<PathObjectInfo*>(paths->items)[0].index, 3);  // the page's square moved up
  FreePathPage(paths);
  std::string saved;
  {
    EngineLockGuard lock;
    EXPECT_EQ(FPDFPage_GetObjectById(p.page, squareId), nullptr);
    ASSERT_TRUE(FPDFPage_GenerateContent(p.page));
    saved = SaveWithEngine(p.doc);
  }
  OpenPage reloaded(saved);
  ASSERT_NE(reloaded.page, nullptr);
  {
    EngineLockGuard lock;
    FPDF_PAGEOBJECT form = FPDFPage_GetObject(reloaded.page, 1);
    ASSERT_EQ(FPDFPageObj_GetType(form), FPDF_PAGEOBJ_FORM);
    EXPECT_EQ(FPDFFormObj_CountObjects(form), 1);  // the image alone
  }
  EXPECT_EQ(DifferingPixels(reloaded.Render(), without.Render()), 0);
  if (VORLAN_HOST_TOOLS) {
    EXPECT_NE(UncompressedWithQpdf(p.bytes).find("0 0 1 rg"), std::string::npos);
    EXPECT_EQ(UncompressedWithQpdf(saved).find("0 0 1 rg"), std::string::npos);
  }
}

// A form translated by (100, 0) holding a square at (10, 10) of side 20
// (flat index 1), then the same square on the page clipped to (0, 0, 20,
// 20) (index 2).
// The form's box reaches left of the page, so the square still shows when
// placed at the page's origin.
std::string TranslatedFormDocument() {
  const std::string form = PdfStream("/Type /XObject /Subtype /Form /BBox [-200 0 100 100]",
                                     "0 0 1 rg 10 10 20 20 re f\n");
  const std::string content = PdfStream(
      "", "q 1 0 0 1 100 0 cm /Fm1 Do Q\nq 0 0 20 20 re W n 0 1 0 rg 10 10 20 20 re f Q\n");
  return PdfFromObjects(
      {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
       "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 300] /Resources << /XObject << /Fm1 4 0 "
       "R >> >> /Contents 5 0 R >>",
       form, content},
      1);
}

TEST(ObjectEdits, PlacementInsideAFormAndClipPathsFollowTheObject) {
  OpenPage p(TranslatedFormDocument());
  ASSERT_NE(p.page, nullptr);
  ASSERT_EQ(UpdateObjectMatrix(p.page, 1, 1, 0, 0, 1, 0, 0), 1);
  {
    EngineLockGuard lock;
    FS_MATRIX m;
    ASSERT_TRUE(
        FPDFPageObj_GetMatrix(FindObjectByFlatIndex(p.page, 1, HiddenObjects::kMatch).object, &m));
    EXPECT_FLOAT_EQ(m.a, 1);
    EXPECT_FLOAT_EQ(m.d, 1);
    EXPECT_FLOAT_EQ(m.e, -100);
    EXPECT_FLOAT_EQ(m.f, 0);
  }
  FPDF_PAGEOBJECT clipped = ObjectAt(p.page, 2);
  FS_RECTF before, after;
  {
    EngineLockGuard lock;
    ASSERT_TRUE(FPDFPageObj_GetClipBox(clipped, &before));
  }
  ASSERT_EQ(UpdateObjectMatrix(p.page, 2, 1, 0, 0, 1, 30, 0), 1);
  {
    EngineLockGuard lock;
    ASSERT_TRUE(FPDFPageObj_GetClipBox(clipped, &after));
  }
  EXPECT_NEAR(after.left - before.left, 30, 1e-3);
  EXPECT_NEAR(after.right - before.right, 30, 1e-3);
  EXPECT_NEAR(after.bottom, before.bottom, 1e-3);

  // Both placements reach the saved file: the nested square at (10, 10) on
  // the page, the clipped one 30 points to the right with its clip, so
  // that (40, 40) to (50, 50) of it shows.
  const std::string expected = p.Render();
  EXPECT_NE(Pixel(expected, 300, 300, 20, 20), kWhite);
  EXPECT_EQ(Pixel(expected, 300, 300, 120, 20), kWhite);
  EXPECT_NE(Pixel(expected, 300, 300, 45, 15), kWhite);
  EXPECT_EQ(Pixel(expected, 300, 300, 55, 15), kWhite);
  const std::string reloaded = p.CloseSaveAndRender([](VorlanPage page) {
    ObjectInfoList* paths = GetPathObjects(page);
    ASSERT_EQ(paths->count, 2);
    const double* box = static_cast<PathObjectInfo*>(paths->items)[0].bounds;
    EXPECT_NEAR(box[0], 10, 0.01);
    EXPECT_NEAR(box[2], 30, 0.01);
    FreePathPage(paths);
  });
  EXPECT_EQ(DifferingPixels(reloaded, expected), 0);
}

TEST(ObjectEdits, AnEllipsePassesThroughTheMiddlesOfItsBoxSides) {
  PdfBuilder b;
  b.AddPage(200, 200);
  OpenPage p(b.Build());
  ASSERT_NE(p.page, nullptr);
  ASSERT_EQ(AddEllipseObject(p.page, 0, 0, 100, 50, 0, 0, 0, 255, 4, 0), 1);
  double l, bo, r, t;
  ASSERT_EQ(Vorlan_GetExactBounds(p.page, Vorlan_PageObjGetId(p.page, 0), &l, &bo, &r, &t), 1);
  EXPECT_NEAR(l, 0, 1e-3);
  EXPECT_NEAR(bo, 0, 1e-3);
  EXPECT_NEAR(r, 100, 1e-3);
  EXPECT_NEAR(t, 50, 1e-3);
  // The engine's own box includes the stroke's width.
  ObjectInfoList* paths = GetPathObjects(p.page);
  EXPECT_LT(static_cast<PathObjectInfo*>(paths->items)[0].bounds[0], -1);
  FreePathPage(paths);
  const std::string pixels = p.Render();
  EXPECT_NE(Pixel(pixels, 200, 200, 99, 25), kWhite);
  EXPECT_NE(Pixel(pixels, 200, 200, 50, 49), kWhite);
  EXPECT_NE(Pixel(pixels, 200, 200, 0, 25), kWhite);
  EXPECT_NE(Pixel(pixels, 200, 200, 50, 0), kWhite);
  EXPECT_EQ(Pixel(pixels, 200, 200, 50, 25), kWhite);  // not filled
  EXPECT_EQ(Pixel(pixels, 200, 200, 99, 49), kWhite);  // the box's corner stays empty
}

TEST(ObjectEdits, ShapesCarryTheirStyle) {
  PdfBuilder b;
  b.AddPage(200, 200);
  OpenPage p(b.Build());
  ASSERT_NE(p.page, nullptr);
  ASSERT_EQ(AddRectObject(p.page, 10, 10, 50, 30, 10, 120, 200, 255, 2, 1), 1);
  ASSERT_EQ(AddRectObject(p.page, 10, 100, 50, 30, 10, 120, 200, 255, 2, 0), 1);
  ASSERT_EQ(AddLineObject(p.page, 0, 0, 100, 100, 0, 0, 0, 255, 1), 1);
  const float two[] = {0, 0, 50, 60};
  ASSERT_EQ(AddPathObject(p.page, two, 2, 0, 0, 0, 255, 1), 1);
  EXPECT_EQ(AddPathObject(p.page, two, 2, 256, 0, 0, 255, 1), 0);  // colour refused
  EngineLockGuard lock;
  ASSERT_EQ(FPDFPage_CountObjects(p.page), 4);
  struct Expected {
    int fillMode;
    int join;
    int segments;
  } expected[] = {{FPDF_FILLMODE_WINDING, FPDF_LINEJOIN_ROUND, 6},
                  {FPDF_FILLMODE_NONE, FPDF_LINEJOIN_ROUND, 6},
                  {FPDF_FILLMODE_NONE, FPDF_LINEJOIN_MITER, 3},
                  {FPDF_FILLMODE_NONE, FPDF_LINEJOIN_ROUND, 3}};
  for (int i = 0; i < 4; ++i) {
    FPDF_PAGEOBJECT path = FPDFPage_GetObject(p.page, i);
    int fillMode = -1;
    FPDF_BOOL stroke = 0;
    ASSERT_TRUE(FPDFPath_GetDrawMode(path, &fillMode, &stroke));
    EXPECT_EQ(fillMode, expected[i].fillMode) << i;
    EXPECT_TRUE(stroke) << i;
    EXPECT_EQ(FPDFPageObj_GetLineCap(path), FPDF_LINECAP_ROUND) << i;
    EXPECT_EQ(FPDFPageObj_GetLineJoin(path), expected[i].join) << i;
    EXPECT_EQ(FPDFPath_CountSegments(path), expected[i].segments) << i;
  }
  unsigned fr, fg, fb, fa, sr, sg, sb, sa;
  FPDF_PAGEOBJECT filled = FPDFPage_GetObject(p.page, 0);
  ASSERT_TRUE(FPDFPageObj_GetFillColor(filled, &fr, &fg, &fb, &fa));
  ASSERT_TRUE(FPDFPageObj_GetStrokeColor(filled, &sr, &sg, &sb, &sa));
  EXPECT_EQ((std::vector<unsigned>{fr, fg, fb, fa}), (std::vector<unsigned>{10, 120, 200, 255}));
  EXPECT_EQ((std::vector<unsigned>{sr, sg, sb, sa}), (std::vector<unsigned>{10, 120, 200, 255}));
}

TEST(ObjectEdits, RemovePathObjectAtTakesTheTopmostPathOnly) {
  PdfBuilder b;
  b.AddPage(200, 200)
      .Rect(20, 20, 40, 40, true, {1, 0, 0})
      .Rect(30, 30, 40, 40, true, {0, 1, 0})
      .Text(35, 35, 12, "Text")
      .Image(1, 1, {0, 0, 255}, 100, 100, 20, 20);
  OpenPage p(b.Build());
  ASSERT_NE(p.page, nullptr);
  FPDF_PAGEOBJECT lower = ObjectAt(p.page, 0);
  // Only the image is under (110, 110), only text far right of the squares.
  EXPECT_EQ(RemovePathObjectAt(p.page, 110, 110, 0), 0);
  EXPECT_EQ(RemovePathObjectAt(p.page, 150, 150, 5), 0);
  // Both squares are under (40, 40): the one drawn last goes.
  ASSERT_EQ(RemovePathObjectAt(p.page, 40, 40, 0), 1);
  {
    EngineLockGuard lock;
    ASSERT_EQ(FPDFPage_CountObjects(p.page), 3);
    EXPECT_EQ(FPDFPage_GetObject(p.page, 0), lower);
    EXPECT_EQ(FPDFPageObj_GetType(FPDFPage_GetObject(p.page, 1)), FPDF_PAGEOBJ_TEXT);
  }
  EXPECT_TRUE(LookupPage(p.page)->fullRegeneration);
  // The remaining square spans (20, 20) to (60, 60): a point exactly at the
  // tolerance's edge hits, one just beyond does not; tolerance 0 hits the
  // box's own edge.
  EXPECT_EQ(RemovePathObjectAt(p.page, 62.01, 40, 2), 0);
  EXPECT_EQ(RemovePathObjectAt(p.page, 62, 40, 2), 1);
  ASSERT_EQ(AddRectObject(p.page, 20, 20, 40, 40, 0, 0, 0, 255, 0, 1), 1);
  EXPECT_EQ(RemovePathObjectAt(p.page, 60, 40, 0), 1);
  EngineLockGuard lock;
  EXPECT_EQ(FPDFPage_CountObjects(p.page), 2);  // text and image stay
}

// The edit fixture: a red square (flat index 0) under a green one (1), a
// text (2), a form at (100, 10) (3) holding a blue square (4) under a
// yellow one (5).
std::string EditDocument() {
  PdfBuilder b;
  b.AddPage(200, 200)
      .Rect(20, 20, 60, 60, true, {1, 0, 0})
      .Rect(50, 50, 60, 60, true, {0, 0.6, 0})
      .Text(20, 160, 16, "Edit me")
      .Form("0 0 1 rg 0 0 40 40 re f 1 1 0 rg 20 20 40 40 re f\n", 100, 100, 100, 10);
  return b.Build();
}

struct EditCase {
  const char* name;
  std::function<VorlanBool(VorlanPage)> edit;
  bool fullRegeneration;
  friend void PrintTo(const EditCase& c, std::ostream* os) { *os << c.name; }
};

class EditSurvivesSave : public ::testing::TestWithParam<EditCase> {};

// Each edit marks the page as its kind requires, changes what the page
// shows, and the page's last close writes it so that the saved and reloaded
// page shows the same.
TEST_P(EditSurvivesSave, MarkedWrittenOnCloseAndReloaded) {
  OpenPage p(EditDocument());
  ASSERT_NE(p.page, nullptr);
  const std::string original = p.Render();
  FreeTextPage(GetTextObjects(p.page));  // caches the text page
  const int changes = LookupPage(p.page)->changeCount;
  ASSERT_EQ(GetParam().edit(p.page), 1);
  const PageInfo marks = *LookupPage(p.page);
  EXPECT_TRUE(marks.modified);
  EXPECT_EQ(marks.fullRegeneration, GetParam().fullRegeneration);
  EXPECT_FALSE(marks.textPageCached);
  EXPECT_GT(marks.changeCount, changes);
  const std::string edited = p.Render();
  EXPECT_GT(DifferingPixels(edited, original), 0);
  EXPECT_EQ(DifferingPixels(p.CloseSaveAndRender(), edited), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Edits, EditSurvivesSave,
    ::testing::Values(
        EditCase{"AddPathObject",
                 [](VorlanPage page) {
                   const float xy[] = {10, 190, 190, 190, 190, 120};
                   return AddPathObject(page, xy, 3, 0, 0, 0, 255, 3);
                 },
                 false},
        EditCase{"AddRectObject",
                 [](VorlanPage page) {
                   return AddRectObject(page, 5, 5, 30, 30, 200, 0, 200, 255, 2, 1);
                 },
                 false},
        EditCase{"AddEllipseObject",
                 [](VorlanPage page) {
                   return AddEllipseObject(page, 10, 100, 80, 40, 0, 0, 0, 255, 2, 0);
                 },
                 false},
        EditCase{
            "AddLineObject",
            [](VorlanPage page) { return AddLineObject(page, 0, 0, 200, 200, 0, 0, 0, 255, 2); },
            false},
        EditCase{"RemovePathObjectAt",
                 [](VorlanPage page) { return RemovePathObjectAt(page, 30, 30, 0); }, true},
        EditCase{"RemoveObjectTopLevel", [](VorlanPage page) { return RemoveObject(page, 1); },
                 true},
        EditCase{"RemoveObjectText", [](VorlanPage page) { return RemoveObject(page, 2); }, true},
        EditCase{"RemoveObjectCollapsesATopLevelForm",
                 [](VorlanPage page) { return RemoveObject(page, 3); }, true},
        EditCase{"RemoveObjectNested", [](VorlanPage page) { return RemoveObject(page, 5); }, true},
        EditCase{"RemoveAllPageObjects", [](VorlanPage page) { return RemoveAllPageObjects(page); },
                 true},
        EditCase{"MoveObjectToFront", [](VorlanPage page) { return MoveObjectToFront(page, 0); },
                 true},
        EditCase{"UpdateObjectMatrixTopLevel",
                 [](VorlanPage page) { return UpdateObjectMatrix(page, 1, 1, 0, 0, 1, 40, 0); },
                 true},
        EditCase{"UpdateObjectMatrixNested",
                 [](VorlanPage page) {
                   // The blue square, halved, at (110, 20) on the page: still inside
                   // the form's box, which clips what the form draws.
                   return UpdateObjectMatrix(page, 4, 0.5, 0, 0, 0.5, 110, 20);
                 },
                 true}));

// Two content streams: a red square in the first, a green one over it in
// the second. Brought to the front, the red one must stay on top in the
// saved file, although the stream it came from is drawn first.
TEST(ObjectEdits, MovedToTheFrontStaysOnTopAcrossContentStreams) {
  const std::vector<std::string> objects = {
      "<< /Type /Catalog /Pages 2 0 R >>",
      "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] /Contents [4 0 R 5 0 R] >>",
      PdfStream("", "1 0 0 rg 10 10 50 50 re f\n"),
      PdfStream("", "0 1 0 rg 30 30 50 50 re f\n"),
  };
  OpenPage p(PdfFromObjects(objects, 1));
  ASSERT_NE(p.page, nullptr);
  ASSERT_EQ(MoveObjectToFront(p.page, 0), 1);
  const std::string edited = p.Render();
  const unsigned red = 0xff0000;
  EXPECT_EQ(Pixel(edited, 100, 100, 40, 40), red);
  const std::string reloaded = p.CloseSaveAndRender();
  EXPECT_EQ(Pixel(reloaded, 100, 100, 40, 40), red);
  EXPECT_EQ(DifferingPixels(reloaded, edited), 0);
}

TEST(ObjectEdits, RemovalCountsAndTopLevelForms) {
  OpenPage p(EditDocument());
  ASSERT_NE(p.page, nullptr);
  auto count = [&] {
    EngineLockGuard lock;
    return FPDFPage_CountObjects(p.page);
  };
  ASSERT_EQ(count(), 4);
  // A top-level form keeps its place and index, collapsed.
  ASSERT_EQ(RemoveObject(p.page, 3), 1);
  EXPECT_EQ(count(), 4);
  ObjectInfoList* forms = GetFormObjects(p.page);
  ASSERT_EQ(forms->count, 1);
  const double* m = static_cast<FormObjectInfo*>(forms->items)[0].matrix;
  EXPECT_EQ(m[0], 0);
  EXPECT_EQ(m[3], 0);
  EXPECT_EQ(m[4], -100000);
  FreeFormPage(forms);
  ASSERT_EQ(RemoveObject(p.page, 0), 1);
  EXPECT_EQ(count(), 3);
  // Moving the last object to the front changes nothing but still marks.
  ResetPageDirty(p.page);
  ASSERT_EQ(MoveObjectToFront(p.page, 2), 1);
  EXPECT_TRUE(LookupPage(p.page)->fullRegeneration);
  ASSERT_EQ(RemoveAllPageObjects(p.page), 1);
  EXPECT_EQ(count(), 0);
  ResetPageDirty(p.page);
  EXPECT_EQ(RemoveAllPageObjects(p.page), 1);  // an empty page too, marked
  EXPECT_TRUE(LookupPage(p.page)->modified);
}

TEST(ObjectEdits, EngineIdsAndFormDetaching) {
  OpenPage p(NestedFormDocument());
  ASSERT_NE(p.page, nullptr);
  EngineLockGuard lock;
  FPDF_PAGEOBJECT form = FPDFPage_GetObject(p.page, 1);
  FPDF_PAGEOBJECT image = FPDFFormObj_GetObject(form, 0);
  const int id = FPDFPageObj_GetId(image);
  ASSERT_GE(id, 0);
  EXPECT_EQ(FPDFPage_GetObjectById(p.page, id), image);  // found inside the form
  EXPECT_EQ(FPDFPageObj_GetId(nullptr), -1);
  EXPECT_EQ(FPDFPage_GetObjectById(p.page, -1), nullptr);
  EXPECT_EQ(FPDFPage_GetObjectById(p.page, id + 1000), nullptr);
  // Only a direct child, and only known flags.
  FPDF_PAGEOBJECT text = FPDFPage_GetObject(p.page, 0);
  EXPECT_FALSE(FPDFFormObj_RemoveObjectSafe(form, text, 0));
  EXPECT_FALSE(FPDFFormObj_RemoveObjectSafe(form, image, 0x8));
  EXPECT_FALSE(FPDFFormObj_RemoveObjectSafe(text, image, 0));
  EXPECT_FALSE(FPDFFormObj_BubbleDirty(text, nullptr));
  EXPECT_FALSE(FPDFFormObj_BubbleDirty(form, text));
  ASSERT_TRUE(FPDFFormObj_RemoveObjectSafe(form, image, FPDF_REMOVE_OBJECT_DESTROY));
  EXPECT_EQ(FPDFFormObj_CountObjects(form), 1);
  EXPECT_EQ(FPDFPage_GetObjectById(p.page, id), nullptr);
  EXPECT_TRUE(FPDFFormObj_BubbleDirty(form, FPDFFormObj_GetObject(form, 0)));
  EXPECT_EQ(FPDFFormObj_CountObjects(form), 1);  // the child put back
}

TEST(ObjectEdits, IdsDieWithTheirObjects) {
  OpenPage p(EditDocument());
  ASSERT_NE(p.page, nullptr);
  VorlanPageSnapshot snapshot = Vorlan_PageSnapshot(p.page);
  ASSERT_NE(snapshot, nullptr);
  const int first = Vorlan_PageObjGetId(p.page, 0);
  const int second = Vorlan_PageObjGetId(p.page, 1);
  ASSERT_EQ(RemovePathObjectAt(p.page, 100, 100, 0), 1);  // the green square
  double l, b, r, t;
  EXPECT_EQ(Vorlan_GetExactBounds(p.page, second, &l, &b, &r, &t), 0);
  // Restoring replaces every object with a copy: the old ids find nothing,
  // and the copies get new ones.
  ASSERT_EQ(Vorlan_PageRestoreSnapshot(p.page, snapshot), 1);
  EXPECT_EQ(Vorlan_GetExactBounds(p.page, first, &l, &b, &r, &t), 0);
  const int copy = Vorlan_PageObjGetId(p.page, 0);
  EXPECT_NE(copy, first);
  EXPECT_NE(copy, second);
  EXPECT_EQ(Vorlan_GetExactBounds(p.page, copy, &l, &b, &r, &t), 1);
  Vorlan_PageDestroySnapshot(snapshot);
}

// Enumeration on one thread while another adds and removes shapes.
TEST(ObjectEditsThreads, EnumerationAndEditsInterleave) {
  OpenPage p(EditDocument());
  ASSERT_NE(p.page, nullptr);
  std::thread editor([&] {
    for (int i = 0; i < 50; ++i) {
      AddRectObject(p.page, 150, 150, 10, 10, 0, 0, 0, 255, 1, 1);
      RemovePathObjectAt(p.page, 155, 155, 0);
    }
  });
  int seen = 0;
  for (int i = 0; i < 50; ++i) {
    PageObjectList* list = GetPageObjects(p.page);
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->pathCount == 4 || list->pathCount == 5) << list->pathCount;
    seen += list->textCount;
    FreePageObjects(list);
  }
  editor.join();
  EXPECT_EQ(seen, 50);
  ObjectInfoList* paths = GetPathObjects(p.page);
  EXPECT_EQ(paths->count, 4);
  FreePathPage(paths);
}

}  // namespace
}  // namespace vorlan::testing
