// Pages imported from a document that is closed afterwards: everything the
// copies refer to must be in the destination. A reference left naming the
// source reads freed memory at the first use after the close (a reset
// button's field, a link's target, a popup's parent), and in the written
// file it names whatever object has that number there. Checked on a
// fixture with each such reference, and on real forms filled first; and an
// import that fails changes nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "engine_resources.h"
#include "fuzz/import_entries.h"
#include "support/pdf_builder.h"
#include "support/qpdf_json.h"
#include "support/test_env.h"
#include "test_paths.h"
#include "vorlan.h"

namespace vorlan::testing {
namespace {

namespace fs = std::filesystem;

std::vector<uint16_t> U16(const std::string& ascii) {
  std::vector<uint16_t> out(ascii.begin(), ascii.end());
  out.push_back(0);
  return out;
}

void NoRepaint(VorlanPage, double, double, double, double) {}

// Page 1 refers to objects in each way the page copy used to leave in the
// source's numbering; page 2 is left out of the import:
// - a resource dictionary with a /Parent entry (8: << /X 1 >>);
// - two links sharing one destination array (13) that names page 2;
// - a note whose popup (9) is reached only through /Popup, its /Parent
//   pointing back at the note;
// - a reset button whose action lists a field (11, on page 2) below a
//   non-terminal field "group" (12).
std::string ReferencesFixture() {
  const std::string path = ScratchPath("imported_references.pdf");
  WriteFileBytes(
      path,
      PdfFromObjects(
          {"<< /Type /Catalog /Pages 2 0 R /AcroForm << /Fields [12 0 R 10 0 R] >> >>",
           "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 >>",
           "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] "
           "/Resources << /Foo << /Parent 8 0 R >> >> /Annots [5 0 R 6 0 R 7 0 R 10 0 R] >>",
           "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Annots [11 0 R] >>",
           "<< /Type /Annot /Subtype /Link /Rect [10 10 40 40] /Dest 13 0 R >>",
           "<< /Type /Annot /Subtype /Link /Rect [50 10 80 40] /Dest 13 0 R >>",
           "<< /Type /Annot /Subtype /Text /Rect [10 150 30 170] /Contents (note) "
           "/Popup 9 0 R >>",
           "<< /X 1 >>", "<< /Type /Annot /Subtype /Popup /Rect [40 150 140 190] /Parent 7 0 R >>",
           "<< /Type /Annot /Subtype /Widget /FT /Btn /Ff 65536 /T (reset) "
           "/Rect [100 100 150 120] /P 3 0 R /A << /S /ResetForm /Fields [11 0 R] >> >>",
           "<< /Type /Annot /Subtype /Widget /FT /Tx /T (name) /V (kept) "
           "/Rect [10 10 100 30] /P 4 0 R /Parent 12 0 R >>",
           "<< /T (group) /Kids [11 0 R] >>", "[4 0 R /Fit]"},
          1));
  return path;
}

// qpdf's text of a reference: "5 0 R".
bool IsReference(const std::string& text) {
  size_t at = 0;
  for (int part = 0; part < 2; ++part) {
    const size_t digits = at;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9') ++at;
    if (at == digits || at >= text.size() || text[at] != ' ') return false;
    ++at;
  }
  return text.compare(at, std::string::npos, "R") == 0;
}

// Each reference anywhere in the file names an object the file has.
std::vector<std::string> DanglingReferences(const QpdfJson& file) {
  std::vector<std::string> dangling;
  const JsonValue& parsed = file.Root()["qpdf"];
  if (parsed.items.size() != 2) return {"(no objects)"};
  const JsonValue& objects = parsed.items[1];
  std::function<void(const JsonValue&)> walk = [&](const JsonValue& v) {
    if (v.kind == JsonValue::Kind::kString && IsReference(v.text)) {
      // Values and streams alike are listed under "obj:N G R".
      if (!objects.Has("obj:" + v.text)) dangling.push_back(v.text);
    }
    for (const JsonValue& item : v.items) walk(item);
    for (const auto& [key, member] : v.members) walk(member);
  };
  walk(objects);
  return dangling;
}

// A document of the pages `range` of `sourcePath`, the source closed.
VorlanDocument ImportThenCloseSource(const std::string& sourcePath, const char* range) {
  VorlanDocument source = LoadDocument(sourcePath.c_str(), nullptr);
  if (!source) return nullptr;
  VorlanDocument destination = CreateNewDocument();
  const bool imported = Vorlan_ImportPages(destination, source, range, 0);
  CloseDocument(source);
  if (!imported) {
    CloseDocument(destination);
    return nullptr;
  }
  return destination;
}

TEST(ImportedReferences, NameCopiesInTheDestinationOnceTheSourceIsClosed) {
  VorlanDocument doc = ImportThenCloseSource(ReferencesFixture(), "1");
  ASSERT_NE(doc, nullptr);
  ASSERT_EQ(GetPageCount(doc), 1);
  VorlanPage page = LoadPage(doc, 0);
  ASSERT_NE(page, nullptr);

  // Both links led to page 2, which was left out: both are inert.
  PageLinkList* links = GetPageLinks(doc, page);
  ASSERT_NE(links, nullptr);
  for (int i = 0; i < links->count; ++i) EXPECT_EQ(links->links[i].pageIndex, -1) << i;
  FreePageLinks(links);

  // The reset button resets the field its action names, read through its
  // parent; the note and its popup take edits.
  VorlanFormHandle form = InitFormFillEnvironment(doc, NoRepaint);
  ASSERT_NE(form, nullptr);
  FormOnAfterLoadPage(form, page);
  FormOnLButtonDown(form, page, 0, 125, 110);
  FormOnLButtonUp(form, page, 0, 125, 110);
  AnnotationList* annots = GetAnnotations(page);
  ASSERT_NE(annots, nullptr);
  const int annotCount = annots->annotationCount;
  FreeAnnotationPage(annots);
  for (int i = 0; i < annotCount; ++i) EXPECT_TRUE(Vorlan_Annot_SetContents(page, i, "edited"));
  EXPECT_TRUE(AddRectObject(page, 10, 10, 20, 20, 0, 0, 255, 255, 1, 1));
  EXPECT_TRUE(GeneratePageContent(page));
  ExitFormFillEnvironment(form);
  ClosePage(page);
  const std::string out = ScratchPath("imported_references_out.pdf");
  ASSERT_TRUE(SaveDocument(doc, out.c_str()));
  CloseDocument(doc);

  VORLAN_REQUIRE_HOST_TOOLS();  // qpdf reads the written file
  const QpdfJson file(out);
  ASSERT_TRUE(file.Ok());
  EXPECT_EQ(DanglingReferences(file), std::vector<std::string>());
  const JsonValue& pageTree = file.Resolve(file.Resolve(file.Trailer()["/Root"])["/Pages"]);
  ASSERT_EQ(pageTree["/Kids"].items.size(), 1u);
  const std::string pageRef = pageTree["/Kids"].items[0].text;
  const JsonValue& copied = file.Object(pageRef);

  // The resource dictionary's /Parent names the copy of << /X 1 >>.
  const JsonValue& foo = file.Resolve(file.Resolve(copied["/Resources"])["/Foo"]);
  ASSERT_TRUE(foo.Has("/Parent"));
  EXPECT_EQ(file.Resolve(foo["/Parent"])["/X"].number, 1);

  int linksSeen = 0, notesSeen = 0, buttonsSeen = 0;
  for (const JsonValue& entry : file.Resolve(copied["/Annots"]).items) {
    const JsonValue& annot = file.Resolve(entry);
    const std::string subtype = annot["/Subtype"].text;
    if (subtype == "/Link") {
      ++linksSeen;
      // A destination left in place may only name the imported page, or
      // no page (null).
      if (annot.Has("/Dest")) {
        const JsonValue& dest = file.Resolve(annot["/Dest"]);
        ASSERT_FALSE(dest.items.empty());
        if (dest.items[0].kind != JsonValue::Kind::kNull) {
          EXPECT_EQ(dest.items[0].text, pageRef);
        }
      }
    } else if (subtype == "/Text") {
      ++notesSeen;
      // The popup's /Parent is this note.
      const JsonValue& popup = file.Resolve(annot["/Popup"]);
      ASSERT_EQ(popup["/Subtype"].text, "/Popup");
      EXPECT_EQ(popup["/Parent"].text, entry.text);
    } else if (subtype == "/Widget") {
      ++buttonsSeen;
      // The field the action names is a copy of "name" below a copy of
      // "group" (or was dropped).
      for (const JsonValue& field : file.Resolve(annot["/A"])["/Fields"].items) {
        if (field.kind == JsonValue::Kind::kNull) continue;
        const JsonValue& named = file.Resolve(field);
        EXPECT_EQ(QpdfText(named["/T"]), "name");
        if (named.Has("/Parent")) {
          EXPECT_EQ(QpdfText(file.Resolve(named["/Parent"])["/T"]), "group");
        }
      }
    }
  }
  EXPECT_EQ(linksSeen, 2);
  EXPECT_EQ(notesSeen, 1);
  EXPECT_EQ(buttonsSeen, 1);
}

// A source whose page tree counts a page it does not hold (the second kid
// is no dictionary): importing every page fails, and the destination keeps
// exactly the pages it had; the page the source does hold still imports.
TEST(ImportedPages, AFailedImportLeavesTheDestinationAsItWas) {
  const std::string path = ScratchPath("missing_page.pdf");
  WriteFileBytes(
      path, PdfFromObjects({"<< /Type /Catalog /Pages 2 0 R >>",
                            "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 >>",
                            "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] >>", "[1 2 3]"},
                           1));
  VorlanDocument source = LoadDocument(path.c_str(), nullptr);
  ASSERT_NE(source, nullptr);
  ASSERT_EQ(GetPageCount(source), 2);
  VorlanDocument destination = CreateNewDocument();
  VorlanPage own = AddPage(destination, 0, 300, 300);
  ASSERT_NE(own, nullptr);
  ClosePage(own);
  EXPECT_FALSE(Vorlan_ImportPages(destination, source, nullptr, 0));
  EXPECT_FALSE(Vorlan_ImportPages(destination, source, "1-2", 1));
  EXPECT_EQ(GetPageCount(destination), 1);
  EXPECT_TRUE(Vorlan_ImportPages(destination, source, "1", 1));
  CloseDocument(source);
  ASSERT_EQ(GetPageCount(destination), 2);
  uint8_t* bytes = nullptr;
  int32_t size = 0;
  ASSERT_TRUE(SaveDocumentToMemory(destination, &bytes, &size));
  VorlanDocument reopened = LoadDocumentFromMemory(bytes, size, nullptr);
  ASSERT_NE(reopened, nullptr);
  EXPECT_EQ(GetPageCount(reopened), 2);
  // The destination's own page first, then the imported 200 x 200 one.
  const int32_t indices[] = {0, 1};
  double widths[2] = {}, heights[2] = {};
  ASSERT_TRUE(Vorlan_GetPageSizeBatch(reopened, indices, 2, widths, heights));
  EXPECT_EQ(widths[0], 300);
  EXPECT_EQ(widths[1], 200);
  CloseDocument(reopened);
  FreeBuffer(bytes);
  CloseDocument(destination);
}

// Pages whose /Parent chains loop (the page tree proper reaches them through
// /Kids): the copy looks for inherited values along each chain once, keeps
// what it finds before the loop, and ends.
TEST(ImportedPages, ParentChainsThatLoopEnd) {
  const std::string path = ScratchPath("parent_loop.pdf");
  WriteFileBytes(
      path, PdfFromObjects({"<< /Type /Catalog /Pages 2 0 R >>",
                            "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 >>",
                            "<< /Type /Page /Parent 5 0 R /MediaBox [0 0 200 100] >>",
                            "<< /Type /Page /Parent 6 0 R >>", "<< /Type /Pages /Parent 5 0 R >>",
                            "<< /Type /Pages /MediaBox [0 0 300 400] /Rotate 90 /Parent 7 0 R >>",
                            "<< /Type /Pages /Parent 6 0 R >>"},
                           1));
  VorlanDocument source = LoadDocument(path.c_str(), nullptr);
  ASSERT_NE(source, nullptr);
  ASSERT_EQ(GetPageCount(source), 2);
  VorlanDocument destination = CreateNewDocument();
  ASSERT_TRUE(Vorlan_ImportPages(destination, source, nullptr, 0));
  CloseDocument(source);
  ASSERT_EQ(GetPageCount(destination), 2);
  // The second page's box and rotation come from the node above it.
  const int32_t indices[] = {0, 1};
  double widths[2] = {}, heights[2] = {};
  ASSERT_TRUE(Vorlan_GetPageSizeBatch(destination, indices, 2, widths, heights));
  EXPECT_EQ(widths[0], 200);
  EXPECT_EQ(heights[0], 100);
  EXPECT_EQ(widths[1], 400);  // turned a quarter
  EXPECT_EQ(heights[1], 300);
  CloseDocument(destination);
}

// The import fuzz target's sequence over its findings (a /Parent chain that
// looped, a page tree that counts a page it lacks), the hostile files and
// the fixtures above; it aborts on a broken promise.
TEST(ImportedPages, TheImportFuzzSequenceGetsThroughEachFile) {
  std::vector<std::string> files = {ReferencesFixture()};
  for (const char* dir : {VORLAN_HOSTILE_INPUTS, VORLAN_HOSTILE_INPUTS "/../fuzz"}) {
    for (const auto& entry : fs::directory_iterator(dir)) {
      if (entry.path().extension() == ".pdf") files.push_back(entry.path().string());
    }
  }
  int found = 0;
  for (const std::string& file : files) {
    SCOPED_TRACE(file);
    const std::string bytes = ReadFileBytes(file);
    ASSERT_FALSE(bytes.empty());
    found += fs::path(file).filename().string().rfind("import-", 0) == 0;
    fuzz::ImportAndEditOne(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  }
  EXPECT_EQ(found, 2);
}

// ---- Real forms ---------------------------------------------------------------

// Forms installed by Debian packages and PDFium's form test files.
std::vector<std::string> RealForms() {
  std::vector<std::string> found;
  for (const char* path :
       {"/usr/share/cups/data/form_english.pdf", "/usr/share/cups/data/form_russian.pdf"}) {
    if (fs::exists(path)) found.push_back(path);
  }
  const std::string pdfium = VORLAN_ENGINE_TEST_RESOURCES;
  for (const char* name :
       {"text_form_multiple.pdf", "combobox_form.pdf", "listbox_form.pdf",
        "multiple_form_types.pdf", "click_form.pdf", "annots_action_handling.pdf",
        "links_highlights_annots.pdf", "simple_xfa.pdf", "rectangles_multi_page_xfa.pdf"}) {
    if (!pdfium.empty() && fs::exists(pdfium + "/" + name)) found.push_back(pdfium + "/" + name);
  }
  return found;
}

// Fills every field of `doc` as a user would (text typed, first option,
// check boxes and radio buttons on), and edits each page's annotations.
void FillAndEdit(VorlanDocument doc) {
  VorlanFormHandle form = InitFormFillEnvironment(doc, NoRepaint);
  ASSERT_NE(form, nullptr);
  for (int p = 0; p < GetPageCount(doc); ++p) {
    VorlanPage page = LoadPage(doc, p);
    ASSERT_NE(page, nullptr);
    FormOnAfterLoadPage(form, page);
    for (int w = 0; w < GetFormFieldCount(page); ++w) {
      FormFieldInfo info{};
      if (!GetFormField(form, page, w, &info)) continue;
      uint16_t text[512];
      if (info.fieldType == 6) {
        SetFormFieldValue(form, page, w, U16("filled 42").data());
      } else if ((info.fieldType == 2 || info.fieldType == 3) &&
                 GetFormFieldExportValue(form, page, w, text, sizeof text) - 1 < sizeof text) {
        SetFormFieldValue(form, page, w, text);
      } else if ((info.fieldType == 4 || info.fieldType == 5) &&
                 GetFormFieldOptionLabel(form, page, w, 0, text, sizeof text) - 1 < sizeof text) {
        SetFormFieldValue(form, page, w, text);
      }
      // A click on every widget runs its actions (reset, submit, go-to).
      const double x = (info.rect.left + info.rect.right) / 2;
      const double y = (info.rect.top + info.rect.bottom) / 2;
      FormOnLButtonDown(form, page, 0, x, y);
      FormOnLButtonUp(form, page, 0, x, y);
    }
    Vorlan_Form_ForceToKillFocus(form);
    std::vector<uint8_t> pixels(100 * 100 * 4);
    RenderPageBitmap(page, 100, 100, pixels.data(), 400, 0, form);
    AnnotationList* annots = GetAnnotations(page);
    const int annotCount = annots ? annots->annotationCount : 0;
    FreeAnnotationPage(annots);
    for (int i = 0; i < annotCount; ++i) Vorlan_Annot_SetContents(page, i, "edited");
    AddAnnotationObject(page, 0, 0, 0, 0, "Highlight", 255, 0, 0, 255, 10, 10, 50, 10, 50, 30, 10,
                        30);
    FreePageLinks(GetPageLinks(doc, page));
    AddRectObject(page, 10, 10, 20, 20, 0, 0, 255, 255, 1, 1);
    GeneratePageContent(page);
    ClosePage(page);
  }
  ExitFormFillEnvironment(form);
}

// Every real form filled and saved, then all of them imported into one
// document with each source closed right after its import; the imported
// pages are filled, clicked, annotated, marked with the watermark (its label) and
// saved, and the file
// must open with every page and every reference resolving. The merge export
// does the same with the watermark.
TEST(ImportedReferences, RealFormsFilledImportedAndEditedAfterTheirSourcesClose) {
  const std::vector<std::string> forms = RealForms();
  if (forms.empty()) GTEST_SKIP() << "no real forms installed";
  std::vector<std::string> filled;
  int pages = 0;
  for (size_t i = 0; i < forms.size(); ++i) {
    SCOPED_TRACE(forms[i]);
    VorlanDocument doc = LoadDocument(forms[i].c_str(), nullptr);
    ASSERT_NE(doc, nullptr);
    FillAndEdit(doc);
    filled.push_back(ScratchPath("filled_" + std::to_string(i) + ".pdf"));
    ASSERT_TRUE(SaveDocument(doc, filled.back().c_str()));
    pages += GetPageCount(doc);
    CloseDocument(doc);
  }

  VorlanDocument merged = CreateNewDocument();
  for (const std::string& path : filled) {
    VorlanDocument source = LoadDocument(path.c_str(), nullptr);
    ASSERT_NE(source, nullptr);
    const int at = GetPageCount(merged);
    ASSERT_TRUE(Vorlan_ImportPages(merged, source, nullptr, at)) << path;
    OnPageImported(merged, at, GetPageCount(source));
    CloseDocument(source);
  }
  ASSERT_EQ(GetPageCount(merged), pages);
  EXPECT_TRUE(BakeWatermark(merged, nullptr));
  FillAndEdit(merged);
  const std::string out = ScratchPath("imported_forms.pdf");
  ASSERT_TRUE(SaveDocument(merged, out.c_str()));
  CloseDocument(merged);

  std::vector<const char*> paths;
  for (const std::string& path : filled) paths.push_back(path.c_str());
  const std::string mergedOut = ScratchPath("merged_forms.pdf");
  ASSERT_TRUE(MergeDocuments(paths.data(), nullptr, static_cast<int32_t>(paths.size()),
                             mergedOut.c_str(), 1));

  for (const std::string& written : {out, mergedOut}) {
    SCOPED_TRACE(written);
    VorlanDocument reopened = LoadDocument(written.c_str(), nullptr);
    ASSERT_NE(reopened, nullptr);
    EXPECT_EQ(GetPageCount(reopened), pages);
    CloseDocument(reopened);
#if VORLAN_HOST_TOOLS  // qpdf reads the written files
    const QpdfJson file(written);
    ASSERT_TRUE(file.Ok());
    EXPECT_EQ(DanglingReferences(file), std::vector<std::string>());
#endif
  }
}

// The tool's way: the cups forms filled by `vorlan fill`, then merged with
// the watermark, the sources closed before the mark (twice each, so the
// second copy's fields are renamed).
TEST(ImportedReferences, ToolMergesFilledRealFormsWithTheWatermark) {
  VORLAN_REQUIRE_HOST_TOOLS();
  const std::string english = "/usr/share/cups/data/form_english.pdf";
  const std::string russian = "/usr/share/cups/data/form_russian.pdf";
  if (!fs::exists(english) || !fs::exists(russian)) GTEST_SKIP() << "cups-filters' forms absent";
  const std::string tool = std::string("'") + VORLAN_TOOL + "' ";
  const std::string a = ScratchPath("english.pdf"), b = ScratchPath("russian.pdf");
  CommandResult r = RunCommand(tool + "fill '" + english + "' '" + a + "' job-id=42 user=alice");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  r = RunCommand(tool + "fill '" + russian + "' '" + b + "' job-id=7 printer-name=lp0");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  const std::string out = ScratchPath("merged.pdf");
  r = RunCommand(tool + "merge '" + out + "' '" + a + "' '" + b + "' '" + a + "' '" + b +
                 "' --watermark");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_EQ(RunCommand("qpdf --check '" + out + "' >/dev/null 2>&1").exitCode, 0);
  const QpdfJson file(out);
  ASSERT_TRUE(file.Ok());
  EXPECT_EQ(DanglingReferences(file), std::vector<std::string>());
  // The mark (without an icon, its label) is on each of the four pages.
  EXPECT_EQ(RunCommand("pdftotext '" + out + "' - | grep -c 'Edited with Vorlan'").output, "4\n");
  // Every page and the filled values came along.
  const CommandResult fields = RunCommand(tool + "fields '" + out + "'");
  ASSERT_EQ(fields.exitCode, 0) << fields.output;
  EXPECT_NE(fields.output.find("Page 4 "), std::string::npos) << fields.output;
  EXPECT_NE(fields.output.find("value=alice"), std::string::npos) << fields.output;
  EXPECT_NE(fields.output.find("value=lp0"), std::string::npos) << fields.output;
}

}  // namespace
}  // namespace vorlan::testing
