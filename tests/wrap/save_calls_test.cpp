// What the save exports ask of the engine: the save flags of each export,
// the snapshot's fall-back, and when the saved bytes are loaded again for
// validation. FPDF_SaveAsCopy and FPDF_LoadMemDocument are wrapped in this
// binary and recorded before they reach the engine.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/document_state.h"
#include "fpdf_save.h"
#include "fpdfview.h"
#include "support/pdf_builder.h"
#include "support/test_env.h"
#include "vorlan.h"

namespace {
std::vector<unsigned long>& SaveFlags() {
  static std::vector<unsigned long> flags;
  return flags;
}
int& MemoryLoads() {
  static int loads = 0;
  return loads;
}
bool& FailIncremental() {
  static bool fail = false;
  return fail;
}
// When set, the validation's reload reads these bytes instead of the saved
// ones: a saved file that came out with another page count.
std::string& ReloadInstead() {
  static std::string bytes;
  return bytes;
}
}  // namespace

extern "C" {
FPDF_BOOL __real_FPDF_SaveAsCopy(FPDF_DOCUMENT document, FPDF_FILEWRITE* writer, FPDF_DWORD flags);
FPDF_DOCUMENT __real_FPDF_LoadMemDocument(const void* data, int size, FPDF_BYTESTRING password);

FPDF_BOOL __wrap_FPDF_SaveAsCopy(FPDF_DOCUMENT document, FPDF_FILEWRITE* writer, FPDF_DWORD flags) {
  SaveFlags().push_back(flags);
  if (flags == FPDF_INCREMENTAL && FailIncremental()) return 0;
  return __real_FPDF_SaveAsCopy(document, writer, flags);
}
FPDF_DOCUMENT __wrap_FPDF_LoadMemDocument(const void* data, int size, FPDF_BYTESTRING password) {
  ++MemoryLoads();
  if (!ReloadInstead().empty()) {
    return __real_FPDF_LoadMemDocument(ReloadInstead().data(),
                                       static_cast<int>(ReloadInstead().size()), password);
  }
  return __real_FPDF_LoadMemDocument(data, size, password);
}
}

namespace vorlan::testing {
namespace {

class SaveCalls : public ::testing::Test {
 protected:
  void SetUp() override {
    PdfBuilder b;
    b.AddPage(200, 200).Text(10, 100, 12, "words");
    doc_ = LoadDocument(FixtureFile("calls.pdf", b).c_str(), nullptr);
    ASSERT_NE(doc_, nullptr);
    // Reset after the fixture is loaded, so nothing the load itself calls is counted.
    SaveFlags().clear();
    MemoryLoads() = 0;
    FailIncremental() = false;
  }
  void TearDown() override { CloseDocument(doc_); }
  VorlanDocument doc_ = nullptr;
};

// Every save reloads its bytes once: the page count always, and the
// content of the pages the application has loaded.
TEST_F(SaveCalls, OrdinarySaveUsesFlagsSixAndValidatesEverySave) {
  const std::string path = ScratchPath("calls_out.pdf");
  ASSERT_TRUE(SaveDocument(doc_, path.c_str()));
  EXPECT_EQ(SaveFlags(), std::vector<unsigned long>{6});
  EXPECT_EQ(MemoryLoads(), 1) << "no page loaded: the page count is still checked";
  MemoryLoads() = 0;
  VorlanPage page = LoadPage(doc_, 0);
  ASSERT_TRUE(SaveDocument(doc_, path.c_str()));
  EXPECT_EQ(MemoryLoads(), 1);
  ClosePage(page);
}

// A saved file that would reopen with another page count is not written,
// whether or not the application has a page loaded.
TEST_F(SaveCalls, ASaveThatWouldLosePagesIsRefused) {
  PdfBuilder two;
  two.AddPage(200, 200).Text(10, 100, 12, "one");
  two.AddPage(200, 200).Text(10, 100, 12, "two");
  ReloadInstead() = ReadFileBytes(FixtureFile("two_pages.pdf", two));
  const std::string path = ScratchPath("calls_lost.pdf");
  ::testing::internal::CaptureStderr();
  EXPECT_FALSE(SaveDocument(doc_, path.c_str()));
  const std::string log = ::testing::internal::GetCapturedStderr();
  ReloadInstead().clear();
  EXPECT_NE(log.find("post-save validation FAILED \xE2\x80\x94 page=-1 kind=page-count "
                     "before=1 after=2. Refusing to write; original file kept."),
            std::string::npos)
      << log;
  EXPECT_TRUE(ReadFileBytes(path).empty());
  ASSERT_TRUE(SaveDocument(doc_, path.c_str()));
}

// The memory exports too hand out no bytes that would reopen with another
// page count: they fail with the validation line and leave the outputs
// alone.
TEST_F(SaveCalls, MemoryBytesThatWouldLosePagesAreRefused) {
  PdfBuilder two;
  two.AddPage(200, 200).Text(10, 100, 12, "one");
  two.AddPage(200, 200).Text(10, 100, 12, "two");
  ReloadInstead() = ReadFileBytes(FixtureFile("two_pages_memory.pdf", two));
  for (bool snapshot : {false, true}) {
    const std::string name = snapshot ? "SaveDocumentSnapshotToMemory" : "SaveDocumentToMemory";
    SCOPED_TRACE(name);
    uint8_t* data = reinterpret_cast<uint8_t*>(0x1);
    int32_t size = -7;
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(snapshot ? SaveDocumentSnapshotToMemory(doc_, &data, &size)
                          : SaveDocumentToMemory(doc_, &data, &size));
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(log, name +
                       ": post-save validation FAILED \xE2\x80\x94 page=-1 kind=page-count "
                       "before=1 after=2. Refusing to write; original file kept.\n");
    EXPECT_EQ(data, reinterpret_cast<uint8_t*>(0x1));
    EXPECT_EQ(size, -7);
  }
  ReloadInstead().clear();
  uint8_t* data = nullptr;
  int32_t size = 0;
  ASSERT_TRUE(SaveDocumentToMemory(doc_, &data, &size));
  FreeBuffer(data);
}

// A redacted document is written in full and in plain form (flags 6, never
// keeping the input's encryption) and its reloaded bytes are checked with
// the redaction's own test (what lies outside the redacted areas is kept);
// from then on the snapshot export too writes it in full, never as an
// incremental update.
TEST_F(SaveCalls, RedactedSaveIsPlainAndFullAndCheckedItsOwnWay) {
  VorlanPage page = LoadPage(doc_, 0);
  {
    SaveStateLock guard;
    SaveState().redactedDocuments[doc_] = true;
    SaveState().everRedactedDocuments.insert(doc_);
  }
  ASSERT_TRUE(SaveDocument(doc_, ScratchPath("calls_redacted.pdf").c_str()));
  EXPECT_EQ(SaveFlags(), std::vector<unsigned long>{6});
  EXPECT_EQ(MemoryLoads(), 1);
  uint8_t* data = nullptr;
  int32_t size = 0;
  ASSERT_TRUE(SaveDocumentSnapshotToMemory(doc_, &data, &size));
  FreeBuffer(data);
  EXPECT_EQ(SaveFlags(), (std::vector<unsigned long>{6, 6}));
  ClosePage(page);
}

TEST_F(SaveCalls, MemoryAndSecurityExportsUseTheirFlags) {
  uint8_t* data = nullptr;
  int32_t size = 0;
  ASSERT_TRUE(SaveDocumentToMemory(doc_, &data, &size));
  FreeBuffer(data);
  ASSERT_TRUE(SaveDocumentSnapshotToMemory(doc_, &data, &size));
  FreeBuffer(data);
  FailIncremental() = true;
  ASSERT_TRUE(SaveDocumentSnapshotToMemory(doc_, &data, &size));
  EXPECT_GT(size, 0);
  FreeBuffer(data);
  ASSERT_TRUE(SaveDocumentWithPassword(doc_, ScratchPath("calls_pw.pdf").c_str(), "a", nullptr));
  ASSERT_TRUE(RemoveDocumentSecurity(doc_, ScratchPath("calls_plain.pdf").c_str()));
  EXPECT_EQ(SaveFlags(), (std::vector<unsigned long>{6, 1, 1, 6, 6, 3}));
  // Each memory save reopens its bytes once for the page count; the
  // protected copy twice, its bytes before and after the encryption.
  EXPECT_EQ(MemoryLoads(), 5);
}

}  // namespace
}  // namespace vorlan::testing
