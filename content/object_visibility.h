// Hiding and showing page objects by flat index. Hidden objects keep their
// flat index and are left out of rendering and of the regenerated content.
// Callers hold the EngineLock and have checked the page.
#ifndef VORLAN_CONTENT_OBJECT_VISIBILITY_H_
#define VORLAN_CONTENT_OBJECT_VISIBILITY_H_

#include "fpdfview.h"

namespace vorlan {

// Shows or hides the object at the index, of whatever kind (hidden objects
// match, so they can be shown again); marks the page, and the enclosing
// forms of a nested object, for regeneration. False when nothing is there.
bool SetObjectVisible(FPDF_PAGE page, int flatIndex, bool visible);

}  // namespace vorlan

#endif  // VORLAN_CONTENT_OBJECT_VISIBILITY_H_
