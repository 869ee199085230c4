// The encryption writer with its MD5 and RC4: the standard's test vectors,
// the keys, the layout of what it writes, and independent readers opening
// the result with either password (and refusing it without one).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fpdf_text.h"
#include "fpdfview.h"
#include "save/md5.h"
#include "save/pdf_encryption.h"
#include "save/rc4.h"
#include "support/engine_helpers.h"
#include "support/regex.h"
#include "support/save_fixtures.h"
#include "support/test_env.h"

namespace vorlan::testing {
namespace {

using pdf_builder::PdfFromObjects;
using pdf_builder::PdfStream;

// Tests the encryption of a finished PDF from the bottom up: MD5 and RC4 first, then the derived
// keys, the bytes written, and finally reading the result back. Encrypted runs the writer on a
// file held in memory, TrailerOf cuts out the new trailer, and PageTexts opens bytes with a
// password and returns their text. Byte values are compared as upper-case hex without separators,
// the form HexOf produces and the writer uses. Small hand-built files pin down single rules, while
// the fixture uses a document saved by the engine.
std::string HexOf(const uint8_t* data, size_t size) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string out;
  for (size_t i = 0; i < size; ++i) {
    out += kDigits[data[i] >> 4];
    out += kDigits[data[i] & 15];
  }
  return out;
}

std::string Md5Hex(const std::string& text) {
  const auto d = save::Md5Of(reinterpret_cast<const uint8_t*>(text.data()), text.size());
  return HexOf(d.data(), d.size());
}

TEST(Md5, MatchesTheReferenceVectors) {
  EXPECT_EQ(Md5Hex(""), "D41D8CD98F00B204E9800998ECF8427E");
  EXPECT_EQ(Md5Hex("a"), "0CC175B9C0F1B6A831C399E269772661");
  EXPECT_EQ(Md5Hex("abc"), "900150983CD24FB0D6963F7D28E17F72");
  EXPECT_EQ(Md5Hex("message digest"), "F96B697D7CB7938D525A2F31AAF161D0");
  EXPECT_EQ(Md5Hex("abcdefghijklmnopqrstuvwxyz"), "C3FCD3D76192E4007DFB496CCA67E13B");
  std::string digits;
  // Eighty bytes exceed MD5's 64-byte block, so this is the one vector here that carries state
  // from block to block.
  for (int i = 0; i < 8; ++i) digits += "1234567890";
  EXPECT_EQ(Md5Hex(digits), "57EDF4A22BE3C955AC49DA2E2107B67A");
}

TEST(Rc4, MatchesKnownKeyStreams) {
  const struct {
    std::string key, plain, cipher;
  } cases[] = {{"Key", "Plaintext", "BBF316E8D940AF0AD3"},
               {"Wiki", "pedia", "1021BF0420"},
               {"Secret", "Attack at dawn", "459448701A190F4FA514250A38D4"}};
  for (const auto& c : cases) {
    // Rc4Apply works in place, so it gets a copy and the same buffer then holds the cipher text.
    std::string data = c.plain;
    save::Rc4Apply(reinterpret_cast<const uint8_t*>(c.key.data()), c.key.size(),
                   reinterpret_cast<uint8_t*>(data.data()), data.size());
    EXPECT_EQ(HexOf(reinterpret_cast<const uint8_t*>(data.data()), data.size()), c.cipher);
  }
}

// A fixed file identifier makes derived keys comparable: differences can then come from the
// passwords alone.
const std::vector<uint8_t> kId = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};

TEST(SecurityKeys, NullOwnerPasswordIsTheUserPassword) {
  const auto same = save::DeriveSecurityKeys("user", "user", kId);
  const auto null = save::DeriveSecurityKeys("user", nullptr, kId);
  const auto other = save::DeriveSecurityKeys("user", "owner", kId);
  EXPECT_EQ(null.owner, same.owner);
  EXPECT_EQ(null.fileKey, same.fileKey);
  // Shows that the owner password does enter the owner entry, without which the equality above
  // would mean little.
  EXPECT_NE(other.owner, same.owner);
  // The first 16 bytes of the user entry carry its value and the rest is zero padding. The /U
  // pattern in the writer test expects the same 32 zero digits.
  EXPECT_TRUE(
      std::all_of(null.user.begin() + 16, null.user.end(), [](uint8_t b) { return b == 0; }));
}

TEST(SecurityKeys, OnlyTheFirst32BytesOfAPasswordCount) {
  const std::string forty(40, 'p');
  const std::string thirtyTwo(32, 'p');
  // This password has 41 characters and the other 32. They agree in the first 32, so both must
  // give the same keys.
  const auto a = save::DeriveSecurityKeys((forty + "x").c_str(), nullptr, kId);
  const auto b = save::DeriveSecurityKeys(thirtyTwo.c_str(), nullptr, kId);
  EXPECT_EQ(a.fileKey, b.fileKey);
  EXPECT_EQ(a.owner, b.owner);
  // A null password is padded exactly like an empty one.
  EXPECT_EQ(save::PadPassword(nullptr), save::PadPassword(""));
}

std::string Encrypted(const std::string& input, const char* user, const char* owner) {
  std::vector<uint8_t> out;
  save::ApplyPdfEncryption(input, user, owner, out);
  return AsString(out);
}

// The trailer written after the new table.
std::string TrailerOf(const std::string& file) {
  // Searches from the end, because the last trailer is the one wanted. The cut runs up to and
  // including the first ">>" that is followed by a line feed, hence the 3 added.
  const size_t at = file.rfind("trailer\n");
  return file.substr(at, file.find(">>\n", at) + 3 - at);
}

TEST(EncryptionWriter, NumbersItsDictionaryAfterTheLargestObject) {
  // The list is padded with null objects to 41, so the encryption dictionary becomes object 42.
  // The table then covers numbers 0 to 42, which makes 43 entries and /Size 43.
  std::vector<std::string> objects = PageObjects(PdfStream("", TextContent(200)));
  while (objects.size() < 41) objects.push_back("null");
  const std::string out = Encrypted(PdfFromObjects(objects, 1), "u", nullptr);
  EXPECT_NE(out.find("42 0 obj\n<</Filter /Standard /R 3 /V 2 /Length 128 /P -4\n/O <"),
            std::string::npos);
  EXPECT_NE(out.find("xref\n0 43\n0000000000 65535 f \n"), std::string::npos);
  EXPECT_NE(TrailerOf(out).find("/Size 43 /Root 1 0 R /Encrypt 42 0 R /ID [<"), std::string::npos);
  // Both entries are 32 bytes long: /O as 64 free digits, /U as 32 digits followed by 32 zeros.
  // The last three brackets close the hex string and the dictionary.
  EXPECT_TRUE(std::regex_search(out, std::regex("/O <[0-9A-F]{64}>\n/U <[0-9A-F]{32}0{32}>>>")));
}

TEST(EncryptionWriter, WritesAnEscapedParenthesisAsOneEncryptedByte) {
  // In the file the string reads A\)B, four bytes that stand for the three characters A)B.
  // Encrypting the backslash as well would give a longer and different string.
  const std::string input =
      PdfFromObjects({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [] /Count 0 >>",
                      "<< /Note (A\\)B) >>"},
                     1);
  const std::string out = Encrypted(input, "u", "o");
  // The identifier is random here (no /ID): read the key material back.
  std::smatch id;
  ASSERT_TRUE(std::regex_search(out, id, std::regex("/ID \\[<([0-9A-F]{32})><([0-9A-F]{32})>\\]")));
  // With no identifier in the input, the writer makes one up and uses it for both halves.
  EXPECT_EQ(id[1], id[2]);
  std::vector<uint8_t> fileId;
  // Two hex digits make one byte, so the 32 digits give the 16 bytes that went into the keys.
  for (size_t i = 0; i < 32; i += 2)
    fileId.push_back(std::stoi(id[1].str().substr(i, 2), nullptr, 16));
  const auto keys = save::DeriveSecurityKeys("u", "o", fileId);
  // The key depends on the number and generation of the object holding the string, here object 3
  // with generation 0.
  const auto key = save::ObjectKey(keys.fileKey, 3, 0);
  std::string text = "A)B";
  save::Rc4Apply(key.data(), key.size(), reinterpret_cast<uint8_t*>(text.data()), text.size());
  // Three encrypted bytes appear as six hex digits, and the string changes from parentheses to
  // angle brackets.
  EXPECT_NE(
      out.find("<< /Note <" + HexOf(reinterpret_cast<const uint8_t*>(text.data()), 3) + "> >>"),
      std::string::npos);
}

TEST(EncryptionWriter, KeepsOnlyItsOwnTrailerEntriesAndTheRootsGeneration) {
  // The catalog has generation 3, an unusual value that would be lost if the writer assumed 0.
  std::string input =
      "%PDF-1.7\n1 3 obj\n<< /Type /Catalog /Pages 2 0 R >>\nendobj\n"
      "2 0 obj\n<< /Type /Pages /Kids [] /Count 0 >>\nendobj\n"
      "3 0 obj\n<< /Title (T) >>\nendobj\n";
  // Taken before the table is appended, because startxref has to give the offset at which the
  // table begins.
  const size_t xref = input.size();
  input +=
      "xref\n0 4\n0000000000 65535 f \n0000000009 00003 n \n0000000058 00000 n \n"
      "0000000111 00000 n \ntrailer\n<< /Size 4 /Root 1 3 R /Info 3 0 R /Prev 5 /Encrypt 9 0 R "
      "/Foo (bar) /ID [<00112233445566778899AABBCCDDEEFF><FFEEDDCCBBAA99887766554433221100>] "
      ">>\nstartxref\n" +
      std::to_string(xref) + "\n%%EOF\n";
  const std::string out = Encrypted(input, "", nullptr);
  // Objects 0 to 3 plus the new dictionary, number 4, give /Size 5. /Prev, /Foo and the old
  // /Encrypt reference are dropped, and the second half of the identifier is replaced by the
  // first.
  EXPECT_EQ(TrailerOf(out),
            "trailer\n<</Size 5 /Root 1 3 R /Info 3 0 R /Encrypt 4 0 R /ID "
            "[<00112233445566778899AABBCCDDEEFF><00112233445566778899AABBCCDDEEFF>]>>\n");
  // The root still starts right after the nine-byte header line and keeps its generation in the
  // new table.
  EXPECT_NE(out.find("0000000009 00003 n \n"), std::string::npos);
}

// A document as the engine saves it (">>stream" on one line, every stream
// deflated), encrypted and read back by qpdf, poppler and the engine.
class EncryptedByTheWriter : public ::testing::Test {
 protected:
  // Saves through the engine before encrypting, and also writes the result to disk, because the
  // command-line tools need a path while the engine tests read the bytes from memory.
  void SetUp() override {
    PdfBuilder b;
    b.AddPage(300, 200).Text(20, 150, 14, "Protected words").Text(20, 120, 12, "second line");
    b.AddPage(300, 200).Text(20, 150, 14, "Page two");
    b.Info("Title", "Secret report");
    const std::string source = b.Build();
    FPDF_DOCUMENT doc =
        FPDF_LoadMemDocument(source.data(), static_cast<int>(source.size()), nullptr);
    ASSERT_NE(doc, nullptr);
    plain_ = SaveWithEngine(doc);
    FPDF_CloseDocument(doc);
    // Makes sure the engine still writes this layout. Otherwise the tests would quietly stop
    // covering it.
    ASSERT_NE(plain_.find(">>stream\r\n"), std::string::npos);
    encrypted_ = Encrypted(plain_, "userpw", "ownerpw");
    path_ = ScratchPath("encrypted.pdf");
    ASSERT_TRUE(WriteFileBytes(path_, encrypted_));
  }
  std::string plain_, encrypted_, path_;
};

// Returns an empty string when the document does not open and puts the engine's error code in
// error, which is 0 on success. Each page's text ends with a bar, so text that moved to another
// page would be noticed. Characters are narrowed to char, which suits the plain ASCII used here.
std::string PageTexts(const std::string& bytes, const char* password, unsigned long* error) {
  // The engine reads from this buffer for as long as the document is open, so bytes has to outlive
  // the close below.
  FPDF_DOCUMENT doc = FPDF_LoadMemDocument(bytes.data(), static_cast<int>(bytes.size()), password);
  *error = doc ? 0 : FPDF_GetLastError();
  if (!doc) return {};
  std::string all;
  for (int i = 0; i < FPDF_GetPageCount(doc); ++i) {
    FPDF_PAGE page = FPDF_LoadPage(doc, i);
    FPDF_TEXTPAGE text = FPDFText_LoadPage(page);
    const int n = FPDFText_CountChars(text);
    for (int c = 0; c < n; ++c) all += static_cast<char>(FPDFText_GetUnicode(text, c));
    all += '|';
    FPDFText_ClosePage(text);
    FPDF_ClosePage(page);
  }
  FPDF_CloseDocument(doc);
  return all;
}

TEST_F(EncryptedByTheWriter, EngineOpensItWithEitherPasswordOnly) {
  unsigned long error = 0;
  // The text of the unencrypted file is the reference, checked once for known words so that two
  // empty results cannot pass as equal.
  const std::string expected = PageTexts(plain_, nullptr, &error);
  ASSERT_NE(expected.find("Protected words"), std::string::npos);
  EXPECT_EQ(PageTexts(encrypted_, "userpw", &error), expected);
  EXPECT_EQ(PageTexts(encrypted_, "ownerpw", &error), expected);
  EXPECT_EQ(PageTexts(encrypted_, nullptr, &error), "");
  // Belongs to the attempt without a password just above. Each call overwrites error, so it has to
  // be checked before the next one.
  EXPECT_EQ(error, static_cast<unsigned long>(FPDF_ERR_PASSWORD));
  EXPECT_EQ(PageTexts(encrypted_, "wrong", &error), "");
  // No stream or string is left in the clear.
  EXPECT_EQ(encrypted_.find("Secret report"), std::string::npos);
}

TEST_F(EncryptedByTheWriter, QpdfAndPopplerOpenItWithEitherPassword) {
  VORLAN_REQUIRE_HOST_TOOLS();
  for (const char* pw : {"userpw", "ownerpw"}) {
    const CommandResult check =
        RunCommand("qpdf --check --password=" + std::string(pw) + " '" + path_ + "'");
    EXPECT_EQ(check.exitCode, 0) << check.output;
    // pdfinfo has separate options for the user and the owner password, whereas qpdf takes either
    // through the same one.
    const std::string flag = std::string(pw) == "userpw" ? " -upw " : " -opw ";
    const CommandResult info = RunCommand("pdfinfo" + flag + pw + " '" + path_ + "'");
    EXPECT_EQ(info.exitCode, 0) << info.output;
    EXPECT_TRUE(std::regex_search(info.output, std::regex("Encrypted: +yes.*RC4"))) << info.output;
    // The title is a string and not a stream, so reading it shows that strings decrypt correctly
    // too.
    EXPECT_TRUE(std::regex_search(info.output, std::regex("Title: +Secret report"))) << info.output;
  }
  const CommandResult shown =
      RunCommand("qpdf --json --json-key=encrypt --password=userpw '" + path_ + "'");
  // The revision, permission and key length values match what the writer puts in its dictionary.
  // The password matched as the user password because userpw was given.
  for (const char* field : {"\"R\": 3", "\"P\": -4", "\"bits\": 128", "\"streammethod\": \"RC4\"",
                            "\"stringmethod\": \"RC4\"", "\"userpasswordmatched\": true"}) {
    EXPECT_NE(shown.output.find(field), std::string::npos) << field << "\n" << shown.output;
  }
  // Without a password both tools must fail, or the file would not really be protected.
  EXPECT_NE(RunCommand("qpdf --check '" + path_ + "'").exitCode, 0);
  EXPECT_NE(RunCommand("pdfinfo '" + path_ + "'").exitCode, 0);
  // The same page text through poppler.
  const CommandResult text = RunCommand("pdftotext -upw userpw '" + path_ + "' -");
  EXPECT_NE(text.output.find("Protected words"), std::string::npos) << text.output;
}

// A stream whose Length is a reference is still encrypted as one stream.
TEST(EncryptionWriter, EncryptsAStreamWithAnIndirectLength) {
  const std::string content = "BT /F1 12 Tf 10 100 Td (Indirect length) Tj ET\n";
  // The appended object 6 holds the length as a bare number, so the stream dictionary itself does
  // not say where the data ends.
  const std::string input = PageFile("<< /Length 6 0 R >>\nstream\n" + content + "\nendstream",
                                     {std::to_string(content.size())});
  const std::string out = Encrypted(input, "pw", nullptr);
  // A stream the writer had passed over would still show these words in the output.
  EXPECT_EQ(out.find("Indirect length"), std::string::npos);
  unsigned long error = 0;
  // Reading the text back shows that the data was encrypted with the right extent and key. The bar
  // closes the single page.
  EXPECT_EQ(PageTexts(out, "pw", &error), "Indirect length|");
}

}  // namespace
}  // namespace vorlan::testing
