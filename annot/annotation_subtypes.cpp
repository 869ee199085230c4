/*
 * Translates between the engine's subtype numbers and the names callers use. The three name
 * functions cover different sets: creation accepts links and text notes but not ink, the hit test
 * knows ink but neither of those two, and listing knows links, notes and text markup but not ink.
 */
#include "annot/annotation_subtypes.h"

#include <cstring>

namespace vorlan::annot {

FPDF_ANNOTATION_SUBTYPE SubtypeForName(const char* name) {
  // Both spellings of strike-out are accepted here, while HitTestName answers only "Strikeout".
  static const struct {
    const char* name;
    FPDF_ANNOTATION_SUBTYPE subtype;
  } kNames[] = {
      {"Highlight", FPDF_ANNOT_HIGHLIGHT}, {"Underline", FPDF_ANNOT_UNDERLINE},
      {"Strikeout", FPDF_ANNOT_STRIKEOUT}, {"StrikeOut", FPDF_ANNOT_STRIKEOUT},
      {"Squiggly", FPDF_ANNOT_SQUIGGLY},   {"Link", FPDF_ANNOT_LINK},
      {"Text", FPDF_ANNOT_TEXT},
  };
  if (name) {
    for (const auto& entry : kNames) {
      if (std::strcmp(name, entry.name) == 0) return entry.subtype;
    }
  }
  return FPDF_ANNOT_HIGHLIGHT;
}

const char* ListedName(FPDF_ANNOTATION_SUBTYPE subtype) {
  switch (subtype) {
    case FPDF_ANNOT_TEXT:
      return "Text";
    case FPDF_ANNOT_LINK:
      return "Link";
    default:
      break;
  }
  // Ink has a hit-test name but is no text markup, so it is listed as "Unknown".
  const char* markup = IsTextMarkup(subtype) ? HitTestName(subtype) : nullptr;
  return markup ? markup : "Unknown";
}

// The names are string literals: callers copy them and must not free them.
const char* HitTestName(FPDF_ANNOTATION_SUBTYPE subtype) {
  switch (subtype) {
    case FPDF_ANNOT_HIGHLIGHT:
      return "Highlight";
    case FPDF_ANNOT_UNDERLINE:
      return "Underline";
    case FPDF_ANNOT_STRIKEOUT:
      return "Strikeout";
    case FPDF_ANNOT_SQUIGGLY:
      return "Squiggly";
    case FPDF_ANNOT_INK:
      return "Ink";
    default:
      return nullptr;
  }
}

bool IsTextMarkup(FPDF_ANNOTATION_SUBTYPE subtype) {
  return subtype == FPDF_ANNOT_HIGHLIGHT || subtype == FPDF_ANNOT_UNDERLINE ||
         subtype == FPDF_ANNOT_SQUIGGLY || subtype == FPDF_ANNOT_STRIKEOUT;
}

}  // namespace vorlan::annot
