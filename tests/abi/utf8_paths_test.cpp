// File names in any script: every export that opens or writes a file takes
// its path as UTF-8 and the file on disk carries exactly that name, on Linux
// and on Windows (where the C runtime would read the bytes in the ANSI code
// page). The names written are compared byte for byte with the directory
// listing the system gives; a path that is not UTF-8 creates nothing.
// (String literals in this file are UTF-8.)
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "support/form_fixtures.h"
#include "support/pdf_builder.h"
#include "support/test_env.h"
#include "support/utf8_files.h"
#include "test_paths.h"
#include "vorlan.h"

namespace vorlan::testing {
namespace {

// Latin-1, CJK and an emoji beyond the basic plane (a surrogate pair in
// UTF-16): the name of the source document.
const std::string kName = "Jürgen_文書_🎉";
constexpr char kDejaVu[] = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr char kDejaVuMono[] = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";

// "\xFE\xFF" and the UTF-16BE units of `utf8`: a PDF text string.
std::string PdfTextString(const std::string& utf8) {
  std::string out = "\xFE\xFF";
  auto unit = [&](uint32_t u) {
    out += static_cast<char>(u >> 8);
    out += static_cast<char>(u & 0xFF);
  };
  for (size_t i = 0; i < utf8.size();) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    const size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    uint32_t value = length == 1 ? lead : lead & (0x3F >> (length - 1));
    for (size_t k = 1; k < length; ++k) value = value << 6 | (utf8[i + k] & 0x3F);
    i += length;
    if (value >= 0x10000) {
      unit(0xD800 + ((value - 0x10000) >> 10));
      unit(0xDC00 + ((value - 0x10000) & 0x3FF));
    } else {
      unit(value);
    }
  }
  return out;
}

// Three pages; the title holds CJK and an emoji, the first page Greek and
// Cyrillic text when DejaVu is installed.
std::string SourcePdf() {
  PdfBuilder b;
  const auto font = pdf_builder::TrueTypeFont::Load(kDejaVu, "DejaVuSans");
  if (font) {
    b.AddPage(300, 200).Text(20, 100, 14, "Ελλάδα Кириллица", font);
  } else {
    b.AddPage(300, 200).Text(20, 100, 14, "Jürgen");
  }
  b.AddPage(300, 200).Text(20, 100, 14, "Seite zwei");
  b.AddPage(300, 200).Text(20, 100, 14, "Seite drei");
  b.Info("Title", PdfTextString("文書 🎉 Jürgen"));
  return b.Build();
}

// A 2 x 2 RGB PNG, put together chunk by chunk.
std::string TinyPng() {
  auto chunk = [](const std::string& type, const std::string& data) {
    std::string body = type + data;
    const auto crc = static_cast<uint32_t>(
        crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size())));
    std::string out;
    for (int shift = 24; shift >= 0; shift -= 8) {
      out += static_cast<char>(data.size() >> shift & 0xFF);
    }
    out += body;
    for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>(crc >> shift & 0xFF);
    return out;
  };
  const std::string header("\0\0\0\2\0\0\0\2\x08\x02\0\0\0", 13);
  const std::string rows("\0\xFF\0\0\0\xFF\0\0\0\0\xFF\xFF\xFF\xFF", 14);
  return std::string("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", header) +
         chunk("IDAT", Deflated(rows)) + chunk("IEND", "");
}

int PagesOf(const std::string& path, const char* password = nullptr) {
  VorlanDocument doc = LoadDocument(path.c_str(), password);
  if (!doc) return -1;
  const int pages = GetPageCount(doc);
  CloseDocument(doc);
  return pages;
}

std::vector<std::string> Sorted(std::vector<std::string> names) {
  std::sort(names.begin(), names.end());
  return names;
}

// A directory named in three scripts, with the source document in it.
struct Folder {
  std::string dir, source;
};
Folder MakeFolder(const std::string& parent) {
  Folder f{parent + "/Ordner_ä_文件夹_🎉", ""};
  EXPECT_TRUE(MakeDirectoryNamed(f.dir));
  f.source = f.dir + "/" + kName + ".pdf";
  EXPECT_TRUE(WriteFileNamed(f.source, SourcePdf()));
  return f;
}

TEST(Utf8FileNames, EveryExportOpensAndWritesTheNameItIsGiven) {
  const Folder f = MakeFolder(ScratchDir());
  const std::string& dir = f.dir;
  VorlanDocument doc = LoadDocument(f.source.c_str(), nullptr);
  ASSERT_NE(doc, nullptr) << VorlanGetLastError();
  EXPECT_EQ(GetPageCount(doc), 3);
  DocumentMetadata* meta = GetDocumentMetadata(doc);
  ASSERT_NE(meta, nullptr);
  ASSERT_NE(meta->title, nullptr);
  EXPECT_EQ(std::string(meta->title), "文書 🎉 Jürgen");
  FreeDocumentMetadata(meta);

  std::vector<std::string> expected = {kName + ".pdf"};
  auto written = [&](const std::string& name) {
    expected.push_back(name);
    return dir + "/" + name;
  };
  EXPECT_TRUE(SaveDocument(doc, written("gespeichert_ä_保存_✓.pdf").c_str()));
  EXPECT_TRUE(
      SaveDocumentWithPassword(doc, written("geschützt_密码_🔒.pdf").c_str(), "user", "owner"));
  const std::string docx = written(kName + ".docx");
  EXPECT_TRUE(ConvertPdfToDocx(doc, docx.c_str(), nullptr));

  // A font file by such a name (AddTextObject reads a path holding ".ttf").
  const std::string mono = ReadFileNamed(kDejaVuMono);
  if (!mono.empty()) {
    const std::string fontPath = written("Schrift_字体_✍.ttf");
    ASSERT_TRUE(WriteFileNamed(fontPath, mono));
    VorlanPage page = LoadPage(doc, 1);
    ASSERT_NE(page, nullptr);
    EXPECT_GE(AddTextObject(page, "Ελλάδα", 20, 50, 12, -1, fontPath.c_str(), 1, 0, 0, 0, 255), 0);
    ClosePage(page);
    const std::string withFont = written("mit_Schrift_ü.pdf");
    ASSERT_TRUE(SaveDocument(doc, withFont.c_str()));
    // The program came from the file: the fallback would be Helvetica.
    EXPECT_NE(ReadFileNamed(withFont).find("DejaVuSansMono"), std::string::npos);
  }
  CloseDocument(doc);

  // A picture file by such a name.
  const std::string picture = written("Bild_画像_📷.png");
  ASSERT_TRUE(WriteFileNamed(picture, TinyPng()));
  const char* pictures[] = {picture.c_str()};
  VorlanDocument fromPictures = CreateDocumentFromImages(pictures, 1, 80, 0, 0, 0);
  ASSERT_NE(fromPictures, nullptr);
  EXPECT_EQ(GetPageCount(fromPictures), 1);
  EXPECT_TRUE(SaveDocument(fromPictures, written("aus_Bildern_ö.pdf").c_str()));
  CloseDocument(fromPictures);

  // The protected copy opens by its name and is written again unprotected.
  VorlanDocument locked = LoadDocument((dir + "/geschützt_密码_🔒.pdf").c_str(), "user");
  ASSERT_NE(locked, nullptr) << VorlanGetLastError();
  EXPECT_TRUE(RemoveDocumentSecurity(locked, written("offen_開_🔓.pdf").c_str()));
  CloseDocument(locked);

  const std::string saved = dir + "/gespeichert_ä_保存_✓.pdf";
  const char* sources[] = {f.source.c_str(), saved.c_str()};
  const std::string merged = written("zusammen_合并_➕.pdf");
  EXPECT_TRUE(MergeDocuments(sources, nullptr, 2, merged.c_str(), 0));
  const int32_t pick[] = {2, 0};
  const std::string extracted = written("Auszug_抽出_✂.pdf");
  EXPECT_TRUE(ExtractPages(f.source.c_str(), nullptr, pick, 2, extracted.c_str(), 0));

  // Split parts are named after the source, byte for byte: one page each
  // (every page exceeds one byte).
  const std::string parts = written("Teile_分割");
  ASSERT_TRUE(MakeDirectoryNamed(parts));
  char oversized[1024] = {};
  EXPECT_TRUE(SplitBySize(f.source.c_str(), nullptr, parts.c_str(), 1, 0, oversized, nullptr));
  EXPECT_STREQ(oversized, "1,2,3");
  EXPECT_EQ(NamesInDirectory(parts),
            Sorted({kName + "_part_1.pdf", kName + "_part_2.pdf", kName + "_part_3.pdf"}));

  // Exactly these names, and no other file (no temporary left, no name in
  // another encoding).
  EXPECT_EQ(NamesInDirectory(dir), Sorted(expected));
  EXPECT_EQ(PagesOf(saved), 3);
  EXPECT_EQ(PagesOf(dir + "/geschützt_密码_🔒.pdf"), -1) << "needs its password";
  EXPECT_EQ(PagesOf(dir + "/geschützt_密码_🔒.pdf", "owner"), 3);
  EXPECT_EQ(PagesOf(dir + "/offen_開_🔓.pdf"), 3);
  EXPECT_EQ(PagesOf(dir + "/aus_Bildern_ö.pdf"), 1);
  EXPECT_EQ(PagesOf(merged), 6);
  EXPECT_EQ(PagesOf(extracted), 2);
  EXPECT_EQ(PagesOf(parts + "/" + kName + "_part_3.pdf"), 1);
  EXPECT_EQ(ReadFileNamed(docx).substr(0, 2), "PK");
}

// Longer than MAX_PATH (260 UTF-16 units) in the folder alone.
TEST(Utf8FileNames, PathsLongerThanMaxPathWork) {
  std::string deep = ScratchDir();
  for (int level = 0; level < 4; ++level) {
    deep += "/Verzeichnis_" + std::to_string(level) + "_äöü_目录_" + std::string(60, 'x');
    ASSERT_TRUE(MakeDirectoryNamed(deep)) << deep;
  }
  ASSERT_GT(deep.size(), 300u);
  const std::string source = deep + "/" + kName + ".pdf";
  ASSERT_TRUE(WriteFileNamed(source, SourcePdf()));

  VorlanDocument doc = LoadDocument(source.c_str(), nullptr);
  ASSERT_NE(doc, nullptr) << VorlanGetLastError();
  EXPECT_TRUE(SaveDocument(doc, (deep + "/wieder_ä.pdf").c_str()));
  // Saved over the file it was read from.
  EXPECT_TRUE(SaveDocument(doc, source.c_str()));
  EXPECT_TRUE(ConvertPdfToDocx(doc, (deep + "/" + kName + ".docx").c_str(), nullptr));
  CloseDocument(doc);
  EXPECT_TRUE(SplitBySize(source.c_str(), nullptr, deep.c_str(), 1, 0, nullptr, nullptr));
  ASSERT_TRUE(WriteFileNamed(deep + "/Bild_画像.png", TinyPng()));
  const std::string picture = deep + "/Bild_画像.png";
  const char* pictures[] = {picture.c_str()};
  VorlanDocument fromPictures = CreateDocumentFromImages(pictures, 1, 80, 0, 0, 0);
  ASSERT_NE(fromPictures, nullptr);
  EXPECT_EQ(GetPageCount(fromPictures), 1);
  CloseDocument(fromPictures);

  EXPECT_EQ(NamesInDirectory(deep),
            Sorted({"Bild_画像.png", kName + ".docx", kName + ".pdf", kName + "_part_1.pdf",
                    kName + "_part_2.pdf", kName + "_part_3.pdf", "wieder_ä.pdf"}));
  EXPECT_EQ(PagesOf(deep + "/wieder_ä.pdf"), 3);
  EXPECT_EQ(PagesOf(source), 3);
}

// Paths that are not UTF-8: a stray continuation byte, an overlong "/"
// (which a lenient decoder would turn into a separator) and an encoded
// surrogate. Each export fails with its line and creates nothing.
TEST(Utf8FileNames, APathThatIsNotUtf8FailsWithALineAndCreatesNothing) {
  const Folder f = MakeFolder(ScratchDir());
  const std::vector<std::string> invalid = {"bad_\x80.pdf", "bad_\xC0\xAF.pdf",
                                            "bad_\xED\xA0\x80.pdf"};
  VorlanDocument doc = LoadDocument(f.source.c_str(), nullptr);
  ASSERT_NE(doc, nullptr);
  struct Case {
    const char* name;
    std::function<bool(const std::string& path)> fails;
    std::string line;  // before the path
    std::string reason;
  };
  const std::string notUtf8 = "path is not valid UTF-8";
  const std::vector<Case> cases = {
      {"LoadDocument", [](const std::string& p) { return !LoadDocument(p.c_str(), nullptr); },
       "LoadDocument: cannot open ", ": " + notUtf8},
      {"SaveDocument", [&](const std::string& p) { return !SaveDocument(doc, p.c_str()); },
       "SaveDocument: cannot write ", ": " + notUtf8},
      {"SaveDocumentWithPassword",
       [&](const std::string& p) { return !SaveDocumentWithPassword(doc, p.c_str(), "u", "o"); },
       "SaveDocumentWithPassword: cannot write ", ": " + notUtf8},
      {"RemoveDocumentSecurity",
       [&](const std::string& p) { return !RemoveDocumentSecurity(doc, p.c_str()); },
       "RemoveDocumentSecurity: cannot write ", ": " + notUtf8},
      {"ConvertPdfToDocx",
       [&](const std::string& p) { return !ConvertPdfToDocx(doc, p.c_str(), nullptr); },
       "ConvertPdfToDocx: cannot write ", ": " + notUtf8},
      {"MergeDocuments (output)",
       [&](const std::string& p) {
         const char* sources[] = {f.source.c_str()};
         return !MergeDocuments(sources, nullptr, 1, p.c_str(), 0);
       },
       "SaveDocument: cannot write ", ": " + notUtf8},
      {"MergeDocuments (source)",
       [&](const std::string& p) {
         const char* sources[] = {f.source.c_str(), p.c_str()};
         return !MergeDocuments(sources, nullptr, 2, (f.dir + "/merged.pdf").c_str(), 0);
       },
       "MergeDocuments: Failed to load source doc: ", ""},
      {"ExtractPages (source)",
       [&](const std::string& p) {
         const int32_t first[] = {0};
         return !ExtractPages(p.c_str(), nullptr, first, 1, (f.dir + "/x.pdf").c_str(), 0);
       },
       "ExtractPages: Failed to load source doc: ", ""},
      {"CreateDocumentFromImages",
       [](const std::string& p) {
         const char* pictures[] = {p.c_str()};
         VorlanDocument made = CreateDocumentFromImages(pictures, 1, 80, 0, 0, 0);
         const bool none = made && GetPageCount(made) == 0;
         CloseDocument(made);
         return none;
       },
       "CreateDocumentFromImages: Failed to read file ", ""},
  };
  for (const Case& c : cases) {
    for (const std::string& name : invalid) {
      const std::string path = f.dir + "/" + name;
      ::testing::internal::CaptureStderr();
      const bool failed = c.fails(path);
      const std::string log = ::testing::internal::GetCapturedStderr();
      EXPECT_TRUE(failed) << c.name;
      EXPECT_NE(log.find(c.line + path + c.reason + "\n"), std::string::npos)
          << c.name << ": " << log;
    }
  }
  // A folder that is not UTF-8 is not created (split creates a missing
  // one), and no part is named in it.
  ::testing::internal::CaptureStderr();
  const std::string badFolder = f.dir + "/\xC0\xAF";
  EXPECT_FALSE(SplitBySize(f.source.c_str(), nullptr, badFolder.c_str(), 1, 0, nullptr, nullptr));
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "SplitBySize: Failed to create output folder " + badFolder + ": " + notUtf8 + "\n");
  CloseDocument(doc);
  EXPECT_EQ(NamesInDirectory(f.dir), std::vector<std::string>{kName + ".pdf"});
}

#ifndef _WIN32
// Linux names are bytes: a file whose name is not UTF-8 can exist there,
// and is still refused, never opened through some other reading of it.
TEST(Utf8FileNames, AnExistingFileWhoseNameIsNotUtf8IsRefused) {
  const std::string path = ScratchPath("latin1_\xFC.pdf");
  ASSERT_TRUE(WriteFileNamed(path, SourcePdf()));
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(LoadDocument(path.c_str(), nullptr), nullptr);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "LoadDocument: cannot open " + path + ": path is not valid UTF-8\n");
  EXPECT_EQ(VorlanGetLastError(), 2u);
  const std::vector<std::string> before = NamesInDirectory(ScratchDir());
  const char* sources[] = {path.c_str()};
  EXPECT_FALSE(MergeDocuments(sources, nullptr, 1, ScratchPath("merged.pdf").c_str(), 0));
  EXPECT_EQ(NamesInDirectory(ScratchDir()), before);
}
#endif

// The tool: arguments in any script (UTF-16 on Windows), names written as
// given, and UTF-8 on its output.
TEST(Utf8FileNames, TheToolTakesAndPrintsNamesAndTextInAnyScript) {
  const Folder f = MakeFolder(ScratchDir());
  const std::string& dir = f.dir;
  auto tool = [](const std::vector<std::string>& args) { return RunProgram(VORLAN_TOOL, args); };

  CommandResult r = tool({"info", f.source});
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_NE(r.output.find("Pages: 3\n"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("Title: 文書 🎉 Jürgen\n"), std::string::npos) << r.output;
  if (pdf_builder::TrueTypeFont::Load(kDejaVu, "DejaVuSans")) {
    r = tool({"text", f.source, "--page", "1"});
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("Ελλάδα Кириллица"), std::string::npos) << r.output;
  }

  std::vector<std::string> expected = {kName + ".pdf"};
  auto written = [&](const std::string& name) {
    expected.push_back(name);
    return dir + "/" + name;
  };
  const std::string saved = written("gespeichert_ä_保存_✓.pdf");
  r = tool({"save", f.source, saved});
  EXPECT_EQ(r.exitCode, 0) << r.output;
  const std::string locked = written("geschützt_密码_🔒.pdf");
  r = tool({"protect", f.source, locked, "--user", "pässwort"});
  EXPECT_EQ(r.exitCode, 0) << r.output;
  r = tool({"info", locked, "--password", "pässwort"});
  EXPECT_EQ(r.exitCode, 0) << r.output;
  const std::string merged = written("zusammen_合并_➕.pdf");
  r = tool({"merge", merged, f.source, saved});
  EXPECT_EQ(r.exitCode, 0) << r.output;
  const std::string parts = written("Teile_分割");
  ASSERT_TRUE(MakeDirectoryNamed(parts));
  r = tool({"split", f.source, parts, "--max-bytes", "1", "--quiet"});
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_EQ(NamesInDirectory(parts),
            Sorted({kName + "_part_1.pdf", kName + "_part_2.pdf", kName + "_part_3.pdf"}));
  r = tool({"to-docx", f.source, written(kName + ".docx"), "--quiet"});
  EXPECT_EQ(r.exitCode, 0) << r.output;
  const std::string png = written("Seite_页_🖼.png");
  r = tool({"render", f.source, "--page", "2", "--dpi", "36", "-o", png});
  EXPECT_EQ(r.exitCode, 0) << r.output;
  r = tool({"from-images", written("aus_Bildern_ö.pdf"), png});
  EXPECT_EQ(r.exitCode, 0) << r.output;
  // The picture as a watermark icon and as an image placed on a page.
  r = tool({"watermark", f.source, written("markiert_ü.pdf"), "--icon", png, "--quiet"});
  EXPECT_EQ(r.exitCode, 0) << r.output;
  r = tool({"add-image", f.source, written("mit_Bild_ü.pdf"), "--page", "1", "--rect",
            "10,10,40,20", png});
  EXPECT_EQ(r.exitCode, 0) << r.output;
  const std::string mono = ReadFileNamed(kDejaVuMono);
  if (!mono.empty()) {
    const std::string fontPath = written("Schrift_字体_✍.ttf");
    ASSERT_TRUE(WriteFileNamed(fontPath, mono));
    const std::string withText = written("mit_Text_ü.pdf");
    r = tool({"add-text", f.source, withText, "--page", "1", "--x", "20", "--y", "50", "--size",
              "12", "--font", fontPath, "Ελλάδα"});
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(ReadFileNamed(withText).find("DejaVuSansMono"), std::string::npos);
  }
  const std::string images = written("Bilder_图片");
  r = tool({"images", dir + "/aus_Bildern_ö.pdf", "--extract", images});
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_NE(r.output.find(images), std::string::npos) << r.output;
  EXPECT_EQ(NamesInDirectory(images), std::vector<std::string>{"page1_object0.png"});

  EXPECT_EQ(NamesInDirectory(dir), Sorted(expected));
  EXPECT_EQ(PagesOf(saved), 3);
  EXPECT_EQ(PagesOf(locked, "pässwort"), 3);
  EXPECT_EQ(PagesOf(merged), 6);
  EXPECT_EQ(ReadFileNamed(png).substr(0, 4), "\x89PNG");

  // A missing file is reported under its own name.
  r = tool({"info", dir + "/fehlt_无.pdf"});
  EXPECT_EQ(r.exitCode, 3) << r.output;
  EXPECT_NE(r.output.find(dir + "/fehlt_无.pdf: no such file"), std::string::npos) << r.output;
}

TEST(Utf8FileNames, TheToolPrintsFieldValuesInAnyScript) {
  form_fixtures::HandPage page;
  page.annots.push_back("/Subtype /Widget /FT /Tx /T (name) /V <" + [] {
    std::string hex;
    for (unsigned char c : PdfTextString("Ζωή 東京 🎉")) {
      static const char digits[] = "0123456789ABCDEF";
      hex += digits[c >> 4];
      hex += digits[c & 15];
    }
    return hex;
  }() + "> /F 4 /Rect [140 700 400 720]");
  const std::string path = ScratchPath("Formular_表格.pdf");
  ASSERT_TRUE(WriteFileNamed(path, form_fixtures::HandDocument({page})));
  const CommandResult r = RunProgram(VORLAN_TOOL, {"fields", path});
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_NE(r.output.find("name=name type=text value=Ζωή 東京 🎉"), std::string::npos) << r.output;
}

}  // namespace
}  // namespace vorlan::testing
