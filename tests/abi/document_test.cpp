// Opening, creating and closing documents through the exported functions.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "support/pdf_builder.h"
#include "support/test_env.h"
#include "vorlan.h"

namespace vorlan::testing {
namespace {

// Drives the document exports through loading, creating, metadata and closing, mostly on the
// three-page fixture built here. Files are written to disk first, then opened by path, from memory
// or both, and the page count shows whether the content arrived. Two parameterised suites run
// tables of passwords and of damaged bytes through both loaders. Failures are read from a
// last-error code kept per thread, which later successes leave alone, so the order of calls within
// a test matters.
PdfBuilder ThreePages() {
  PdfBuilder b;
  b.AddPage().Text(72, 700, 12, "first");
  b.AddPage(300, 400, 90).Text(20, 20, 10, "second");
  b.AddPage(842, 595).Rect(10, 10, 100, 50, true);
  return b;
}

// An encrypted copy made by an independent writer (qpdf, AES-256).
std::string EncryptedFixture() {
  const std::string plain = FixtureFile("plain.pdf", ThreePages());
  const std::string locked = ScratchPath("locked.pdf");
  const CommandResult r =
      RunCommand("qpdf --encrypt user-pw owner-pw 256 -- '" + plain + "' '" + locked + "'");
  // EXPECT rather than ASSERT, because a fatal assertion returns without a value and this function
  // must return a string.
  EXPECT_EQ(r.exitCode, 0) << r.output;
  return locked;
}

TEST(Documents, LoadFromFileAndFromMemory) {
  // A successful load leaves the thread's last load failure as it was (an
  // earlier test in the same process may have failed one).
  const uint32_t before = VorlanGetLastError();
  const std::string path = FixtureFile("three.pdf", ThreePages());
  VorlanDocument fromFile = LoadDocument(path.c_str(), nullptr);
  ASSERT_NE(fromFile, nullptr);
  EXPECT_EQ(GetPageCount(fromFile), 3);

  const std::string bytes = ReadFileBytes(path);
  VorlanDocument fromMemory =
      LoadDocumentFromMemory(bytes.data(), static_cast<int32_t>(bytes.size()), nullptr);
  ASSERT_NE(fromMemory, nullptr);
  EXPECT_EQ(GetPageCount(fromMemory), 3);
  EXPECT_EQ(VorlanGetLastError(), before);

  CloseDocument(fromFile);
  CloseDocument(fromMemory);
}

TEST(Documents, LoadTakesAUtf8PathOutsideAscii) {
  // "Zoë 文書.pdf", created through the wide-character API on Windows.
  const std::string name = "Zo\xC3\xAB \xE6\x96\x87\xE6\x9B\xB8.pdf";
  const std::string utf8Path = ScratchDir() + "/" + name;
  const std::string bytes = ThreePages().Build();
  {
    // Going through u8string makes the path read the bytes as UTF-8 instead of the platform's
    // narrow encoding. The enclosing block closes the stream, so everything is flushed before the
    // load.
    std::ofstream out(std::filesystem::path(std::u8string(utf8Path.begin(), utf8Path.end())),
                      std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    ASSERT_TRUE(out.good());
  }
  VorlanDocument doc = LoadDocument(utf8Path.c_str(), nullptr);
  ASSERT_NE(doc, nullptr) << "error " << VorlanGetLastError();
  EXPECT_EQ(GetPageCount(doc), 3);
  CloseDocument(doc);
}

TEST(Documents, CreateNewIsEmptyAndRegistered) {
  VorlanDocument doc = CreateNewDocument();
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ(GetPageCount(doc), 0);
  // A page count of 0 is also what a null or closed handle gives, so only this successful write
  // proves that the new document is known to the library.
  EXPECT_EQ(SetDocumentMetadataField(doc, "Title", "fresh"), 1);
  CloseDocument(doc);
}

struct PasswordCase {
  const char* name;
  const char* password;  // null: none given
  bool opens;
  // Found by GoogleTest through argument-dependent lookup, so a failing case is printed by its
  // name.
  friend void PrintTo(const PasswordCase& c, std::ostream* os) { *os << c.name; }
};

class EncryptedDocument : public ::testing::TestWithParam<PasswordCase> {};

TEST_P(EncryptedDocument, OpensOnlyWithAPassword) {
  VORLAN_REQUIRE_HOST_TOOLS();  // qpdf writes the encrypted fixture
  const std::string path = EncryptedFixture();
  // A null password stands for none given. Leaving it out and getting it wrong are both expected
  // to end in code 4, while either the user or the owner password opens the file.
  VorlanDocument doc = LoadDocument(path.c_str(), GetParam().password);
  if (GetParam().opens) {
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(GetPageCount(doc), 3);
    CloseDocument(doc);
  } else {
    EXPECT_EQ(doc, nullptr);
    EXPECT_EQ(VorlanGetLastError(), 4u);
  }
  // The same from memory.
  const std::string bytes = ReadFileBytes(path);
  VorlanDocument mem =
      LoadDocumentFromMemory(bytes.data(), static_cast<int32_t>(bytes.size()), GetParam().password);
  EXPECT_EQ(mem != nullptr, GetParam().opens);
  if (!GetParam().opens) {
    EXPECT_EQ(VorlanGetLastError(), 4u);
  }
  // Runs for refused cases too, where mem is null; closing null is allowed, as
  // NullArgumentsAreHarmless checks.
  CloseDocument(mem);
}

INSTANTIATE_TEST_SUITE_P(Table, EncryptedDocument,
                         ::testing::Values(PasswordCase{"NoPassword", nullptr, false},
                                           PasswordCase{"WrongPassword", "guess", false},
                                           PasswordCase{"UserPassword", "user-pw", true},
                                           PasswordCase{"OwnerPassword", "owner-pw", true}),
                         [](const auto& info) { return std::string(info.param.name); });

struct DamagedCase {
  const char* name;
  std::string bytes;
  uint32_t error;
  friend void PrintTo(const DamagedCase& c, std::ostream* os) { *os << c.name; }
};

// Keeps everything up to and including the first marker: cutting "abcXYdef" after "XY" finds it at
// 3 and keeps 3 + 2 = 5 characters, "abcXY". The marker must occur in the bytes, since npos plus
// its length would wrap round to a small count.
std::string CutAfter(const std::string& bytes, const std::string& marker) {
  return bytes.substr(0, bytes.find(marker) + marker.size());
}

class DamagedFile : public ::testing::TestWithParam<DamagedCase> {};

// Feeds the same bytes to both loaders, which must agree on the error code. The load by path comes
// before the capture starts, so the compared text holds the memory loader's line alone.
TEST_P(DamagedFile, IsRefusedWithTheEngineReason) {
  const std::string path = ScratchPath("damaged.pdf");
  ASSERT_TRUE(WriteFileBytes(path, GetParam().bytes));
  EXPECT_EQ(LoadDocument(path.c_str(), nullptr), nullptr);
  EXPECT_EQ(VorlanGetLastError(), GetParam().error);

  ::testing::internal::CaptureStderr();
  const std::string& bytes = GetParam().bytes;
  EXPECT_EQ(LoadDocumentFromMemory(bytes.data(), static_cast<int32_t>(bytes.size()), nullptr),
            nullptr);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "LoadDocumentFromMemory: FPDF_LoadMemDocument failed\n");
  EXPECT_EQ(VorlanGetLastError(), GetParam().error);
}

// Every row expects code 3, from plain text to a real document cut in the middle of the word
// Catalog. A file that cannot be opened gives 2 instead, as the next test shows.
INSTANTIATE_TEST_SUITE_P(
    Table, DamagedFile,
    ::testing::Values(DamagedCase{"NotAPdf", "just some text, no PDF at all\n", 3},
                      DamagedCase{"HeaderOnly", "%PDF-1.7\n", 3},
                      DamagedCase{"TruncatedInsideCatalog",
                                  CutAfter(ThreePages().Build(), "/Type /Cat"), 3},
                      DamagedCase{"BinaryNoise", std::string(4096, '\xA5'), 3}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Documents, MissingFileReportsAFileError) {
  const std::string missing = ScratchPath("does-not-exist.pdf");
  EXPECT_EQ(LoadDocument(missing.c_str(), nullptr), nullptr);
  EXPECT_EQ(VorlanGetLastError(), 2u);
}

TEST(Documents, LastErrorBelongsToTheCallingThreadAndOutlivesLaterWork) {
  const std::string junk = "not a pdf";
  EXPECT_EQ(LoadDocumentFromMemory(junk.data(), static_cast<int32_t>(junk.size()), nullptr),
            nullptr);                       // logs a line, which must not disturb the code
  VorlanDocument ok = CreateNewDocument();  // a later success keeps it
  EXPECT_EQ(VorlanGetLastError(), 3u);
  // A new thread starts at 0 although this one holds 3, and its own failure sets 2 for itself
  // only.
  std::thread other([] {
    EXPECT_EQ(VorlanGetLastError(), 0u);
    EXPECT_EQ(LoadDocument("/nonexistent/dir/file.pdf", nullptr), nullptr);
    EXPECT_EQ(VorlanGetLastError(), 2u);
  });
  // Joining first guarantees that the other thread's failure has already happened when this
  // thread's code is read again.
  other.join();
  EXPECT_EQ(VorlanGetLastError(), 3u);
  CloseDocument(ok);
}

TEST(Documents, MemoryLoadOfNothingFailsSilently) {
  // A readable byte, so the first two calls can be refused for their size alone. The third has a
  // plausible size but no data. Unlike damaged content, none of them logs a line.
  const char byte = '%';
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(LoadDocumentFromMemory(&byte, 0, nullptr), nullptr);
  EXPECT_EQ(LoadDocumentFromMemory(&byte, -5, nullptr), nullptr);
  EXPECT_EQ(LoadDocumentFromMemory(nullptr, 100, nullptr), nullptr);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
}

TEST(Documents, NullArgumentsAreHarmless) {
  EXPECT_EQ(LoadDocument(nullptr, nullptr), nullptr);
  EXPECT_EQ(GetPageCount(nullptr), 0);
  EXPECT_EQ(GetDocumentMetadata(nullptr), nullptr);
  EXPECT_EQ(SetDocumentMetadataField(nullptr, "Title", "x"), 0);
  CloseDocument(nullptr);
  FreeDocumentMetadata(nullptr);
  Vorlan_FreeString(nullptr);
  FreeBuffer(nullptr);
}

TEST(Documents, ClosedHandleIsRefusedByEveryExport) {
  const std::string path = FixtureFile("three.pdf", ThreePages());
  VorlanDocument doc = LoadDocument(path.c_str(), nullptr);
  ASSERT_NE(doc, nullptr);
  CloseDocument(doc);
  ::testing::internal::CaptureStderr();
  // The results equal those for a null handle: 0 pages, no metadata, and 0 for a write.
  EXPECT_EQ(GetPageCount(doc), 0);
  EXPECT_EQ(GetDocumentMetadata(doc), nullptr);
  EXPECT_EQ(SetDocumentMetadataField(doc, "Title", "late"), 0);
  CloseDocument(doc);  // a second close does nothing
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
}

}  // namespace
}  // namespace vorlan::testing
