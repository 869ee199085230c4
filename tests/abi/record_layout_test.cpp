// Records crossing the interface have the same layout on 64-bit Linux and
// 64-bit Windows, so one FFI declaration serves both. The table holds the
// x86_64 Linux values; the Windows build runs the same checks.
#include <gtest/gtest.h>

#include <cstddef>

#include "vorlan.h"

namespace {

// Pins the size, alignment and field offsets of the records and scalar types in the public header,
// so that a reordered, added or resized field shows up as a failed check instead of as wrong
// values in a caller with its own declaration. The tests look at types alone: they call no library
// function, share no state and can run in any order. Offsets are checked beside sizes because
// swapping two fields of equal size leaves the total unchanged.
TEST(RecordLayout, DocumentMetadata) {
  // Eight 8-byte fields without gaps: the last starts at 56 and ends at 64.
  EXPECT_EQ(sizeof(DocumentMetadata), 64u);
  EXPECT_EQ(alignof(DocumentMetadata), 8u);
  EXPECT_EQ(offsetof(DocumentMetadata, title), 0u);
  EXPECT_EQ(offsetof(DocumentMetadata, author), 8u);
  EXPECT_EQ(offsetof(DocumentMetadata, subject), 16u);
  EXPECT_EQ(offsetof(DocumentMetadata, keywords), 24u);
  EXPECT_EQ(offsetof(DocumentMetadata, creator), 32u);
  EXPECT_EQ(offsetof(DocumentMetadata, producer), 40u);
  EXPECT_EQ(offsetof(DocumentMetadata, creationDate), 48u);
  EXPECT_EQ(offsetof(DocumentMetadata, modDate), 56u);
}

TEST(RecordLayout, PageObjectRecords) {
  EXPECT_EQ(sizeof(TextObjectInfo), 192u);
  EXPECT_EQ(alignof(TextObjectInfo), 8u);
  EXPECT_EQ(offsetof(TextObjectInfo, index), 0u);
  // Pointers and doubles start on multiples of 8, so text begins at 8 even if index needs fewer
  // bytes.
  EXPECT_EQ(offsetof(TextObjectInfo, text), 8u);
  EXPECT_EQ(offsetof(TextObjectInfo, fontName), 16u);
  EXPECT_EQ(offsetof(TextObjectInfo, fontSize), 24u);
  EXPECT_EQ(offsetof(TextObjectInfo, matrix), 32u);
  // The gaps between offsets give the array lengths: matrix has 80 - 32 = 48 bytes, six doubles;
  // bounds 32 bytes, four; quad 64 bytes, eight.
  EXPECT_EQ(offsetof(TextObjectInfo, bounds), 80u);
  EXPECT_EQ(offsetof(TextObjectInfo, quad), 112u);
  EXPECT_EQ(offsetof(TextObjectInfo, fillColor), 176u);

  // Bounds end at 8 + 32 = 40, and each colour takes 16 bytes, giving 56 and then 72.
  EXPECT_EQ(sizeof(PathObjectInfo), 72u);
  EXPECT_EQ(offsetof(PathObjectInfo, bounds), 8u);
  EXPECT_EQ(offsetof(PathObjectInfo, strokeColor), 40u);
  EXPECT_EQ(offsetof(PathObjectInfo, fillColor), 56u);

  // Image and form records share one layout: 8 + 32 = 40 for the matrix, and 40 + 48 = 88 in
  // total.
  EXPECT_EQ(sizeof(ImageObjectInfo), 88u);
  EXPECT_EQ(offsetof(ImageObjectInfo, bounds), 8u);
  EXPECT_EQ(offsetof(ImageObjectInfo, matrix), 40u);
  EXPECT_EQ(sizeof(FormObjectInfo), 88u);
  EXPECT_EQ(offsetof(FormObjectInfo, bounds), 8u);
  EXPECT_EQ(offsetof(FormObjectInfo, matrix), 40u);

  EXPECT_EQ(sizeof(ObjectInfoList), 16u);
  EXPECT_EQ(offsetof(ObjectInfoList, items), 0u);
  EXPECT_EQ(offsetof(ObjectInfoList, count), 8u);

  // Four pairs of pointer and count at 16 bytes each make 64, so the forms pair starts at 3 * 16 =
  // 48.
  EXPECT_EQ(sizeof(PageObjectList), 64u);
  EXPECT_EQ(offsetof(PageObjectList, texts), 0u);
  EXPECT_EQ(offsetof(PageObjectList, textCount), 8u);
  EXPECT_EQ(offsetof(PageObjectList, images), 16u);
  EXPECT_EQ(offsetof(PageObjectList, imageCount), 24u);
  EXPECT_EQ(offsetof(PageObjectList, paths), 32u);
  EXPECT_EQ(offsetof(PageObjectList, pathCount), 40u);
  EXPECT_EQ(offsetof(PageObjectList, forms), 48u);
  EXPECT_EQ(offsetof(PageObjectList, formCount), 56u);
}

TEST(RecordLayout, TextSegments) {
  EXPECT_EQ(sizeof(TextSegment), 56u);
  // The 8-byte alignment rounds the size up to a multiple of 8, which keeps every element of an
  // array of segments aligned.
  EXPECT_EQ(alignof(TextSegment), 8u);
  EXPECT_EQ(offsetof(TextSegment, text), 0u);
  EXPECT_EQ(offsetof(TextSegment, x), 8u);
  EXPECT_EQ(offsetof(TextSegment, y), 16u);
  EXPECT_EQ(offsetof(TextSegment, width), 24u);
  EXPECT_EQ(offsetof(TextSegment, height), 32u);
  EXPECT_EQ(offsetof(TextSegment, objectIndices), 40u);
  EXPECT_EQ(offsetof(TextSegment, objectCount), 48u);
  EXPECT_EQ(sizeof(TextSegmentList), 16u);
  EXPECT_EQ(offsetof(TextSegmentList, segments), 0u);
  EXPECT_EQ(offsetof(TextSegmentList, count), 8u);
}

TEST(RecordLayout, ScalarTypes) {
  // The boolean is one byte wide; a caller that declares a 4-byte one, like the Windows BOOL,
  // would not match.
  EXPECT_EQ(sizeof(VorlanBool), 1u);
  EXPECT_EQ(sizeof(VorlanDocument), 8u);
  EXPECT_EQ(sizeof(double), 8u);
}

TEST(RecordLayout, AnnotationsLinksAndBookmarks) {
  // Four corners of two doubles each: 4 * 2 * 8 = 64, with y4 last at 56.
  EXPECT_EQ(sizeof(AnnotationQuad), 64u);
  EXPECT_EQ(offsetof(AnnotationQuad, x1), 0u);
  EXPECT_EQ(offsetof(AnnotationQuad, y4), 56u);
  EXPECT_EQ(sizeof(AnnotationInfo), 80u);
  EXPECT_EQ(offsetof(AnnotationInfo, annotIndex), 0u);
  EXPECT_EQ(offsetof(AnnotationInfo, subtypeName), 8u);
  EXPECT_EQ(offsetof(AnnotationInfo, rectLeft), 16u);
  EXPECT_EQ(offsetof(AnnotationInfo, rectBottom), 24u);
  EXPECT_EQ(offsetof(AnnotationInfo, rectRight), 32u);
  EXPECT_EQ(offsetof(AnnotationInfo, rectTop), 40u);
  EXPECT_EQ(offsetof(AnnotationInfo, colorR), 48u);
  // Four 4-byte channels fill 48 to 64, so the quads pointer follows without a gap.
  EXPECT_EQ(offsetof(AnnotationInfo, colorA), 60u);
  EXPECT_EQ(offsetof(AnnotationInfo, quads), 64u);
  EXPECT_EQ(offsetof(AnnotationInfo, quadCount), 72u);
  EXPECT_EQ(sizeof(AnnotationList), 16u);
  EXPECT_EQ(offsetof(AnnotationList, annotationCount), 8u);

  EXPECT_EQ(sizeof(LinkRect), 32u);
  EXPECT_EQ(offsetof(LinkRect, bottom), 8u);
  EXPECT_EQ(offsetof(LinkRect, top), 24u);
  EXPECT_EQ(sizeof(PageLink), 32u);
  EXPECT_EQ(offsetof(PageLink, uri), 0u);
  EXPECT_EQ(offsetof(PageLink, pageIndex), 8u);
  EXPECT_EQ(offsetof(PageLink, rects), 16u);
  EXPECT_EQ(offsetof(PageLink, rectCount), 24u);
  // This flag follows rectCount directly, and the two share the record's last 8 bytes.
  EXPECT_EQ(offsetof(PageLink, isAnnotation), 28u);
  EXPECT_EQ(sizeof(PageLinkList), 16u);
  EXPECT_EQ(offsetof(PageLinkList, count), 8u);

  EXPECT_EQ(sizeof(BookmarkNode), 56u);
  EXPECT_EQ(offsetof(BookmarkNode, title), 0u);
  EXPECT_EQ(offsetof(BookmarkNode, pageIndex), 8u);
  EXPECT_EQ(offsetof(BookmarkNode, x), 16u);
  EXPECT_EQ(offsetof(BookmarkNode, y), 24u);
  EXPECT_EQ(offsetof(BookmarkNode, children), 32u);
  EXPECT_EQ(offsetof(BookmarkNode, childCount), 40u);
  EXPECT_EQ(offsetof(BookmarkNode, handle), 48u);
}

TEST(RecordLayout, FormFieldInfo) {
  EXPECT_EQ(sizeof(FormFieldInfo), 48u);
  EXPECT_EQ(alignof(FormFieldInfo), 8u);
  EXPECT_EQ(offsetof(FormFieldInfo, reserved), 0u);
  EXPECT_EQ(offsetof(FormFieldInfo, widgetIndex), 4u);
  EXPECT_EQ(offsetof(FormFieldInfo, rect), 8u);
  // The bottom edge is the last of this rectangle's four doubles, 8 + 24 = 32. In LinkRect it is
  // the second, so the two rectangles cannot share one declaration.
  EXPECT_EQ(offsetof(FormFieldInfo, rect.bottom), 32u);
  EXPECT_EQ(offsetof(FormFieldInfo, fieldType), 40u);
  EXPECT_EQ(offsetof(FormFieldInfo, fieldFlags), 44u);
}

}  // namespace
