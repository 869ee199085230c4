// The minimised inputs that crashed, hung or exhausted the library
// (tests/fixtures/hostile), each giving a clear failure or a correct result.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "fuzz/document_entries.h"
#include "test_paths.h"
#include "vorlan.h"

namespace vorlan::testing {
namespace {

std::string Hostile(const std::string& name) {
  return std::string(VORLAN_HOSTILE_INPUTS) + "/" + name;
}

std::string ReadHostile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Searches whose term starts with a space used to run for ever under the
// lock: the consecutive FindPrev of " fox" and the whole-word FindNext of
// " L". Each call must return, and the sequences must end.
TEST(HostileInputs, SearchesForTermsStartingWithASpaceEnd) {
  VorlanDocument doc =
      LoadDocument(Hostile("findprev-consecutive-hang-lines.pdf").c_str(), nullptr);
  ASSERT_NE(doc, nullptr);
  VorlanPage page = LoadPage(doc, 0);
  ASSERT_NE(page, nullptr);
  VorlanTextPage text = VorlanText_LoadPage(page);
  ASSERT_NE(text, nullptr);
  const int chars = VorlanText_CountChars(text);
  struct Search {
    const char* term;
    uint32_t flags;
    bool backwards;
  } searches[] = {
      {" fox", VORLAN_SEARCH_CONSECUTIVE, true},
      {" fox", VORLAN_SEARCH_CONSECUTIVE, false},
      {" L", VORLAN_SEARCH_MATCH_WHOLE_WORD, false},
      {" L", VORLAN_SEARCH_MATCH_WHOLE_WORD, true},
      {" fox", 0, false},
  };
  for (const Search& s : searches) {
    SCOPED_TRACE(std::string(s.term) + (s.backwards ? " backwards" : " forwards"));
    VorlanTextSearch search = VorlanText_FindStart(text, s.term, s.flags, s.backwards ? -1 : 0);
    ASSERT_NE(search, nullptr);
    int matches = 0, last = s.backwards ? chars : -1;
    while (s.backwards ? VorlanText_FindPrev(search) : VorlanText_FindNext(search)) {
      const int at = VorlanText_GetSchResultIndex(search);
      // Every match lies further along than the one before.
      if (s.backwards) {
        EXPECT_LT(at, last);
      } else {
        EXPECT_GT(at, last);
      }
      last = at;
      ASSERT_LE(++matches, chars) << "more matches than characters";
    }
    VorlanText_FindClose(search);
  }
  VorlanText_ClosePage(text);
  ClosePage(page);
  CloseDocument(doc);
}

TEST(HostileInputs, ADocumentImportingItselfIsRefused) {
  VorlanDocument doc = LoadDocument(Hostile("selfimport-any.pdf").c_str(), nullptr);
  ASSERT_NE(doc, nullptr);
  const int pages = GetPageCount(doc);
  EXPECT_FALSE(Vorlan_ImportPages(doc, doc, nullptr, 0));
  EXPECT_FALSE(Vorlan_ImportPages(doc, doc, "1", 0));
  EXPECT_EQ(GetPageCount(doc), pages);
  CloseDocument(doc);
}

// A page tree whose first kid is a broken reference: inserting a page
// dereferenced it as null. Now the insert fails and the rest still works.
TEST(HostileInputs, PageOrganisationOnABrokenPageTreeFailsCleanly) {
  VorlanDocument doc = LoadDocument(Hostile("addpage-null-deref.pdf").c_str(), nullptr);
  ASSERT_NE(doc, nullptr);
  const int pages = GetPageCount(doc);
  EXPECT_EQ(AddPage(doc, 0, 100, 100), nullptr);
  EXPECT_EQ(GetPageCount(doc), pages);
  EXPECT_FALSE(MovePage(doc, 0, 1));
  // Where the tree holds up (after its last kid) a page still goes in.
  VorlanPage appended = AddPage(doc, -1, 100, 100);
  EXPECT_EQ(GetPageCount(doc), appended ? pages + 1 : pages);
  ClosePage(appended);
  DeletePage(doc, 0);  // either result, but no crash
  CloseDocument(doc);
}

// A damaged page whose content regeneration hit an engine CHECK (adding a
// rectangle or text, redacting, the watermark): each edit completes.
TEST(HostileInputs, EditsOfADamagedPageRegenerateItsContent) {
  VorlanDocument doc =
      LoadDocument(Hostile("generate-content-cpdfpage-check.pdf").c_str(), nullptr);
  ASSERT_NE(doc, nullptr);
  VorlanPage page = LoadPage(doc, 0);
  ASSERT_NE(page, nullptr);
  EXPECT_TRUE(AddRectObject(page, 10, 10, 20, 20, 255, 0, 0, 255, 1, 1));
  EXPECT_GE(AddTextObject(page, "text", 10, 40, 12, -1, "Helvetica", 0, 0, 0, 0, 255), 0);
  EXPECT_TRUE(GeneratePageContent(page));
  EXPECT_TRUE(ApplyRedaction(page, 5, 5, 35, 35));
  EXPECT_TRUE(BakeWatermark(doc, nullptr));
  uint8_t* bytes = nullptr;
  int32_t size = 0;
  ASSERT_TRUE(SaveDocumentToMemory(doc, &bytes, &size));
  VorlanDocument again = LoadDocumentFromMemory(bytes, size, nullptr);
  EXPECT_NE(again, nullptr);
  CloseDocument(again);
  FreeBuffer(bytes);
  ClosePage(page);
  CloseDocument(doc);
}

// Pages imported from a document that is closed afterwards: an edit and a
// regeneration of the imported page (and a save) read objects of the closed
// source when the import left references into it.
TEST(HostileInputs, ImportedPagesOutliveTheirSource) {
  for (const char* name : {"merge-watermark-widget-parent.pdf", "merge-watermark-parent-ref.pdf"}) {
    SCOPED_TRACE(name);
    VorlanDocument source = LoadDocument(Hostile(name).c_str(), nullptr);
    ASSERT_NE(source, nullptr);
    VorlanDocument destination = CreateNewDocument();
    ASSERT_NE(destination, nullptr);
    const int pages = GetPageCount(source);
    ASSERT_TRUE(Vorlan_ImportPages(destination, source, nullptr, 0));
    CloseDocument(source);
    ASSERT_EQ(GetPageCount(destination), pages);
    VorlanPage page = LoadPage(destination, 0);
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(AddRectObject(page, 10, 10, 20, 20, 0, 0, 255, 255, 1, 1));
    EXPECT_TRUE(GeneratePageContent(page));
    EXPECT_TRUE(BakeWatermark(destination, nullptr));
    uint8_t* bytes = nullptr;
    int32_t size = 0;
    EXPECT_TRUE(SaveDocumentToMemory(destination, &bytes, &size));
    FreeBuffer(bytes);
    ClosePage(page);
    CloseDocument(destination);
  }
}

// Merging the same files with the watermark, as the tool does.
TEST(HostileInputs, MergingWithTheWatermarkOutlivesTheSources) {
  for (const char* name : {"merge-watermark-widget-parent.pdf", "merge-watermark-parent-ref.pdf"}) {
    SCOPED_TRACE(name);
    const std::string in = Hostile(name);
    const char* paths[] = {in.c_str(), in.c_str()};
    const std::string out = ::testing::TempDir() + "/hostile_merged.pdf";
    EXPECT_TRUE(MergeDocuments(paths, nullptr, 2, out.c_str(), 1));
    VorlanDocument merged = LoadDocument(out.c_str(), nullptr);
    EXPECT_NE(merged, nullptr);
    CloseDocument(merged);
  }
}

// Image files that made the decoder read past its buffer, index out of
// bounds, overflow, loop for ever or allocate gigabytes: each is refused
// quickly, placed on a page or made into a document.
TEST(HostileInputs, ImageFilesAreRefusedWithoutHarm) {
  VorlanDocument doc = CreateNewDocument();
  ASSERT_NE(doc, nullptr);
  VorlanPage page = AddPage(doc, 0, 200, 200);
  ASSERT_NE(page, nullptr);
  struct Case {
    const char* name;
    bool refused;  // or a correct result: libjpeg reads that JPEG's tables
  } cases[] = {{"hdr-truncated-rle-hang.hdr", true},
               {"pnm16-short.ppm", true},
               {"pgm16-short.pgm", true},
               {"jpeg-huffman-index257.jpg", false},
               {"pnm-header-int-overflow.pnm", true},
               {"ppm-3000x65536-memory.ppm", true},
               {"img-1008-2.5GB.bin", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = Hostile(c.name);
    const std::string bytes = ReadHostile(path);
    ASSERT_FALSE(bytes.empty());
    const int32_t placed =
        AddImageObjectWithData(page, reinterpret_cast<const uint8_t*>(bytes.data()),
                               static_cast<int32_t>(bytes.size()), 10, 10, 50, 50, -1);
    const char* paths[] = {path.c_str()};
    VorlanDocument made = CreateDocumentFromImages(paths, 1, 80, 0, 0, 0);
    if (c.refused) {
      EXPECT_EQ(placed, -1);
      EXPECT_TRUE(made == nullptr || GetPageCount(made) == 0);
    }
    CloseDocument(made);
  }
  ClosePage(page);
  CloseDocument(doc);
}

// Every hostile file through the fuzz targets' sequences (assembly, edits
// then the validating save and a protected copy, picture decoding), which
// abort on a broken promise: a save that does not reopen with its page
// count, an import that changes the page count when it fails.
TEST(HostileInputs, FuzzSequencesGetThroughEachFile) {
  namespace fs = std::filesystem;
  int files = 0;
  for (const auto& entry : fs::directory_iterator(VORLAN_HOSTILE_INPUTS)) {
    if (entry.path().extension() == ".md") continue;
    SCOPED_TRACE(entry.path().filename().string());
    const std::string bytes = ReadHostile(entry.path().string());
    const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
    fuzz::AssembleOne(data, bytes.size());
    fuzz::EditAndSaveOne(data, bytes.size(), ::testing::TempDir() + "/hostile_edited.pdf");
    fuzz::PictureOne(data, bytes.size());
    ++files;
  }
  EXPECT_EQ(files, 13);
}

// Found by the edit-and-save fuzz target: a damaged file whose protected
// copy came out unreadable (the encryption writer read its objects
// otherwise than the engine wrote them). The copy is refused, with the
// validation's line, and nothing is written.
TEST(HostileInputs, AProtectedCopyThatWouldNotOpenIsNotWritten) {
  const std::string source =
      std::string(VORLAN_HOSTILE_INPUTS) + "/../fuzz/protected-copy-would-not-open.pdf";
  VorlanDocument doc = LoadDocument(source.c_str(), nullptr);
  ASSERT_NE(doc, nullptr);
  const std::string out = ::testing::TempDir() + "/hostile_protected.pdf";
  std::remove(out.c_str());
  ::testing::internal::CaptureStderr();
  EXPECT_FALSE(SaveDocumentWithPassword(doc, out.c_str(), "u", "o"));
  const std::string log = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(log.find("SaveDocumentWithPassword: post-save validation FAILED"), std::string::npos)
      << log;
  EXPECT_TRUE(ReadHostile(out).empty());
  CloseDocument(doc);
}

// Found by the assembly fuzz target: a damaged page tree (its /Kids list
// names the tree itself) that will not give up its first page. The move
// deleted nothing, inserted the page a second time and reported success.
// Now it fails with the engine's refusal, the document keeps its pages, and
// a memory save of it reopens with that count.
TEST(HostileInputs, AMoveTheTreeWillNotMakeChangesNothing) {
  const std::string source =
      std::string(VORLAN_HOSTILE_INPUTS) + "/../fuzz/move-page-would-take-a-page-twice.pdf";
  VorlanDocument doc = LoadDocument(source.c_str(), nullptr);
  ASSERT_NE(doc, nullptr);
  ASSERT_EQ(GetPageCount(doc), 1);
  VorlanPage added = AddPage(doc, -1, 123, 200);
  ASSERT_NE(added, nullptr);
  ClosePage(added);
  ASSERT_EQ(GetPageCount(doc), 2);
  ::testing::internal::CaptureStderr();
  EXPECT_FALSE(MovePage(doc, 0, 1));
  const std::string log = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(log.find("MovePage: FPDF_MovePages Failed"), std::string::npos) << log;
  EXPECT_EQ(GetPageCount(doc), 2);
  // The added page is still the last one.
  VorlanPage last = LoadPage(doc, 1);
  ASSERT_NE(last, nullptr);
  double width = 0, height = 0;
  EXPECT_TRUE(GetPageSize(last, &width, &height));
  EXPECT_DOUBLE_EQ(width, 123);
  ClosePage(last);
  uint8_t* data = nullptr;
  int32_t size = 0;
  if (SaveDocumentToMemory(doc, &data, &size)) {
    VorlanDocument reread = LoadDocumentFromMemory(data, size, nullptr);
    ASSERT_NE(reread, nullptr);
    EXPECT_EQ(GetPageCount(reread), 2);
    CloseDocument(reread);
    FreeBuffer(data);
  }
  CloseDocument(doc);
  const std::string bytes = ReadHostile(source);
  fuzz::AssembleOne(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

// A move on a sound document still moves: each page lands where it was
// sent, the others close the gap, and the count holds.
TEST(HostileInputs, AMoveOnASoundTreeKeepsEveryPage) {
  VorlanDocument doc = CreateNewDocument();
  ASSERT_NE(doc, nullptr);
  for (int i = 0; i < 4; ++i) ClosePage(AddPage(doc, -1, 100 + i, 200));
  auto widths = [&] {
    std::string order;
    for (int i = 0; i < GetPageCount(doc); ++i) {
      VorlanPage page = LoadPage(doc, i);
      double width = 0, height = 0;
      GetPageSize(page, &width, &height);
      order += static_cast<char>('0' + static_cast<int>(width) - 100);
      ClosePage(page);
    }
    return order;
  };
  EXPECT_TRUE(MovePage(doc, 0, 3));
  EXPECT_EQ(widths(), "1230");
  EXPECT_TRUE(MovePage(doc, 3, 1));
  EXPECT_EQ(widths(), "1023");
  EXPECT_FALSE(MovePage(doc, 0, 4));
  EXPECT_EQ(widths(), "1023");
  CloseDocument(doc);
}

// Found by the assembly fuzz target, each replayed through its sequence:
// a page whose /Parent chain loops kept the import (and the engine lock)
// for ever; a source whose page tree counts a page it does not hold made
// the failing import leave pages behind in the destination. The first now
// imports its page, the second fails with the destination as it was.
TEST(HostileInputs, ImportsFromDamagedPageTreesEndAndKeepTheirPromise) {
  const std::string fuzz = std::string(VORLAN_HOSTILE_INPUTS) + "/../fuzz/";
  struct Case {
    const char* name;
    bool imports;
  };
  for (const Case& c : {Case{"parent-cycle-hung-the-import.pdf", true},
                        Case{"tree-without-a-counted-page-broke-the-import.pdf", false}}) {
    SCOPED_TRACE(c.name);
    VorlanDocument source = LoadDocument((fuzz + c.name).c_str(), nullptr);
    ASSERT_NE(source, nullptr);
    const int32_t pages = GetPageCount(source);
    ASSERT_GT(pages, 0);
    VorlanDocument destination = CreateNewDocument();
    ASSERT_NE(destination, nullptr);
    ClosePage(AddPage(destination, -1, 100, 100));
    EXPECT_EQ(Vorlan_ImportPages(destination, source, nullptr, 0) != 0, c.imports);
    EXPECT_EQ(GetPageCount(destination), c.imports ? 1 + pages : 1);
    CloseDocument(source);
    uint8_t* data = nullptr;
    int32_t size = 0;
    ASSERT_TRUE(SaveDocumentToMemory(destination, &data, &size));
    VorlanDocument reread = LoadDocumentFromMemory(data, size, nullptr);
    ASSERT_NE(reread, nullptr);
    EXPECT_EQ(GetPageCount(reread), GetPageCount(destination));
    CloseDocument(reread);
    FreeBuffer(data);
    CloseDocument(destination);
    const std::string bytes = ReadHostile(fuzz + c.name);
    fuzz::AssembleOne(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  }
}

}  // namespace
}  // namespace vorlan::testing
