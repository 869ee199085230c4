// Pages whose content is split over several streams at any token, as
// Acrobat-family writers split it: a text object's BT and font in one stream
// and its TJ in the next, a q and cm in one and the Q in another. Every
// export that regenerates such a page must keep what the page draws outside
// the changed objects, and a redaction must leave nothing of the cut words in
// the file. Judged by poppler (pdftotext, pdftoppm's renderer through our
// own render) and qpdf.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "engine_resources.h"
#include "support/pdf_builder.h"
#include "support/pdf_leak_scan.h"
#include "support/test_env.h"
#include "vorlan.h"

namespace vorlan::testing {
namespace {

using pdf_builder::PdfFromObjects;
using pdf_builder::PdfStream;

constexpr int kWidth = 400, kHeight = 240;
const char* const kSecret = "SECRETWORD";

// The page's operators as one text; the cases below cut it into streams.
std::vector<std::string> PageTokens() {
  const char* content =
      "q 1 0 0 1 40 0 cm "
      "BT /F1 14 Tf 20 200 Td (Opening line stays) Tj ET "
      "BT /F1 14 Tf 20 170 Td [(Keep this) -250 (SECRETWORD) -250 (and this)] TJ ET "
      "Q "
      "BT /F1 12 Tf 2 Tc 20 140 Td (Spaced letters here) Tj ET "
      "BT /F1 12 Tf 9 Tw 20 115 Td (Wide word gaps) Tj ET "
      "q 0 0 1 rg 300 20 60 30 re f Q "
      "q 80 0 0 40 300 150 cm /Im1 Do Q "
      "BT /F1 12 Tf 20 30 Td (Closing words) Tj ET";
  std::vector<std::string> tokens;
  std::istringstream in(content);
  std::string piece, token;
  // Strings and arrays stay whole tokens; everything else splits at blanks.
  while (in >> token) {
    if (!piece.empty() || token.front() == '(' || token.front() == '[') {
      piece += piece.empty() ? token : " " + token;
      const char last = piece.back();
      const bool closed = (piece.front() == '[') ? last == ']' : last == ')';
      if (!closed) continue;
      tokens.push_back(piece);
      piece.clear();
      continue;
    }
    tokens.push_back(token);
  }
  return tokens;
}

// The page with its content cut before each token index of `cuts`.
std::string SplitPage(const std::vector<size_t>& cuts) {
  const std::vector<std::string> tokens = PageTokens();
  std::vector<std::string> streams(1);
  for (size_t i = 0; i < tokens.size(); ++i) {
    if (std::find(cuts.begin(), cuts.end(), i) != cuts.end()) streams.emplace_back();
    streams.back() += tokens[i] + "\n";
  }
  // An 8 x 4 picture: left half red, right half green.
  std::string pixels;
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 8; ++x) pixels += x < 4 ? std::string("\xff\x00\x00", 3) : "\x00\xff\x00";
  }
  std::vector<std::string> objects = {
      "<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "",  // the page, below
      "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>",
      PdfStream("/Type /XObject /Subtype /Image /Width 8 /Height 4 /ColorSpace /DeviceRGB "
                "/BitsPerComponent 8",
                pixels)};
  std::string refs;
  for (const std::string& data : streams) {
    objects.push_back(PdfStream("", data));
    refs += std::to_string(objects.size()) + " 0 R ";
  }
  objects[2] = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + std::to_string(kWidth) + " " +
               std::to_string(kHeight) +
               "] /Resources << /Font << /F1 4 0 R >> /XObject << /Im1 5 0 R >> >> /Contents [" +
               refs + "] >>";
  return PdfFromObjects(objects, 1);
}

size_t IndexOf(const std::vector<std::string>& tokens, const std::string& token, size_t from = 0) {
  for (size_t i = from; i < tokens.size(); ++i) {
    if (tokens[i] == token) return i;
  }
  ADD_FAILURE() << token;
  return 0;
}

struct SplitCase {
  const char* name;
  std::vector<size_t> cuts;
};

std::vector<SplitCase> SplitCases() {
  const std::vector<std::string> t = PageTokens();
  const size_t secretArray = IndexOf(t, "[(Keep this) -250 (SECRETWORD) -250 (and this)]");
  const size_t firstQ = IndexOf(t, "Q");
  const size_t imageDo = IndexOf(t, "/Im1");
  std::vector<size_t> eight;
  for (size_t i = 1; i < 8; ++i) eight.push_back(i * t.size() / 8);
  return {
      // The secret line's BT, font and position in one stream, its TJ in the next.
      {"text_object_across_streams", {secretArray}},
      // The q and cm in the first stream, the Q in the second, the text between.
      {"state_across_streams", {firstQ, firstQ + 1}},
      // The picture's cm in one stream, its Do and Q in the next, after the
      // secret's TJ operands were cut off their operator.
      {"operands_and_picture_cut", {secretArray + 1, imageDo}},
      {"eight_streams", eight},
  };
}

std::vector<std::string> Words(const std::string& text) {
  std::vector<std::string> words;
  std::istringstream in(text);
  for (std::string w; in >> w;) words.push_back(w);
  std::sort(words.begin(), words.end());
  return words;
}

std::string Pdftotext(const std::string& path) {
  const CommandResult r = RunCommand("pdftotext '" + path + "' -");
  EXPECT_EQ(r.exitCode, 0) << r.output;
  return r.output;
}

std::vector<uint8_t> Render(VorlanPage page) {
  std::vector<uint8_t> px(static_cast<size_t>(kWidth) * kHeight * 4, 0);
  RenderPageBitmap(page, kWidth, kHeight, px.data(), kWidth * 4, 0, nullptr);
  return px;
}

// The largest channel difference between two renders outside `box` (page
// space, grown by two points).
int DifferenceOutside(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b,
                      const double box[4]) {
  int worst = 0;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const double px = x + 0.5, py = kHeight - (y + 0.5);
      if (px >= box[0] - 2 && px <= box[2] + 2 && py >= box[1] - 2 && py <= box[3] + 2) continue;
      const size_t at = (static_cast<size_t>(y) * kWidth + x) * 4;
      for (int c = 0; c < 3; ++c) worst = std::max(worst, std::abs(a[at + c] - b[at + c]));
    }
  }
  return worst;
}

// The box round the characters of `word` on the page.
bool WordBox(VorlanPage page, const std::string& word, double box[4]) {
  const int count = Vorlan_GetCharCount(page);
  std::vector<uint16_t> units(static_cast<size_t>(count) + 1);
  const int got = Vorlan_GetTextInRange(page, 0, count, units.data());
  std::string text;
  for (int i = 0; i < got && i < count; ++i) text += units[i] < 0x80 ? char(units[i]) : '?';
  const size_t at = text.find(word);
  if (at == std::string::npos) return false;
  box[0] = box[1] = 1e9;
  box[2] = box[3] = -1e9;
  for (size_t i = at; i < at + word.size(); ++i) {
    double l, r, b, t;
    if (!Vorlan_GetCharBox(page, static_cast<int>(i), &l, &r, &b, &t)) return false;
    box[0] = std::min(box[0], l);
    box[1] = std::min(box[1], b);
    box[2] = std::max(box[2], r);
    box[3] = std::max(box[3], t);
  }
  box[0] -= 0.5, box[1] -= 1, box[2] += 0.5, box[3] += 1;
  return true;
}

// A one-page file of `width` x `height` points drawing `content` with /F1,
// Helvetica in WinAnsi.
std::string HelveticaPage(const std::string& content, int width, int height) {
  return PdfFromObjects(
      {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
       "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + std::to_string(width) + " " +
           std::to_string(height) + "] /Resources << /Font << /F1 4 0 R >> >> /Contents 5 0 R >>",
       "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>",
       PdfStream("", content)},
      1);
}

// DifferenceOutside between `original` and the first page of the file at
// `path`; the largest difference there is when the file does not load.
int DifferenceAfterReload(const std::string& path, const std::vector<uint8_t>& original,
                          const double box[4]) {
  VorlanDocument saved = LoadDocument(path.c_str(), nullptr);
  VorlanPage reloaded = saved ? LoadPage(saved, 0) : nullptr;
  EXPECT_TRUE(reloaded) << path;
  const int difference = reloaded ? DifferenceOutside(original, Render(reloaded), box) : 255;
  ClosePage(reloaded);
  CloseDocument(saved);
  return difference;
}

class SplitContent : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitContent, RedactionCutsTheWordAndKeepsEverythingElse) {
  VORLAN_REQUIRE_HOST_TOOLS();
  const std::string source = SplitPage(GetParam().cuts);
  const std::string in = ScratchPath(std::string("split_") + GetParam().name + ".pdf");
  ASSERT_TRUE(WriteFileBytes(in, source));
  const std::vector<std::string> before = Words(Pdftotext(in));
  ASSERT_TRUE(std::count(before.begin(), before.end(), kSecret) == 1) << Pdftotext(in);

  VorlanDocument doc = LoadDocument(in.c_str(), nullptr);
  ASSERT_TRUE(doc);
  VorlanPage page = LoadPage(doc, 0);
  ASSERT_TRUE(page);
  double box[4];
  ASSERT_TRUE(WordBox(page, kSecret, box));
  const std::vector<uint8_t> original = Render(page);
  ASSERT_TRUE(ApplyRedaction(page, box[0], box[1], box[2], box[3]));
  double none[4];
  EXPECT_FALSE(WordBox(page, kSecret, none));
  const std::string out = ScratchPath(std::string("split_") + GetParam().name + "_out.pdf");
  ASSERT_TRUE(SaveDocument(doc, out.c_str()));
  ClosePage(page);
  CloseDocument(doc);

  // No reader finds the word, and every other word is still there.
  std::vector<std::string> expected = before;
  expected.erase(std::find(expected.begin(), expected.end(), kSecret));
  EXPECT_EQ(Words(Pdftotext(out)), expected);
  EXPECT_EQ(RunCommand("qpdf --check '" + out + "'").exitCode, 0);
  // Nor does a scan of the bytes: every stream inflated, every string
  // decoded, the strings joined.
  const PdfLeakScan scan(ReadFileBytes(out));
  EXPECT_FALSE(scan.Finds(kSecret));
  EXPECT_TRUE(scan.Finds("Keep this"));
  EXPECT_TRUE(PdfLeakScan(source).Finds(kSecret));

  // Outside the cover box the page draws as before.
  EXPECT_LE(DifferenceAfterReload(out, original, box), 2);
}

// Other exports regenerate the page too: removing an object, recompressing
// its picture. Both keep every word and draw the rest of the page as before.
TEST_P(SplitContent, OtherEditsKeepThePage) {
  VORLAN_REQUIRE_HOST_TOOLS();
  const std::string source = SplitPage(GetParam().cuts);
  const std::string in = ScratchPath(std::string("split_edit_") + GetParam().name + ".pdf");
  ASSERT_TRUE(WriteFileBytes(in, source));
  const std::vector<std::string> before = Words(Pdftotext(in));
  struct Edit {
    const char* name;
    double box[4];  // what the edit may change
  };
  const Edit edits[] = {{"remove_rect", {300, 20, 360, 50}}, {"compress", {300, 150, 380, 190}}};
  for (const Edit& edit : edits) {
    SCOPED_TRACE(edit.name);
    VorlanDocument doc = LoadDocument(in.c_str(), nullptr);
    ASSERT_TRUE(doc);
    VorlanPage page = LoadPage(doc, 0);
    ASSERT_TRUE(page);
    const std::vector<uint8_t> original = Render(page);
    if (std::string(edit.name) == "remove_rect") {
      PageObjectList* list = GetPageObjects(page);
      ASSERT_TRUE(list && list->pathCount == 1);
      const int index = list->paths[0].index;
      FreePageObjects(list);
      ASSERT_TRUE(RemoveObject(page, index));
    } else {
      ASSERT_TRUE(CompressPage(doc, 0, 80, 0, 0));
    }
    const std::string out =
        ScratchPath(std::string("split_edit_") + GetParam().name + "_" + edit.name + ".pdf");
    ASSERT_TRUE(SaveDocument(doc, out.c_str()));
    ClosePage(page);
    CloseDocument(doc);
    EXPECT_EQ(Words(Pdftotext(out)), before);
    EXPECT_LE(DifferenceAfterReload(out, original, edit.box), 2);
  }
}

// Every character other than white space with its box, in text-page order.
struct PlacedChar {
  uint16_t unicode;
  std::array<double, 4> box;
};
std::vector<PlacedChar> PlacedChars(VorlanPage page) {
  std::vector<PlacedChar> chars;
  const int count = Vorlan_GetCharCount(page);
  std::vector<uint16_t> units(static_cast<size_t>(count) + 1);
  const int got = Vorlan_GetTextInRange(page, 0, count, units.data());
  for (int i = 0; i < got && i < count; ++i) {
    double l, r, b, t;
    if (units[i] > ' ' && Vorlan_GetCharBox(page, i, &l, &r, &b, &t)) {
      chars.push_back({units[i], {l, b, r, t}});
    }
  }
  return chars;
}

// An OCR text layer (invisible text laid over a scan, each word fitted to
// its place with horizontal scaling, character and word spacing and rise)
// reads the same after the page is regenerated: the words and each
// character's place, in our text and in pdftotext's.
TEST(TextState, RegenerationKeepsHowUntouchedTextExtracts) {
  VORLAN_REQUIRE_HOST_TOOLS();
  const std::string content =
      "BT 3 Tr /F1 11 Tf 72 700 Td 88 Tz -0.6 Tc (Council) Tj ET\n"
      "BT 3 Tr /F1 11 Tf 72 680 Td 107 Tz 0.9 Tc 4 Tw (minutes of the) Tj ET\n"
      "BT 3 Tr /F1 11 Tf 72 660 Td 14 TL 2 Ts (raised words) Tj T* 1.5 Tc (next line) Tj ET\n"
      "BT /F1 11 Tf 300 500 Td (SECRETWORD) Tj ET\n";
  const std::string source = HelveticaPage(content, 612, 792);
  const std::string in = ScratchPath("ocr_layer.pdf");
  ASSERT_TRUE(WriteFileBytes(in, source));
  VorlanDocument doc = LoadDocument(in.c_str(), nullptr);
  ASSERT_TRUE(doc);
  VorlanPage page = LoadPage(doc, 0);
  ASSERT_TRUE(page);
  double box[4];
  ASSERT_TRUE(WordBox(page, kSecret, box));
  std::vector<PlacedChar> before;
  for (const PlacedChar& ch : PlacedChars(page)) {
    if (ch.box[0] < box[0] || ch.box[2] > box[2]) before.push_back(ch);  // not the secret
  }
  ASSERT_EQ(before.size(), 38u);
  ASSERT_TRUE(ApplyRedaction(page, box[0], box[1], box[2], box[3]));
  const std::string out = ScratchPath("ocr_layer_out.pdf");
  ASSERT_TRUE(SaveDocument(doc, out.c_str()));
  ClosePage(page);
  CloseDocument(doc);

  std::vector<std::string> expected = Words(RunCommand("pdftotext -raw '" + in + "' -").output);
  expected.erase(std::find(expected.begin(), expected.end(), kSecret));
  EXPECT_EQ(Words(RunCommand("pdftotext -raw '" + out + "' -").output), expected);
  VorlanDocument saved = LoadDocument(out.c_str(), nullptr);
  ASSERT_TRUE(saved);
  VorlanPage reloaded = LoadPage(saved, 0);
  ASSERT_TRUE(reloaded);
  const std::vector<PlacedChar> after = PlacedChars(reloaded);
  ASSERT_EQ(after.size(), before.size());
  for (size_t i = 0; i < before.size(); ++i) {
    EXPECT_EQ(after[i].unicode, before[i].unicode) << i;
    for (int k = 0; k < 4; ++k) EXPECT_NEAR(after[i].box[k], before[i].box[k], 0.05) << i;
  }
  ClosePage(reloaded);
  CloseDocument(saved);
}

// The page's text as the text page reads it.
std::u16string TextPageText(VorlanPage page) {
  const int count = Vorlan_GetCharCount(page);
  std::vector<uint16_t> units(static_cast<size_t>(count) + 1);
  const int got = count > 0 ? Vorlan_GetTextInRange(page, 0, count, units.data()) : 1;
  return std::u16string(units.begin(), units.begin() + std::max(got - 1, 0));
}

// Every segment's text, one per line.
std::string SegmentTexts(VorlanPage page) {
  TextSegmentList* list = GetTextSegments(page);
  std::string out;
  for (int i = 0; list && i < list->count; ++i) out += std::string(list->segments[i].text) + "\n";
  FreeTextSegments(list);
  return out;
}

// A scan made and read by Tesseract: a page of text printed to a picture,
// recognised, and laid over the picture as an invisible text layer in its
// glyph-less font, every word fitted to its place. Regenerating the page
// (an edit elsewhere on it) leaves every character where it was, so the
// text page, pdftotext and the text segments read the same after saving.
TEST(TextState, OcrScanReadsTheSameAfterRegeneration) {
  VORLAN_REQUIRE_HOST_TOOLS();
  if (RunCommand("command -v tesseract && command -v pdftoppm").exitCode != 0) {
    GTEST_SKIP() << "tesseract (tesseract-ocr) or pdftoppm is not installed";
  }
  PdfBuilder printed;
  auto& page0 = printed.AddPage(612, 400);
  const char* lines[] = {"Minutes of the Council meeting No. 42 held in the hall.",
                         "The Council agreed the budget, No. 7 of the year, in full.",
                         "Members voted: yes 12, no 3; the motion was carried."};
  for (int i = 0; i < 3; ++i) page0.Text(50, 340 - 30 * i, 14, lines[i]);
  const std::string source = FixtureFile("ocr_source.pdf", printed);
  const std::string picture = ScratchPath("ocr_page");
  const std::string scan = ScratchPath("ocr_scan");
  const CommandResult made =
      RunCommand("pdftoppm -r 200 -gray -png -singlefile '" + source + "' '" + picture +
                 "' && tesseract '" + picture + ".png' '" + scan + "' pdf");
  ASSERT_EQ(made.exitCode, 0) << made.output;
  const std::string in = scan + ".pdf";
  const std::vector<std::string> readBefore = Words(Pdftotext(in));
  ASSERT_NE(std::find(readBefore.begin(), readBefore.end(), "Council"), readBefore.end())
      << "Tesseract did not read the page";

  VorlanDocument doc = LoadDocument(in.c_str(), nullptr);
  ASSERT_TRUE(doc);
  VorlanPage page = LoadPage(doc, 0);
  ASSERT_TRUE(page);
  const std::u16string before = TextPageText(page);
  const std::string segmentsBefore = SegmentTexts(page);
  ASSERT_NE(segmentsBefore.find("Council"), std::string::npos);
  // Tesseract's words are invisible text (mode 3): setting the mode again on
  // every one marks the whole page for regeneration without changing it
  // (indices past the last object find nothing).
  int marked = 0;
  for (int i = 0; i < 1000; ++i) marked += SetTextRenderMode(page, i, 3);
  ASSERT_GT(marked, 10);
  const std::string out = ScratchPath("ocr_scan_regenerated.pdf");
  ASSERT_TRUE(SaveDocument(doc, out.c_str()));
  ClosePage(page);
  CloseDocument(doc);

  // The content was written anew: Tesseract fits its words with Tz, the
  // generator folds the scaling into each word's matrix.
  EXPECT_NE(UncompressedWithQpdf(ReadFileBytes(in)).find(" Tz "), std::string::npos);
  EXPECT_EQ(UncompressedWithQpdf(ReadFileBytes(out)).find(" Tz "), std::string::npos);
  EXPECT_EQ(Words(Pdftotext(out)), readBefore);
  VorlanDocument saved = LoadDocument(out.c_str(), nullptr);
  ASSERT_TRUE(saved);
  VorlanPage reloaded = LoadPage(saved, 0);
  ASSERT_TRUE(reloaded);
  EXPECT_TRUE(TextPageText(reloaded) == before);
  EXPECT_EQ(SegmentTexts(reloaded), segmentsBefore);
  ClosePage(reloaded);
  CloseDocument(saved);
}

// Text the text page reads differently from how the content draws it: a
// blank repeated (the text page keeps one), a line drawn twice a fraction of
// a point apart for fake bold (the text page reads the copy as nothing).
// The redaction cuts the same glyphs out of every copy, so the word is gone
// and the words around it stay in their places.
TEST(TextPageQuirks, RedactionCutsTheGlyphsTheContentDraws) {
  VORLAN_REQUIRE_HOST_TOOLS();
  struct Case {
    const char* name;
    std::string content;
    std::vector<std::string> words;  // what pdftotext reads afterwards
  };
  const std::string line = "(Keep  SECRETWORD  rest) Tj ET\n";
  const std::vector<std::string> kept = {"Keep", "rest"};
  const Case cases[] = {
      {"repeated_blanks", "BT /F1 14 Tf 20 100 Td " + line, kept},
      {"fake_bold", "BT /F1 14 Tf 20 100 Td " + line + "BT /F1 14 Tf 20.3 100 Td " + line, kept},
      {"fake_bold_stroked",
       "BT /F1 14 Tf 20 100 Td " + line + "BT 1 Tr /F1 14 Tf 20 100 Td " + line, kept},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string source = HelveticaPage(c.content, 400, 240);
    const std::string in = ScratchPath(std::string("quirk_") + c.name + ".pdf");
    ASSERT_TRUE(WriteFileBytes(in, source));
    VorlanDocument doc = LoadDocument(in.c_str(), nullptr);
    ASSERT_TRUE(doc);
    VorlanPage page = LoadPage(doc, 0);
    ASSERT_TRUE(page);
    double box[4];
    ASSERT_TRUE(WordBox(page, kSecret, box));
    const std::vector<uint8_t> original = Render(page);
    EXPECT_TRUE(ApplyRedaction(page, box[0], box[1], box[2], box[3]));
    const std::string out = ScratchPath(std::string("quirk_") + c.name + "_out.pdf");
    ASSERT_TRUE(SaveDocument(doc, out.c_str()));
    ClosePage(page);
    CloseDocument(doc);
    EXPECT_FALSE(PdfLeakScan(ReadFileBytes(out)).Finds(kSecret));
    EXPECT_EQ(Words(Pdftotext(out)), c.words);
    EXPECT_LE(DifferenceAfterReload(out, original, box), 2);
  }
}

size_t LettersOf(const std::string& text) {
  return static_cast<size_t>(std::count_if(text.begin(), text.end(), [](char ch) {
    return !std::isspace(static_cast<unsigned char>(ch));
  }));
}

// Redacts `rect` on the first page of `file` (null: a rectangle inside the
// box of the page's middle character) and checks that exactly the
// characters the preview lists go: every other one is found again in its
// place, in our reading and in pdftotext's count.
void ExpectOnlyHitCharactersGo(const std::string& file, const double* given) {
  VorlanDocument doc = LoadDocument(file.c_str(), nullptr);
  ASSERT_TRUE(doc);
  VorlanPage page = LoadPage(doc, 0);
  ASSERT_TRUE(page);
  const std::vector<PlacedChar> before = PlacedChars(page);
  ASSERT_GT(before.size(), 20u);
  double rect[4];
  if (given) {
    std::copy(given, given + 4, rect);
  } else {
    // A rectangle inside the character's box: the centre rule takes it.
    const auto& mid = before[before.size() / 2].box;
    const double w = mid[2] - mid[0], h = mid[3] - mid[1];
    rect[0] = mid[0] + w * 0.3, rect[1] = mid[1] + h * 0.3;
    rect[2] = mid[2] - w * 0.3, rect[3] = mid[3] - h * 0.3;
  }
  std::vector<float> boxes(4 * 4096);
  const int hits = AnalyzeRedaction(page, rect[0], rect[1], rect[2], rect[3], boxes.data(), 4096);
  ASSERT_GE(hits, 1);
  ASSERT_TRUE(ApplyRedaction(page, rect[0], rect[1], rect[2], rect[3]));
  const std::string out = ScratchPath("real_out.pdf");
  ASSERT_TRUE(SaveDocument(doc, out.c_str()));
  ClosePage(page);
  CloseDocument(doc);
  EXPECT_EQ(RunCommand("qpdf --check '" + out + "'").exitCode, 0);

  VorlanDocument saved = LoadDocument(out.c_str(), nullptr);
  ASSERT_TRUE(saved);
  VorlanPage reloaded = LoadPage(saved, 0);
  ASSERT_TRUE(reloaded);
  const std::vector<PlacedChar> after = PlacedChars(reloaded);
  ClosePage(reloaded);
  CloseDocument(saved);
  // Each character is either one the preview listed, and gone, or found
  // again where it stood (a hyphen that now ends a line reads as U+FFFE).
  auto same = [](uint16_t a, uint16_t b) { return a == b || (a == '-' && b == 0xFFFE); };
  auto listed = [&](const PlacedChar& ch) {
    for (int i = 0; i < hits && i < 4096; ++i) {
      const float* b = &boxes[static_cast<size_t>(i) * 4];
      if (std::fabs(b[0] - ch.box[0]) < 1e-3 && std::fabs(b[1] - ch.box[1]) < 1e-3 &&
          std::fabs(b[2] - ch.box[2]) < 1e-3 && std::fabs(b[3] - ch.box[3]) < 1e-3) {
        return true;
      }
    }
    return false;
  };
  std::vector<bool> used(after.size(), false);
  size_t hitLetters = 0, wrong = 0;
  for (const PlacedChar& ch : before) {
    bool found = false;
    for (size_t i = 0; i < after.size() && !found; ++i) {
      if (!used[i] && same(ch.unicode, after[i].unicode) &&
          std::fabs(after[i].box[0] - ch.box[0]) < 0.5 &&
          std::fabs(after[i].box[1] - ch.box[1]) < 0.5) {
        used[i] = found = true;
      }
    }
    const bool hit = listed(ch);
    hitLetters += hit;
    if (hit == found) {
      ADD_FAILURE() << (hit ? "kept though listed: " : "lost though not listed: U+") << std::hex
                    << ch.unicode << std::dec << " at " << ch.box[0] << ", " << ch.box[1];
      if (++wrong > 5) break;
    }
  }
  EXPECT_GE(hitLetters, 1u);
  EXPECT_EQ(std::count(used.begin(), used.end(), false), 0) << "characters that were not there";
  const size_t letters = LettersOf(RunCommand("pdftotext -f 1 -l 1 '" + file + "' -").output);
  const size_t left = LettersOf(RunCommand("pdftotext -f 1 -l 1 '" + out + "' -").output);
  EXPECT_LT(left, letters);
  EXPECT_GE(left + hitLetters + 2, letters);
}

// Real files whose first page is drawn by several content streams (eight
// for the LiveCycle forms and the Arabic sample): one character in the
// middle of the page redacted, every other character stays in its place.
TEST(RealDocuments, SplitPagesLoseOneCharacterAndKeepEveryOther) {
  VORLAN_REQUIRE_HOST_TOOLS();
  const std::string resources = VORLAN_ENGINE_TEST_RESOURCES;
  const std::string files[] = {resources + "/pixel/xfa_specific/standard_symbols.pdf",
                               resources + "/pixel/xfa_specific/static_password_field_rotate.pdf",
                               "/usr/share/doc/alqalam/examples/sajda.pdf"};
  int tried = 0;
  for (const std::string& file : files) {
    SCOPED_TRACE(file);
    if (ReadFileBytes(file).empty()) continue;
    ++tried;
    ExpectOnlyHitCharactersGo(file, nullptr);
  }
  if (tried == 0) GTEST_SKIP() << "none of the files is installed";
}

// A block of a pdfTeX manual cut through the middle of its lines, one of
// them leaving "spatch --parse-" with its hyphen at the end of its line (the
// text page then reads it as a line-end hyphen).
TEST(RealDocuments, LinesCutThroughKeepEveryCharacterBeside) {
  VORLAN_REQUIRE_HOST_TOOLS();
  const std::string file = "/usr/share/doc/coccinelle/options.pdf";
  if (ReadFileBytes(file).empty()) GTEST_SKIP() << file << " is not installed";
  const double rect[4] = {178.6, 336.8, 357.2, 463.0};
  ExpectOnlyHitCharactersGo(file, rect);
}

INSTANTIATE_TEST_SUITE_P(Pages, SplitContent, ::testing::ValuesIn(SplitCases()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vorlan::testing
