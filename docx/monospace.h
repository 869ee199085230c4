// Whether text is set in a fixed-pitch font, told by its font's names.
#ifndef VORLAN_DOCX_MONOSPACE_H_
#define VORLAN_DOCX_MONOSPACE_H_

#include <cctype>
#include <string>

#include "docx/page_content.h"

namespace vorlan::docx {

inline bool IsMonospacedFontName(const std::string& name) {
  std::string lower;
  for (char c : name) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (const char* mark : {"courier", "mono", "consol", "typewriter", "menlo", "fixed"}) {
    if (lower.find(mark) != std::string::npos) return true;
  }
  return false;
}

inline bool IsMonospaced(const TextRun& run) {
  return IsMonospacedFontName(run.family) || IsMonospacedFontName(run.fontName);
}

}  // namespace vorlan::docx

#endif  // VORLAN_DOCX_MONOSPACE_H_
