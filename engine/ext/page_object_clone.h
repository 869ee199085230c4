// Deep copies of page objects, for snapshots.
#ifndef VORLAN_ENGINE_EXT_PAGE_OBJECT_CLONE_H_
#define VORLAN_ENGINE_EXT_PAGE_OBJECT_CLONE_H_

#include <memory>

class CPDF_Document;
class CPDF_FormObject;
class CPDF_PageObject;

namespace vorlan::engine {

// A copy of `source` with its type, matrix, graphics states, content marks
// and content-stream index; form objects get a form with copies of their
// children. Null for object types that cannot be copied.
std::unique_ptr<CPDF_PageObject> ClonePageObject(const CPDF_PageObject& source,
                                                 CPDF_Document* document);

// A form object in place of `source` whose form is drawn from a new copy
// of `source`'s form stream (added to `document`) and holds `source`'s
// objects themselves, moved over (so `source` is left empty); with
// `source`'s matrix, states and marks. Null when the stream cannot be
// copied (nothing is moved then).
std::unique_ptr<CPDF_FormObject> MoveToOwnFormStream(CPDF_FormObject& source,
                                                     CPDF_Document* document);

}  // namespace vorlan::engine

#endif  // VORLAN_ENGINE_EXT_PAGE_OBJECT_CLONE_H_
