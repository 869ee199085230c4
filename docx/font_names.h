// Font names as PDF producers write them ("ABCDEF+Arial,BoldItalic",
// "TimesNewRomanPSMT") turned into a word-processor family and style.
#ifndef VORLAN_DOCX_FONT_NAMES_H_
#define VORLAN_DOCX_FONT_NAMES_H_

#include <string>

#include "docx/page_content.h"

namespace vorlan::docx {

NormalizedFont NormalizeFontName(const std::string& name);

}  // namespace vorlan::docx

#endif  // VORLAN_DOCX_FONT_NAMES_H_
