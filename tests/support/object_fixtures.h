// Pages whose object trees the tests know exactly: hand-written objects, so
// flat indices, boxes and matrices are fixed numbers.
#ifndef VORLAN_TESTS_SUPPORT_OBJECT_FIXTURES_H_
#define VORLAN_TESTS_SUPPORT_OBJECT_FIXTURES_H_

#include <string>
#include <vector>

#include "support/pdf_builder.h"

namespace vorlan::testing {

// The blue square inside the form of NestedFormPage.
inline constexpr char kFormSquare[] = "0 0 1 rg 50 50 30 30 re f\n";

// A 2 x 2 RGB image XObject: red and green on its top row, blue and white
// below.
inline std::string TwoByTwoImage() {
  return PdfStream(
      "/Type /XObject /Subtype /Image /Width 2 /Height 2 /ColorSpace /DeviceRGB "
      "/BitsPerComponent 8",
      std::string("\xff\x00\x00\x00\xff\x00\x00\x00\xff\xff\xff\x00", 12));
}

// A 300 x 300 page: text "Hello" (flat index 0); a form scaled by 2 and
// placed at (100, 20) (index 1) holding a 2 x 2 image drawn at (10, 10)
// with size 20 (index 2) and, unless left out, the blue square (index 3);
// then a red square at (10, 10) of side 30 (index 4). A second page has
// 12-point text drawn with a text matrix that scales by 2.
inline std::string NestedFormDocument(bool withFormSquare = true) {
  const std::string image = TwoByTwoImage();
  const std::string form = PdfStream(
      "/Type /XObject /Subtype /Form /BBox [0 0 100 100] /Resources << /XObject << /Im1 6 0 R >> "
      ">>",
      std::string("q 20 0 0 20 10 10 cm /Im1 Do Q\n") + (withFormSquare ? kFormSquare : ""));
  const std::string content =
      PdfStream("",
                "BT /F1 12 Tf 20 250 Td (Hello) Tj ET\nq 2 0 0 2 100 20 cm /Fm1 Do Q\n"
                "1 0 0 rg 10 10 30 30 re f\n");
  const std::string big = PdfStream("", "BT /F1 12 Tf 2 0 0 2 20 200 Tm (Big) Tj ET\n");
  const std::vector<std::string> objects = {
      "<< /Type /Catalog /Pages 2 0 R >>",
      "<< /Type /Pages /Kids [3 0 R 8 0 R] /Count 2 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 300] /Resources << /Font << /F1 4 0 R "
      ">> /XObject << /Fm1 5 0 R >> >> /Contents 7 0 R >>",
      "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>",
      form,
      image,
      content,
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 300] /Resources << /Font << /F1 4 0 R "
      ">> >> /Contents 9 0 R >>",
      big,
  };
  return PdfFromObjects(objects, 1);
}

}  // namespace vorlan::testing

#endif  // VORLAN_TESTS_SUPPORT_OBJECT_FIXTURES_H_
