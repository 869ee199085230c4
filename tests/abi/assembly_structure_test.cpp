// What merge, extract and split keep besides the pages: internal links,
// outline entries and form fields, counted in the written files by qpdf's
// JSON and by PyMuPDF (python3-fitz), before and after.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine_resources.h"
#include "support/pdf_builder.h"
#include "support/qpdf_json.h"
#include "support/test_env.h"
#include "vorlan.h"

namespace vorlan::testing {
namespace {

namespace fs = std::filesystem;

// ---- Counting with PyMuPDF ---------------------------------------------------

// Prints, for the pages first .. first + count - 1 (every page when count is
// 0): "links" = links whose target page is in that range, "inert" = link
// annotations without a target, "toc" = outline entries whose page is in the range,
// "fields" = the form's field count.
constexpr const char* kFitzCounter = R"(import sys, fitz
d = fitz.open(sys.argv[1])
first = int(sys.argv[2]); count = int(sys.argv[3]) or d.page_count
inside = lambda p: first <= p < first + count
def target(l):
    # Some views come back as a name "page=N&view=..." (N from 1).
    name = l.get('name') or ''
    if name.startswith('page='): return int(name[5:].split('&')[0]) - 1
    return l.get('page', -1)
links = inert = 0
for i in range(first, first + count):
    found = d[i].get_links()
    for l in found:
        if l['kind'] in (fitz.LINK_GOTO, fitz.LINK_NAMED) and inside(target(l)): links += 1
    # Link annotations that lead nowhere are not listed as links.
    inert += sum(1 for (x, t, _) in d[i].annot_xrefs() if t == fitz.PDF_ANNOT_LINK) - len(found)
toc = sum(1 for t in d.get_toc(simple=False) if inside(t[2] - 1))
print('links', links, 'inert', inert, 'toc', toc, 'fields', int(d.is_form_pdf or 0))
)";

struct Counts {
  int links = -1, inert = -1, toc = -1, fields = -1;
};

std::string FitzPython() {
  static const std::string python = [] {
    for (const char* candidate : {"/usr/bin/python3", "python3"}) {
      if (RunCommand(std::string(candidate) + " -c 'import fitz' 2>/dev/null").exitCode == 0) {
        return std::string(candidate);
      }
    }
    return std::string();
  }();
  return python;
}

Counts FitzCounts(const std::string& path, int first = 0, int count = 0) {
  Counts c;
  // Written for every count: each test has a scratch directory of its own.
  WriteFileBytes(ScratchPath("fitz_counter.py"), kFitzCounter);
  const CommandResult r =
      RunCommand(FitzPython() + " '" + ScratchPath("fitz_counter.py") + "' '" + path + "' " +
                 std::to_string(first) + " " + std::to_string(count) + " 2>/dev/null");
  std::istringstream in(r.output);
  std::string key;
  int value;
  while (in >> key >> value) {
    if (key == "links") c.links = value;
    if (key == "inert") c.inert = value;
    if (key == "toc") c.toc = value;
    if (key == "fields") c.fields = value;
  }
  return c;
}

#define REQUIRE_FITZ()                                                         \
  do {                                                                         \
    VORLAN_REQUIRE_HOST_TOOLS();                                               \
    if (FitzPython().empty()) GTEST_SKIP() << "python3-fitz is not installed"; \
  } while (0)

// ---- Counting with qpdf ------------------------------------------------------

struct QpdfCounts {
  int links = 0;        // links whose /Dest or GoTo /D names a page of the file
  int brokenLinks = 0;  // GoTo links whose destination names no page
  int outlineEntries = 0;
  std::vector<std::pair<std::string, int>> topLevel;  // title, page from 1
  std::multiset<std::string> fieldNames;              // one per widget
  bool needAppearances = false;
  bool hasResources = false;
};

void CountOutline(const JsonValue& items, QpdfCounts* c, bool top) {
  for (const JsonValue& item : items.items) {
    ++c->outlineEntries;
    if (top) {
      c->topLevel.push_back(
          {QpdfText(item["title"]), static_cast<int>(item["destpageposfrom1"].number)});
    }
    CountOutline(item["kids"], c, false);
  }
}

QpdfCounts CountWithQpdf(const std::string& path) {
  QpdfCounts c;
  QpdfJson json(path);
  // Warnings (exit code 3) still give the whole JSON.
  EXPECT_TRUE(json.Root().Has("pages")) << path;
  std::set<std::string> pages;
  for (const JsonValue& page : json.Root()["pages"].items) pages.insert(page["object"].text);
  for (const std::string& page : pages) {
    for (const JsonValue& ref : json.Resolve(json.Object(page)["/Annots"]).items) {
      const JsonValue& annot = json.Resolve(ref);
      if (annot["/Subtype"].text != "/Link") continue;
      const JsonValue* dest = &json.Resolve(annot["/Dest"]);
      const JsonValue& action = json.Resolve(annot["/A"]);
      const bool goTo = action["/S"].text == "/GoTo";
      if (goTo) dest = &json.Resolve(action["/D"]);
      if (dest->kind == JsonValue::Kind::kArray && !dest->items.empty() &&
          pages.count(dest->items[0].text)) {
        ++c.links;
      } else if (goTo || dest->kind != JsonValue::Kind::kNull) {
        ++c.brokenLinks;
      }
    }
  }
  CountOutline(json.Root()["outlines"], &c, true);
  const JsonValue& form = json.Root()["acroform"];
  for (const JsonValue& field : form["fields"].items)
    c.fieldNames.insert(QpdfText(field["fullname"]));
  c.needAppearances =
      form["needappearances"].kind == JsonValue::Kind::kBool && form["needappearances"].boolean;
  const JsonValue& catalog = json.Resolve(json.Trailer()["/Root"]);
  c.hasResources = json.Resolve(catalog["/AcroForm"]).Has("/DR");
  return c;
}

// ---- A small file with every kind of reference ---------------------------------

// Four pages "page0" .. "page3". Links on page 0: an explicit /Dest to page 3
// (a page after it), a named /Dest "chap2", a GoTo action to page 1; on
// page 3: a /Dest to page 1 and a GoTo to the named "chap0". Outline: Ch1
// (page 0) with S1.1 (page 1) and S1.2 (GoTo "chap3"), Ch2 ("chap2") with
// S2.1 (page 3). Form: "sig" (a widget on page 0) and "name" (widgets on
// pages 1 and 3), /DR, /DA and /NeedAppearances true.
std::string StructuredFixture(const std::string& name) {
  auto page = [](int content, const std::string& annots) {
    return "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents " +
           std::to_string(content) + " 0 R /Resources << /Font << /F1 11 0 R >> >> /Annots [" +
           annots + "] >>";
  };
  auto text = [](int n) {
    return PdfStream("", "BT /F1 24 Tf 72 700 Td (page" + std::to_string(n) + ") Tj ET");
  };
  auto link = [](int y, const std::string& target) {
    return "<< /Type /Annot /Subtype /Link /Rect [72 " + std::to_string(y) + " 200 " +
           std::to_string(y + 20) + "] /Border [0 0 0] " + target + " >>";
  };
  const std::string widget = " /Type /Annot /Subtype /Widget /F 4 /MK << >> ";
  std::vector<std::string> o(42, "null");
  o[0] =
      "<< /Type /Catalog /Pages 2 0 R /Outlines 20 0 R /Names << /Dests 30 0 R >> "
      "/AcroForm 40 0 R >>";
  o[1] = "<< /Type /Pages /Kids [3 0 R 4 0 R 5 0 R 6 0 R] /Count 4 >>";
  o[2] = page(7, "12 0 R 13 0 R 14 0 R 15 0 R");
  o[3] = page(8, "16 0 R");
  o[4] = page(9, "");
  o[5] = page(10, "17 0 R 18 0 R 19 0 R");
  for (int i = 0; i < 4; ++i) o[6 + i] = text(i);
  o[10] = "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>";
  o[11] = link(600, "/Dest [6 0 R /Fit]");
  o[12] = link(560, "/Dest (chap2)");
  o[13] = link(520, "/A << /S /GoTo /D [4 0 R /XYZ 0 792 0] >>");
  o[14] = "<<" + widget + "/FT /Tx /T (sig) /Rect [300 100 500 130] /P 3 0 R >>";
  o[15] = "<<" + widget + "/Parent 42 0 R /Rect [300 100 500 130] /P 4 0 R >>";
  o[16] = link(600, "/Dest [4 0 R /Fit]");
  o[17] = link(560, "/A << /S /GoTo /D (chap0) >>");
  o[18] = "<<" + widget + "/Parent 42 0 R /Rect [300 200 500 230] /P 6 0 R >>";
  o[19] = "<< /Type /Outlines /First 21 0 R /Last 23 0 R /Count 5 >>";
  o[20] =
      "<< /Title (Ch1) /Dest [3 0 R /Fit] /Parent 20 0 R /Next 23 0 R /First 22 0 R "
      "/Last 24 0 R /Count 2 >>";
  o[21] = "<< /Title (S1.1) /Dest [4 0 R /Fit] /Parent 21 0 R /Next 24 0 R >>";
  o[22] =
      "<< /Title (Ch2) /Dest (chap2) /Parent 20 0 R /Prev 21 0 R /First 25 0 R "
      "/Last 25 0 R /Count 1 >>";
  o[23] = "<< /Title (S1.2) /A << /S /GoTo /D (chap3) >> /Parent 21 0 R /Prev 22 0 R >>";
  o[24] = "<< /Title (S2.1) /Dest [6 0 R /Fit] /Parent 23 0 R >>";
  o[29] = "<< /Names [(chap0) [3 0 R /Fit] (chap2) [5 0 R /Fit] (chap3) [6 0 R /Fit]] >>";
  o[39] =
      "<< /Fields [15 0 R 42 0 R] /DR << /Font << /Helv 41 0 R >> >> "
      "/DA (/Helv 0 Tf 0 g) /NeedAppearances true >>";
  o[40] = "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Name /Helv >>";
  o[41] = "<< /FT /Tx /T (name) /Kids [16 0 R 19 0 R] >>";
  const std::string path = ScratchPath(name);
  EXPECT_TRUE(WriteFileBytes(path, PdfFromObjects(o, 1)));
  return path;
}

using TopLevel = std::vector<std::pair<std::string, int>>;

void IgnoreRepaint(VorlanPage, double, double, double, double) {}

TEST(AssemblyStructure, SmallFileKeepsLinksOutlineAndFieldsOfTheKeptPages) {
  VORLAN_REQUIRE_HOST_TOOLS();
  const std::string source = StructuredFixture("structured.pdf");
  const QpdfCounts before = CountWithQpdf(source);
  ASSERT_EQ(before.outlineEntries, 5);
  ASSERT_EQ(before.fieldNames.size(), 3u);

  // Merge of the file with itself: everything twice, the second fields
  // renamed.
  const std::string merged = ScratchPath("structured_merged.pdf");
  const char* paths[] = {source.c_str(), source.c_str()};
  ASSERT_TRUE(MergeDocuments(paths, nullptr, 2, merged.c_str(), 0));
  const QpdfCounts m = CountWithQpdf(merged);
  EXPECT_EQ(m.links, 10);
  EXPECT_EQ(m.brokenLinks, 0);
  EXPECT_EQ(m.outlineEntries, 10);
  EXPECT_EQ(m.topLevel, (TopLevel{{"Ch1", 1}, {"Ch2", 3}, {"Ch1", 5}, {"Ch2", 7}}));
  EXPECT_EQ(m.fieldNames,
            (std::multiset<std::string>{"sig", "name", "name", "sig_2", "name_2", "name_2"}));
  EXPECT_TRUE(m.needAppearances);
  EXPECT_TRUE(m.hasResources);

  // The engine fills them as separate fields: typing into "name" on page 2
  // changes its widget on page 4, not those of "name_2" on pages 6 and 8.
  {
    VorlanDocument doc = LoadDocument(merged.c_str(), nullptr);
    ASSERT_NE(doc, nullptr);
    VorlanFormHandle form = InitFormFillEnvironment(doc, IgnoreRepaint);
    ASSERT_NE(form, nullptr);
    std::vector<VorlanPage> pages;
    for (int i = 0; i < 8; ++i) {
      pages.push_back(LoadPage(doc, i));
      FormOnAfterLoadPage(form, pages.back());
    }
    auto text = [&](uint32_t (*get)(VorlanFormHandle, VorlanPage, int32_t, uint16_t*, uint32_t),
                    int page) {
      uint16_t buffer[64] = {};
      get(form, pages[static_cast<size_t>(page)], 0, buffer, sizeof(buffer));
      std::string out;
      for (uint16_t* c = buffer; *c; ++c) out += static_cast<char>(*c);
      return out;
    };
    ASSERT_EQ(GetFormFieldCount(pages[1]), 1);
    const uint16_t typed[] = {'A', 'd', 'a', 0};
    EXPECT_TRUE(SetFormFieldValue(form, pages[1], 0, typed));
    EXPECT_EQ(text(GetFormFieldName, 3), "name");
    EXPECT_EQ(text(GetFormFieldValue, 3), "Ada");
    EXPECT_EQ(text(GetFormFieldName, 5), "name_2");
    EXPECT_EQ(text(GetFormFieldValue, 5), "");
    EXPECT_EQ(text(GetFormFieldValue, 7), "");
    EXPECT_EQ(text(GetFormFieldName, 4), "sig_2");
    for (VorlanPage page : pages) {
      FormOnBeforeClosePage(form, page);
      ClosePage(page);
    }
    ExitFormFillEnvironment(form);
    CloseDocument(doc);
  }

  // Pages 3 and 1: the link to page 1 works, the one to page 0 is inert;
  // the outline keeps the entries of those pages, lifted to the top.
  const std::string extracted = ScratchPath("structured_extracted.pdf");
  const int32_t indices[] = {3, 1};
  ASSERT_TRUE(ExtractPages(source.c_str(), nullptr, indices, 2, extracted.c_str(), 0));
  const QpdfCounts e = CountWithQpdf(extracted);
  EXPECT_EQ(e.links, 1);
  EXPECT_EQ(e.brokenLinks, 0);
  EXPECT_EQ(e.topLevel, (TopLevel{{"S1.1", 2}, {"S1.2", 1}, {"S2.1", 1}}));
  EXPECT_EQ(e.outlineEntries, 3);
  EXPECT_EQ(e.fieldNames, (std::multiset<std::string>{"name", "name"}));
  EXPECT_TRUE(e.needAppearances);

  // One page per part: every link of page 0 points elsewhere and is inert;
  // Ch1 stays; the last part has S1.2 and S2.1 and one widget of "name".
  const std::string folder = ScratchPath("structured_parts");
  char oversized[1024];
  ASSERT_TRUE(SplitBySize(source.c_str(), nullptr, folder.c_str(), 1, 0, oversized, nullptr));
  const QpdfCounts first = CountWithQpdf(folder + "/structured_part_1.pdf");
  EXPECT_EQ(first.links, 0);
  EXPECT_EQ(first.brokenLinks, 0);
  EXPECT_EQ(first.topLevel, (TopLevel{{"Ch1", 1}}));
  EXPECT_EQ(first.fieldNames, (std::multiset<std::string>{"sig"}));
  const QpdfCounts last = CountWithQpdf(folder + "/structured_part_4.pdf");
  EXPECT_EQ(last.topLevel, (TopLevel{{"S1.2", 1}, {"S2.1", 1}}));
  EXPECT_EQ(last.fieldNames, (std::multiset<std::string>{"name"}));
  for (const std::string& path : {merged, extracted, folder + "/structured_part_4.pdf"}) {
    EXPECT_EQ(RunCommand("qpdf --check '" + path + "' >/dev/null 2>&1").exitCode, 0) << path;
  }
}

TEST(AssemblyStructure, PyMuPdfSeesTheSameLinksAndOutline) {
  REQUIRE_FITZ();
  const std::string source = StructuredFixture("structured_fitz.pdf");
  const Counts s = FitzCounts(source);
  ASSERT_EQ(s.links, 5);
  ASSERT_EQ(s.toc, 5);
  const std::string extracted = ScratchPath("structured_fitz_extracted.pdf");
  const int32_t indices[] = {3, 1};
  ASSERT_TRUE(ExtractPages(source.c_str(), nullptr, indices, 2, extracted.c_str(), 0));
  const Counts e = FitzCounts(extracted);
  EXPECT_EQ(e.links, 1);
  EXPECT_EQ(e.inert, 1);
  EXPECT_EQ(e.toc, 3);
  EXPECT_EQ(e.fields, 1);
}

// ---- Real manuals and forms -------------------------------------------------------

const char* const kManualA = "/usr/share/doc/cvs/cvs.pdf";
const char* const kManualB = "/usr/share/doc/gprolog-doc/gprolog.pdf";

#define REQUIRE_FILE(path) \
  if (!fs::exists(path)) GTEST_SKIP() << path << " is not installed"

TEST(AssemblyStructure, MergedManualsKeepEveryLinkAndOutlineEntry) {
  REQUIRE_FITZ();
  REQUIRE_FILE(kManualA);
  REQUIRE_FILE(kManualB);
  const Counts a = FitzCounts(kManualA), b = FitzCounts(kManualB);
  ASSERT_GT(a.links, 100);
  ASSERT_GT(b.toc, 100);
  const std::string out = ScratchPath("manuals.pdf");
  const char* paths[] = {kManualA, kManualB};
  ASSERT_TRUE(MergeDocuments(paths, nullptr, 2, out.c_str(), 0));
  const Counts m = FitzCounts(out);
  EXPECT_EQ(m.links, a.links + b.links);
  EXPECT_EQ(m.inert, 0);
  EXPECT_EQ(m.toc, a.toc + b.toc);
  EXPECT_EQ(RunCommand("qpdf --check '" + out + "' >/dev/null 2>&1").exitCode, 0);
  const QpdfCounts q = CountWithQpdf(out);
  EXPECT_EQ(q.links, a.links + b.links);
  EXPECT_EQ(q.brokenLinks, 0);
  EXPECT_EQ(q.outlineEntries, a.toc + b.toc);
}

TEST(AssemblyStructure, ExtractedAndSplitManualKeepsLinksAmongItsPages) {
  REQUIRE_FITZ();
  REQUIRE_FILE(kManualA);
  const Counts within = FitzCounts(kManualA, 0, 60);
  ASSERT_GT(within.links, 50);
  const std::string out = ScratchPath("manual_60.pdf");
  std::vector<int32_t> indices(60);
  for (int i = 0; i < 60; ++i) indices[static_cast<size_t>(i)] = i;
  ASSERT_TRUE(ExtractPages(kManualA, nullptr, indices.data(), 60, out.c_str(), 0));
  const Counts e = FitzCounts(out);
  EXPECT_EQ(e.links, within.links);
  EXPECT_EQ(e.toc, within.toc);
  const QpdfCounts q = CountWithQpdf(out);
  EXPECT_EQ(q.links, within.links);
  EXPECT_EQ(q.brokenLinks, 0);
  EXPECT_EQ(q.outlineEntries, within.toc);

  // Split into about four parts: each keeps the links and entries of its
  // own pages.
  const std::string folder = ScratchPath("manual_parts");
  const uint64_t limit = fs::file_size(kManualA) / 3;
  ASSERT_TRUE(SplitBySize(kManualA, nullptr, folder.c_str(), limit, 0, nullptr, nullptr));
  int first = 0, links = 0;
  for (int part = 1; fs::exists(folder + "/cvs_part_" + std::to_string(part) + ".pdf"); ++part) {
    const std::string path = folder + "/cvs_part_" + std::to_string(part) + ".pdf";
    VorlanDocument doc = LoadDocument(path.c_str(), nullptr);
    ASSERT_NE(doc, nullptr);
    const int pages = GetPageCount(doc);
    CloseDocument(doc);
    const Counts expected = FitzCounts(kManualA, first, pages);
    const Counts got = FitzCounts(path);
    EXPECT_EQ(got.links, expected.links) << path;
    EXPECT_EQ(got.toc, expected.toc) << path;
    links += got.links;
    first += pages;
  }
  EXPECT_EQ(first, 214);
  EXPECT_GT(links, 0);
}

TEST(AssemblyStructure, MergedFormsKeepEveryFieldUnderItsOwnName) {
  REQUIRE_FITZ();
  const std::string dir = VORLAN_ENGINE_TEST_RESOURCES;
  const std::string a = dir + "/text_form_multiple.pdf", b = dir + "/multiple_form_types.pdf";
  REQUIRE_FILE(a);
  REQUIRE_FILE(b);
  const QpdfCounts qa = CountWithQpdf(a), qb = CountWithQpdf(b);
  ASSERT_FALSE(qa.fieldNames.empty());
  const std::string out = ScratchPath("forms.pdf");
  const char* paths[] = {a.c_str(), a.c_str(), b.c_str()};
  ASSERT_TRUE(MergeDocuments(paths, nullptr, 3, out.c_str(), 0));
  // The first source has a syntax slip qpdf warns about; the merged file
  // has none.
  EXPECT_EQ(RunCommand("qpdf --check '" + out + "' >/dev/null 2>&1").exitCode, 0);
  const QpdfCounts m = CountWithQpdf(out);
  EXPECT_EQ(m.fieldNames.size(), 2 * qa.fieldNames.size() + qb.fieldNames.size());
  // No two inputs share a field: as many distinct names as fields.
  EXPECT_EQ(std::set<std::string>(m.fieldNames.begin(), m.fieldNames.end()).size(),
            m.fieldNames.size());
  for (const std::string& name : qa.fieldNames) {
    EXPECT_EQ(m.fieldNames.count(name), 1u) << name;
    EXPECT_EQ(m.fieldNames.count(name + "_2"), 1u) << name;
  }
  EXPECT_EQ(m.hasResources, qa.hasResources || qb.hasResources);
  EXPECT_EQ(FitzCounts(out).fields, FitzCounts(a).fields * 2 + FitzCounts(b).fields);
}

}  // namespace
}  // namespace vorlan::testing
