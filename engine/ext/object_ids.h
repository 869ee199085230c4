// The object-id table of fpdf_ext_object.cpp, for extensions that free page
// objects themselves.
#ifndef VORLAN_ENGINE_EXT_OBJECT_IDS_H_
#define VORLAN_ENGINE_EXT_OBJECT_IDS_H_

class CPDF_PageObject;

namespace vorlan::engine {

// Forgets the ids of `object` and, for a form, of everything inside it;
// call it before the object is freed.
void ForgetObjectIds(const CPDF_PageObject* object);

}  // namespace vorlan::engine

#endif  // VORLAN_ENGINE_EXT_OBJECT_IDS_H_
