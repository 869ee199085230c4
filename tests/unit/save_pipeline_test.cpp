// The save pipeline through its exports, with the engine's own page objects
// to make a page differ from what its file holds: post-save validation and
// its log line, the untouched target file, the compression level used up by
// a failed save, the byte edits of redacted documents, the compression level
// setting and the meaning of the engine's save flag bit 4.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/document_state.h"
#include "fpdf_edit.h"
#include "fpdf_save.h"
#include "fpdf_vorlan_ext.h"
#include "fpdfview.h"
#include "save/pdf_encryption.h"
#include "support/engine_helpers.h"
#include "support/regex.h"
#include "support/save_fixtures.h"
#include "support/test_env.h"
#include "vorlan.h"

namespace vorlan::testing {
namespace {

// A page with `texts` text objects and `images` image objects in its file.
std::string PageWith(int texts, int images) {
  PdfBuilder b;
  PdfPageBuilder& page = b.AddPage(300, 600);
  for (int i = 0; i < texts; ++i)
    page.Text(10 + (i % 4) * 70, 580 - (i / 4) * 20, 8, "t" + std::to_string(i));
  std::vector<uint8_t> rgb(4 * 4 * 3, 0x40);
  for (int i = 0; i < images; ++i) page.Image(4, 4, rgb, 10 + i * 12, 10, 10, 10);
  return b.Build();
}

// Objects the engine holds on the page but the page's content does not:
// the document is not told (no mark), so the saved file lacks them.
void AddUnsavedObjects(VorlanDocument doc, VorlanPage page, int texts, int images) {
  for (int i = 0; i < texts; ++i) {
    FPDF_PAGEOBJECT text = FPDFPageObj_NewTextObj(doc, "Helvetica", 10);
    FPDFPage_InsertObject(page, text);
  }
  for (int i = 0; i < images; ++i) FPDFPage_InsertObject(page, FPDFPageObj_NewImageObj(doc));
}

struct ValidationCase {
  const char* name;
  int texts, images;            // in the file
  int addedTexts, addedImages;  // held by the engine only
  const char* expectedLine;     // null: the save passes
  friend void PrintTo(const ValidationCase& c, std::ostream* os) { *os << c.name; }
};

class Validation : public ::testing::TestWithParam<ValidationCase> {};

TEST_P(Validation, WritesOnlyBytesThatKeepThePagesObjects) {
  const ValidationCase& c = GetParam();
  const std::string source = PageWith(c.texts, c.images);
  VorlanDocument doc =
      LoadDocumentFromMemory(source.data(), static_cast<int32_t>(source.size()), nullptr);
  ASSERT_NE(doc, nullptr);
  VorlanPage page = LoadPage(doc, 0);
  ASSERT_NE(page, nullptr);
  AddUnsavedObjects(doc, page, c.addedTexts, c.addedImages);
  const std::string path = ScratchPath(std::string(c.name) + ".pdf");
  ASSERT_TRUE(WriteFileBytes(path, "previous contents"));
  ::testing::internal::CaptureStderr();
  const bool saved = SaveDocument(doc, path.c_str());
  const std::string log = ::testing::internal::GetCapturedStderr();
  if (c.expectedLine) {
    EXPECT_FALSE(saved);
    EXPECT_EQ(log, std::string(c.expectedLine) + "\n");
    EXPECT_EQ(ReadFileBytes(path), "previous contents");
  } else {
    EXPECT_TRUE(saved);
    EXPECT_EQ(log, "");
    EXPECT_EQ(ReadFileBytes(path).compare(0, 5, "%PDF-"), 0);
  }
  ClosePage(page);
  CloseDocument(doc);
}

INSTANTIATE_TEST_SUITE_P(
    Table, Validation,
    ::testing::Values(
        ValidationCase{"HundredToNinety", 90, 0, 10, 0, nullptr},
        ValidationCase{"HundredToEightyNine", 89, 0, 11, 0,
                       "SaveDocument: post-save validation FAILED \xE2\x80\x94 page=0 kind=text "
                       "before=100 after=89. Refusing to write; original file kept."},
        ValidationCase{"FourToNone", 0, 0, 4, 0, nullptr},
        ValidationCase{"FiveToTwo", 2, 0, 3, 0,
                       "SaveDocument: post-save validation FAILED \xE2\x80\x94 page=0 kind=text "
                       "before=5 after=2. Refusing to write; original file kept."},
        ValidationCase{"ImagesTenToFive", 6, 5, 0, 5,
                       "SaveDocument: post-save validation FAILED \xE2\x80\x94 page=0 kind=image "
                       "before=10 after=5. Refusing to write; original file kept."}),
    [](const auto& info) { return std::string(info.param.name); });

// Text inside a form object counts too: a page whose text all sits in a
// form is checked like any other.
TEST(Validation, CountsTextInsideFormObjects) {
  PdfBuilder b;
  std::string content;
  for (int i = 0; i < 10; ++i) {
    content +=
        "BT /F1 8 Tf 0 " + std::to_string(i * 10) + " Td (f" + std::to_string(i) + ") Tj ET\n";
  }
  b.AddPage(300, 300).Form(content, 200, 200, 10, 10);
  const std::string source = b.Build();
  VorlanDocument doc =
      LoadDocumentFromMemory(source.data(), static_cast<int32_t>(source.size()), nullptr);
  ASSERT_NE(doc, nullptr);
  VorlanPage page = LoadPage(doc, 0);
  AddUnsavedObjects(doc, page, 5, 0);  // 15 before, 10 after: a third lost
  ::testing::internal::CaptureStderr();
  EXPECT_FALSE(SaveDocument(doc, ScratchPath("form.pdf").c_str()));
  EXPECT_NE(::testing::internal::GetCapturedStderr().find("kind=text before=15 after=10"),
            std::string::npos);
  ClosePage(page);
  CloseDocument(doc);
}

// Hidden objects are left out of the count on both sides; a loss among the
// shown ones is still refused, with their counts.
TEST(Validation, CountsOnlyShownObjectsAndStillRefusesALoss) {
  const std::string source = PageWith(0, 10);
  VorlanDocument doc =
      LoadDocumentFromMemory(source.data(), static_cast<int32_t>(source.size()), nullptr);
  ASSERT_NE(doc, nullptr);
  VorlanPage page = LoadPage(doc, 0);
  ASSERT_NE(page, nullptr);
  const int32_t hidden[] = {0, 1, 2};
  ASSERT_TRUE(SetImagesVisible(page, hidden, 3, 0));
  // A save to memory writes the page's content without the hidden images
  // and leaves the page clean for the objects added unseen.
  uint8_t* data = nullptr;
  int32_t size = 0;
  ASSERT_TRUE(SaveDocumentToMemory(doc, &data, &size));
  FreeBuffer(data);
  AddUnsavedObjects(doc, page, 0, 5);  // 12 shown before, 7 after
  const std::string path = ScratchPath("hidden_and_lost.pdf");
  ASSERT_TRUE(WriteFileBytes(path, "previous contents"));
  ::testing::internal::CaptureStderr();
  EXPECT_FALSE(SaveDocument(doc, path.c_str()));
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "SaveDocument: post-save validation FAILED \xE2\x80\x94 page=0 kind=image before=12 "
            "after=7. Refusing to write; original file kept.\n");
  EXPECT_EQ(ReadFileBytes(path), "previous contents");
  ClosePage(page);
  CloseDocument(doc);
}

// The rewriter's own table ("\nxref\n0 ", where the engine writes CR LF),
// or the cross-reference stream of a file it packed into object streams.
bool Rewritten(const std::string& file) {
  return file.find("\nxref\n0 ") != std::string::npos ||
         file.find("/Type /XRef") != std::string::npos;
}

// The level is used up by the save that reached it, even when that save
// then failed validation.
TEST(CompressionLevel, IsUsedUpByAFailedSave) {
  const std::string source = PageWith(89, 0);
  VorlanDocument doc =
      LoadDocumentFromMemory(source.data(), static_cast<int32_t>(source.size()), nullptr);
  ASSERT_NE(doc, nullptr);
  const std::string path = ScratchPath("level.pdf");

  // A successful save with a level comes out rewritten.
  SetSaveTextCompressionLevel(doc, 9);
  ASSERT_TRUE(SaveDocument(doc, path.c_str()));
  EXPECT_TRUE(Rewritten(ReadFileBytes(path)));
  ASSERT_TRUE(SaveDocument(doc, path.c_str()));
  EXPECT_FALSE(Rewritten(ReadFileBytes(path)));

  VorlanPage page = LoadPage(doc, 0);
  AddUnsavedObjects(doc, page, 11, 0);
  SetSaveTextCompressionLevel(doc, 9);
  ::testing::internal::CaptureStderr();
  EXPECT_FALSE(SaveDocument(doc, path.c_str()));
  ::testing::internal::GetCapturedStderr();
  while (FPDFPage_CountObjects(page) > 89) {
    FPDF_PAGEOBJECT last = FPDFPage_GetObject(page, FPDFPage_CountObjects(page) - 1);
    ASSERT_TRUE(FPDFPage_RemoveObject(page, last));
    FPDFPageObj_Destroy(last);
  }
  ASSERT_TRUE(SaveDocument(doc, path.c_str()));
  EXPECT_FALSE(Rewritten(ReadFileBytes(path)));
  ClosePage(page);
  CloseDocument(doc);
}

TEST(CompressionLevel, IsClampedAndZeroOrBelowRemovesIt) {
  VorlanDocument doc = CreateNewDocument();
  auto level = [&]() {
    SaveStateLock guard;
    auto it = SaveState().textCompressionLevels.find(doc);
    return it == SaveState().textCompressionLevels.end() ? -1 : it->second;
  };
  SetSaveTextCompressionLevel(doc, 12);
  EXPECT_EQ(level(), 9);
  SetSaveTextCompressionLevel(doc, 3);
  EXPECT_EQ(level(), 3);
  SetSaveTextCompressionLevel(doc, -3);
  EXPECT_EQ(level(), -1);
  SetSaveTextCompressionLevel(doc, 5);
  CloseDocument(doc);
  EXPECT_EQ(level(), -1);
  SetSaveTextCompressionLevel(nullptr, 4);  // ignored
}

// What a save of a redacted document does to the bytes: Info strings
// (literal and hex), XMP packet bodies and both identifiers rewritten in
// place, lengths kept; the request is used up.
TEST(RedactedSave, BlanksInformationXmpAndIdentifiers) {
  const std::string xmp =
      "<?xpacket begin=\"\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?><x:xmpmeta>Secret author</x:xmpmeta>"
      "<?xpacket end=\"w\"?>";
  std::string file = pdf_builder::PdfFromObjects(
      {"<< /Type /Catalog /Pages 2 0 R /Metadata 4 0 R >>",
       "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
       "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] >>",
       pdf_builder::PdfStream("/Type /Metadata /Subtype /XML", xmp),
       "<< /Title (Secret \\(title\\)) /Author <FEFF0041006E006E> /Producer (p) "
       "/ModDate (D:20200101000000+00'00') >>"},
      1, 5);
  file.insert(file.rfind(" >>\nstartxref"),
              " /ID [<00112233445566778899AABBCCDDEEFF><00112233445566778899AABBCCDDEEFF>]");
  VorlanDocument doc =
      LoadDocumentFromMemory(file.data(), static_cast<int32_t>(file.size()), nullptr);
  ASSERT_NE(doc, nullptr);
  {
    SaveStateLock guard;
    SaveState().redactedDocuments[doc] = true;
  }
  const std::string path = ScratchPath("redacted.pdf");
  ASSERT_TRUE(SaveDocument(doc, path.c_str()));
  const std::string out = ReadFileBytes(path);
  EXPECT_EQ(out.find("Secret"), std::string::npos);
  EXPECT_EQ(out.find("FEFF0041"), std::string::npos);
  EXPECT_TRUE(
      std::regex_search(out, std::regex("W5M0MpCehiHzreSzNTczkc9d\"\\?> {36}<\\?xpacket end=")));
  std::smatch id;
  ASSERT_TRUE(
      std::regex_search(out, id, std::regex("/ID\\s*\\[\\s*<([0-9A-F]*)>\\s*<([0-9A-F]*)>")));
  EXPECT_EQ(id[1].length(), 32);
  EXPECT_EQ(id[2].length(), 32);
  EXPECT_NE(id[1], "00112233445566778899AABBCCDDEEFF");
  VorlanDocument reread = LoadDocument(path.c_str(), nullptr);
  ASSERT_NE(reread, nullptr);
  DocumentMetadata* meta = GetDocumentMetadata(reread);
  ASSERT_NE(meta, nullptr);
  EXPECT_TRUE(!meta->title || std::string(meta->title).find_first_not_of(' ') == std::string::npos);
  EXPECT_TRUE(!meta->author ||
              std::string(meta->author).find_first_not_of(' ') == std::string::npos);
  FreeDocumentMetadata(meta);
  CloseDocument(reread);
  {
    SaveStateLock guard;
    EXPECT_EQ(SaveState().redactedDocuments.count(doc), 0u);
  }
  CloseDocument(doc);
}

// A redacted save checks its reloaded bytes its own way: every character
// and image outside the redacted areas must still be in its place. Text the
// engine holds on the page but the file lacks fails it when it lies outside
// the areas ("kept" is 4 characters), and passes inside them.
TEST(RedactedSave, RefusesBytesThatLoseContentOutsideTheRedactedAreas) {
  struct Case {
    double x, y;
    const char* line;  // null: written
  };
  const Case cases[] = {
      {20, 150,
       "SaveDocument: post-save validation FAILED \xE2\x80\x94 page=0 kind=text before=14 "
       "after=10. Refusing to write; original file kept."},
      {150, 20, nullptr}};
  for (const Case& c : cases) {
    PdfBuilder b;
    b.AddPage(200, 200).Text(10, 100, 12, "plain words").Text(10, 60, 12, "cut");
    const std::string source = b.Build();
    VorlanDocument doc =
        LoadDocumentFromMemory(source.data(), static_cast<int32_t>(source.size()), nullptr);
    ASSERT_NE(doc, nullptr);
    VorlanPage page = LoadPage(doc, 0);
    ASSERT_NE(page, nullptr);
    {
      SaveStateLock guard;
      SaveState().redactedDocuments[doc] = true;
      SaveState().redactedAreas[doc][page].push_back({5, 55, 40, 75});  // "cut"
      SaveState().redactedAreas[doc][page].push_back({140, 10, 200, 40});
    }
    FPDF_PAGEOBJECT text = FPDFPageObj_NewTextObj(doc, "Helvetica", 12);
    const FPDF_WCHAR kept[] = {'k', 'e', 'p', 't', 0};
    ASSERT_TRUE(FPDFText_SetText(text, kept));
    FPDFPageObj_Transform(text, 1, 0, 0, 1, c.x, c.y);
    FPDFPage_InsertObject(page, text);
    const std::string path = ScratchPath("redacted_check.pdf");
    ASSERT_TRUE(WriteFileBytes(path, "previous contents"));
    ::testing::internal::CaptureStderr();
    const bool saved = SaveDocument(doc, path.c_str());
    const std::string log = ::testing::internal::GetCapturedStderr();
    if (c.line) {
      EXPECT_FALSE(saved);
      EXPECT_EQ(log, std::string(c.line) + "\n");
      EXPECT_EQ(ReadFileBytes(path), "previous contents");
    } else {
      EXPECT_TRUE(saved) << log;
      EXPECT_EQ(ReadFileBytes(path).compare(0, 5, "%PDF-"), 0);
    }
    {
      SaveStateLock guard;
      EXPECT_EQ(SaveState().redactedAreas.count(doc), 0u);
    }
    ClosePage(page);
    CloseDocument(doc);
  }
}

// The information strings blanked for a compressed document are those of
// the dictionary the trailer names: an outline entry's title written before
// it (the first "/Title(" of the file) stays.
TEST(CompressedSave, BlanksTheInformationDictionaryOnly) {
  const std::string file =
      pdf_builder::PdfFromObjects({"<< /Type /Catalog /Pages 2 0 R /Outlines 4 0 R >>",
                                   "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                                   "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] >>",
                                   "<< /Type /Outlines /First 5 0 R /Last 5 0 R /Count 1 >>",
                                   "<< /Title(Chapter one) /Parent 4 0 R /Dest [3 0 R /Fit] >>",
                                   "<< /Title(Secret title) /Author <FEFF0041006E006E> >>"},
                                  1, 6);
  VorlanDocument doc =
      LoadDocumentFromMemory(file.data(), static_cast<int32_t>(file.size()), nullptr);
  ASSERT_NE(doc, nullptr);
  {
    SaveStateLock guard;
    SaveState().compressedDocuments[doc] = true;
  }
  const std::string path = ScratchPath("compressed_info.pdf");
  ASSERT_TRUE(SaveDocument(doc, path.c_str()));
  CloseDocument(doc);
  const std::string out = ReadFileBytes(path);
  EXPECT_NE(out.find("/Title(Chapter one)"), std::string::npos);
  EXPECT_EQ(out.find("Secret"), std::string::npos);
  EXPECT_EQ(out.find("FEFF0041"), std::string::npos);
  EXPECT_NE(out.find("/Title(            )"), std::string::npos);
}

// A redacted document opened with a password is written in plain form, so
// that its metadata and identifier are scrubbed as for any other file and
// no weak input encryption is kept: it opens without the password, its
// title blanked, its text kept.
TEST(RedactedSave, WritesAnEncryptedInputPlainAndScrubbed) {
  PdfBuilder b;
  b.AddPage(200, 200).Text(10, 100, 12, "kept under lock");
  b.Info("Title", "Locked title").Info("ModDate", "D:20000101000000+00'00'");
  std::vector<uint8_t> locked;
  save::ApplyPdfEncryption(b.Build(), "pw", nullptr, locked);
  VorlanDocument doc =
      LoadDocumentFromMemory(locked.data(), static_cast<int32_t>(locked.size()), "pw");
  ASSERT_NE(doc, nullptr);
  {
    SaveStateLock guard;
    SaveState().redactedDocuments[doc] = true;
  }
  const std::string path = ScratchPath("redacted_locked.pdf");
  ASSERT_TRUE(SaveDocument(doc, path.c_str()));
  CloseDocument(doc);
  const std::string out = ReadFileBytes(path);
  EXPECT_EQ(out.find("/Encrypt"), std::string::npos);
  EXPECT_EQ(out.find("Locked"), std::string::npos);
  VorlanDocument reread = LoadDocument(path.c_str(), nullptr);
  ASSERT_NE(reread, nullptr);
  DocumentMetadata* meta = GetDocumentMetadata(reread);
  ASSERT_NE(meta, nullptr);
  EXPECT_TRUE(!meta->title || std::string(meta->title).find_first_not_of(' ') == std::string::npos);
  FreeDocumentMetadata(meta);
  VorlanPage page = LoadPage(reread, 0);
  ASSERT_NE(page, nullptr);
  EXPECT_GT(Vorlan_GetCharCount(page), 10);
  ClosePage(page);
  CloseDocument(reread);
}

// Bit 4 of the engine's save flags: the bytes come out plain, whatever
// password opened the document; without it the engine keeps the security.
TEST(SaveFlags, BitFourWritesTheDocumentWithoutEncryption) {
  PdfBuilder b;
  b.AddPage(200, 200).Text(10, 100, 12, "locked");
  std::vector<uint8_t> protectedFile;
  save::ApplyPdfEncryption(b.Build(), "pw", nullptr, protectedFile);
  FPDF_DOCUMENT doc =
      FPDF_LoadMemDocument(protectedFile.data(), static_cast<int>(protectedFile.size()), "pw");
  ASSERT_NE(doc, nullptr);
  struct Sink : FPDF_FILEWRITE {
    std::string bytes;
  };
  auto save = [&](unsigned long flags) {
    Sink sink;
    sink.version = 1;
    sink.WriteBlock = [](FPDF_FILEWRITE* self, const void* data, unsigned long size) {
      static_cast<Sink*>(self)->bytes.append(static_cast<const char*>(data), size);
      return 1;
    };
    EXPECT_TRUE(FPDF_SaveAsCopy(doc, &sink, flags));
    return sink.bytes;
  };
  const std::string plain = save(FPDF_SAVE_PLAIN_COPY);
  const std::string kept = save(FPDF_NO_INCREMENTAL);
  FPDF_CloseDocument(doc);
  EXPECT_EQ(FPDF_SAVE_PLAIN_COPY, 6);
  EXPECT_EQ(plain.find("/Encrypt"), std::string::npos);
  FPDF_DOCUMENT reopened =
      FPDF_LoadMemDocument(plain.data(), static_cast<int>(plain.size()), nullptr);
  EXPECT_NE(reopened, nullptr);
  if (reopened) FPDF_CloseDocument(reopened);
  EXPECT_NE(kept.find("/Encrypt"), std::string::npos);
  EXPECT_EQ(FPDF_LoadMemDocument(kept.data(), static_cast<int>(kept.size()), nullptr), nullptr);
  reopened = FPDF_LoadMemDocument(kept.data(), static_cast<int>(kept.size()), "pw");
  EXPECT_NE(reopened, nullptr);
  if (reopened) FPDF_CloseDocument(reopened);
}

}  // namespace
}  // namespace vorlan::testing
