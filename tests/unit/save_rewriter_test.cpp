// The file rewriter: which streams it deflates and how it writes them, what
// it copies unchanged, the files it refuses, the new table and trailer, and
// independent readers' verdict on what it writes.
#include <gtest/gtest.h>
#include <zlib.h>

#include <string>
#include <vector>

#include "fpdfview.h"
#include "save/stream_compressor.h"
#include "support/engine_helpers.h"
#include "support/regex.h"
#include "support/save_fixtures.h"
#include "support/test_env.h"

namespace vorlan::testing {
namespace {

using pdf_builder::PdfStream;
using save::CompressPdfStreams;

// Runs the rewriter that writes a plain cross-reference table. An empty result means it refused
// the file, so callers test for emptiness before looking at the bytes. Both outcomes are checked
// here for every caller: a refusal must leave no output, and a success must report exactly the
// bytes it saved.
std::string Rewritten(const std::string& input, int level = 6) {
  std::vector<uint8_t> out;
  uint64_t saved = 0;
  if (!CompressPdfStreams(input, level, out, &saved)) {
    EXPECT_TRUE(out.empty());
    return {};
  }
  EXPECT_EQ(saved, input.size() - out.size());
  return AsString(out);
}

// Returns qpdf's exit code. qpdf uses a nonzero code for warnings as well as for errors, so
// comparing with 0 demands a file it has no complaint about. The name becomes a scratch file and
// part of a single-quoted shell argument, so it must not contain a quote.
int QpdfCheck(const std::string& name, const std::string& bytes) {
  const std::string path = ScratchPath(name);
  EXPECT_TRUE(WriteFileBytes(path, bytes));
  return RunCommand("qpdf --check '" + path + "'").exitCode;
}

// The page drawn by the engine from the bytes.
std::string Render(const std::string& bytes) {
  // PDFium reads from this buffer for as long as the document is open and does not copy it, so
  // `bytes` has to outlive `doc`.
  FPDF_DOCUMENT doc = FPDF_LoadMemDocument(bytes.data(), static_cast<int>(bytes.size()), nullptr);
  if (!doc) return {};
  FPDF_PAGE page = FPDF_LoadPage(doc, 0);
  std::string pixels = page ? RenderWithEngine(page) : std::string();
  // The page goes before the document that owns it. The pixels are already copied into a string by
  // then.
  if (page) FPDF_ClosePage(page);
  FPDF_CloseDocument(doc);
  return pixels;
}

TEST(Rewriter, DeflatesAnUnfilteredStreamAndWritesItsNewDictionary) {
  VORLAN_REQUIRE_HOST_TOOLS();
  const std::string content = TextContent(1000);
  const std::string input = PageFile(PdfStream("/Foo /Bar", content));
  const std::string out = Rewritten(input);
  ASSERT_FALSE(out.empty());
  std::smatch m;
  // The run of spaces after /Bar is matched loosely because the test does not fix how many the
  // rewriter leaves there. `m` holds iterators into `out`, so `out` must stay alive and unmodified
  // while the match is used.
  ASSERT_TRUE(std::regex_search(out, m,
                                std::regex("5 0 obj\n<< /Foo /Bar +/Filter /FlateDecode /Length "
                                           "([0-9]+) >>\nstream\n")));
  const size_t n = std::stoul(m[1]);
  // The same margin of 28 bytes that BarelyCompressible is built around: the deflated data plus 28
  // must still be below the original 1000, so at most 971 bytes.
  EXPECT_LT(n + 28, 1000u);
  // The match ends with the newline after "stream", so its end is the first byte of the data.
  const size_t data = m.position(0) + m.length(0);
  // Proves /Length exact: the 18 bytes of closing keywords must start right after n bytes, and a
  // length off by one would miss them.
  ASSERT_EQ(out.compare(data + n, 18, "\nendstream\nendobj\n"), 0);
  std::vector<uint8_t> inflated(2000);
  // In and out parameter of uncompress: the buffer's capacity going in, the number of bytes
  // written coming out. Twice the expected content leaves room for a wrong, longer result to show
  // up as a mismatch.
  uLongf inflatedSize = inflated.size();
  ASSERT_EQ(uncompress(inflated.data(), &inflatedSize,
                       reinterpret_cast<const Bytef*>(out.data() + data), n),
            Z_OK);
  EXPECT_EQ(std::string(inflated.begin(), inflated.begin() + inflatedSize), content);
  EXPECT_EQ(QpdfCheck("deflated.pdf", out), 0);
  EXPECT_EQ(Render(out), Render(input));
}

// One object the rewriter must leave alone. The name serves as the test's suffix and as the
// scratch file's name, so it has to be a plain identifier.
struct CopyCase {
  const char* name;
  std::string object;              // object 5
  std::vector<std::string> extra;  // from object 7 on
};

class CopiedUnchanged : public ::testing::TestWithParam<CopyCase> {};

// Next to object 6, a stream that does compress, the object under test
// comes out byte for byte as it went in.
TEST_P(CopiedUnchanged, KeepsTheObjectAsItIs) {
  VORLAN_REQUIRE_HOST_TOOLS();
  // Object 6 gives the rewriter something to gain. Without it the file would be refused as a
  // whole, as in the NothingToGain case, and there would be no output in which to look for object
  // 5.
  std::vector<std::string> extra = {PdfStream("", TextContent(2000))};
  extra.insert(extra.end(), GetParam().extra.begin(), GetParam().extra.end());
  const std::string input = PageFile(GetParam().object, extra, {6});
  const std::string out = Rewritten(input);
  ASSERT_FALSE(out.empty());
  EXPECT_NE(out.find("5 0 obj\n" + GetParam().object + "\nendobj\n"), std::string::npos);
  // A deflated stream with no other entries has /Filter ahead of /Length, so a dictionary still
  // opening with /Length would mean that object 6 was only copied.
  EXPECT_EQ(out.find("6 0 obj\n<< /Length"), std::string::npos) << "object 6 not rewritten";
  EXPECT_EQ(QpdfCheck(std::string(GetParam().name) + ".pdf", out), 0);
  EXPECT_EQ(Render(out), Render(input));
}

// 100 bytes that deflate to between 72 and 99: smaller, but not by 28.
std::string BarelyCompressible() {
  // Each round makes one more leading character pseudo-random and leaves the rest as 'x', which
  // makes the text harder to deflate step by step. The first text whose size falls in the wanted
  // range is returned.
  for (int random = 0; random <= 100; ++random) {
    std::string data;
    uint32_t state = 12345;
    for (int i = 0; i < 100; ++i) {
      // Unsigned arithmetic wraps, and the seed is reset every round, so the letters are the same
      // on every run and platform. The higher bits are used because the low bits of such a
      // generator repeat quickly.
      state = state * 1103515245 + 12345;
      data += i < random ? static_cast<char>('A' + (state >> 16) % 26) : 'x';
    }
    // 22 characters before the text, 70 of text and 8 after it make exactly 100. The letters
    // include no parenthesis or backslash, so the PDF string needs no escaping.
    data = "BT /F1 9 Tf 10 10 Td (" + data.substr(0, 70) + ") Tj ET\n";
    uLongf size = compressBound(data.size());
    std::vector<uint8_t> buffer(size);
    compress2(buffer.data(), &size, reinterpret_cast<const Bytef*>(data.data()), data.size(), 6);
    // A size of 72 is accepted, since 72 + 28 reaches 100; 71 is not, since it would save enough.
    // At 100 or more the data would not shrink at all, which is a different case.
    if (size + 28 >= 100 && size < 100) return data;
  }
  return {};
}

// The cases are a length held in another object (7, after the compressible object 6), a stream
// that already has a filter, and one that shrinks by too little.
INSTANTIATE_TEST_SUITE_P(
    Table, CopiedUnchanged,
    ::testing::Values(CopyCase{"IndirectLength",
                               "<< /Length 7 0 R >>\nstream\n" + TextContent(1000) + "\nendstream",
                               {"1000"}},
                      CopyCase{"ExistingFilter",
                               PdfStream("/Filter /FlateDecode", Deflated(TextContent(1000))),
                               {}},
                      CopyCase{"HundredToEighty", PdfStream("", BarelyCompressible()), {}}),
    [](const auto& info) { return std::string(info.param.name); });

// The search returns an empty string when no candidate fits, and HundredToEighty would then
// quietly test an empty stream. This test makes that visible.
TEST(Rewriter, BarelyCompressibleFixtureIsOneHundredBytes) {
  EXPECT_EQ(BarelyCompressible().size(), 100u);
}

// Adds an entry at the end of the last trailer dictionary. The trailer comes after the objects and
// the table, so no recorded offset moves. The file must end its trailer with exactly this text,
// otherwise insert throws.
std::string WithTrailerEntry(std::string file, const std::string& entry) {
  const size_t at = file.rfind(" >>\nstartxref");
  file.insert(at, " " + entry);
  return file;
}

std::string XrefStreamFile() {
  const std::string plain = ScratchPath("plain_for_xref_stream.pdf");
  const std::string streams = ScratchPath("xref_stream.pdf");
  WriteFileBytes(plain, PageFile(PdfStream("", TextContent(1000))));
  // Generating object streams forces a cross-reference stream. The content is left uncompressed so
  // that there is something to deflate, and a refusal cannot be put down to having nothing to
  // gain.
  RunCommand("qpdf --object-streams=generate --compress-streams=n '" + plain + "' '" + streams +
             "'");
  return ReadFileBytes(streams);
}

// A case supplies either the bytes in `file` or a `make` function. googletest builds the
// parameters before any test body runs, hence before the check for host tools, so a file that
// needs qpdf cannot be built in the table.
struct RefusedCase {
  const char* name;
  std::string file;
  // Made when the test runs, by a host program (qpdf) where one is needed.
  std::string (*make)() = nullptr;
};

class Refused : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(Refused, LeavesNoOutput) {
  if (GetParam().make) VORLAN_REQUIRE_HOST_TOOLS();
  const std::string file = GetParam().make ? GetParam().make() : GetParam().file;
  ASSERT_FALSE(file.empty());
  // Starts with content so that the test can tell a cleared output from one that was never
  // touched.
  std::vector<uint8_t> out = {1, 2, 3};
  EXPECT_FALSE(CompressPdfStreams(file, 9, out));
  EXPECT_TRUE(out.empty());
}

// Each file is meant to have one reason for refusal. In NoHeader, for example, "garbage" replaces
// exactly 7 bytes, so the offsets in the table still hold and only the header is broken.
INSTANTIATE_TEST_SUITE_P(
    Table, Refused,
    ::testing::Values(
        RefusedCase{"Encrypted",
                    WithTrailerEntry(PageFile(PdfStream("", TextContent(1000))), "/Encrypt 9 0 R")},
        RefusedCase{"CrossReferenceStream", "", XrefStreamFile},
        RefusedCase{
            "EndobjInStreamData",
            PageFile(PdfStream("", TextContent(500) + "BT (endobj) Tj ET\n" + TextContent(500)))},
        RefusedCase{"NoHeader", "garbage" + PageFile(PdfStream("", TextContent(1000))).substr(7)},
        RefusedCase{"TooShort", "%PDF-1.7\n%%EOF\n"},
        RefusedCase{"NothingToGain", PageFile("<< /Type /Foo >>")}),
    [](const auto& info) { return std::string(info.param.name); });

// A file with an update appended: the new table covers both sections, the
// newer entry wins, Prev is gone and unmentioned numbers are free.
TEST(Rewriter, MergesUpdatedSectionsDropsPrevAndFreesUnmentionedNumbers) {
  VORLAN_REQUIRE_HOST_TOOLS();
  std::string file = PageFile(PdfStream("", TextContent(1000)));
  // Skips the 10 characters of "startxref\n"; stoul stops at the end of the number. The offset
  // becomes the update's /Prev.
  const size_t oldXref = std::stoul(file.substr(file.rfind("startxref\n") + 10));
  // Each offset is the file's size just before the object is appended, so these lines must keep
  // their order.
  const size_t updated = file.size();
  file += "4 0 obj\n<< /Type /Font /Subtype /Type1 /BaseFont /Courier >>\nendobj\n";
  const size_t added = file.size();
  file += "7 0 obj\n<< /Note (added) >>\nendobj\n";
  const size_t xref = file.size();
  char entries[64];
  // The first entry completes the "4 1" subsection opened in the next statement, and the second
  // has its own "7 1" header. Entries are 20 bytes each, so the text takes 44 bytes of the 64.
  // Object 6 is deliberately left out of both sections.
  std::snprintf(entries, sizeof entries, "%010zu 00000 n \n7 1\n%010zu 00000 n \n", updated, added);
  file += std::string("xref\n0 1\n0000000000 65535 f \n4 1\n") + entries +
          "trailer\n<< /Size 8 /Root 1 0 R /Prev " + std::to_string(oldXref) + " >>\nstartxref\n" +
          std::to_string(xref) + "\n%%EOF\n";
  const std::string out = Rewritten(file);
  ASSERT_FALSE(out.empty());
  EXPECT_EQ(out.find("/Prev"), std::string::npos);
  EXPECT_TRUE(std::regex_search(out, std::regex("trailer\n<< /Size 8 /Root 1 0 R +>>\nstartxref")));
  EXPECT_NE(out.find("/BaseFont /Courier"), std::string::npos);
  EXPECT_EQ(out.find("/BaseFont /Helvetica"), std::string::npos);
  const size_t table = out.find("xref\n0 8\n");
  ASSERT_NE(table, std::string::npos);
  // Skips the 9 bytes of "xref\n0 8\n" and the six entries of objects 0 to 5, which lands on
  // object 6.
  EXPECT_EQ(out.substr(table + 9 + 6 * 20, 20), "0000000000 00000 f \n");
  EXPECT_NE(out.find("<< /Note (added) >>"), std::string::npos);
  EXPECT_EQ(QpdfCheck("merged.pdf", out), 0);
}

// What a full engine save writes (text, image, form) comes out smaller and
// draws the same.
TEST(Rewriter, EngineSavedFileStaysValidAndDrawsTheSame) {
  VORLAN_REQUIRE_HOST_TOOLS();
  PdfBuilder b;
  std::vector<uint8_t> rgb(16 * 16 * 3, 0x80);
  b.AddPage(200, 200)
      .Text(10, 150, 12, "Saved by the engine")
      .Image(16, 16, rgb, 20, 20, 40, 40)
      .Form("BT /F1 10 Tf 0 0 Td (in a form) Tj ET", 100, 20, 60, 100);
  const std::string source = b.Build();
  FPDF_DOCUMENT doc = FPDF_LoadMemDocument(source.data(), static_cast<int>(source.size()), nullptr);
  ASSERT_NE(doc, nullptr);
  const std::string saved = SaveWithEngine(doc);
  FPDF_CloseDocument(doc);
  const std::string out = Rewritten(saved, 9);
  ASSERT_FALSE(out.empty());
  EXPECT_LT(out.size(), saved.size());
  EXPECT_EQ(QpdfCheck("engine_saved.pdf", out), 0);
  EXPECT_EQ(Render(out), Render(saved));
}

// ---- Object streams ----------------------------------------------------------

std::string Packed(const std::string& input, int level) {
  // The counterpart of Rewritten for output with object streams, with the same contract: empty on
  // refusal, exact savings on success. Level 0 packs objects but leaves stream data alone.
  std::vector<uint8_t> out;
  uint64_t saved = 0;
  if (!save::RewritePdf(input, level, save::RewriteOptions{.objectStreams = true}, out, &saved)) {
    EXPECT_TRUE(out.empty());
    return {};
  }
  EXPECT_EQ(saved, input.size() - out.size());
  return AsString(out);
}

size_t Count(const std::string& haystack, const std::string& needle) {
  size_t n = 0;
  for (size_t at = haystack.find(needle); at != std::string::npos;
       at = haystack.find(needle, at + 1)) {
    ++n;
  }
  return n;
}

// qpdf's account of where object `number` lives: "compressed; stream = ..."
// or "uncompressed; offset = ...".
std::string QpdfXrefLine(const std::string& path, int number) {
  const CommandResult xref = RunCommand("qpdf --show-xref '" + path + "'");
  // The leading newline ties the number to the start of a line, so that 5 does not match the line
  // of 905. Only generation 0 is looked up.
  const std::string key = "\n" + std::to_string(number) + "/0: ";
  const size_t at = ("\n" + xref.output).find(key);
  if (at == std::string::npos) return {};
  // `at` was found in a copy with one extra character in front, so the text after the key starts
  // one place earlier in the real output. For object 5 on the first line, `at` is 0, the key has 6
  // characters and the text starts at 5.
  return xref.output.substr(at + key.size() - 1, xref.output.find('\n', at) - at - key.size() + 1);
}

// A page (objects 1 to 5, its content stream unfiltered), 900 small
// dictionaries that the catalog lists, one holding a "%" in a string (kept
// as a plain object: the rewriter packs no body with that byte), and a
// second content stream; a 1.4 header.
std::string ManyObjectsFile() {
  std::vector<std::string> extra;
  std::string notes;
  for (int i = 0; i < 900; ++i) {
    extra.push_back("<< /Type /Annotation /Subtype /Text /Rect [" + std::to_string(i) +
                    " 0 10 10] /Contents (note " + std::to_string(i) + ") >>");
    // The extras follow the page's five objects, so the notes are 6 to 905, the label is 906 and
    // the second content stream 907. The catalog and the tests rely on these numbers.
    notes += " " + std::to_string(6 + i) + " 0 R";
  }
  extra.push_back("<< /Label (100% sure) >>");
  extra.push_back(PdfStream("", TextContent(1200)));
  std::vector<std::string> objects = PageObjects(PdfStream("", TextContent(3000)), extra, {907});
  objects[0] = "<< /Type /Catalog /Pages 2 0 R /Notes [" + notes + "] /Label 906 0 R >>";
  std::string file = pdf_builder::PdfFromObjects(objects, 1);
  // The same length as the header it replaces, so the offsets stay right. The old version lets the
  // test see the rewriter raise it.
  file.replace(0, 8, "%PDF-1.4");
  return file;
}

TEST(ObjectStreams, PackPlainObjectsAndListEveryObjectInACrossReferenceStream) {
  VORLAN_REQUIRE_HOST_TOOLS();
  const std::string input = ManyObjectsFile();
  const std::string out = Packed(input, 0);
  ASSERT_FALSE(out.empty());
  EXPECT_LT(out.size(), input.size() / 2);
  EXPECT_EQ(out.compare(0, 8, "%PDF-1.5"), 0) << "object streams need 1.5";
  // The newline keeps "startxref", which a file with a cross-reference stream still has, from
  // matching.
  EXPECT_EQ(out.find("\nxref"), std::string::npos);
  EXPECT_EQ(Count(out, "/Type /XRef"), 1u);
  // Of the 907 objects, the two streams (5 and 907) and the label with "%" (906) stay outside,
  // which leaves 904.
  EXPECT_EQ(Count(out, "/Type /ObjStm"), 3u);  // 904 objects, up to 400 to a stream
  // Level 0 leaves the streams as they were.
  EXPECT_NE(out.find("5 0 obj\n" + PdfStream("", TextContent(3000)) + "\nendobj"),
            std::string::npos);
  EXPECT_NE(out.find("906 0 obj\n<< /Label (100% sure) >>\nendobj"), std::string::npos);

  const std::string path = ScratchPath("packed.pdf");
  ASSERT_TRUE(WriteFileBytes(path, out));
  const CommandResult check = RunCommand("qpdf --check '" + path + "'");
  EXPECT_EQ(check.exitCode, 0) << check.output;
  // rfind with position 0 can match only at the start, so this is a prefix test; the stream's
  // number is left open.
  EXPECT_EQ(QpdfXrefLine(path, 1).rfind("compressed; stream = ", 0), 0u) << QpdfXrefLine(path, 1);
  EXPECT_EQ(QpdfXrefLine(path, 850).rfind("compressed; stream = ", 0), 0u);
  EXPECT_EQ(QpdfXrefLine(path, 5).rfind("uncompressed; offset = ", 0), 0u);
  EXPECT_EQ(QpdfXrefLine(path, 906).rfind("uncompressed; offset = ", 0), 0u);
  // Every packed object reads back as it was written.
  const CommandResult json = RunCommand("qpdf --json=2 --json-key=qpdf '" + path + "'");
  EXPECT_NE(json.output.find("\"/Contents\": \"u:note 899\""), std::string::npos);
  EXPECT_EQ(Render(out), Render(input));
  const CommandResult text = RunCommand("pdftotext '" + path + "' -");
  EXPECT_NE(text.output.find("Line 20"), std::string::npos) << text.output;
  const CommandResult mupdf = RunCommand("mutool draw -q -F txt -o - '" + path + "' 2>&1");
  EXPECT_NE(mupdf.output.find("Line 20"), std::string::npos) << mupdf.output;
}

TEST(ObjectStreams, ALevelAlsoDeflatesTheUnfilteredStreams) {
  VORLAN_REQUIRE_HOST_TOOLS();
  const std::string input = ManyObjectsFile();
  const std::string out = Packed(input, 9);
  ASSERT_FALSE(out.empty());
  EXPECT_LT(out.size(), Packed(input, 0).size());
  EXPECT_TRUE(std::regex_search(out, std::regex("\n5 0 obj\n<< +/Filter /FlateDecode /Length ")));
  EXPECT_TRUE(std::regex_search(out, std::regex("\n907 0 obj\n<< +/Filter /FlateDecode /Length ")));
  EXPECT_EQ(QpdfCheck("packed9.pdf", out), 0);
  EXPECT_EQ(Render(out), Render(input));
}

// With a level the rewriter writes whichever of the two forms is smaller:
// never more than the table form, for few objects as for many.
TEST(ObjectStreams, ALevelKeepsTheSmallerOfTableAndObjectStreams) {
  VORLAN_REQUIRE_HOST_TOOLS();
  for (const std::string& input : {PageFile(PdfStream("", TextContent(1000))),
                                   PageFile("<< /Type /Foo >>"), ManyObjectsFile()}) {
    const std::string table = Rewritten(input, 6);
    const std::string out = Packed(input, 6);
    // The page without a stream ends here: the table form refuses it, so there is no size to
    // compare with.
    if (table.empty()) continue;  // nothing to gain in a table
    ASSERT_FALSE(out.empty());
    EXPECT_LE(out.size(), table.size());
    EXPECT_EQ(QpdfCheck("smaller_form.pdf", out), 0);
    EXPECT_EQ(Render(out), Render(input));
  }
  // Without a level a file of plain objects and no stream to deflate is
  // packed only when that pays.
  const std::string tiny = PageFile("<< /Type /Foo >>");
  const std::string packed = Packed(tiny, 0);
  EXPECT_TRUE(packed.empty() || packed.size() < tiny.size());
}

// What the engine writes for a file of object streams (each object plain)
// packs back to about the size qpdf gives it.
TEST(ObjectStreams, EngineSaveOfAnObjectStreamFilePacksAsSmallAsQpdf) {
  VORLAN_REQUIRE_HOST_TOOLS();
  const std::string source = ScratchPath("objstm_source.pdf");
  ASSERT_TRUE(WriteFileBytes(source, ManyObjectsFile()));
  const std::string qpdfOut = ScratchPath("objstm_qpdf.pdf");
  ASSERT_EQ(
      RunCommand("qpdf --object-streams=generate '" + source + "' '" + qpdfOut + "'").exitCode, 0);
  const std::string packedByQpdf = ReadFileBytes(qpdfOut);
  FPDF_DOCUMENT doc =
      FPDF_LoadMemDocument(packedByQpdf.data(), static_cast<int>(packedByQpdf.size()), nullptr);
  ASSERT_NE(doc, nullptr);
  const std::string saved = SaveWithEngine(doc);
  FPDF_CloseDocument(doc);
  // Makes sure the comparison below means something: if the engine kept the object streams, there
  // would be nothing left to pack.
  EXPECT_GT(saved.size(), packedByQpdf.size() * 3 / 2) << "the engine writes plain objects";
  const std::string out = Packed(saved, 0);
  ASSERT_FALSE(out.empty());
  // Allows 5 percent over qpdf's size. Multiplying before dividing matters in integers, since 105
  // / 100 alone would be 1.
  EXPECT_LE(out.size(), packedByQpdf.size() * 105 / 100);
  EXPECT_EQ(QpdfCheck("objstm_repacked.pdf", out), 0);
  EXPECT_EQ(Render(out), Render(packedByQpdf));
}

}  // namespace
}  // namespace vorlan::testing
