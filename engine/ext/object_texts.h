// The gathered texts behind an FPDF_OBJECTTEXTS handle, shared by the two
// ways of gathering them (from a text page, or from the page's objects).
#ifndef VORLAN_ENGINE_EXT_OBJECT_TEXTS_H_
#define VORLAN_ENGINE_EXT_OBJECT_TEXTS_H_

#include <unordered_map>

#include "core/fpdfapi/page/cpdf_textobject.h"
#include "core/fxcrt/widestring.h"

struct fpdf_objecttexts_t__ {
  std::unordered_map<const CPDF_TextObject*, WideString> texts;
};

#endif  // VORLAN_ENGINE_EXT_OBJECT_TEXTS_H_
