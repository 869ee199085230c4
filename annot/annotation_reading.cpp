#include "annot/annotation_reading.h"

#include "core/engine_string.h"
#include "fpdf_annot.h"
#include "fpdf_vorlan_ext.h"

namespace vorlan::annot {

Rgba ReadColor(FPDF_ANNOTATION annot) {
  unsigned int r = 0, g = 0, b = 0, a = 0;
  if (FPDFAnnot_GetColor(annot, FPDFANNOT_COLORTYPE_Color, &r, &g, &b, &a)) return Rgba{r, g, b, a};
  // The engine answers nothing for an annotation with an appearance stream,
  // which it also gives annotations it draws: the entry still holds the
  // annotation's colour.
  if (FPDFAnnot_GetColorEntry(annot, FPDFANNOT_COLORTYPE_Color, &r, &g, &b, &a)) {
    return Rgba{r, g, b, a};
  }
  return Rgba{};
}

std::vector<FS_QUADPOINTSF> ReadQuads(FPDF_ANNOTATION annot) {
  std::vector<FS_QUADPOINTSF> quads;
  const size_t count = FPDFAnnot_CountAttachmentPoints(annot);
  for (size_t i = 0; i < count; ++i) {
    FS_QUADPOINTSF quad{};
    if (FPDFAnnot_GetAttachmentPoints(annot, i, &quad)) quads.push_back(quad);
  }
  return quads;
}

std::optional<std::string> ReadString(FPDF_ANNOTATION annot, const char* key) {
  return ReadEngineUtf16([&](void* buffer, unsigned long length) {
    return FPDFAnnot_GetStringValue(annot, key, static_cast<FPDF_WCHAR*>(buffer), length);
  });
}

}  // namespace vorlan::annot
