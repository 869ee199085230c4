/*
 * Sets the engine's active flag on one object, then marks its enclosing forms and the page so that
 * regenerated content follows the flag.
 */
#include "content/object_visibility.h"

#include "content/object_edits.h"
#include "content/object_tree.h"
#include "core/engine_lock.h"
#include "core/registry.h"
#include "fpdf_edit.h"

namespace vorlan {

bool SetObjectVisible(FPDF_PAGE page, int flatIndex, bool visible) {
  VORLAN_REQUIRE_ENGINE_LOCK();
  const ObjectLookup found = FindObjectByFlatIndex(page, flatIndex, HiddenObjects::kMatch);
  if (!found.found) return false;
  // The engine's answer is not read; true means an object was found.
  FPDFPageObj_SetIsActive(found.object, visible ? 1 : 0);
  MarkEnclosingFormsChanged(found.ancestors);
  MarkPageModifiedFull(page);
  return true;
}

}  // namespace vorlan
