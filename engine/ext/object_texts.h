// The gathered texts behind an FPDF_OBJECTTEXTS handle, shared by the two
// ways of gathering them (from a text page, or from the page's objects).
#ifndef VORLAN_ENGINE_EXT_OBJECT_TEXTS_H_
#define VORLAN_ENGINE_EXT_OBJECT_TEXTS_H_

#include <unordered_map>
#include <vector>

#include "core/fpdfapi/page/cpdf_textobject.h"
#include "core/fxcrt/widestring.h"

// A stretch of an object's text standing apart from the rest on the page,
// with where it lies along the baseline (page space).
struct ObjectTextPiece {
  WideString text;
  float left = 0, right = 0;
};

struct fpdf_objecttexts_t__ {
  std::unordered_map<const CPDF_TextObject*, WideString> texts;
  // Only for objects whose text falls apart into two or more pieces.
  std::unordered_map<const CPDF_TextObject*, std::vector<ObjectTextPiece>> pieces;
};

#endif  // VORLAN_ENGINE_EXT_OBJECT_TEXTS_H_
