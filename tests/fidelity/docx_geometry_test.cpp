// Page geometry of converted documents: sections per page size and
// orientation, margins taken from the body pages rather than from a sparse
// first page, and LibreOffice printing the document on as many pages, of
// the same sizes, as the PDF has.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "cpp/fpdf_scopers.h"
#include "fpdf_edit.h"
#include "fpdfview.h"
#include "support/docx_fixtures.h"
#include "support/docx_text.h"
#include "support/test_env.h"

namespace vorlan::testing {
namespace {

using Size = std::pair<double, double>;

std::vector<Size> PdfPageSizes(const std::string& path) {
  std::vector<Size> sizes;
  ScopedFPDFDocument doc(FPDF_LoadDocument(path.c_str(), nullptr));
  const int count = doc ? FPDF_GetPageCount(doc.get()) : 0;
  for (int i = 0; i < count; ++i) {
    FS_SIZEF size{};
    if (FPDF_GetPageSizeByIndexF(doc.get(), i, &size)) sizes.emplace_back(size.width, size.height);
  }
  return sizes;
}

// Twips attribute values of every section, in document order, as points.
std::vector<double> SectionValues(const std::string& xml, const std::string& path) {
  std::vector<double> points;
  for (const std::string& v : DocxXPath(xml, "//w:sectPr/" + path)) {
    points.push_back(std::stod(v) / 20);
  }
  return points;
}

struct Sections {
  std::vector<double> width, height, left, right, top, bottom;
};

Sections SectionsOf(const std::string& xml) {
  Sections s;
  s.width = SectionValues(xml, "w:pgSz/@w:w");
  s.height = SectionValues(xml, "w:pgSz/@w:h");
  s.left = SectionValues(xml, "w:pgMar/@w:left");
  s.right = SectionValues(xml, "w:pgMar/@w:right");
  s.top = SectionValues(xml, "w:pgMar/@w:top");
  s.bottom = SectionValues(xml, "w:pgMar/@w:bottom");
  return s;
}

std::string Convert(const NamedFixture& fixture, const std::string& prefix) {
  const std::string name = prefix + fixture.name;
  const std::string docx = ScratchPath(name + ".docx");
  return ConvertPdfFileToDocx(FixtureFile(name + ".pdf", fixture.make()), docx) ? docx : "";
}

struct SparseCase {
  NamedFixture fixture;
  friend void PrintTo(const SparseCase& c, std::ostream* os) { *os << c.fixture.name; }
};

// Left, right, top and bottom margins of the text objects of page `index`.
std::vector<double> TextMargins(const std::string& pdf, int index) {
  ScopedFPDFDocument doc(FPDF_LoadDocument(pdf.c_str(), nullptr));
  ScopedFPDFPage page(doc ? FPDF_LoadPage(doc.get(), index) : nullptr);
  if (!page) return {};
  float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
  for (int i = 0; i < FPDFPage_CountObjects(page.get()); ++i) {
    FPDF_PAGEOBJECT object = FPDFPage_GetObject(page.get(), i);
    float l, b, r, t;
    if (FPDFPageObj_GetType(object) != FPDF_PAGEOBJ_TEXT ||
        !FPDFPageObj_GetBounds(object, &l, &b, &r, &t)) {
      continue;
    }
    x0 = std::min(x0, l);
    y0 = std::min(y0, b);
    x1 = std::max(x1, r);
    y1 = std::max(y1, t);
  }
  const double w = FPDF_GetPageWidthF(page.get()), h = FPDF_GetPageHeightF(page.get());
  return {x0, w - x1, h - y1, y0};
}

class SparseFirstPage : public ::testing::TestWithParam<SparseCase> {};

// The section's margins are those of the body pages (between the smallest
// and the largest of them), whatever the first page holds.
TEST_P(SparseFirstPage, LeavesTheBodyPagesTheirTextArea) {
  const std::string name = std::string("geometry-") + GetParam().fixture.name;
  const std::string pdf = FixtureFile(name + ".pdf", GetParam().fixture.make());
  const std::string docx = ScratchPath(name + ".docx");
  ASSERT_TRUE(ConvertPdfFileToDocx(pdf, docx));
  const Sections s = SectionsOf(DocumentXmlOf(docx));
  ASSERT_EQ(s.width.size(), 1u) << "pages of one size share one section";
  ASSERT_EQ(s.left.size(), 1u);
  EXPECT_DOUBLE_EQ(s.width[0], 612);
  EXPECT_DOUBLE_EQ(s.height[0], 792);
  const double section[] = {s.left[0], s.right[0], s.top[0], s.bottom[0]};
  std::vector<double> lowest(4, 1e9), highest(4, -1e9);
  const int pages = static_cast<int>(PdfPageSizes(pdf).size());
  ASSERT_GE(pages, 3);
  for (int i = 1; i < pages; ++i) {
    const std::vector<double> m = TextMargins(pdf, i);
    ASSERT_EQ(m.size(), 4u);
    for (size_t side = 0; side < 4; ++side) {
      lowest[side] = std::min(lowest[side], m[side]);
      highest[side] = std::max(highest[side], m[side]);
    }
  }
  // The bottom may reach up to one line pitch (the fixtures' 14 pt) below
  // the last descenders: a word processor gives the last line its whole pitch;
  // and the text area has 6 % of its height more room below, down to a
  // 24-point margin, for lines a word processor sets a little taller.
  const double room = 0.06 * (s.height[0] - s.top[0] - s.bottom[0]);
  for (size_t side = 0; side < 4; ++side) {
    const double slack = side == 3 ? 14 + room : 1;
    const double floor = side == 3 ? 24.0 : 36.0;
    EXPECT_GE(section[side], std::max(floor, lowest[side] - slack) - 1) << "side " << side;
    EXPECT_LE(section[side], highest[side] + 1) << "side " << side;
  }
  EXPECT_GE(s.width[0] - s.left[0] - s.right[0], 612.0 / 2);
  EXPECT_GE(s.height[0] - s.top[0] - s.bottom[0], 792.0 / 2);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, SparseFirstPage,
                         ::testing::Values(SparseCase{{"sparse-cover", SparseCoverDocument, false}},
                                           SparseCase{{"header-line", HeaderLineFirstPageDocument,
                                                       false}}),
                         [](const auto& info) {
                           std::string name = info.param.fixture.name;
                           std::replace(name.begin(), name.end(), '-', '_');
                           return name;
                         });

TEST(DocxGeometry, EachRunOfPageSizeAndOrientationIsASection) {
  const std::string docx = Convert({"mixed-orientation", MixedOrientationDocument, false}, "");
  ASSERT_FALSE(docx.empty());
  const std::string xml = DocumentXmlOf(docx);
  const Sections s = SectionsOf(xml);
  EXPECT_EQ(s.width, (std::vector<double>{612, 792, 612}));
  EXPECT_EQ(s.height, (std::vector<double>{792, 612, 792}));
  EXPECT_EQ(DocxXPath(xml, "//w:sectPr/w:pgSz/@w:orient"), std::vector<std::string>{"landscape"});
  EXPECT_EQ(DocxXPathNumber(xml, "count(//w:sectPr/w:pgSz[@w:orient='landscape' and @w:w > @w:h])"),
            1);
  // A section ends in its last paragraph; the last one closes the body.
  EXPECT_EQ(DocxXPathNumber(xml, "count(/w:document/w:body/w:p/w:pPr/w:sectPr)"), 2);
  EXPECT_EQ(DocxXPathNumber(xml, "count(/w:document/w:body/*[last()][self::w:sectPr])"), 1);
  // Each section starts a page itself, and the first landscape page's text
  // fills its text area and flows onto the second: no hard page break at all.
  EXPECT_EQ(DocxXPathNumber(xml, "count(//w:br[@w:type='page'] | //w:pageBreakBefore)"), 0);
  ASSERT_EQ(s.left.size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_NEAR(s.left[i], 72, 1) << i;
    EXPECT_GE(s.height[i] - s.top[i] - s.bottom[i], s.height[i] / 2) << i;
    EXPECT_GE(s.width[i] - s.left[i] - s.right[i], s.width[i] / 2) << i;
  }
  EXPECT_LT(s.top[1], 100) << "the landscape pages' text starts 540 up a 612 page";
}

// LibreOffice lays the documents out again (a text area left too small made
// it print hundreds of pages, or spin): every page of the PDF is a page of
// the print, at the PDF page's size.
TEST(DocxGeometry, LibreOfficePrintsThePdfsPagesAtTheirSizes) {
  VORLAN_REQUIRE_HOST_TOOLS();
  const std::vector<NamedFixture> fixtures = {
      {"sparse-cover", SparseCoverDocument, false},
      {"header-line-first-page", HeaderLineFirstPageDocument, false},
      {"mixed-orientation", MixedOrientationDocument, false},
      {"running-headers", RunningHeadersDocument, false},
  };
  std::string docxFiles;
  for (const NamedFixture& fixture : fixtures) {
    const std::string docx = Convert(fixture, "print-");
    ASSERT_FALSE(docx.empty()) << fixture.name;
    docxFiles += " '" + docx + "'";
  }
  const std::string out = ScratchPath("print-out");
  const CommandResult lo =
      RunCommand("timeout 300 soffice -env:UserInstallation=file://" + ScratchDir() +
                 "/lo-geometry --headless --convert-to pdf --outdir '" + out + "'" + docxFiles);
  ASSERT_EQ(lo.exitCode, 0) << lo.output;
  for (const NamedFixture& fixture : fixtures) {
    const std::string name = std::string("print-") + fixture.name;
    const std::vector<Size> pdf = PdfPageSizes(ScratchPath(name + ".pdf"));
    const std::vector<Size> printed = PdfPageSizes(out + "/" + name + ".pdf");
    ASSERT_EQ(printed.size(), pdf.size()) << fixture.name;
    for (size_t i = 0; i < pdf.size(); ++i) {
      EXPECT_NEAR(printed[i].first, pdf[i].first, 1) << fixture.name << " page " << i;
      EXPECT_NEAR(printed[i].second, pdf[i].second, 1) << fixture.name << " page " << i;
    }
  }
}

}  // namespace
}  // namespace vorlan::testing
