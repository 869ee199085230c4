// Hand-made PDF files for the byte-level writers: one page whose content
// streams the test chooses, with an exact cross-reference table.
#ifndef VORLAN_TESTS_SUPPORT_SAVE_FIXTURES_H_
#define VORLAN_TESTS_SUPPORT_SAVE_FIXTURES_H_

#include <cstdint>
#include <string>
#include <vector>

#include "support/pdf_builder.h"

namespace vorlan::testing {

// Content operators drawing numbered lines of text, exactly `size` bytes.
inline std::string TextContent(size_t size) {
  std::string out;
  for (int line = 0;; ++line) {
    const std::string next = "BT /F1 9 Tf 10 " + std::to_string(190 - (line % 18) * 10) +
                             " Td (Line " + std::to_string(line) + ") Tj ET\n";
    if (out.size() + next.size() + 1 > size) break;
    out += next;
  }
  out.resize(size - 1, ' ');
  return out + "\n";
}

// Objects 1 to 5 (catalog, pages, page, font, first content stream) and
// then `extra`, numbered from 6; the page draws content objects 5 and every
// object number in `moreContents`.
inline std::vector<std::string> PageObjects(const std::string& contentObject,
                                            const std::vector<std::string>& extra = {},
                                            const std::vector<int>& moreContents = {}) {
  std::string contents = "[5 0 R";
  for (int n : moreContents) contents += " " + std::to_string(n) + " 0 R";
  contents += "]";
  std::vector<std::string> objects = {
      "<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Contents " + contents +
          " /Resources << /Font << /F1 4 0 R >> >> >>",
      "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>",
      contentObject};
  objects.insert(objects.end(), extra.begin(), extra.end());
  return objects;
}

inline std::string PageFile(const std::string& contentObject,
                            const std::vector<std::string>& extra = {},
                            const std::vector<int>& moreContents = {}) {
  return pdf_builder::PdfFromObjects(PageObjects(contentObject, extra, moreContents), 1);
}

inline std::string AsString(const std::vector<uint8_t>& bytes) {
  return std::string(bytes.begin(), bytes.end());
}

}  // namespace vorlan::testing

#endif  // VORLAN_TESTS_SUPPORT_SAVE_FIXTURES_H_
