// Fixture documents for content drawn inside form XObjects and annotation
// appearances, made by hand so that every structure is exact: nested and
// transformed forms, a diagram in a form, a page wrapped in a form, and a
// filled form with visible, hidden and free-text annotations.
#ifndef VORLAN_TESTS_SUPPORT_FORM_FIXTURES_H_
#define VORLAN_TESTS_SUPPORT_FORM_FIXTURES_H_

#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "support/pdf_builder.h"

namespace vorlan::testing::form_fixtures {

// Labels the diagram form draws (none of them is a word of the page text).
inline const std::vector<std::string>& DiagramLabels() {
  static const std::vector<std::string> labels = {"Customer", "Order",   "LineItem", "Product",
                                                  "Invoice",  "Payment", "places",   "contains",
                                                  "refers",   "billed",  "settles",  "1..*"};
  return labels;
}

// Line `i` of deterministic prose, about eleven words.
inline std::string ProseLine(int i) {
  static const char* const kWords[] = {"the",     "river",   "carried", "small",   "boats",
                                       "toward",  "harbour", "while",   "every",   "keeper",
                                       "counted", "barrels", "under",   "grey",    "morning",
                                       "light",   "and",     "gulls",   "circled", "patiently"};
  std::string line;
  for (int k = 0; k < 11; ++k) {
    if (k) line += ' ';
    line += kWords[(i * 7 + k * 3) % 20];
  }
  return line;
}

inline std::string TextLine(double x, double y, double size, const std::string& text,
                            const std::string& font = "/F1") {
  return "BT " + font + " " + std::to_string(size) + " Tf " + std::to_string(x) + " " +
         std::to_string(y) + " Td (" + PdfLiteral(text) + ") Tj ET\n";
}

// A page whose object graph is given: `content` and forms (each a stream
// with its dictionary entries) drawn through /Fm1, /Fm2, ... and images
// /Im1, ...; every form sees every XObject and the font /F1 (Helvetica).
struct HandPage {
  std::string content;
  std::vector<std::pair<std::string, std::string>> forms;   // dict entries, content
  std::vector<std::pair<std::string, std::string>> images;  // dict entries, data
  std::vector<std::string> annots;           // annotation dictionaries; "AP:" streams below
  std::vector<std::string> appearances;      // one per annot ("" for none): content
  std::vector<std::string> appearanceDicts;  // BBox/Matrix entries per annot
};

// One file of `pages`; widgets are listed in an /AcroForm.
inline std::string HandDocument(const std::vector<HandPage>& pages) {
  std::vector<std::string> objects = {"", "",
                                      "<< /Type /Font /Subtype /Type1 /BaseFont "
                                      "/Helvetica /Encoding /WinAnsiEncoding >>"};
  auto add = [&](const std::string& object) {
    objects.push_back(object);
    return static_cast<int>(objects.size());
  };
  const std::string fonts = "/Font << /F1 3 0 R /Helv 3 0 R >>";
  std::string kids, fields;
  for (const HandPage& page : pages) {
    std::string xobjects;
    for (size_t i = 0; i < page.images.size(); ++i) {
      const int n = add(PdfStream("/Type /XObject /Subtype /Image " + page.images[i].first,
                                  page.images[i].second));
      xobjects += "/Im" + std::to_string(i + 1) + " " + std::to_string(n) + " 0 R ";
    }
    // Forms are numbered after the images; each may draw the ones before it.
    std::vector<int> formObjects;
    for (size_t i = 0; i < page.forms.size(); ++i) formObjects.push_back(0);
    std::string formNames;
    for (size_t i = 0; i < page.forms.size(); ++i) {
      const int n =
          add(PdfStream("/Type /XObject /Subtype /Form " + page.forms[i].first + " /Resources << " +
                            fonts + " /XObject << " + xobjects + formNames + ">> >>",
                        page.forms[i].second));
      formNames += "/Fm" + std::to_string(i + 1) + " " + std::to_string(n) + " 0 R ";
    }
    const int content = add(PdfStream("", page.content));
    std::string annots;
    for (size_t i = 0; i < page.annots.size(); ++i) {
      std::string dict = page.annots[i];
      if (i < page.appearances.size() && !page.appearances[i].empty()) {
        const int ap = add(PdfStream("/Type /XObject /Subtype /Form " + page.appearanceDicts[i] +
                                         " /Resources << " + fonts + " >>",
                                     page.appearances[i]));
        dict += " /AP << /N " + std::to_string(ap) + " 0 R >>";
      }
      const int n = add("<< /Type /Annot " + dict + " >>");
      annots += std::to_string(n) + " 0 R ";
      if (dict.find("/Widget") != std::string::npos) fields += std::to_string(n) + " 0 R ";
    }
    std::string dict = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << " +
                       fonts + " /XObject << " + xobjects + formNames + ">> >> /Contents " +
                       std::to_string(content) + " 0 R";
    if (!annots.empty()) dict += " /Annots [" + annots + "]";
    kids += std::to_string(add(dict + " >>")) + " 0 R ";
  }
  objects[0] = "<< /Type /Catalog /Pages 2 0 R";
  if (!fields.empty()) {
    objects[0] +=
        " /AcroForm << /Fields [" + fields + "] /DR << " + fonts + " >> /DA (/Helv 0 Tf 0 g) >>";
  }
  objects[0] += " >>";
  const int count = static_cast<int>(pages.size());
  objects[1] = "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(count) + " >>";
  return PdfFromObjects(objects, 1);
}

// A diagram: six boxes with names, connectors (slanted lines, curves and
// arrow heads) with their labels, 468 x 300 pt.
inline std::string DiagramForm() {
  std::string c = "0.2 0.2 0.6 RG 1 w\n";
  const double boxes[6][2] = {{10, 220}, {180, 220}, {350, 220}, {10, 40}, {180, 40}, {350, 40}};
  for (int i = 0; i < 6; ++i) {
    c += std::to_string(boxes[i][0]) + " " + std::to_string(boxes[i][1]) + " 100 50 re S\n";
    c += TextLine(boxes[i][0] + 8, boxes[i][1] + 30, 9, DiagramLabels()[i]);
  }
  c += "110 240 m 180 200 l S\n280 240 m 350 260 l S\n60 220 m 200 90 l S\n";
  c += "400 220 m 300 90 l S\n";
  c += "110 60 m 140 140 160 140 180 60 c S\n280 60 m 310 10 330 10 350 60 c S\n";
  for (int i = 0; i < 4; ++i) {
    const double x = 170 + 40 * i, y = 150;
    c += std::to_string(x) + " " + std::to_string(y) + " m " + std::to_string(x + 8) + " " +
         std::to_string(y + 4) + " l " + std::to_string(x + 2) + " " + std::to_string(y + 9) +
         " l h f\n";
  }
  const double labels[6][2] = {{130, 232}, {300, 262}, {110, 160},
                               {360, 160}, {120, 120}, {300, 20}};
  for (int i = 0; i < 6; ++i) c += TextLine(labels[i][0], labels[i][1], 8, DiagramLabels()[6 + i]);
  return c;
}

// Lines of prose at page coordinates, 13 pt apart from `top` down.
inline std::string ProseBlock(int first, int count, double x, double top, double size = 11) {
  std::string c;
  for (int i = 0; i < count; ++i) c += TextLine(x, top - 14.0 * i, size, ProseLine(first + i));
  return c;
}

// The number of prose lines the wrapped page draws in its outer form.
constexpr int kWrappedLines = 20;

// Page 1: everything inside one form (/Fm3): twenty lines of prose, a
// nested form (/Fm1) drawn at half size holding two lines of 20 pt text,
// and a form (/Fm2) drawn quarter-turned holding a 64 x 32 pixel image
// drawn 64 x 32 pt. Page 2: prose on the page and a text box form.
inline std::string WrappedPageDocument() {
  HandPage wrapped;
  std::string pixels;
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 64; ++x) {
      pixels += static_cast<char>(x * 4);
      pixels += static_cast<char>(y * 8);
      pixels += static_cast<char>(128);
    }
  }
  wrapped.images.push_back(
      {"/Width 64 /Height 32 /ColorSpace /DeviceRGB /BitsPerComponent 8", pixels});
  wrapped.forms.push_back({"/BBox [0 0 500 60]", TextLine(0, 30, 20, "nested harbour words") +
                                                     TextLine(0, 0, 20, "second nested line")});
  wrapped.forms.push_back({"/BBox [0 0 64 32]", "q 64 0 0 32 0 0 cm /Im1 Do Q\n"});
  wrapped.forms.push_back({"/BBox [0 0 612 792]", ProseBlock(0, kWrappedLines, 72, 720) +
                                                      "q 0.5 0 0 0.5 72 380 cm /Fm1 Do Q\n"
                                                      "q 0 1 -1 0 400 200 cm /Fm2 Do Q\n"});
  wrapped.content = "q /Fm3 Do Q\n";
  HandPage plain;
  plain.forms.push_back({"/BBox [0 0 300 100]", ProseBlock(40, 3, 0, 80, 10)});
  plain.content =
      ProseBlock(20, 12, 72, 720) + "q 1 0 0 1 72 400 cm /Fm1 Do Q\n" + ProseBlock(30, 6, 72, 360);
  return HandDocument({wrapped, plain});
}

// Prose, the diagram in a form at (72, 320), a caption below it, more
// prose. With `wrapped`, all of it is drawn inside one more form.
inline std::string DiagramDocument(bool wrapped) {
  HandPage page;
  page.forms.push_back({"/BBox [0 0 468 300]", DiagramForm()});
  const std::string body = ProseBlock(0, 4, 72, 720) + "q 1 0 0 1 72 320 cm /Fm1 Do Q\n" +
                           TextLine(72, 300, 10, "Figure one shows the order model") +
                           ProseBlock(10, 4, 72, 270);
  if (wrapped) {
    page.forms.push_back({"/BBox [0 0 612 792]", body});
    page.content = "/Fm2 Do\n";
  } else {
    page.content = body;
  }
  return HandDocument({page});
}

// A page form holding little but the diagram form and its caption, the
// diagram's labels outnumbering the page's words.
inline std::string DiagramPageFormDocument() {
  HandPage page;
  page.forms.push_back({"/BBox [0 0 468 300]", DiagramForm()});
  page.forms.push_back({"/BBox [0 0 612 792]",
                        "q 1 0 0 1 72 320 cm /Fm1 Do Q\n" + TextLine(72, 300, 10, "Figure two")});
  page.content = "/Fm2 Do\n";
  return HandDocument({page});
}

// The diagram form drawn three times: twice at half size side by side,
// once at full size.
inline std::string RepeatedDiagramDocument() {
  HandPage page;
  page.forms.push_back({"/BBox [0 0 468 300]", DiagramForm()});
  page.content =
      "q 0.5 0 0 0.5 72 600 cm /Fm1 Do Q\nq 0.5 0 0 0.5 320 600 cm /Fm1 Do Q\n"
      "q 1 0 0 1 72 100 cm /Fm1 Do Q\n";
  return HandDocument({page});
}

// A ruled table of four columns and five rows inside a form: axis-parallel
// rules and short cell texts, no drawing.
inline std::string TableFormDocument() {
  std::string c = "0.5 w\n";
  for (int r = 0; r <= 5; ++r)
    c += "0 " + std::to_string(r * 20) + " m 400 " + std::to_string(r * 20) + " l S\n";
  for (int k = 0; k <= 4; ++k)
    c += std::to_string(k * 100) + " 0 m " + std::to_string(k * 100) + " 100 l S\n";
  for (int r = 0; r < 5; ++r) {
    for (int k = 0; k < 4; ++k) {
      c += TextLine(k * 100 + 4, r * 20 + 6, 9, "cell" + std::to_string(r) + std::to_string(k));
    }
  }
  HandPage page;
  page.forms.push_back({"/BBox [0 0 400 100]", c});
  page.content = ProseBlock(0, 3, 72, 720) + "q 1 0 0 1 100 500 cm /Fm1 Do Q\n";
  return HandDocument({page});
}

// Forms nested `levels` deep (/Fm<levels> on the page, each drawing the one
// below); the form at depth d from the page (1 = the page's own) draws the
// word "level<d>".
inline std::string DeepFormsDocument(int levels) {
  HandPage page;
  for (int i = 1; i <= levels; ++i) {
    const int depth = levels - i + 1;
    std::string c = TextLine(72, 760 - 20.0 * depth, 10, "level" + std::to_string(depth));
    if (i > 1) c += "/Fm" + std::to_string(i - 1) + " Do\n";
    page.forms.push_back({"/BBox [0 0 612 1600]", c});
  }
  page.content = "/Fm" + std::to_string(levels) + " Do\n";
  return HandDocument({page});
}

// A widget's or free-text annotation's entry of the filled form.
struct FormEntry {
  const char* name;
  const char* label;       // page text left of the field, or ""
  const char* annotation;  // dictionary entries beyond /Type
  const char* appearance;  // normal appearance content, or ""
  const char* boxEntries;  // the appearance's /BBox (and /Matrix)
  const char* shown;       // the text a reader sees, or "" when hidden
  double y;                // the field's bottom
  friend void PrintTo(const FormEntry& e, std::ostream* os) { *os << e.name; }
};

// Fields one below the other; labels at x 72, fields from x 140.
inline const std::vector<FormEntry>& FilledFormEntries() {
  static const std::vector<FormEntry> entries = {
      {"TextField", "Name:", "/Subtype /Widget /FT /Tx /T (name) /V (Ada Lovelace) /F 4",
       "/Tx BMC q BT /Helv 12 Tf 2 5 Td (Ada Lovelace) Tj ET Q EMC", "/BBox [0 0 260 20]",
       "Ada Lovelace", 692},
      // The appearance's box is offset and its matrix scales it by half:
      // fitted onto the rectangle all the same.
      {"OffsetBox", "City:", "/Subtype /Widget /FT /Tx /T (city) /V (London) /F 4",
       "/Tx BMC q BT /Helv 24 Tf 24 30 Td (London) Tj ET Q EMC",
       "/BBox [20 20 540 60] /Matrix [0.5 0 0 0.5 0 0]", "London", 652},
      {"Hidden", "Secret:", "/Subtype /Widget /FT /Tx /T (secret) /V (Hunter) /F 2",
       "/Tx BMC BT /Helv 12 Tf 2 5 Td (Hunter) Tj ET EMC", "/BBox [0 0 260 20]", "", 612},
      {"NoView", "Code:", "/Subtype /Widget /FT /Tx /T (code) /V (Swordfish) /F 36",
       "/Tx BMC BT /Helv 12 Tf 2 5 Td (Swordfish) Tj ET EMC", "/BBox [0 0 260 20]", "", 572},
      {"FreeTextAppearance", "", "/Subtype /FreeText /Contents (Reviewed by Grace) /F 4",
       "BT /Helv 10 Tf 2 6 Td (Reviewed by Grace) Tj ET", "/BBox [0 0 260 20]", "Reviewed by Grace",
       532},
      {"FreeTextContents", "",
       "/Subtype /FreeText /Contents (Approved on Tuesday) "
       "/DA (/Helv 10 Tf 0 g) /F 4",
       "", "", "Approved on Tuesday", 492},
      {"FieldWithoutAppearance", "Town:", "/Subtype /Widget /FT /Tx /T (town) /V (Bristol) /F 4",
       "", "", "Bristol", 452},
      {"CheckBoxValue", "Member:", "/Subtype /Widget /FT /Btn /T (member) /V /Yes /F 4", "", "", "",
       412},
      {"SquareNote", "", "/Subtype /Square /F 4", "BT /Helv 10 Tf 2 6 Td (Boxed remark) Tj ET",
       "/BBox [0 0 260 20]", "", 372},
  };
  return entries;
}

// The filled form: a heading, each entry's label and annotation, a closing
// line.
inline std::string FilledFormDocument() {
  HandPage page;
  page.content = TextLine(72, 740, 14, "Membership application");
  for (const FormEntry& e : FilledFormEntries()) {
    if (*e.label) page.content += TextLine(72, e.y + 5, 12, e.label);
    page.annots.push_back(std::string(e.annotation) + " /Rect [140 " + std::to_string(e.y) +
                          " 400 " + std::to_string(e.y + 20) + "]");
    page.appearances.push_back(e.appearance);
    page.appearanceDicts.push_back(e.boxEntries);
  }
  page.content += TextLine(72, 330, 12, "Signed and dated below");
  return HandDocument({page});
}

}  // namespace vorlan::testing::form_fixtures

#endif  // VORLAN_TESTS_SUPPORT_FORM_FIXTURES_H_
