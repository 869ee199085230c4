// Moving annotations (by making them again at an offset) and removing them.
#ifndef VORLAN_ANNOT_ANNOTATION_UPDATE_H_
#define VORLAN_ANNOT_ANNOTATION_UPDATE_H_

#include <vector>

#include "fpdfview.h"

namespace vorlan::annot {

// Processes `indices` from the highest down, each index once: removes each
// annotation, or moves it by (dx, dy) by making it again at the end of the
// page's list and then removing the original. Indices with no annotation
// are passed over. An annotation the engine cannot make again (a subtype it
// does not create, a value it refuses) stays where it was, unchanged. Marks
// the page modified. False when an annotation listed could not be removed
// or moved. Caller holds the EngineLock.
bool UpdateAnnotationsAt(FPDF_PAGE page, std::vector<int> indices, double dx, double dy,
                         bool remove);

}  // namespace vorlan::annot

#endif  // VORLAN_ANNOT_ANNOTATION_UPDATE_H_
