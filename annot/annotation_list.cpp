/*
 * Copies a page's annotations into one C record tree that no longer depends on engine handles. The
 * builder allocates a zeroed list and a zeroed array, then fills one entry per page index. Because
 * unfilled entries hold null pointers, the ordinary release function also cleans up a list
 * abandoned halfway. Blocks come from malloc or calloc, since that function uses free.
 */
#include "annot/annotation_list.h"

#include <cstdlib>
#include <cstring>

#include "annot/annotation_reading.h"
#include "annot/annotation_subtypes.h"
#include "core/engine_lock.h"
#include "cpp/fpdf_scopers.h"
#include "fpdf_annot.h"

namespace vorlan::annot {

namespace {

char* CopyName(const char* name) {
  const size_t size = std::strlen(name) + 1;
  char* copy = static_cast<char*>(std::malloc(size));
  if (copy) std::memcpy(copy, name, size);
  return copy;
}

// Fills `info` from the open annotation; false when memory runs out.
bool FillInfo(FPDF_ANNOTATION annot, int index, AnnotationInfo* info) {
  info->annotIndex = index;
  info->subtypeName = CopyName(ListedName(FPDFAnnot_GetSubtype(annot)));
  // Null here can only mean that the allocation failed, because unlisted subtypes still get a name
  // to copy.
  if (!info->subtypeName) return false;
  FS_RECTF rect{};
  // Without a rectangle the four edges keep the zeros from calloc.
  if (FPDFAnnot_GetRect(annot, &rect)) {
    info->rectLeft = rect.left;
    info->rectTop = rect.top;
    info->rectRight = rect.right;
    info->rectBottom = rect.bottom;
  }
  const Rgba color = ReadColor(annot);
  info->colorR = color.r;
  info->colorG = color.g;
  info->colorB = color.b;
  info->colorA = color.a;
  const std::vector<FS_QUADPOINTSF> quads = ReadQuads(annot);
  // No quadrilaterals is a normal result: the pointer stays null and the count 0.
  if (quads.empty()) return true;
  info->quads = static_cast<AnnotationQuad*>(std::calloc(quads.size(), sizeof(AnnotationQuad)));
  if (!info->quads) return false;
  for (size_t i = 0; i < quads.size(); ++i) {
    const FS_QUADPOINTSF& q = quads[i];
    info->quads[i] = {q.x1, q.y1, q.x2, q.y2, q.x3, q.y3, q.x4, q.y4};
  }
  // Counts the quadrilaterals actually read, which can be fewer than the annotation stores.
  info->quadCount = static_cast<int32_t>(quads.size());
  return true;
}

}  // namespace

AnnotationList* BuildAnnotationList(FPDF_PAGE page) {
  VORLAN_REQUIRE_ENGINE_LOCK();
  auto* list = static_cast<AnnotationList*>(std::calloc(1, sizeof(AnnotationList)));
  if (!list) return nullptr;
  const int count = FPDFPage_GetAnnotCount(page);
  if (count <= 0) return list;
  list->annotations = static_cast<AnnotationInfo*>(std::calloc(count, sizeof(AnnotationInfo)));
  if (!list->annotations) {
    std::free(list);
    return nullptr;
  }
  // Set before the loop so that a release on failure reaches the entries already filled.
  list->annotationCount = count;
  for (int i = 0; i < count; ++i) {
    AnnotationInfo* info = &list->annotations[i];
    info->annotIndex = i;
    ScopedFPDFAnnotation annot(FPDFPage_GetAnnot(page, i));
    if (!annot) {
      // Listed with its index, as "Unknown", so positions stay indices.
      info->subtypeName = CopyName("Unknown");
      // Uses the default colour, opaque yellow, the same one that ReadColor gives an annotation
      // without a colour.
      const Rgba none;
      info->colorR = none.r;
      info->colorG = none.g;
      info->colorB = none.b;
      info->colorA = none.a;
      if (!info->subtypeName) {
        FreeAnnotationList(list);
        return nullptr;
      }
      continue;
    }
    if (!FillInfo(annot.get(), i, info)) {
      FreeAnnotationList(list);
      return nullptr;
    }
  }
  return list;
}

void FreeAnnotationList(AnnotationList* list) {
  if (!list) return;
  // The array may be null for an empty page; free accepts the null pointers of entries that were
  // never filled.
  for (int32_t i = 0; list->annotations && i < list->annotationCount; ++i) {
    std::free(list->annotations[i].subtypeName);
    std::free(list->annotations[i].quads);
  }
  std::free(list->annotations);
  std::free(list);
}

}  // namespace vorlan::annot
