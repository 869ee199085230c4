// A long document's pages are read from a private copy of its bytes, opened
// again every few pages: whatever the conversion reads must come out as it
// does from the caller's own document (an edited one, one opened with a
// password, a form), and the caller's document must be left as it was.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "core/engine_lock.h"
#include "docx/conversion.h"
#include "docx/page_source.h"
#include "save/save_pipeline.h"
#include "support/form_fixtures.h"
#include "support/pdf_builder.h"
#include "support/zip_reader.h"
#include "vorlan.h"

namespace vorlan::testing {
namespace {

using Entries = std::vector<std::pair<std::string, std::string>>;

docx::CopyBytes CopyOf(VorlanDocument doc) {
  return [doc](std::vector<uint8_t>& bytes, std::string& password) {
    return save::SerialisePrivateCopy(doc, bytes, password);
  };
}

std::filesystem::path Scratch(const std::string& name) {
  return std::filesystem::temp_directory_path() /
         ("vorlan-private-copy-" +
          std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" + name);
}

// The package's parts, converted from the caller's document or (every page
// of it, the copy opened again every `reopenEvery` pages) from a private
// copy, read from a temporary file or (`inFile` false) from memory.
Entries Convert(VorlanDocument doc, bool privateCopy, int reopenEvery = 2, bool inFile = true) {
  const std::string out = Scratch(privateCopy ? "copy.docx" : "direct.docx").string();
  bool ok = false;
  {
    EngineLockGuard lock;
    ok = privateCopy ? docx::ConvertDocument(doc, out, {}, CopyOf(doc), {1, reopenEvery, inFile})
                     : docx::ConvertDocument(doc, out, {});
  }
  EXPECT_TRUE(ok);
  Entries entries = ReadZip(out);
  std::filesystem::remove(out);
  EXPECT_FALSE(entries.empty());
  return entries;
}

// The pages really come from a copy, opened again as asked, read from where
// it was asked to be.
void ExpectCopyUsed(VorlanDocument doc, int reopenEvery, bool inFile = true) {
  EngineLockGuard lock;
  const int pages = GetPageCount(doc);
  docx::PageSource source(doc, pages, CopyOf(doc), {1, reopenEvery, inFile});
  ASSERT_TRUE(source.UsesCopy());
  EXPECT_EQ(source.CopyInFile(), inFile);
  for (int i = 0; i < pages; ++i) EXPECT_NE(source.DocumentFor(i), doc) << "page " << i;
  EXPECT_EQ(source.CopiesOpened(), (pages + reopenEvery - 1) / reopenEvery);
}

void ExpectSamePackages(const Entries& direct, const Entries& copy) {
  ASSERT_EQ(direct.size(), copy.size());
  for (size_t i = 0; i < direct.size(); ++i) {
    EXPECT_EQ(direct[i].first, copy[i].first);
    EXPECT_TRUE(direct[i].second == copy[i].second) << "part " << direct[i].first << " differs";
  }
}

const std::string& Part(const Entries& entries, const std::string& name) {
  static const std::string none;
  for (const auto& [entryName, text] : entries) {
    if (entryName == name) return text;
  }
  return none;
}

std::vector<uint8_t> Picture() {
  std::vector<uint8_t> rgb;
  for (int i = 0; i < 32 * 32; ++i) {
    rgb.push_back(static_cast<uint8_t>(i * 7));
    rgb.push_back(static_cast<uint8_t>(i / 4));
    rgb.push_back(static_cast<uint8_t>(255 - i % 256));
  }
  return rgb;
}

// Five pages: text in two fonts, a picture drawn on two pages, links to a
// web page and to another page, an outline.
std::string BookDocument() {
  PdfBuilder b;
  const std::vector<uint8_t> picture = Picture();
  for (int p = 0; p < 5; ++p) {
    PdfPageBuilder& page = b.AddPage(612, 792);
    page.Text(72, 740, 18, "Chapter " + std::to_string(p + 1) + " heading", "Helvetica-Bold");
    for (int line = 0; line < 6; ++line) {
      page.Text(72, 700 - line * 14, 11,
                "Line " + std::to_string(line) + " of page " + std::to_string(p + 1) +
                    " goes on with ordinary words",
                "Times-Roman");
    }
    if (p % 2 == 0) page.Image(32, 32, picture, 72, 400, 120, 120);
    page.UriLink(72, 696, 300, 710, "https://example.org/page" + std::to_string(p));
    page.PageLink(72, 682, 300, 696, (p + 3) % 5);
    b.Outline("Chapter " + std::to_string(p + 1), p);
  }
  return b.Build();
}

struct Loaded {
  explicit Loaded(std::string pdf) : bytes(std::move(pdf)) {
    doc = LoadDocumentFromMemory(bytes.data(), static_cast<int32_t>(bytes.size()), nullptr);
  }
  ~Loaded() { CloseDocument(doc); }
  Loaded(const Loaded&) = delete;
  Loaded& operator=(const Loaded&) = delete;
  std::string bytes;
  VorlanDocument doc = nullptr;
};

TEST(DocxPrivateCopy, PagesFromTheCopyComeOutAsFromTheDocument) {
  struct Case {
    const char* name;
    std::string pdf;
  };
  const Case cases[] = {{"book", BookDocument()},
                        {"filled form", form_fixtures::FilledFormDocument()},
                        {"form drawings", form_fixtures::DiagramPageFormDocument()}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Loaded loaded(c.pdf);
    ASSERT_NE(loaded.doc, nullptr);
    ExpectCopyUsed(loaded.doc, 2);
    ExpectCopyUsed(loaded.doc, 2, false);
    const Entries direct = Convert(loaded.doc, false);
    ExpectSamePackages(direct, Convert(loaded.doc, true, 1));
    ExpectSamePackages(direct, Convert(loaded.doc, true, 2));
    ExpectSamePackages(direct, Convert(loaded.doc, true, 2, false));
  }
}

TEST(DocxPrivateCopy, UnsavedEditsAreRead) {
  Loaded loaded(BookDocument());
  ASSERT_NE(loaded.doc, nullptr);
  // One edit on a page the application has closed, one on a page it still
  // holds open: neither is saved.
  VorlanPage closed = LoadPage(loaded.doc, 1);
  ASSERT_GE(
      AddTextObject(closed, "Closedpageaddition", 72, 300, 12, -1, "Helvetica", 1, 0, 0, 0, 255),
      0);
  ClosePage(closed);
  VorlanPage open = LoadPage(loaded.doc, 3);
  ASSERT_GE(AddTextObject(open, "Openpageaddition", 72, 300, 12, -1, "Helvetica", 1, 0, 0, 0, 255),
            0);
  const Entries direct = Convert(loaded.doc, false);
  const Entries copy = Convert(loaded.doc, true);
  ExpectSamePackages(direct, copy);
  const std::string& body = Part(copy, "word/document.xml");
  EXPECT_NE(body.find("Closedpageaddition"), std::string::npos);
  EXPECT_NE(body.find("Openpageaddition"), std::string::npos);
  ClosePage(open);
}

TEST(DocxPrivateCopy, DocumentOpenedWithAPasswordIsReadFromItsCopy) {
  Loaded plain(BookDocument());
  ASSERT_NE(plain.doc, nullptr);
  const std::string path = Scratch("locked.pdf").string();
  ASSERT_TRUE(SaveDocumentWithPassword(plain.doc, path.c_str(), "opensesame", "owner-secret"));
  VorlanDocument locked = LoadDocument(path.c_str(), "opensesame");
  ASSERT_NE(locked, nullptr);
  ExpectCopyUsed(locked, 2);
  const Entries direct = Convert(locked, false);
  ExpectSamePackages(direct, Convert(locked, true));
  ExpectSamePackages(direct, Convert(locked, true, 2, false));
  CloseDocument(locked);
  std::filesystem::remove(path);
}

}  // namespace
}  // namespace vorlan::testing
