// Handles that outlive what they belong to: an annotation handle or a text
// page (and its search) after their page is closed, a bookmark after its
// document is closed or after it was deleted. Each export refuses them with
// the "STALE HANDLE" line instead of reaching freed engine objects (the
// sanitizer build runs these too).
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "support/pdf_builder.h"
#include "support/test_env.h"
#include "vorlan.h"

namespace vorlan::testing {
namespace {

std::string OnePageWithNote() {
  PdfBuilder b;
  b.AddPage(300, 300).Text(20, 200, 14, "findable words").Annotation("Text", 10, 10, 40, 40, "n");
  return b.Build();
}

// Runs `call` with stderr captured; expects `result` and the stale line of
// `exportName`.
template <typename Call>
void ExpectStale(const char* exportName, Call call) {
  ::testing::internal::CaptureStderr();
  const bool refused = call();
  const std::string log = ::testing::internal::GetCapturedStderr();
  EXPECT_TRUE(refused) << exportName;
  EXPECT_EQ(log, std::string(exportName) + ": STALE HANDLE detected\n");
}

TEST(StaleHandles, AnnotationAndTextPageHandlesDieWithTheirPage) {
  const std::string bytes = OnePageWithNote();
  VorlanDocument doc =
      LoadDocumentFromMemory(bytes.data(), static_cast<int32_t>(bytes.size()), nullptr);
  ASSERT_TRUE(doc);
  VorlanPage page = LoadPage(doc, 0);
  ASSERT_TRUE(page);
  VorlanAnnotation annot = Vorlan_GetAnnot(page, 0);
  ASSERT_TRUE(annot);
  ASSERT_TRUE(Vorlan_Annot_SetNameValue(annot, "Name", "Comment"));
  VorlanTextPage text = VorlanText_LoadPage(page);
  ASSERT_TRUE(text);
  ASSERT_GT(VorlanText_CountChars(text), 0);
  VorlanTextSearch search = VorlanText_FindStart(text, "words", 0, 0);
  ASSERT_TRUE(search);
  ASSERT_TRUE(VorlanText_FindNext(search));
  ClosePage(page);

  const uint16_t value[] = {'x', 0};
  double l, t, r, b;
  ExpectStale("Vorlan_Annot_SetNameValue",
              [&] { return !Vorlan_Annot_SetNameValue(annot, "Name", "Help"); });
  ExpectStale("Vorlan_Annot_RemoveKey", [&] { return !Vorlan_Annot_RemoveKey(annot, "Name"); });
  ExpectStale("Vorlan_Annot_SetStringValue",
              [&] { return !Vorlan_Annot_SetStringValue(annot, "Contents", value); });
  ExpectStale("Vorlan_Annot_ClearOptions", [&] { return !Vorlan_Annot_ClearOptions(annot); });
  ExpectStale("VorlanText_CountChars", [&] { return VorlanText_CountChars(text) == 0; });
  ExpectStale("VorlanText_CountRects", [&] { return VorlanText_CountRects(text, 0, -1) == 0; });
  ExpectStale("VorlanText_GetRect", [&] { return !VorlanText_GetRect(text, 0, &l, &t, &r, &b); });
  ExpectStale("VorlanText_GetCharIndexAtPos",
              [&] { return VorlanText_GetCharIndexAtPos(text, 30, 205, 2, 2) == -1; });
  ExpectStale("VorlanText_FindStart",
              [&] { return VorlanText_FindStart(text, "words", 0, 0) == nullptr; });
  ExpectStale("VorlanText_FindNext", [&] { return !VorlanText_FindNext(search); });
  ExpectStale("VorlanText_GetSchResultIndex",
              [&] { return VorlanText_GetSchResultIndex(search) == -1; });
  // Releasing them afterwards is harmless, as it is for a page reloaded.
  Vorlan_Annot_Close(annot);
  VorlanText_FindClose(search);
  VorlanText_ClosePage(text);

  VorlanPage again = LoadPage(doc, 0);
  ASSERT_TRUE(again);
  VorlanAnnotation fresh = Vorlan_GetAnnot(again, 0);
  ASSERT_TRUE(fresh);
  EXPECT_TRUE(Vorlan_Annot_RemoveKey(fresh, "Name"));
  Vorlan_Annot_Close(fresh);
  // A handle closed by the application is stale too.
  ExpectStale("Vorlan_Annot_RemoveKey", [&] { return !Vorlan_Annot_RemoveKey(fresh, "Name"); });
  // Closing the document closes a page still held, and its handles with it.
  VorlanTextPage held = VorlanText_LoadPage(again);
  ASSERT_TRUE(held);
  CloseDocument(doc);
  ExpectStale("VorlanText_CountChars", [&] { return VorlanText_CountChars(held) == 0; });
  VorlanText_ClosePage(held);
}

TEST(StaleHandles, BookmarksAreCheckedAgainstALiveDocument) {
  const std::string bytes = OnePageWithNote();
  VorlanDocument doc =
      LoadDocumentFromMemory(bytes.data(), static_cast<int32_t>(bytes.size()), nullptr);
  VorlanDocument other =
      LoadDocumentFromMemory(bytes.data(), static_cast<int32_t>(bytes.size()), nullptr);
  ASSERT_TRUE(doc && other);
  VorlanBookmark first = Vorlan_Bookmark_Add(doc, nullptr, nullptr, "First", 0, 0, 0);
  VorlanBookmark second = Vorlan_Bookmark_Add(doc, nullptr, first, "Second", 0, 0, 0);
  VorlanBookmark foreign = Vorlan_Bookmark_Add(other, nullptr, nullptr, "Elsewhere", 0, 0, 0);
  ASSERT_TRUE(first && second && foreign);
  EXPECT_TRUE(Vorlan_Bookmark_SetTitle(first, "Renamed"));

  // Another document's bookmark is unknown to this one.
  ExpectStale("Vorlan_Bookmark_Delete", [&] { return !Vorlan_Bookmark_Delete(doc, foreign); });
  ExpectStale("Vorlan_Bookmark_MoveTo",
              [&] { return !Vorlan_Bookmark_MoveTo(doc, first, foreign, nullptr); });
  ExpectStale("Vorlan_Bookmark_Add",
              [&] { return Vorlan_Bookmark_Add(doc, foreign, nullptr, "x", 0, 0, 0) == nullptr; });
  // A deleted bookmark, then every bookmark of a closed document.
  ASSERT_TRUE(Vorlan_Bookmark_Delete(doc, second));
  ExpectStale("Vorlan_Bookmark_SetTitle", [&] { return !Vorlan_Bookmark_SetTitle(second, "x"); });
  CloseDocument(other);
  ExpectStale("Vorlan_Bookmark_SetTitle", [&] { return !Vorlan_Bookmark_SetTitle(foreign, "x"); });
  EXPECT_TRUE(Vorlan_Bookmark_SetTitle(first, "Still here"));
  BookmarkNode* tree = GetBookmarkTree(doc);
  ASSERT_TRUE(tree);
  ASSERT_EQ(tree->childCount, 1);
  EXPECT_STREQ(tree->children[0].title, "Still here");
  FreeBookmarkTree(tree);
  CloseDocument(doc);
}

}  // namespace
}  // namespace vorlan::testing
