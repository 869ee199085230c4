#include "annot/annotation_update.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "annot/annotation_reading.h"
#include "annot/annotation_stamp.h"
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
    const bool isName = FPDFAnnot_GetValueType(annot, key) == FPDF_OBJECT_NAME;
    if (std::optional<std::string> text = ReadString(annot, key)) {
      s.values.push_back({key, std::move(*text), isName});
    }
  }
  return s;
}

void Recreate(FPDF_PAGE page, Snapshot s, double dx, double dy) {
  ScopedFPDFAnnotation annot(FPDFPage_CreateIndirectAnnot(page, s.subtype));
  if (!annot) return;
  if (s.hasRect) {
    s.rect.left = static_cast<float>(s.rect.left + dx);
    s.rect.right = static_cast<float>(s.rect.right + dx);
    s.rect.top = static_cast<float>(s.rect.top + dy);
    s.rect.bottom = static_cast<float>(s.rect.bottom + dy);
    FPDFAnnot_SetRect(annot.get(), &s.rect);
  }
  FPDFAnnot_SetColor(annot.get(), FPDFANNOT_COLORTYPE_Color, s.color.r, s.color.g, s.color.b,
                     s.color.a);
  for (FS_QUADPOINTSF q : s.quads) {
    q.x1 = static_cast<float>(q.x1 + dx);
    q.x2 = static_cast<float>(q.x2 + dx);
    q.x3 = static_cast<float>(q.x3 + dx);
    q.x4 = static_cast<float>(q.x4 + dx);
    q.y1 = static_cast<float>(q.y1 + dy);
    q.y2 = static_cast<float>(q.y2 + dy);
    q.y3 = static_cast<float>(q.y3 + dy);
    q.y4 = static_cast<float>(q.y4 + dy);
    FPDFAnnot_AppendAttachmentPoints(annot.get(), &q);
  }
  for (const CarriedValue& v : s.values) {
    if (v.isName) {
      FPDFAnnot_SetNameValue(annot.get(), v.key, v.text.c_str());
    } else {
      SetAnnotString(annot.get(), v.key, v.text);
    }
  }
}

}  // namespace

void UpdateAnnotationsAt(FPDF_PAGE page, std::vector<int> indices, double dx, double dy,
                         bool remove) {
  std::sort(indices.begin(), indices.end(), std::greater<int>());
  for (const int index : indices) {
    ScopedFPDFAnnotation annot(FPDFPage_GetAnnot(page, index));
    if (!annot) continue;
    if (remove) {
      annot.reset();
      FPDFPage_RemoveAnnot(page, index);
      continue;
    }
    // Checked first: removing one that cannot be made again would lose it.
    if (!FPDFAnnot_IsSupportedSubtype(FPDFAnnot_GetSubtype(annot.get()))) continue;
    Snapshot snapshot = Read(annot.get());
    annot.reset();
    if (!FPDFPage_RemoveAnnot(page, index)) continue;
    Recreate(page, std::move(snapshot), dx, dy);
  }
  MarkPageModified(page);
}

}  // namespace vorlan::annot
