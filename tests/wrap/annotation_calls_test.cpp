// A move whose copy the engine refuses part-way: FPDFAnnot_SetRect is
// wrapped in this binary and can be told to fail. The original must stay
// as it was, with no half-made copy beside it, and the call must say so.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fpdf_annot.h"
#include "support/pdf_builder.h"
#include "support/test_env.h"
#include "vorlan.h"

namespace {
bool& FailSetRect() {
  static bool fail = false;
  return fail;
}
}  // namespace

extern "C" {
FPDF_BOOL __real_FPDFAnnot_SetRect(FPDF_ANNOTATION annot, const FS_RECTF* rect);

FPDF_BOOL __wrap_FPDFAnnot_SetRect(FPDF_ANNOTATION annot, const FS_RECTF* rect) {
  if (FailSetRect()) return 0;
  return __real_FPDFAnnot_SetRect(annot, rect);
}
}

namespace vorlan::testing {
namespace {

std::string Contents(VorlanPage page, int index) {
  char* text = Vorlan_Annot_GetContents(page, index);
  std::string out = text ? text : "<null>";
  Vorlan_FreeString(text);
  return out;
}

TEST(AnnotationCalls, AFailedCopyLeavesTheMovedAnnotationInPlace) {
  PdfBuilder b;
  b.AddPage().Text(72, 700, 12, "words");
  VorlanDocument doc = LoadDocument(FixtureFile("annot_calls.pdf", b).c_str(), nullptr);
  ASSERT_NE(doc, nullptr);
  VorlanPage page = LoadPage(doc, 0);
  ASSERT_NE(page, nullptr);
  FailSetRect() = false;
  ASSERT_TRUE(AddAnnotationObject(page, 0, 0, 0, 0, "Highlight", 255, 0, 0, 255, 10, 10, 60, 10, 60,
                                  20, 10, 20));
  ASSERT_TRUE(Vorlan_Annot_SetContents(page, 0, "kept"));
  ASSERT_TRUE(Vorlan_AddStickyNote(page, 200, 200, "other", "", 0, 0, 255, 255));

  FailSetRect() = true;
  const int32_t first[] = {0};
  EXPECT_FALSE(UpdateAnnotations(page, first, 1, 30, 30, 0));
  FailSetRect() = false;

  AnnotationList* list = GetAnnotations(page);
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->annotationCount, 2);
  const AnnotationInfo& a = list->annotations[0];
  EXPECT_STREQ(a.subtypeName, "Highlight");
  EXPECT_DOUBLE_EQ(a.rectLeft, 10);
  EXPECT_DOUBLE_EQ(a.rectBottom, 10);
  EXPECT_DOUBLE_EQ(a.rectRight, 60);
  EXPECT_DOUBLE_EQ(a.rectTop, 20);
  ASSERT_EQ(a.quadCount, 1);
  EXPECT_DOUBLE_EQ(a.quads[0].x1, 10);
  EXPECT_DOUBLE_EQ(a.quads[0].y1, 20);
  EXPECT_STREQ(list->annotations[1].subtypeName, "Text");
  FreeAnnotationPage(list);
  EXPECT_EQ(Contents(page, 0), "kept");
  EXPECT_EQ(Contents(page, 1), "other");

  // With the engine cooperating again the same move goes through.
  EXPECT_TRUE(UpdateAnnotations(page, first, 1, 30, 30, 0));
  EXPECT_EQ(Contents(page, 1), "kept");
  ClosePage(page);
  CloseDocument(doc);
}

}  // namespace
}  // namespace vorlan::testing
