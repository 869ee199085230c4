#include "annot/annotation_update.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "annot/annotation_reading.h"
#include "annot/annotation_stamp.h"
#include "core/engine_lock.h"
#include "core/registry.h"
#include "cpp/fpdf_scopers.h"
#include "fpdf_annot.h"
#include "fpdf_vorlan_ext.h"

namespace vorlan::annot {

namespace {

// The entries a moved annotation keeps, in the order they are written back.
constexpr const char* kCarriedKeys[] = {"Contents", "Name", "T", "M", "CreationDate", "NM", "Subj"};

struct CarriedValue {
  const char* key;
  std::string text;
  bool isName;  // an icon name (/Name) stays a name
};

struct Snapshot {
  FPDF_ANNOTATION_SUBTYPE subtype;
  Rgba color;
  bool hasRect;
  FS_RECTF rect;
  std::vector<FS_QUADPOINTSF> quads;
  std::vector<CarriedValue> values;
};

Snapshot Read(FPDF_ANNOTATION annot) {
  Snapshot s{};
  s.subtype = FPDFAnnot_GetSubtype(annot);
  s.color = ReadColor(annot);
  s.hasRect = FPDFAnnot_GetRect(annot, &s.rect);
  s.quads = ReadQuads(annot);
  for (const char* key : kCarriedKeys) {
    // The kind is noted with the text, because Recreate has to choose between the name setter and
    // the string setter.
    const bool isName = FPDFAnnot_GetValueType(annot, key) == FPDF_OBJECT_NAME;
    if (std::optional<std::string> text = ReadString(annot, key)) {
      s.values.push_back({key, std::move(*text), isName});
    }
  }
  return s;
}

// Makes the annotation again, moved by (dx, dy), at the end of the page's
// list. All or nothing: when the engine refuses any part, the new
// annotation is taken off again and false returned.
bool Recreate(FPDF_PAGE page, Snapshot s, double dx, double dy) {
  ScopedFPDFAnnotation annot(FPDFPage_CreateIndirectAnnot(page, s.subtype));
  if (!annot) return false;
  bool complete = true;
  if (s.hasRect) {
    s.rect.left = static_cast<float>(s.rect.left + dx);
    s.rect.right = static_cast<float>(s.rect.right + dx);
    s.rect.top = static_cast<float>(s.rect.top + dy);
    s.rect.bottom = static_cast<float>(s.rect.bottom + dy);
    complete = FPDFAnnot_SetRect(annot.get(), &s.rect);
  }
  complete = complete && FPDFAnnot_SetColor(annot.get(), FPDFANNOT_COLORTYPE_Color, s.color.r,
                                            s.color.g, s.color.b, s.color.a);
  for (FS_QUADPOINTSF q : s.quads) {
    if (!complete) break;
    q.x1 = static_cast<float>(q.x1 + dx);
    q.x2 = static_cast<float>(q.x2 + dx);
    q.x3 = static_cast<float>(q.x3 + dx);
    q.x4 = static_cast<float>(q.x4 + dx);
    q.y1 = static_cast<float>(q.y1 + dy);
    q.y2 = static_cast<float>(q.y2 + dy);
    q.y3 = static_cast<float>(q.y3 + dy);
    q.y4 = static_cast<float>(q.y4 + dy);
    complete = FPDFAnnot_AppendAttachmentPoints(annot.get(), &q);
  }
  for (const CarriedValue& v : s.values) {
    if (!complete) break;
    complete = v.isName ? FPDFAnnot_SetNameValue(annot.get(), v.key, v.text.c_str())
                        : SetAnnotString(annot.get(), v.key, v.text);
  }
  if (complete) return true;
  const int index = FPDFPage_GetAnnotIndex(page, annot.get());
  annot.reset();
  if (index >= 0) FPDFPage_RemoveAnnot(page, index);
  return false;
}

// Moves the annotation at `index`: the copy is made first and the original
// removed only once the copy is complete, so a move the engine cannot do
// leaves the original as it was.
bool MoveAnnotation(FPDF_PAGE page, int index, Snapshot snapshot, double dx, double dy) {
  if (!Recreate(page, std::move(snapshot), dx, dy)) return false;
  // The copy went to the end of the list, behind `index`.
  if (FPDFPage_RemoveAnnot(page, index)) return true;
  const int copy = FPDFPage_GetAnnotCount(page) - 1;
  if (copy > index) FPDFPage_RemoveAnnot(page, copy);
  return false;
}

}  // namespace

bool UpdateAnnotationsAt(FPDF_PAGE page, std::vector<int> indices, double dx, double dy,
                         bool remove) {
  VORLAN_REQUIRE_ENGINE_LOCK();
  // Highest first, each index once: removing or re-creating one never
  // shifts an index still to come.
  std::sort(indices.begin(), indices.end(), std::greater<int>());
  indices.erase(std::unique(indices.begin(), indices.end()), indices.end());
  bool all = true;
  for (const int index : indices) {
    ScopedFPDFAnnotation annot(FPDFPage_GetAnnot(page, index));
    if (!annot) continue;
    if (remove) {
      annot.reset();
      if (!FPDFPage_RemoveAnnot(page, index)) all = false;
      continue;
    }
    Snapshot snapshot = Read(annot.get());
    annot.reset();
    if (!MoveAnnotation(page, index, std::move(snapshot), dx, dy)) all = false;
  }
  MarkPageModified(page);
  return all;
}

}  // namespace vorlan::annot
