// Annotation access the stock API lacks: annotations created as indirect
// objects, name values, key removal, and the colour entries of annotations
// that have an appearance.
#include <algorithm>
#include <memory>

#include "core/fpdfapi/page/cpdf_annotcontext.h"
#include "core/fpdfapi/page/cpdf_page.h"
#include "core/fpdfapi/parser/cpdf_array.h"
#include "core/fpdfapi/parser/cpdf_dictionary.h"
#include "core/fpdfapi/parser/cpdf_document.h"
#include "core/fpdfapi/parser/cpdf_name.h"
#include "core/fpdfapi/parser/cpdf_reference.h"
#include "core/fpdfdoc/cpdf_annot.h"
#include "core/fpdfdoc/cpdf_color_utils.h"
#include "core/fxge/cfx_color.h"
#include "fpdf_vorlan_ext.h"
#include "fpdfsdk/cpdfsdk_helpers.h"

namespace {

// Gives the annotation's own mutable dictionary, so the functions below edit or read it in place.
// A handle that yields no context gives null, which each caller tests before any use.
RetainPtr<CPDF_Dictionary> AnnotDict(FPDF_ANNOTATION annot) {
  CPDF_AnnotContext* context = CPDFAnnotContextFromFPDFAnnotation(annot);
  return context ? context->GetMutableAnnotDict() : nullptr;
}

}  // namespace

FPDF_EXPORT FPDF_ANNOTATION FPDF_CALLCONV
FPDFPage_CreateIndirectAnnot(FPDF_PAGE page, FPDF_ANNOTATION_SUBTYPE subtype) {
  CPDF_Page* p = CPDFPageFromFPDFPage(page);
  // All checks come before the first change, so a refused call leaves no stray object in the
  // document and no entry in the page's array.
  if (!p || !p->GetDocument() || !FPDFAnnot_IsSupportedSubtype(subtype)) {
    return nullptr;
  }
  CPDF_Document* doc = p->GetDocument();
  // The dictionary is made indirect because the page's array is to hold a reference to it, and a
  // reference needs an object number.
  auto dict = doc->NewIndirect<CPDF_Dictionary>();
  dict->SetNewFor<CPDF_Name>("Type", "Annot");
  dict->SetNewFor<CPDF_Name>(
      "Subtype", CPDF_Annot::AnnotSubtypeToString(static_cast<CPDF_Annot::Subtype>(subtype)));
  // Must run before the next statement, which moves `dict` away and leaves nothing to take the
  // object number from.
  p->GetOrCreateAnnotsArray()->AppendNew<CPDF_Reference>(doc, dict->GetObjNum());
  auto context = std::make_unique<CPDF_AnnotContext>(std::move(dict), IPDFPageFromFPDFPage(page));
  return FPDFAnnotationFromCPDFAnnotContext(context.release());  // closed by the caller
}

FPDF_EXPORT FPDF_BOOL FPDF_CALLCONV FPDFAnnot_SetNameValue(FPDF_ANNOTATION annot,
                                                           FPDF_BYTESTRING key,
                                                           FPDF_BYTESTRING value) {
  RetainPtr<CPDF_Dictionary> dict = AnnotDict(annot);
  // An empty key is refused, but an empty value is accepted and written as an empty name.
  if (!dict || !key || !key[0] || !value) {
    return false;
  }
  // Replaces whatever the key held before, of whatever type, with a name object.
  dict->SetNewFor<CPDF_Name>(key, value);
  return true;
}

FPDF_EXPORT FPDF_BOOL FPDF_CALLCONV FPDFAnnot_RemoveKey(FPDF_ANNOTATION annot,
                                                        FPDF_BYTESTRING key) {
  RetainPtr<CPDF_Dictionary> dict = AnnotDict(annot);
  if (!dict || !key || !key[0]) {
    return false;
  }
  // Removing a key that is not there changes nothing and still counts as success.
  dict->RemoveFor(key);
  return true;
}

// Reads the colour straight from the dictionary. The four outputs are written together at the end,
// so a call that returns false leaves them untouched.
FPDF_EXPORT FPDF_BOOL FPDF_CALLCONV FPDFAnnot_GetColorEntry(FPDF_ANNOTATION annot,
                                                            FPDFANNOT_COLORTYPE type,
                                                            unsigned int* R, unsigned int* G,
                                                            unsigned int* B, unsigned int* A) {
  RetainPtr<CPDF_Dictionary> dict = AnnotDict(annot);
  if (!dict || !R || !G || !B || !A) {
    return false;
  }
  // Every type other than the interior colour reads "C".
  RetainPtr<const CPDF_Array> entry =
      dict->GetArrayFor(type == FPDFANNOT_COLORTYPE_InteriorColor ? "IC" : "C");
  if (!entry) {
    return false;
  }
  const CFX_Color color = fpdfdoc::CFXColorFromArray(*entry);
  float r = 0, g = 0, b = 0;
  switch (color.nColorType) {
    case CFX_Color::Type::kRGB:
      r = color.fColor1;
      g = color.fColor2;
      b = color.fColor3;
      break;
    case CFX_Color::Type::kGray:
      r = g = b = color.fColor1;
      break;
    case CFX_Color::Type::kCMYK:
      // Each ink darkens its own channel and black scales all three: cyan 0.5 with black 0.5 gives
      // red 0.5 * 0.5 = 0.25, returned as 63.
      r = (1 - color.fColor1) * (1 - color.fColor4);
      g = (1 - color.fColor2) * (1 - color.fColor4);
      b = (1 - color.fColor3) * (1 - color.fColor4);
      break;
    case CFX_Color::Type::kTransparent:
      // Transparent has no channels to report, so the caller gets the same answer as for a missing
      // entry.
      return false;
  }
  // Without "CA" the annotation is opaque, so A comes out as 255.
  const float alpha = dict->KeyExist("CA") ? dict->GetFloatFor("CA") : 1;
  auto channel = [](float v) {
    // Clamping comes first because converting a negative float to unsigned is undefined. The cast
    // then truncates: 0.5 gives 127.5 and returns 127.
    return static_cast<unsigned int>(std::clamp(v, 0.0f, 1.0f) * 255.f);
  };
  *R = channel(r);
  *G = channel(g);
  *B = channel(b);
  *A = channel(alpha);
  return true;
}
