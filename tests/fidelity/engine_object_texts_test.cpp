// The engine's one-scan object texts (FPDFText_LoadObjectTexts) against the
// stock per-object call (FPDFTextObj_GetText with the text page): the same
// bytes for every text object, form contents included, on a page built to
// exercise the text page's generated blanks and line breaks, on every
// conversion fixture, on the engine's own test files and on the real
// documents of the benchmark list when they are installed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/engine_handles.h"
#include "core/engine_lock.h"
#include "cpp/fpdf_scopers.h"
#include "fpdf_edit.h"
#include "fpdf_text.h"
#include "fpdf_vorlan_ext.h"
#include "support/document_list.h"
#include "support/docx_fixtures.h"
#include "support/pdf_builder.h"
#include "test_paths.h"
#include "vorlan.h"

namespace vorlan::testing {
namespace {

namespace fs = std::filesystem;

// Pages compared per file from outside sources: the stock call is quadratic
// in a page's text, so whole manuals would take minutes.
constexpr int kMaxPagesPerFile = 6;

// The raw UTF-16LE bytes a length-protocol call gives, after its length.
struct Answer {
  unsigned long length = 0;
  std::u16string text;
  bool operator==(const Answer&) const = default;
};

template <typename Call>
Answer Ask(Call call) {
  Answer a;
  a.length = call(nullptr, 0);
  if (a.length < 2) return a;
  std::vector<FPDF_WCHAR> buffer(a.length / 2, 0);
  if (call(buffer.data(), a.length) != a.length) return {};
  a.text.assign(buffer.begin(), buffer.end() - 1);
  return a;
}

struct Tally {
  int objects = 0;
  int withText = 0;
  int withLineBreak = 0;
  int endingInBlank = 0;
  int mismatches = 0;
};

// Calls `visit` with every text object of `object`, form contents entered.
template <typename Visit>
void ForEachTextObject(FPDF_PAGEOBJECT object, int depth, const Visit& visit) {
  if (FPDFPageObj_GetType(object) == FPDF_PAGEOBJ_FORM && depth < 16) {
    for (int i = 0; i < FPDFFormObj_CountObjects(object); ++i) {
      if (FPDF_PAGEOBJECT inner = FPDFFormObj_GetObject(object, i)) {
        ForEachTextObject(inner, depth + 1, visit);
      }
    }
  } else if (FPDFPageObj_GetType(object) == FPDF_PAGEOBJ_TEXT) {
    visit(object);
  }
}

void CompareObject(FPDF_PAGEOBJECT object, FPDF_TEXTPAGE textPage, FPDF_OBJECTTEXTS texts,
                   const std::string& where, Tally* tally) {
  const Answer stock = Ask(
      [&](FPDF_WCHAR* b, unsigned long l) { return FPDFTextObj_GetText(object, textPage, b, l); });
  const Answer ours = Ask(
      [&](FPDF_WCHAR* b, unsigned long l) { return FPDFText_GetObjectText(texts, object, b, l); });
  ++tally->objects;
  if (!stock.text.empty()) ++tally->withText;
  if (stock.text.find(u"\r\n") != std::u16string::npos) ++tally->withLineBreak;
  if (!stock.text.empty() && stock.text.back() == u' ') ++tally->endingInBlank;
  if (!(stock == ours)) {
    if (++tally->mismatches <= 5) {
      ADD_FAILURE() << where << ": object text differs (" << stock.length << " vs " << ours.length
                    << " bytes)";
    }
  }
}

// Compares every text object of the document's first `maxPages` pages.
Tally CompareDocument(FPDF_DOCUMENT doc, const std::string& name, int maxPages) {
  Tally tally;
  EngineLockGuard lock;
  const int pages = std::min(FPDF_GetPageCount(doc), maxPages);
  for (int p = 0; p < pages; ++p) {
    ScopedFPDFPage page(FPDF_LoadPage(doc, p));
    if (!page) continue;
    ScopedFPDFTextPage textPage(FPDFText_LoadPage(page.get()));
    if (!textPage) continue;
    ScopedFPDFObjectTexts texts(FPDFText_LoadObjectTexts(textPage.get()));
    if (!texts) {
      ADD_FAILURE() << name << " page " << p << ": no object texts";
      continue;
    }
    const std::string where = name + " page " + std::to_string(p);
    const int n = FPDFPage_CountObjects(page.get());
    for (int i = 0; i < n; ++i) {
      if (FPDF_PAGEOBJECT object = FPDFPage_GetObject(page.get(), i)) {
        ForEachTextObject(object, 0, [&](FPDF_PAGEOBJECT text) {
          CompareObject(text, textPage.get(), texts.get(), where, &tally);
        });
      }
    }
  }
  return tally;
}

Tally CompareBytes(const std::string& bytes, const std::string& name, int maxPages) {
  FPDF_DOCUMENT doc;
  {
    EngineLockGuard lock;
    doc = FPDF_LoadMemDocument64(bytes.data(), bytes.size(), nullptr);
  }
  if (!doc) return {};
  Tally tally = CompareDocument(doc, name, maxPages);
  EngineLockGuard lock;
  FPDF_CloseDocument(doc);
  return tally;
}

Tally CompareFile(const std::string& path, int maxPages) {
  std::ifstream in(path, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return CompareBytes(bytes, fs::path(path).filename().string(), maxPages);
}

// A page as unkind as real ones: words of a line drawn right to left as
// separate objects, kerned gaps inside one object, objects in a form, a
// superscript, text drawn twice at the same place, rotated and hidden text,
// runs of blanks, and a line whose objects interleave with another line's.
PdfBuilder UnkindTextPage() {
  PdfBuilder b;
  b.AddPage(400, 400)
      .Text(200, 350, 12, "right")
      .Text(150, 350, 12, "middle")
      .Text(100, 350, 12, "left ")
      .Raw("BT /F1 12 Tf 50 320 Td [(kerned) -2500 (apart) -250 (close)] TJ ET\n")
      .Raw("BT /F1 12 Tf 50 300 Td (x) Tj 4 Ts 8 Tf (2) Tj 0 Ts 12 Tf ( + y) Tj ET\n")
      .Text(50, 280, 12, "twice drawn")
      .Text(50, 280, 12, "twice drawn")
      .Raw("BT /F1 12 Tf 0 1 -1 0 380 50 Tm (turned a quarter) Tj ET\n")
      .Raw("BT 3 Tr /F1 12 Tf 50 260 Td (hidden words) Tj ET\n")
      .Text(50, 240, 12, "blanks   inside    this")
      .Text(50, 220, 12, "first line of a run that")
      .Text(50, 206, 12, "continues here")
      .Text(220, 220, 12, "beside")
      .Text(220, 206, 12, "again")
      .Raw("BT /F1 12 Tf 50 180 Td (one) Tj T* 0 -14 Td (object) Tj ET\n")
      .Form("BT /F1 10 Tf 5 20 Td (inside a form) Tj ET BT /F1 10 Tf 5 5 Td (second) Tj ET", 120,
            40, 50, 100);
  return b;
}

TEST(EngineObjectTexts, OneScanGivesEachObjectItsStockText) {
  const Tally t = CompareBytes(UnkindTextPage().Build(), "unkind page", 1);
  EXPECT_EQ(t.mismatches, 0);
  EXPECT_GE(t.objects, 20);
  EXPECT_GE(t.withText, 15);
  // The page exercises the rules that are not plain copies of characters.
  EXPECT_GT(t.withLineBreak + t.endingInBlank, 0);
}

TEST(EngineObjectTexts, ArgumentsAsTheStockCall) {
  const std::string bytes = UnkindTextPage().Build();
  const std::string other = SingleColumnDocument().Build();
  EngineLockGuard lock;
  ScopedFPDFDocument doc(FPDF_LoadMemDocument64(bytes.data(), bytes.size(), nullptr));
  ScopedFPDFDocument otherDoc(FPDF_LoadMemDocument64(other.data(), other.size(), nullptr));
  ASSERT_TRUE(doc && otherDoc);
  ScopedFPDFPage page(FPDF_LoadPage(doc.get(), 0));
  ScopedFPDFPage otherPage(FPDF_LoadPage(otherDoc.get(), 0));
  ASSERT_TRUE(page && otherPage);
  ScopedFPDFTextPage textPage(FPDFText_LoadPage(page.get()));
  ASSERT_TRUE(textPage);
  EXPECT_EQ(FPDFText_LoadObjectTexts(nullptr), nullptr);
  ScopedFPDFObjectTexts texts(FPDFText_LoadObjectTexts(textPage.get()));
  ASSERT_TRUE(texts);

  FPDF_PAGEOBJECT text = FPDFPage_GetObject(page.get(), 0);
  ASSERT_EQ(FPDFPageObj_GetType(text), FPDF_PAGEOBJ_TEXT);
  EXPECT_EQ(FPDFText_GetObjectText(nullptr, text, nullptr, 0), 0u);
  EXPECT_EQ(FPDFText_GetObjectText(texts.get(), nullptr, nullptr, 0), 0u);
  FPDF_PAGEOBJECT form = nullptr;
  for (int i = 0; i < FPDFPage_CountObjects(page.get()) && !form; ++i) {
    if (FPDFPageObj_GetType(FPDFPage_GetObject(page.get(), i)) == FPDF_PAGEOBJ_FORM) {
      form = FPDFPage_GetObject(page.get(), i);
    }
  }
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(FPDFText_GetObjectText(texts.get(), form, nullptr, 0), 0u) << "no text object";

  // An object of another page: no characters of this text page.
  FPDF_PAGEOBJECT foreign = FPDFPage_GetObject(otherPage.get(), 0);
  ASSERT_EQ(FPDFPageObj_GetType(foreign), FPDF_PAGEOBJ_TEXT);
  EXPECT_EQ(FPDFText_GetObjectText(texts.get(), foreign, nullptr, 0),
            FPDFTextObj_GetText(foreign, textPage.get(), nullptr, 0));

  // A buffer too small is left alone; the length is still the full one.
  const unsigned long length = FPDFText_GetObjectText(texts.get(), text, nullptr, 0);
  ASSERT_GT(length, 4u);
  std::vector<FPDF_WCHAR> small(2, 0x7777);
  EXPECT_EQ(FPDFText_GetObjectText(texts.get(), text, small.data(), 4), length);
  EXPECT_EQ(small[0], 0x7777);
}

class EngineObjectTextsOnFixtures : public ::testing::TestWithParam<NamedFixture> {};

TEST_P(EngineObjectTextsOnFixtures, SameTextForEveryObject) {
  const Tally t = CompareBytes(GetParam().make().Build(), GetParam().name, 1 << 20);
  EXPECT_EQ(t.mismatches, 0);
  EXPECT_GT(t.withText, 0);
}

INSTANTIATE_TEST_SUITE_P(All, EngineObjectTextsOnFixtures,
                         ::testing::ValuesIn(AllConversionFixtures()));

// Files read where they are installed: the engine's own test files in the
// cached source tree and the benchmark's real documents.
std::vector<std::string> OutsideFiles() {
  std::vector<std::string> files;
  std::error_code ec;
  if (const char* home = std::getenv("HOME")) {
    const fs::path sources = fs::path(home) / ".cache/vorlan/src";
    for (const auto& tree : fs::directory_iterator(sources, ec)) {
      const fs::path resources = tree.path() / "third_party/pdfium/testing/resources";
      for (const auto& entry : fs::directory_iterator(resources, ec)) {
        // bug_*.pdf are crash regressions for the engine's parser, not text.
        const std::string name = entry.path().filename().string();
        if (entry.path().extension() == ".pdf" && name.rfind("bug_", 0) != 0) {
          files.push_back(entry.path().string());
        }
      }
    }
  }
  for (const Listed& doc : ReadDocumentList(VORLAN_REAL_DOCUMENTS_LIST)) {
    if (fs::exists(doc.path, ec)) files.push_back(doc.path);
  }
  std::sort(files.begin(), files.end());
  return files;
}

TEST(EngineObjectTexts, SameTextOnInstalledFiles) {
  const std::vector<std::string> files = OutsideFiles();
  if (files.empty()) GTEST_SKIP() << "no engine test files or real documents installed";
  Tally all;
  for (const std::string& path : files) {
    const Tally t = CompareFile(path, kMaxPagesPerFile);
    all.objects += t.objects;
    all.withText += t.withText;
    all.mismatches += t.mismatches;
  }
  EXPECT_EQ(all.mismatches, 0);
  EXPECT_GT(all.withText, 0);
  RecordProperty("files", static_cast<int>(files.size()));
  RecordProperty("text_objects", all.objects);
}

// The page reader (FPDFText_LoadPageObjectTexts, no text page) against the
// stock per-object call: it leaves out what the text page generates between
// objects (line breaks, and the U+0002 it writes for a line-end hyphen), so
// objects are compared by their words with those read as blanks and '-'.
std::vector<std::u16string> Words(std::u16string text) {
  std::vector<std::u16string> words;
  std::u16string word;
  for (char16_t c : text) {
    if (c == u'\x02') c = u'-';
    if (c == u' ' || c == u'\r' || c == u'\n' || c == u'\t') {
      if (!word.empty()) words.push_back(std::move(word));
      word.clear();
    } else {
      word += c;
    }
  }
  if (!word.empty()) words.push_back(std::move(word));
  return words;
}

struct ReaderTally {
  int objects = 0;     // text objects the text page gives text
  int sameWords = 0;   // of them, the same words from the page reader
  int sameEnding = 0;  // of them, the same blank (or none) after the last word
  std::vector<std::string> firstDifferences;
};

// The same words, where the page reader's U+FFFD (a code its font maps to no
// Unicode, which the text page spells as the code itself) stands for any
// one character.
bool SameWordsUpToUnmapped(const std::vector<std::u16string>& stock,
                           const std::vector<std::u16string>& ours) {
  if (stock.size() != ours.size()) return false;
  for (size_t w = 0; w < stock.size(); ++w) {
    if (stock[w].size() != ours[w].size()) return false;
    for (size_t i = 0; i < stock[w].size(); ++i) {
      if (ours[w][i] != stock[w][i] && ours[w][i] != u'\xFFFD') return false;
    }
  }
  return true;
}

void CompareReaderObject(FPDF_PAGEOBJECT object, FPDF_TEXTPAGE textPage, FPDF_OBJECTTEXTS texts,
                         ReaderTally* tally) {
  const Answer stock = Ask(
      [&](FPDF_WCHAR* b, unsigned long l) { return FPDFTextObj_GetText(object, textPage, b, l); });
  const Answer ours = Ask(
      [&](FPDF_WCHAR* b, unsigned long l) { return FPDFText_GetObjectText(texts, object, b, l); });
  if (Words(stock.text).empty()) return;
  ++tally->objects;
  if (SameWordsUpToUnmapped(Words(stock.text), Words(ours.text))) {
    ++tally->sameWords;
  } else if (tally->firstDifferences.size() < 5) {
    tally->firstDifferences.push_back(std::string(stock.text.begin(), stock.text.end()) + " | " +
                                      std::string(ours.text.begin(), ours.text.end()));
  }
  auto endsBlank = [](const std::u16string& t) { return !t.empty() && t.back() == u' '; };
  if (endsBlank(stock.text) == endsBlank(ours.text)) ++tally->sameEnding;
}

ReaderTally CompareReader(const std::string& bytes, int maxPages) {
  ReaderTally tally;
  EngineLockGuard lock;
  ScopedFPDFDocument doc(FPDF_LoadMemDocument64(bytes.data(), bytes.size(), nullptr));
  if (!doc) return tally;
  const int pages = std::min(FPDF_GetPageCount(doc.get()), maxPages);
  for (int p = 0; p < pages; ++p) {
    ScopedFPDFPage page(FPDF_LoadPage(doc.get(), p));
    if (!page) continue;
    ScopedFPDFTextPage textPage(FPDFText_LoadPage(page.get()));
    ScopedFPDFObjectTexts texts(FPDFText_LoadPageObjectTexts(page.get()));
    if (!textPage || !texts) continue;
    for (int i = 0; i < FPDFPage_CountObjects(page.get()); ++i) {
      if (FPDF_PAGEOBJECT object = FPDFPage_GetObject(page.get(), i)) {
        ForEachTextObject(object, 0, [&](FPDF_PAGEOBJECT text) {
          CompareReaderObject(text, textPage.get(), texts.get(), &tally);
        });
      }
    }
  }
  return tally;
}

// Each top-level object's text from the page reader and from the text page
// (ASCII texts), for the first page of `bytes`.
struct ObjectTextPair {
  std::string reader, stock;
};
std::vector<ObjectTextPair> ReadFirstPage(const std::string& bytes) {
  std::vector<ObjectTextPair> out;
  EngineLockGuard lock;
  ScopedFPDFDocument doc(FPDF_LoadMemDocument64(bytes.data(), bytes.size(), nullptr));
  ScopedFPDFPage page(doc ? FPDF_LoadPage(doc.get(), 0) : nullptr);
  if (!page) return out;
  ScopedFPDFObjectTexts texts(FPDFText_LoadPageObjectTexts(page.get()));
  ScopedFPDFTextPage textPage(FPDFText_LoadPage(page.get()));
  if (!texts || !textPage) return out;
  for (int i = 0; i < FPDFPage_CountObjects(page.get()); ++i) {
    FPDF_PAGEOBJECT object = FPDFPage_GetObject(page.get(), i);
    const Answer reader = Ask([&](FPDF_WCHAR* buf, unsigned long l) {
      return FPDFText_GetObjectText(texts.get(), object, buf, l);
    });
    const Answer stock = Ask([&](FPDF_WCHAR* buf, unsigned long l) {
      return FPDFTextObj_GetText(object, textPage.get(), buf, l);
    });
    out.push_back({std::string(reader.text.begin(), reader.text.end()),
                   std::string(stock.text.begin(), stock.text.end())});
  }
  return out;
}

// The rules applied object by object, on cases where the stock text is known:
// a kerning gap opens a blank and a small one does not, a glyph drawn again
// over itself counts once, an object drawn twice gives its text once, a gap
// between two objects of a line is a blank at the end of the first.
TEST(EnginePageObjectTexts, ObjectRulesAsTheTextPage) {
  EXPECT_EQ(FPDFText_LoadPageObjectTexts(nullptr), nullptr);
  PdfBuilder b;
  b.AddPage(300, 200)
      .Raw("BT /F1 12 Tf 20 160 Td [(kerned) -2500 (apart) -100 (close)] TJ ET\n")
      .Raw("BT /F1 12 Tf 20 140 Td [(x) 556 (x) (y)] TJ ET\n")
      .Text(20, 120, 12, "twice drawn")
      .Text(20, 120, 12, "twice drawn")
      .Text(20, 100, 12, "the")
      .Text(43, 100, 12, "word");
  const std::vector<ObjectTextPair> texts = ReadFirstPage(b.Build());
  const char* const expected[] = {"kerned apartclose", "xy", "twice drawn", "", "the ", "word"};
  ASSERT_EQ(texts.size(), std::size(expected));
  for (size_t i = 0; i < texts.size(); ++i) {
    EXPECT_EQ(texts[i].reader, expected[i]) << "object " << i;
    EXPECT_EQ(texts[i].reader, texts[i].stock) << "object " << i;
  }
}

// Where the reader departs from the text page on purpose: justified text
// that spreads its spacing over a short piece straddling word ends, and
// diagram labels set right to left in one string.
TEST(EnginePageObjectTexts, ShortPieceSpacingAndJumpsBackAreWordGaps) {
  PdfBuilder b;
  b.AddPage(300, 200)
      .Raw("BT /F1 11 Tf 20 160 Td 3.3 Tc (sf) Tj ET\n")
      .Raw("BT /F1 11 Tf 20 140 Td 3 Tc (rat) Tj ET\n")
      .Raw("BT /F1 11 Tf 20 120 Td 3 Tc (SPACED) Tj ET\n")
      .Raw("BT /F1 11 Tf 0 Tc 200 100 Td [(etc) 14250 (CVSROOT) 10352 (halt.c)] TJ ET\n")
      .Raw("BT /F1 11 Tf 0 Tc 20 80 Td [(A) 120 (V) 556 (e)] TJ ET\n");
  const std::vector<ObjectTextPair> texts = ReadFirstPage(b.Build());
  ASSERT_EQ(texts.size(), 5u);
  EXPECT_EQ(texts[0].reader, "s f");
  EXPECT_EQ(texts[0].stock, "sf");
  EXPECT_EQ(texts[1].reader, "r a t");
  EXPECT_EQ(texts[2].reader, "SPACED") << "lettering spaced out over a word stays one word";
  EXPECT_EQ(texts[3].reader, "etc CVSROOT halt.c");
  EXPECT_EQ(texts[3].stock, "etcCVSROOThalt.c");
  EXPECT_EQ(texts[4].reader, "AVe") << "kerning and moves back within an em join";
}

// A string that jumps back falls apart into pieces where it jumps and where
// it leaves wide gaps, each with its extent; a string with wide gaps alone
// (columns of a listing) stays one piece.
TEST(EnginePageObjectTexts, StringsPlacingLabelsFallApartIntoPieces) {
  PdfBuilder b;
  b.AddPage(400, 200)
      .Raw(
          "BT /F1 10 Tf 300 150 Td [(newfs) -3000 (halt.c) 12000 (Makefile) 9000 (modules)] TJ "
          "ET\n")
      .Raw("BT /F1 10 Tf 20 100 Td [(entryset) -3000 (=) -3000 (EntrySet)] TJ ET\n");
  const std::string bytes = b.Build();
  EngineLockGuard lock;
  ScopedFPDFDocument doc(FPDF_LoadMemDocument64(bytes.data(), bytes.size(), nullptr));
  ScopedFPDFPage page(doc ? FPDF_LoadPage(doc.get(), 0) : nullptr);
  ASSERT_TRUE(page);
  ScopedFPDFObjectTexts texts(FPDFText_LoadPageObjectTexts(page.get()));
  ASSERT_TRUE(texts);
  FPDF_PAGEOBJECT labels = FPDFPage_GetObject(page.get(), 0);
  ASSERT_EQ(FPDFText_CountObjectPieces(texts.get(), labels), 4);
  const char* const expected[] = {"newfs", "halt.c", "Makefile", "modules"};
  std::vector<std::pair<float, float>> extents;
  for (int k = 0; k < 4; ++k) {
    float left = 0, right = 0;
    const Answer piece = Ask([&](FPDF_WCHAR* buf, unsigned long l) {
      return FPDFText_GetObjectPiece(texts.get(), labels, k, &left, &right, buf, l);
    });
    EXPECT_EQ(std::string(piece.text.begin(), piece.text.end()), expected[k]) << k;
    EXPECT_LT(left, right) << k;
    extents.push_back({left, right});
  }
  EXPECT_NEAR(extents[0].first, 300, 0.5);
  // halt.c after a 30-point gap; Makefile and modules each set further left.
  EXPECT_GT(extents[1].first, extents[0].second + 20);
  EXPECT_LT(extents[2].second, extents[1].first);
  EXPECT_LT(extents[3].second, extents[2].first);
  EXPECT_EQ(FPDFText_GetObjectPiece(texts.get(), labels, 4, nullptr, nullptr, nullptr, 0), 0u);
  EXPECT_EQ(FPDFText_GetObjectPiece(texts.get(), labels, -1, nullptr, nullptr, nullptr, 0), 0u);
  EXPECT_EQ(FPDFText_CountObjectPieces(texts.get(), FPDFPage_GetObject(page.get(), 1)), 0);
  EXPECT_EQ(FPDFText_CountObjectPieces(nullptr, labels), 0);
  EXPECT_EQ(FPDFText_CountObjectPieces(texts.get(), nullptr), 0);
}

TEST(EnginePageObjectTexts, SameWordsAsTheTextPageOnFixturesAndInstalledFiles) {
  std::vector<std::pair<std::string, std::string>> sources;
  sources.emplace_back("unkind page", UnkindTextPage().Build());
  for (const NamedFixture& f : AllConversionFixtures())
    sources.emplace_back(f.name, f.make().Build());
  for (const std::string& path : OutsideFiles()) {
    std::ifstream in(path, std::ios::binary);
    sources.emplace_back(
        fs::path(path).filename().string(),
        std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()));
  }
  int objects = 0, sameWords = 0, sameEnding = 0;
  for (const auto& [name, bytes] : sources) {
    const ReaderTally t = CompareReader(bytes, kMaxPagesPerFile);
    objects += t.objects;
    sameWords += t.sameWords;
    sameEnding += t.sameEnding;
    for (const std::string& d : t.firstDifferences)
      std::printf("%s: %s\n", name.c_str(), d.c_str());
  }
  std::printf("objects %d, same words %d, same ending %d\n", objects, sameWords, sameEnding);
  ASSERT_GT(objects, 0);
  EXPECT_GE(sameWords, objects * 0.99);
  EXPECT_GE(sameEnding, objects * 0.97);
}

}  // namespace
// A composite font whose ToUnicode map names every code by its own value in
// one range across the high byte ("<0000> <FFFF> <0000>", as OCR text layers
// write it): the codes above 255, which the engine's reading of the range
// leaves unmapped, read as the characters they name, not U+FFFD; a code
// outside every range (in a second font with a narrow range) is still
// U+FFFD, and a range naming a surrogate gives no character.
TEST(EnginePageObjectTexts, ToUnicodeRangesAcrossTheHighByteAreRead) {
  const auto font = [](int descendant, int toUnicode) {
    return "<< /Type /Font /Subtype /Type0 /BaseFont /GlyphLessFont /Encoding /Identity-H "
           "/DescendantFonts [" +
           std::to_string(descendant) + " 0 R] /ToUnicode " + std::to_string(toUnicode) + " 0 R >>";
  };
  const std::string descendant =
      "<< /Type /Font /Subtype /CIDFontType2 /BaseFont /GlyphLessFont /CIDToGIDMap /Identity "
      "/CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >> /DW 500 "
      "/FontDescriptor 9 0 R >>";
  const auto cmap = [](const std::string& ranges, int count) {
    return PdfStream("",
                     "/CIDInit /ProcSet findresource begin 12 dict begin begincmap\n"
                     "/CMapName /Adobe-Identify-UCS def /CMapType 2 def\n"
                     "1 begincodespacerange <0000> <FFFF> endcodespacerange\n" +
                         std::to_string(count) + " beginbfrange\n" + ranges +
                         "endbfrange endcmap CMapName currentdict /CMap defineresource pop "
                         "end end\n");
  };
  const std::string content =
      PdfStream("",
                "BT /F1 12 Tf 20 160 Td <201C00480065006C006C006F201D002000E900202014> Tj ET\n"
                "BT /F2 12 Tf 20 140 Td <0041201C> Tj ET\n"
                "BT /F3 12 Tf 20 120 Td <00410301> Tj ET\n");
  const std::vector<std::string> objects = {
      "<< /Type /Catalog /Pages 2 0 R >>",
      "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 200] /Resources << /Font << /F1 5 0 R "
      "/F2 6 0 R /F3 11 0 R >> >> /Contents 4 0 R >>",
      content,
      font(7, 8),
      font(7, 10),
      descendant,
      cmap("<0000> <FFFF> <0000>\n", 1),
      "<< /Type /FontDescriptor /FontName /GlyphLessFont /Flags 5 /FontBBox [0 0 500 1000] "
      "/ItalicAngle 0 /Ascent 1000 /Descent 0 /CapHeight 1000 /StemV 80 >>",
      cmap("<0000> <00FF> <0000>\n", 1),
      font(7, 12),
      cmap("<0000> <00FF> <0000>\n<0100> <03FF> <D700>\n", 2),
  };
  const std::string bytes = PdfFromObjects(objects, 1);
  EngineLockGuard lock;
  ScopedFPDFDocument doc(FPDF_LoadMemDocument64(bytes.data(), bytes.size(), nullptr));
  ASSERT_TRUE(doc);
  ScopedFPDFPage page(FPDF_LoadPage(doc.get(), 0));
  ASSERT_TRUE(page);
  ScopedFPDFObjectTexts texts(FPDFText_LoadPageObjectTexts(page.get()));
  ASSERT_TRUE(texts);
  ASSERT_EQ(FPDFPage_CountObjects(page.get()), 3);
  const auto text = [&](int i) {
    FPDF_PAGEOBJECT object = FPDFPage_GetObject(page.get(), i);
    return Ask([&](FPDF_WCHAR* buf, unsigned long l) {
             return FPDFText_GetObjectText(texts.get(), object, buf, l);
           })
        .text;
  };
  EXPECT_EQ(text(0), u"\u201CHello\u201D \u00E9 \u2014");
  EXPECT_EQ(text(1), u"A\uFFFD");
  EXPECT_EQ(text(2), u"A\uFFFD") << "a range reaching into the surrogates names nothing";
}

}  // namespace vorlan::testing
