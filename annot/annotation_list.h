// The AnnotationList record of a page: building it and freeing it.
#ifndef VORLAN_ANNOT_ANNOTATION_LIST_H_
#define VORLAN_ANNOT_ANNOTATION_LIST_H_

#include "fpdfview.h"
#include "vorlan.h"

namespace vorlan::annot {

// Every annotation of the page in the engine's order; null only when memory
// runs out. Caller holds the EngineLock.
AnnotationList* BuildAnnotationList(FPDF_PAGE page);
void FreeAnnotationList(AnnotationList* list);

}  // namespace vorlan::annot

#endif  // VORLAN_ANNOT_ANNOTATION_LIST_H_
