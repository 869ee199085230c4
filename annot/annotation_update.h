// Moving annotations (by making them again at an offset) and removing them.
#ifndef VORLAN_ANNOT_ANNOTATION_UPDATE_H_
#define VORLAN_ANNOT_ANNOTATION_UPDATE_H_

#include <vector>

#include "fpdfview.h"

namespace vorlan::annot {

// Processes `indices` from the highest down (duplicates are not merged):
// removes each annotation, or moves it by (dx, dy) by making it again at
// the end of the page's list. Unknown indices and annotations whose subtype
// the engine cannot create are left alone. Marks the page modified. Caller
// holds the EngineLock.
void UpdateAnnotationsAt(FPDF_PAGE page, std::vector<int> indices, double dx, double dy,
                         bool remove);

}  // namespace vorlan::annot

#endif  // VORLAN_ANNOT_ANNOTATION_UPDATE_H_
