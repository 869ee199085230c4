// What a redacted and saved file still gives away, read as an adversary
// reads it (support/pdf_leak_scan.h): every place a file keeps a copy of
// what a page shows (field values and appearances, XFA packets, alternate
// texts, thumbnails, metadata, popups, old revisions, an encrypted input's
// metadata and identifier) must have lost the redacted words, while qpdf
// accepts the file and the words outside the rectangle still extract.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine_resources.h"
#include "support/pdf_builder.h"
#include "support/pdf_leak_scan.h"
#include "support/test_env.h"
#include "vorlan.h"

namespace vorlan::testing {
namespace {

std::string FlateStream(const std::string& dict, const std::string& data) {
  return PdfStream(dict + " /Filter /FlateDecode", Deflated(data));
}

std::string Hex(const std::string& bytes) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string out;
  for (const unsigned char c : bytes) {
    out += kDigits[c >> 4];
    out += kDigits[c & 15];
  }
  return out;
}

// UTF-16BE with its byte order mark, as a hex string body.
std::string Utf16Hex(const std::string& ascii) {
  std::string units = "\xFE\xFF";
  for (const char c : ascii) units += std::string(1, '\0') + c;
  return Hex(units);
}

// The redaction rectangle of every fixture, and what lies under it: the
// word drawn at (110, 110) in 14-point Helvetica. KEEPSAKE, at (20, 300),
// stays.
constexpr double kRect[4] = {100, 100, 300, 130};
const std::string kSecretText = "BT /F1 14 Tf 110 110 Td (ZEPHYRINA) Tj ET\n";
const std::string kKeptText = "BT /F1 14 Tf 20 300 Td (KEEPSAKE) Tj ET\n";

// A one-page file: objects 1 catalog, 2 pages, 3 page, 4 content, 5 font,
// then `more` from 6 on.
struct Fixture {
  std::string catalog;    // extra catalog entries
  std::string page;       // extra page entries
  std::string resources;  // extra resource entries
  std::string content = kSecretText + kKeptText;
  std::vector<std::string> more;
  int info = 0;
};

std::vector<std::string> Objects(const Fixture& f) {
  std::vector<std::string> objects = {
      "<< /Type /Catalog /Pages 2 0 R" + f.catalog + " >>",
      "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 400 400] /Resources << /Font << /F1 5 0 R >>" +
          f.resources + " >> /Contents 4 0 R" + f.page + " >>",
      PdfStream("", f.content), "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"};
  objects.insert(objects.end(), f.more.begin(), f.more.end());
  return objects;
}

// The file identifier of every fixture that has one: 16 bytes spelling a
// word, so that a scan decoding hex strings sees it if it survives.
const std::string kFileId = "<" + Hex("ZEPHYRFILEID0000") + ">";

std::string WithFileId(std::string file) {
  file.insert(file.rfind(" >>\nstartxref"), " /ID [" + kFileId + kFileId + "]");
  return file;
}

std::string Build(const Fixture& f) { return WithFileId(PdfFromObjects(Objects(f), 1, f.info)); }

const std::string kXmp =
    "<?xpacket begin=\"\xEF\xBB\xBF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>\n"
    "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF "
    "xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\"><rdf:Description "
    "xmlns:dc=\"http://purl.org/dc/elements/1.1/\"><dc:title>ZEPHYRXMP</dc:title>"
    "</rdf:Description></rdf:RDF></x:xmpmeta>\n<?xpacket end=\"w\"?>";

// Fields: KEEPFIELD with one widget under the rectangle and one outside,
// both showing its value; ZEPHYRLONE, kid of a group, with its one widget
// under the rectangle.
std::string FormFields() {
  Fixture f;
  f.catalog =
      " /AcroForm << /Fields [6 0 R 13 0 R] /DA (/Helv 0 Tf 0 g) /DR << /Font << /Helv 5 0 R >> "
      ">> >>";
  f.page = " /Annots [7 0 R 8 0 R 12 0 R]";
  const std::string widget =
      "<< /Type /Annot /Subtype /Widget /F 4 /P 3 0 R /DA (/Helv 10 Tf 0 g) ";
  const std::string appearance =
      "/Type /XObject /Subtype /Form /BBox [0 0 100 20] /Resources << /Font << /F1 5 0 R >> >>";
  f.more = {
      "<< /FT /Tx /T (KEEPFIELD) /V (ZEPHYRVALUE) /DV (ZEPHYRDEFAULT) "
      "/RV (<p>ZEPHYRRICH</p>) /Kids [7 0 R 8 0 R] >>",
      widget + "/Parent 6 0 R /Rect [200 102 290 122] /AP << /N 9 0 R >> >>",
      widget + "/Parent 6 0 R /Rect [100 200 200 220] /AP << /N 10 0 R >> >>",
      PdfStream(appearance, "/Tx BMC BT /F1 10 Tf 2 5 Td (ZEPHYRAPPEAR) Tj ET EMC"),
      FlateStream(appearance, "/Tx BMC BT /F1 10 Tf 2 5 Td (ZEPHYRSECOND) Tj ET EMC"),
      "<< /FT /Tx /T (ZEPHYRLONE) /V (ZEPHYRLONEVALUE) /Parent 13 0 R /Kids [12 0 R] >>",
      widget + "/Parent 11 0 R /Rect [110 102 190 122] >>",
      "<< /T (group) /DV (ZEPHYRINHERIT) /Kids [11 0 R] >>"};
  return Build(f);
}

// The same form as Acrobat-family writers store it: objects in compressed
// object streams, a cross-reference stream.
std::string FormFieldsInObjectStreams() {
  const std::string plain = ScratchPath("leak_fields_plain.pdf");
  const std::string packed = ScratchPath("leak_fields_packed.pdf");
  WriteFileBytes(plain, FormFields());
  const CommandResult r = RunCommand("qpdf --object-streams=generate --compress-streams=y '" +
                                     plain + "' '" + packed + "'");
  EXPECT_TRUE(r.exitCode == 0 || r.exitCode == 3) << r.output;
  const std::string bytes = ReadFileBytes(packed);
  EXPECT_NE(bytes.find("/ObjStm"), std::string::npos);
  return bytes;
}

std::string XfaDatasets() {
  Fixture f;
  f.catalog = " /AcroForm << /Fields [] /XFA [(datasets) 6 0 R] >> /NeedsRendering false";
  f.more = {FlateStream(
      "",
      "<xfa:datasets xmlns:xfa=\"http://www.xfa.org/schema/xfa-data/1.0/\"><xfa:data><form>"
      "<name>ZEPHYRXFA</name></form></xfa:data></xfa:datasets>")};
  return Build(f);
}

// Marked content with alternate texts, directly and through a property
// list; structure elements owning it with theirs; a kept element keeps its
// own.
std::string AlternateTexts() {
  Fixture f;
  f.catalog = " /StructTreeRoot 6 0 R /MarkInfo << /Marked true >>";
  f.page = " /StructParents 0";
  f.resources = " /Properties << /MC0 << /MCID 2 /ActualText (ZEPHYRPROPERTY) >> >>";
  f.content = "/Span << /MCID 0 /ActualText (ZEPHYRMARKED) >> BDC\n" + kSecretText +
              "EMC\n/Span /MC0 BDC BT /F1 14 Tf 210 110 Td (ZEPHYRTWO) Tj ET EMC\n"
              "/P << /MCID 1 >> BDC\n" +
              kKeptText + "EMC\n";
  f.more = {"<< /Type /StructTreeRoot /K [7 0 R 8 0 R 10 0 R] /ParentTree 9 0 R >>",
            "<< /Type /StructElem /S /Span /P 6 0 R /Pg 3 0 R /K 0 /Alt (ZEPHYRALT) "
            "/ActualText (ZEPHYRACTUAL) /E (ZEPHYREXPANSION) >>",
            "<< /Type /StructElem /S /P /P 6 0 R /Pg 3 0 R /K 1 /Alt (KEEPALT) >>",
            "<< /Nums [0 [7 0 R 8 0 R 10 0 R]] >>",
            "<< /Type /StructElem /S /Span /P 6 0 R /Pg 3 0 R /K 2 /Alt (ZEPHYRALTTWO) >>"};
  return Build(f);
}

std::string Thumbnail() {
  Fixture f;
  f.page = " /Thumb 6 0 R /PieceInfo << /Illustrator << /Private (ZEPHYRPIECE) >> >>";
  f.more = {FlateStream("/Width 11 /Height 1 /BitsPerComponent 8 /ColorSpace /DeviceGray",
                        "ZEPHYRTHUMB")};
  return Build(f);
}

// The outline's entry comes before the information dictionary: a title
// blanked wherever "/Title(" first occurs would be the outline's.
std::string InfoAndOutline() {
  Fixture f;
  f.catalog = " /Outlines 6 0 R";
  f.more = {"<< /Type /Outlines /First 7 0 R /Last 7 0 R /Count 1 >>",
            "<< /Title(KEEPOUTLINE) /Parent 6 0 R /Dest [3 0 R /Fit] >>",
            "<< /Title(ZEPHYRTITLE) /Author <" + Utf16Hex("ZEPHYRAUTHOR") +
                "> /Subject (ZEPHYRSUBJECT) /Keywords (ZEPHYRKEYWORDS) /Custom (ZEPHYRCUSTOM) >>"};
  f.info = 8;
  return Build(f);
}

std::string CompressedXmp() {
  Fixture f;
  f.catalog = " /Metadata 6 0 R";
  f.more = {FlateStream("/Type /Metadata /Subtype /XML", kXmp)};
  return Build(f);
}

// A note under the rectangle with its popup outside it and a reply (kept)
// outside too.
std::string NoteWithPopup() {
  Fixture f;
  f.page = " /Annots [6 0 R 7 0 R 8 0 R]";
  f.more = {
      "<< /Type /Annot /Subtype /Text /Rect [120 105 140 125] /P 3 0 R /Contents "
      "(ZEPHYRNOTE) /T (ZEPHYRAUTHORNOTE) /NM (ZEPHYRNAME) /Popup 7 0 R /AP << /N 9 0 R "
      ">> >>",
      "<< /Type /Annot /Subtype /Popup /Rect [300 300 390 390] /P 3 0 R /Parent 6 0 R "
      "/Contents (ZEPHYRPOPUP) >>",
      "<< /Type /Annot /Subtype /Text /Rect [20 200 40 220] /P 3 0 R /IRT 6 0 R /Contents "
      "(KEEPREPLY) >>",
      FlateStream("/Type /XObject /Subtype /Form /BBox [0 0 20 20] /Resources << /Font << "
                  "/F1 5 0 R >> >>",
                  "BT /F1 8 Tf 0 5 Td (ZEPHYRNOTEAP) Tj ET")};
  return Build(f);
}

// A file whose first revision drew ZEPHYROLD and whose incremental update
// (with a cross-reference stream) draws the fixture's words.
std::string UpdatedFile() {
  Fixture f;
  f.content = "BT /F1 14 Tf 110 110 Td (ZEPHYROLD) Tj ET\n" + kKeptText;
  f.more = {"<< /Title (ZEPHYROLDTITLE) >>"};
  f.info = 6;
  std::string file = Build(f);
  const size_t startxref = file.rfind("startxref\n");
  const std::string prev =
      file.substr(startxref + 10, file.find('\n', startxref + 10) - startxref - 10);
  const size_t contentAt = file.size();
  file += "4 0 obj\n" + PdfStream("", kSecretText + kKeptText) + "\nendobj\n";
  const size_t xrefAt = file.size();
  std::string entries;
  for (const size_t offset : {contentAt, xrefAt}) {
    entries += '\x01';
    for (int shift = 24; shift >= 0; shift -= 8) {
      entries += static_cast<char>((offset >> shift) & 0xFF);
    }
    entries += '\0';
  }
  file += "7 0 obj\n" +
          FlateStream(
              "/Type /XRef /Size 8 /W [1 4 1] /Index [4 1 7 1] /Root 1 0 R /Info 6 0 R "
              "/Prev " +
                  prev + " /ID [" + kFileId + kFileId + "]",
              entries) +
          "\nendobj\nstartxref\n" + std::to_string(xrefAt) + "\n%%EOF\n";
  return file;
}

// A word under the rectangle and one under a second rectangle, redacted
// after the first: the content the first redaction wrote, which still held
// the second word, is referenced by nothing once the second is applied. An
// old stream of the input that nothing refers to stays out as well.
constexpr double kLaterRect[4] = {100, 190, 300, 220};
std::string TwoRedactions() {
  Fixture f;
  f.content = kSecretText + "BT /F1 14 Tf 110 200 Td (ZEPHYRLATER) Tj ET\n" + kKeptText;
  // An old page content nothing refers to.
  f.more = {PdfStream("", "BT /F1 14 Tf 10 10 Td (ZEPHYRORPHAN) Tj ET")};
  return Build(f);
}

// A form XObject under the rectangle (removed whole) and an image under it
// (blanked), both named in the page's resources: neither the form's text
// nor the image's old pixels may stay behind them.
std::string FormAndImage() {
  Fixture f;
  f.resources = " /XObject << /Fm0 6 0 R /Im0 7 0 R >>";
  f.content = kKeptText +
              "q 1 0 0 1 110 105 cm /Fm0 Do Q\n"
              "q 120 0 0 10 170 110 cm /Im0 Do Q\n";
  f.more = {FlateStream("/Type /XObject /Subtype /Form /BBox [0 0 60 20] /Resources << /Font << "
                        "/F1 5 0 R >> >>",
                        "BT /F1 10 Tf 0 5 Td (ZEPHYRFORM) Tj ET"),
            FlateStream("/Type /XObject /Subtype /Image /Width 12 /Height 1 /ColorSpace "
                        "/DeviceGray /BitsPerComponent 8",
                        "ZEPHYRPIXELS")};
  return Build(f);
}

// Metadata, identifier and text of a plain file, encrypted by qpdf with
// 40-bit RC4 (user password "user").
std::string EncryptedRc4() {
  Fixture f;
  f.catalog = " /Metadata 6 0 R";
  f.more = {FlateStream("/Type /Metadata /Subtype /XML", kXmp), "<< /Title (ZEPHYRTITLE) >>"};
  f.info = 7;
  const std::string plain = ScratchPath("leak_rc4_plain.pdf");
  const std::string locked = ScratchPath("leak_rc4.pdf");
  WriteFileBytes(plain, Build(f));
  const CommandResult r = RunCommand("qpdf --allow-weak-crypto --encrypt user owner 40 -- '" +
                                     plain + "' '" + locked + "'");
  EXPECT_TRUE(r.exitCode == 0 || r.exitCode == 3) << r.output;
  return ReadFileBytes(locked);
}

enum class SaveBy { kFile, kSnapshot };

struct LeakCase {
  const char* name;
  std::string (*fixture)();
  std::vector<std::string> secrets;
  // Words that are no part of the redacted content and must stay.
  std::vector<std::string> kept;
  const char* password = nullptr;
  SaveBy saveBy = SaveBy::kFile;
  // Applied, one call each, after kRect.
  std::vector<const double*> laterRects = {};
};

// Redacts kRect on the first page and saves; the saved bytes, or empty.
std::string RedactAndSave(const std::string& input, const LeakCase& c, const std::string& path) {
  VorlanDocument doc =
      LoadDocumentFromMemory(input.data(), static_cast<int32_t>(input.size()), c.password);
  EXPECT_NE(doc, nullptr) << c.name;
  if (!doc) return {};
  VorlanPage page = LoadPage(doc, 0);
  EXPECT_NE(page, nullptr) << c.name;
  bool saved = false;
  if (page) {
    EXPECT_TRUE(ApplyRedaction(page, kRect[0], kRect[1], kRect[2], kRect[3])) << c.name;
    for (const double* r : c.laterRects) {
      // The first redaction's content is written out before the next one.
      uint8_t* data = nullptr;
      int32_t size = 0;
      EXPECT_TRUE(SaveDocumentToMemory(doc, &data, &size));
      FreeBuffer(data);
      EXPECT_TRUE(ApplyRedaction(page, r[0], r[1], r[2], r[3])) << c.name;
    }
    if (c.saveBy == SaveBy::kFile) {
      saved = SaveDocument(doc, path.c_str());
    } else {
      uint8_t* data = nullptr;
      int32_t size = 0;
      saved = SaveDocumentSnapshotToMemory(doc, &data, &size);
      if (saved) {
        WriteFileBytes(path, std::string(reinterpret_cast<char*>(data), static_cast<size_t>(size)));
      }
      FreeBuffer(data);
    }
    ClosePage(page);
  }
  CloseDocument(doc);
  EXPECT_TRUE(saved) << c.name;
  return saved ? ReadFileBytes(path) : std::string();
}

TEST(RedactionLeaks, NothingOfTheRedactedContentStaysInTheFile) {
  VORLAN_REQUIRE_HOST_TOOLS();
  const std::vector<std::string> text = {"ZEPHYRINA"};
  auto with = [&](std::vector<std::string> more) {
    more.insert(more.begin(), text.begin(), text.end());
    return more;
  };
  const std::vector<LeakCase> cases = {
      {"form fields",
       FormFields,
       with({"ZEPHYRVALUE", "ZEPHYRDEFAULT", "ZEPHYRRICH", "ZEPHYRAPPEAR", "ZEPHYRSECOND",
             "ZEPHYRLONE", "ZEPHYRLONEVALUE", "ZEPHYRINHERIT"}),
       {"KEEPFIELD"}},
      {"form fields in object streams",
       FormFieldsInObjectStreams,
       with({"ZEPHYRVALUE", "ZEPHYRDEFAULT", "ZEPHYRRICH", "ZEPHYRAPPEAR", "ZEPHYRSECOND",
             "ZEPHYRLONE", "ZEPHYRLONEVALUE", "ZEPHYRINHERIT"}),
       {"KEEPFIELD"}},
      {"XFA datasets", XfaDatasets, with({"ZEPHYRXFA", "datasets"}), {}},
      {"alternate texts",
       AlternateTexts,
       with({"ZEPHYRMARKED", "ZEPHYRPROPERTY", "ZEPHYRTWO", "ZEPHYRALT", "ZEPHYRACTUAL",
             "ZEPHYREXPANSION", "ZEPHYRALTTWO"}),
       {"KEEPALT"}},
      {"thumbnail and private data", Thumbnail, with({"ZEPHYRTHUMB", "ZEPHYRPIECE"}), {}},
      {"information dictionary",
       InfoAndOutline,
       with({"ZEPHYRTITLE", "ZEPHYRAUTHOR", "ZEPHYRSUBJECT", "ZEPHYRKEYWORDS", "ZEPHYRCUSTOM",
             "ZEPHYRFILEID"}),
       {"KEEPOUTLINE"}},
      {"compressed XMP", CompressedXmp, with({"ZEPHYRXMP"}), {}},
      {"popup",
       NoteWithPopup,
       with({"ZEPHYRNOTE", "ZEPHYRAUTHORNOTE", "ZEPHYRNAME", "ZEPHYRPOPUP", "ZEPHYRNOTEAP"}),
       {"KEEPREPLY"}},
      {"old revision", UpdatedFile, with({"ZEPHYROLD", "ZEPHYROLDTITLE", "ZEPHYRFILEID"}), {}},
      {"old revision, snapshot",
       UpdatedFile,
       with({"ZEPHYROLD", "ZEPHYROLDTITLE", "ZEPHYRFILEID"}),
       {},
       nullptr,
       SaveBy::kSnapshot},
      {"form and image objects", FormAndImage, {"ZEPHYRFORM", "ZEPHYRPIXELS"}, {}},
      {"content of an earlier redaction",
       TwoRedactions,
       with({"ZEPHYRLATER", "ZEPHYRORPHAN"}),
       {},
       nullptr,
       SaveBy::kFile,
       {kLaterRect}},
      {"encrypted RC4 input",
       EncryptedRc4,
       with({"ZEPHYRXMP", "ZEPHYRTITLE", "ZEPHYRFILEID"}),
       {},
       "user"},
  };
  int n = 0;
  for (const LeakCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string input = c.fixture();
    ASSERT_FALSE(input.empty());
    if (!c.password) {
      // The fixture holds what the scan must not find afterwards.
      const PdfLeakScan before(input);
      EXPECT_EQ(before.Found(c.secrets), c.secrets);
    }
    const std::string path = ScratchPath("leak_" + std::to_string(n++) + ".pdf");
    const std::string out = RedactAndSave(input, c, path);
    ASSERT_FALSE(out.empty());
    const PdfLeakScan scan(out);
    EXPECT_EQ(scan.Found(c.secrets), std::vector<std::string>{});
    EXPECT_EQ(scan.Found(c.kept), c.kept);
    // One revision, no cross-reference stream or encryption of the input:
    // a file packed into object streams has one cross-reference stream,
    // the one its startxref names.
    EXPECT_EQ(out.find("startxref"), out.rfind("startxref"));
    EXPECT_EQ(out.find("/Prev"), std::string::npos);
    EXPECT_EQ(out.find("/XRef"), out.rfind("/XRef"));
    if (const size_t xref = out.find("/Type /XRef"); xref != std::string::npos) {
      const size_t startxref = out.rfind("startxref\n");
      const size_t at = std::stoul(out.substr(startxref + 10));
      EXPECT_LT(at, xref);
      EXPECT_EQ(out.find("endobj", at), out.find("endobj", xref));
    }
    EXPECT_EQ(out.find("/Encrypt"), std::string::npos);
    const CommandResult check = RunCommand("qpdf --check '" + path + "'");
    EXPECT_EQ(check.exitCode, 0) << check.output;
    const CommandResult text = RunCommand("pdftotext '" + path + "' -");
    EXPECT_EQ(text.exitCode, 0) << text.output;
    EXPECT_NE(text.output.find("KEEPSAKE"), std::string::npos) << text.output;
    EXPECT_EQ(text.output.find("ZEPHYR"), std::string::npos) << text.output;
  }
}

// Trees that loop (a parent tree node that is its own kid, twice; a field
// and a structure element that are their own parents) are walked once and
// still scrubbed.
// Applies kRect to the first page of `input` (expecting `applies` as the
// result) and saves the document to `path`; false when a step failed.
bool ApplyKRectAndSave(const std::string& input, const std::string& path, bool applies) {
  VorlanDocument doc =
      LoadDocumentFromMemory(input.data(), static_cast<int32_t>(input.size()), nullptr);
  VorlanPage page = doc ? LoadPage(doc, 0) : nullptr;
  const bool applied = page && ApplyRedaction(page, kRect[0], kRect[1], kRect[2], kRect[3]);
  const bool saved = page && SaveDocument(doc, path.c_str());
  ClosePage(page);
  CloseDocument(doc);
  EXPECT_EQ(applied, applies);
  return page && applied == applies && saved;
}

// A redaction refused by its own check (it would take a form's text outside
// the rectangle along) changes nothing else either: the XFA packets, the
// thumbnail and the form's words all stay, in the page and in a later save.
TEST(RedactionLeaks, RefusedRedactionScrubsNothing) {
  VORLAN_REQUIRE_HOST_TOOLS();
  Fixture f;
  f.catalog = " /AcroForm << /Fields [] /XFA [(datasets) 6 0 R] >>";
  f.page = " /Thumb 8 0 R";
  f.resources = " /XObject << /Fm 7 0 R >>";
  f.content = "/Fm Do\n" + kKeptText;
  f.more = {PdfStream("", "<xfa:datasets><name>XFAKEPT</name></xfa:datasets>"),
            PdfStream("/Type /XObject /Subtype /Form /BBox [0 0 400 400] /Resources << /Font << "
                      "/F1 5 0 R >> >>",
                      kSecretText + "BT /F1 14 Tf 20 200 Td (FORMKEPT) Tj ET"),
            PdfStream("/Width 1 /Height 1 /ColorSpace /DeviceGray /BitsPerComponent 8", "x")};
  const std::string path = ScratchPath("leak_refused.pdf");
  ASSERT_TRUE(ApplyKRectAndSave(Build(f), path, false));
  const std::string qdf = UncompressedWithQpdf(ReadFileBytes(path));
  for (const char* kept : {"/XFA", "XFAKEPT", "/Thumb", "FORMKEPT", "ZEPHYRINA"}) {
    EXPECT_NE(qdf.find(kept), std::string::npos) << kept;
  }
}

TEST(RedactionLeaks, LoopingTreesAreScrubbedAndEnd) {
  VORLAN_REQUIRE_HOST_TOOLS();
  Fixture f;
  f.catalog = " /StructTreeRoot 6 0 R /AcroForm << /Fields [8 0 R] >>";
  f.page = " /StructParents 0 /Annots [8 0 R]";
  f.content = "/Span << /MCID 0 >> BDC\n" + kSecretText + "EMC\n" + kKeptText;
  f.more = {"<< /Type /StructTreeRoot /K [7 0 R] /ParentTree 9 0 R >>",
            "<< /Type /StructElem /S /Span /P 7 0 R /Pg 3 0 R /K 0 /Alt (ZEPHYRALT) >>",
            "<< /Type /Annot /Subtype /Widget /FT /Tx /T (ZEPHYRFIELD) /V (ZEPHYRVALUE) "
            "/Parent 8 0 R /Rect [200 102 290 122] /P 3 0 R >>",
            "<< /Kids [9 0 R 9 0 R 10 0 R] >>", "<< /Limits [0 0] /Nums [0 [7 0 R]] >>"};
  const std::string path = ScratchPath("leak_loops.pdf");
  ASSERT_TRUE(ApplyKRectAndSave(Build(f), path, true));
  EXPECT_EQ(PdfLeakScan(ReadFileBytes(path)).Found({"ZEPHYRINA", "ZEPHYRALT", "ZEPHYRVALUE"}),
            std::vector<std::string>{});
  EXPECT_EQ(RunCommand("qpdf --check '" + path + "'").exitCode, 0);
}

// Once redacted, a document stays so for every later save: written in full
// (the snapshot too) with new identifiers and blanked XMP, while what the
// application sets after the redaction's save is kept.
TEST(RedactionLeaks, LaterSavesStayScrubbedAndKeepNewValues) {
  VORLAN_REQUIRE_HOST_TOOLS();
  const std::string input = CompressedXmp();
  VorlanDocument doc =
      LoadDocumentFromMemory(input.data(), static_cast<int32_t>(input.size()), nullptr);
  ASSERT_NE(doc, nullptr);
  VorlanPage page = LoadPage(doc, 0);
  ASSERT_NE(page, nullptr);
  ASSERT_TRUE(ApplyRedaction(page, kRect[0], kRect[1], kRect[2], kRect[3]));
  ASSERT_TRUE(SaveDocument(doc, ScratchPath("later_first.pdf").c_str()));
  ASSERT_TRUE(SetDocumentMetadataField(doc, "Title", "KEEPNEWTITLE"));
  const std::string second = ScratchPath("later_second.pdf");
  ASSERT_TRUE(SaveDocument(doc, second.c_str()));
  uint8_t* data = nullptr;
  int32_t size = 0;
  ASSERT_TRUE(SaveDocumentSnapshotToMemory(doc, &data, &size));
  const std::string snapshot(reinterpret_cast<char*>(data), static_cast<size_t>(size));
  FreeBuffer(data);
  ClosePage(page);
  CloseDocument(doc);
  for (const std::string& out : {ReadFileBytes(second), snapshot}) {
    const PdfLeakScan scan(out);
    EXPECT_EQ(scan.Found({"ZEPHYRINA", "ZEPHYRXMP", "ZEPHYRFILEID"}), std::vector<std::string>{});
    EXPECT_TRUE(scan.Finds("KEEPNEWTITLE"));
    EXPECT_EQ(out.find("/Prev"), std::string::npos);
    EXPECT_EQ(out.find("startxref"), out.rfind("startxref"));
  }
}

// A plain save keeps a compressed XMP packet readable: the engine writes
// metadata unfiltered, so it must write the decoded packet.
TEST(RedactionLeaks, PlainSaveKeepsCompressedXmpReadable) {
  VORLAN_REQUIRE_HOST_TOOLS();
  const std::string input = CompressedXmp();
  VorlanDocument doc =
      LoadDocumentFromMemory(input.data(), static_cast<int32_t>(input.size()), nullptr);
  ASSERT_NE(doc, nullptr);
  const std::string path = ScratchPath("plain_xmp.pdf");
  ASSERT_TRUE(SaveDocument(doc, path.c_str()));
  CloseDocument(doc);
  EXPECT_NE(ReadFileBytes(path).find("<dc:title>ZEPHYRXMP</dc:title>"), std::string::npos);
  const CommandResult meta = RunCommand("pdfinfo -meta '" + path + "'");
  EXPECT_EQ(meta.exitCode, 0) << meta.output;
  EXPECT_NE(meta.output.find("<dc:title>ZEPHYRXMP</dc:title>"), std::string::npos) << meta.output;
  EXPECT_EQ(RunCommand("qpdf --check '" + path + "'").exitCode, 0);
}

// The engine's own test files of the same structures: the first page
// redacted whole, what described it is gone; what describes the second page
// (its thumbnail) stays.
TEST(RedactionLeaks, EngineTestFilesLoseWhatDescribedTheRedactedPage) {
  VORLAN_REQUIRE_HOST_TOOLS();
  struct RealCase {
    const char* file;
    std::vector<std::string> gone;
    int thumbnailsLeft;
  };
  const std::vector<RealCase> cases = {
      {"simple_xfa.pdf", {"TextField1", "xfa-template"}, 0},
      {"tagged_actual_text.pdf", {"Actual Text"}, 0},
      {"tagged_alt_text.pdf", {"Black Image"}, 0},
      {"simple_thumbnail.pdf", {}, 1},
  };
  for (const RealCase& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string input =
        ReadFileBytes(std::string(VORLAN_ENGINE_TEST_RESOURCES) + "/" + c.file);
    if (input.empty()) {
      ADD_FAILURE() << c.file << " is missing from the engine's test files";
      continue;
    }
    EXPECT_EQ(PdfLeakScan(input).Found(c.gone), c.gone);
    VorlanDocument doc =
        LoadDocumentFromMemory(input.data(), static_cast<int32_t>(input.size()), nullptr);
    ASSERT_NE(doc, nullptr);
    VorlanPage page = LoadPage(doc, 0);
    ASSERT_NE(page, nullptr);
    double width = 0, height = 0;
    ASSERT_TRUE(GetPageSize(page, &width, &height));
    ASSERT_TRUE(ApplyRedaction(page, 0, 0, width, height));
    const std::string path = ScratchPath(std::string("leak_") + c.file);
    ASSERT_TRUE(SaveDocument(doc, path.c_str()));
    ClosePage(page);
    CloseDocument(doc);
    const std::string out = ReadFileBytes(path);
    EXPECT_EQ(PdfLeakScan(out).Found(c.gone), std::vector<std::string>{});
    size_t thumbnails = 0;
    for (size_t at = out.find("/Thumb"); at != std::string::npos; at = out.find("/Thumb", at + 1)) {
      ++thumbnails;
    }
    EXPECT_EQ(thumbnails, static_cast<size_t>(c.thumbnailsLeft));
    EXPECT_EQ(RunCommand("qpdf --check '" + path + "'").exitCode, 0);
  }
}

// A real form (cups-filters' banner form, written by LibreOffice): a field
// filled in and then redacted leaves nothing of its value or name, and the
// other fields stay in the form.
TEST(RedactionLeaks, RealFormFieldFilledThenRedacted) {
  VORLAN_REQUIRE_HOST_TOOLS();
  const std::string source = "/usr/share/cups/data/form_english.pdf";
  const std::string input = ReadFileBytes(source);
  if (input.empty()) GTEST_SKIP() << source << " is not installed";
  VorlanDocument doc =
      LoadDocumentFromMemory(input.data(), static_cast<int32_t>(input.size()), nullptr);
  ASSERT_NE(doc, nullptr);
  VorlanFormHandle form = InitFormFillEnvironment(doc, nullptr);
  VorlanPage page = LoadPage(doc, 0);
  ASSERT_NE(page, nullptr);
  auto nameOf = [&](int index) {
    uint16_t units[128] = {};
    GetFormFieldName(form, page, index, units, sizeof(units));
    std::string name;
    for (int i = 0; i < 127 && units[i]; ++i) name += static_cast<char>(units[i]);
    return name;
  };
  int target = -1;
  const int widgets = GetFormFieldCount(page);
  for (int i = 0; i < widgets; ++i) {
    if (nameOf(i) == "job-title") target = i;
  }
  ASSERT_GE(target, 0);
  const std::u16string value = u"ZEPHYRJOB";
  ASSERT_TRUE(
      SetFormFieldValue(form, page, target, reinterpret_cast<const uint16_t*>(value.c_str())));
  FormFieldInfo info{};
  ASSERT_TRUE(GetFormField(form, page, target, &info));
  // The filled-in value is in what an ordinary save writes.
  uint8_t* data = nullptr;
  int32_t size = 0;
  ASSERT_TRUE(SaveDocumentToMemory(doc, &data, &size));
  EXPECT_TRUE(PdfLeakScan(std::string(reinterpret_cast<char*>(data), static_cast<size_t>(size)))
                  .Finds("ZEPHYRJOB"));
  FreeBuffer(data);

  ASSERT_TRUE(
      ApplyRedaction(page, info.rect.left, info.rect.bottom, info.rect.right, info.rect.top));
  EXPECT_EQ(GetFormFieldCount(page), widgets - 1);
  const std::string path = ScratchPath("leak_cups_form.pdf");
  ASSERT_TRUE(SaveDocument(doc, path.c_str()));
  ClosePage(page);
  ExitFormFillEnvironment(form);
  CloseDocument(doc);

  const PdfLeakScan scan(ReadFileBytes(path));
  EXPECT_FALSE(scan.Finds("ZEPHYRJOB"));
  EXPECT_FALSE(scan.Finds("job-title"));
  for (const char* kept : {"job-id", "printer-name", "banner-font-size"}) {
    EXPECT_TRUE(scan.Finds(kept)) << kept;
  }
  EXPECT_EQ(RunCommand("qpdf --check '" + path + "'").exitCode, 0);
  const CommandResult text = RunCommand("pdftotext '" + path + "' -");
  EXPECT_NE(text.output.find("Printer name"), std::string::npos) << text.output;
}

}  // namespace
}  // namespace vorlan::testing
