// Annotation dictionary edits the stock API lacks: name values and key
// removal.
#include "core/fpdfapi/page/cpdf_annotcontext.h"
#include "core/fpdfapi/parser/cpdf_dictionary.h"
#include "core/fpdfapi/parser/cpdf_name.h"
#include "fpdf_vorlan_ext.h"
#include "fpdfsdk/cpdfsdk_helpers.h"

namespace {

RetainPtr<CPDF_Dictionary> AnnotDict(FPDF_ANNOTATION annot) {
  CPDF_AnnotContext* context = CPDFAnnotContextFromFPDFAnnotation(annot);
  return context ? context->GetMutableAnnotDict() : nullptr;
}

}  // namespace

FPDF_EXPORT FPDF_BOOL FPDF_CALLCONV FPDFAnnot_SetNameValue(FPDF_ANNOTATION annot,
                                                           FPDF_BYTESTRING key,
                                                           FPDF_BYTESTRING value) {
  RetainPtr<CPDF_Dictionary> dict = AnnotDict(annot);
  if (!dict || !key || !key[0] || !value) {
    return false;
  }
  dict->SetNewFor<CPDF_Name>(key, value);
  return true;
}

FPDF_EXPORT FPDF_BOOL FPDF_CALLCONV FPDFAnnot_RemoveKey(FPDF_ANNOTATION annot,
                                                        FPDF_BYTESTRING key) {
  RetainPtr<CPDF_Dictionary> dict = AnnotDict(annot);
  if (!dict || !key || !key[0]) {
    return false;
  }
  dict->RemoveFor(key);
  return true;
}
