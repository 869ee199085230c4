// Redaction through the exports: what the preview lists, what applying
// removes from the page, and what the saved file still holds, judged by
// poppler (pdftotext, pdfimages) and qpdf, on fixtures and on a real
// document; the redact command of the tool.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <map>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/pdf_builder.h"
#include "support/test_env.h"
#include "test_paths.h"
#include "vorlan.h"

namespace vorlan::testing {
namespace {

// A document (from bytes it keeps) with its first page loaded.
class Doc {
 public:
  explicit Doc(std::string bytes, int pageIndex = 0) : bytes_(std::move(bytes)) {
    doc = LoadDocumentFromMemory(bytes_.data(), static_cast<int32_t>(bytes_.size()), nullptr);
    page = doc ? LoadPage(doc, pageIndex) : nullptr;
  }
  ~Doc() {
    ClosePage(page);
    CloseDocument(doc);
  }
  VorlanDocument doc = nullptr;
  VorlanPage page = nullptr;

 private:
  std::string bytes_;
};

struct Counts {
  int texts = 0, images = 0, paths = 0, forms = 0, annotations = 0;
  std::vector<std::string> textStrings;
  std::vector<int> textIndices;
  std::vector<double> textLefts;
  int lastPathIndex = -1;
};

Counts CountObjects(VorlanPage page) {
  Counts c;
  PageObjectList* list = GetPageObjects(page);
  if (!list) return c;
  c.texts = list->textCount;
  c.images = list->imageCount;
  c.paths = list->pathCount;
  c.forms = list->formCount;
  for (int i = 0; i < list->textCount; ++i) {
    c.textStrings.push_back(list->texts[i].text);
    c.textIndices.push_back(list->texts[i].index);
    c.textLefts.push_back(list->texts[i].bounds[0]);
  }
  if (list->pathCount > 0) c.lastPathIndex = list->paths[list->pathCount - 1].index;
  FreePageObjects(list);
  AnnotationList* annots = GetAnnotations(page);
  if (annots) c.annotations = annots->annotationCount;
  FreeAnnotationPage(annots);
  return c;
}

// The page's characters other than white space, in text-page order.
std::string PageLetters(VorlanPage page) {
  const int count = Vorlan_GetCharCount(page);
  std::vector<uint16_t> units(static_cast<size_t>(count) + 1);
  const int got = count > 0 ? Vorlan_GetTextInRange(page, 0, count, units.data()) : 0;
  std::string out;
  for (int i = 0; i < got && i < count; ++i) {
    if (units[i] > ' ' && units[i] < 0x80) out += static_cast<char>(units[i]);
  }
  return out;
}

std::vector<uint8_t> ImagePixels(VorlanPage page, int index, int* width, int* height) {
  uint8_t* pixels = nullptr;
  int32_t size = 0, w = 0, h = 0, stride = 0;
  if (!GetImagePixelData(page, index, &pixels, &size, &w, &h, &stride)) return {};
  std::vector<uint8_t> out(pixels, pixels + size);
  FreeImagePixelData(pixels);
  *width = w;
  *height = h;
  return out;
}

std::vector<int> ImageIndices(VorlanPage page) {
  std::vector<int> out;
  PageObjectList* list = GetPageObjects(page);
  if (!list) return out;
  for (int i = 0; i < list->imageCount; ++i) out.push_back(list->images[i].index);
  FreePageObjects(list);
  return out;
}

std::vector<uint8_t> Render(VorlanPage page, int width, int height) {
  std::vector<uint8_t> px(static_cast<size_t>(width) * height * 4, 0);
  RenderPageBitmap(page, width, height, px.data(), width * 4, 0, nullptr);
  return px;
}

bool Contains(const std::string& haystack, const std::string& needle) {
  return haystack.find(needle) != std::string::npos;
}

size_t Occurrences(const std::string& haystack, const std::string& needle) {
  size_t n = 0;
  for (size_t at = haystack.find(needle); at != std::string::npos;
       at = haystack.find(needle, at + 1)) {
    ++n;
  }
  return n;
}

// The hex strings of the last /ID array.
std::vector<std::string> FileIds(const std::string& bytes) {
  std::vector<std::string> ids;
  size_t at = bytes.rfind("/ID");
  if (at == std::string::npos) return ids;
  for (int i = 0; i < 2; ++i) {
    const size_t open = bytes.find('<', at), close = bytes.find('>', open);
    if (open == std::string::npos || close == std::string::npos) break;
    ids.push_back(bytes.substr(open + 1, close - open - 1));
    at = close + 1;
  }
  return ids;
}

std::string Pdftotext(const std::string& path) {
  const CommandResult r = RunCommand("pdftotext -layout '" + path + "' -");
  EXPECT_EQ(r.exitCode, 0) << r.output;
  return r.output;
}

std::string QdfOf(const std::string& path) {
  const std::string out = path + ".qdf";
  const CommandResult r =
      RunCommand("qpdf --qdf --object-streams=disable '" + path + "' '" + out + "'");
  EXPECT_TRUE(r.exitCode == 0 || r.exitCode == 3) << r.output;
  return ReadFileBytes(out);
}

// The checks every redacted file must pass: a single cross-reference
// section, new identifiers, and none of `gone` in what qpdf decodes.
void ExpectWrittenInFull(const std::string& path, const std::vector<std::string>& oldIds,
                         const std::vector<std::string>& gone) {
  const std::string bytes = ReadFileBytes(path);
  EXPECT_EQ(Occurrences(bytes, "startxref"), 1u) << path;
  EXPECT_FALSE(Contains(bytes, "/Prev")) << path;
  const std::vector<std::string> ids = FileIds(bytes);
  ASSERT_EQ(ids.size(), 2u) << path;
  for (size_t i = 0; i < oldIds.size() && i < 2; ++i) EXPECT_NE(ids[i], oldIds[i]) << i;
  const std::string qdf = QdfOf(path);
  ASSERT_FALSE(qdf.empty());
  for (const std::string& word : gone) EXPECT_FALSE(Contains(qdf, word)) << word << " in " << path;
}

TEST(Redaction, MiddleWordIsCutOutOfItsTextObjectAndGoneFromTheFile) {
  VORLAN_REQUIRE_HOST_TOOLS();
  PdfBuilder b;
  b.AddPage(300, 200).Text(20, 100, 20, "alpha beta gamma").Text(20, 60, 12, "delta line");
  b.Info("Title", "beta report").Info("Subject", "about beta");
  const std::string source = ReadFileBytes(FixtureFile("redact_words.pdf", b));
  Doc d(source);
  ASSERT_TRUE(d.page);

  // The word's box from its characters ("alpha " is 6 of them).
  double l0, r0, b0, t0, l1, r1, b1, t1;
  ASSERT_TRUE(Vorlan_GetCharBox(d.page, 6, &l0, &r0, &b0, &t0));
  ASSERT_TRUE(Vorlan_GetCharBox(d.page, 9, &l1, &r1, &b1, &t1));
  const double rect[4] = {l0 - 0.5, std::min(b0, b1) - 1, r1 + 0.5, std::max(t0, t1) + 1};
  double gLeft, gRight, gBottom, gTop;
  ASSERT_TRUE(Vorlan_GetCharBox(d.page, 11, &gLeft, &gRight, &gBottom, &gTop));

  float boxes[4 * 8];
  EXPECT_EQ(AnalyzeRedaction(d.page, rect[0], rect[1], rect[2], rect[3], boxes, 8), 4);
  EXPECT_NEAR(boxes[0], l0, 1e-3);  // the first box is the letter b
  // The identifiers an ordinary save gives the same document.
  uint8_t* plain = nullptr;
  int32_t plainSize = 0;
  ASSERT_TRUE(SaveDocumentToMemory(d.doc, &plain, &plainSize));
  const std::vector<std::string> plainIds =
      FileIds(std::string(reinterpret_cast<char*>(plain), static_cast<size_t>(plainSize)));
  FreeBuffer(plain);
  ASSERT_EQ(plainIds.size(), 2u);
  const std::vector<uint8_t> before = Render(d.page, 300, 200);
  const Counts original = CountObjects(d.page);
  ASSERT_EQ(original.texts, 2);

  ASSERT_TRUE(ApplyRedaction(d.page, rect[0], rect[1], rect[2], rect[3]));
  const Counts after = CountObjects(d.page);
  ASSERT_EQ(after.texts, 3);
  EXPECT_EQ(after.textStrings[0], "delta line");
  EXPECT_EQ(after.textStrings[1], "alpha ");
  // The second part starts with the blank before "gamma" (its text as
  // listed leaves the leading blank out): it begins where "beta" ended.
  EXPECT_EQ(after.textStrings[2], "gamma");
  EXPECT_LT(after.textLefts[2], gLeft - 4);  // a blank is 5.56 points here
  EXPECT_EQ(after.paths, 1);                 // the cover box, last in the list
  EXPECT_GT(after.lastPathIndex, after.textIndices[2]);
  EXPECT_GT(after.textIndices[1], after.textIndices[0]);

  // Outside the cover box (and a pixel round it) nothing moved.
  const std::vector<uint8_t> now = Render(d.page, 300, 200);
  int worst = 0, inside = 0;
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 300; ++x) {
      const double px = x + 0.5, py = 200 - (y + 0.5);
      const size_t at = (static_cast<size_t>(y) * 300 + x) * 4;
      if (px >= rect[0] - 1 && px <= rect[2] + 1 && py >= rect[1] - 1 && py <= rect[3] + 1) {
        if (px > rect[0] + 1 && px < rect[2] - 1 && py > rect[1] + 1 && py < rect[3] - 1) {
          inside += now[at] == 0 && now[at + 1] == 0 && now[at + 2] == 0;
        }
        continue;
      }
      for (int c = 0; c < 3; ++c) worst = std::max(worst, std::abs(before[at + c] - now[at + c]));
    }
  }
  EXPECT_LE(worst, 2) << "largest channel difference outside the box";
  RecordProperty("pixel_difference_outside_box", worst);
  std::printf("pixel compare outside the box: largest channel difference %d\n", worst);
  EXPECT_GT(inside, 0);

  const std::string out = ScratchPath("redact_words_out.pdf");
  ASSERT_TRUE(SaveDocument(d.doc, out.c_str()));
  const std::string text = Pdftotext(out);
  EXPECT_FALSE(Contains(text, "beta")) << text;
  for (const char* kept : {"alpha", "gamma", "delta line"}) EXPECT_TRUE(Contains(text, kept));
  ExpectWrittenInFull(out, plainIds, {"beta"});
}

// A page in a Type3 font of twelve glyphs "a" to "l", each a bar drawn by
// its own procedure, 600 units wide: "abcdefghijkl" in one text object at
// (20, 100) and "fed" in another at (20, 60), both at 20 points. `scale`
// is the font's units per text space unit: 1000 with d1 procedures (a
// glyph box given), 10 with d0 ones (as bitmap fonts of TeX use small
// units).
std::string Type3Page(int scale) {
  const bool withBox = scale == 1000;
  const std::string names = "abcdefghijkl";
  auto units = [&](int thousandths) { return std::to_string(thousandths * scale / 1000); };
  std::string procs, differences, widths;
  std::vector<std::string> glyphs;
  for (size_t i = 0; i < names.size(); ++i) {
    procs += "/" + names.substr(i, 1) + " " + std::to_string(7 + i) + " 0 R ";
    differences += "/" + names.substr(i, 1);
    widths += units(600) + " ";
    const std::string metrics =
        withBox ? units(600) + " 0 0 0 " + units(500) + " " + units(700) + " d1 "
                : units(600) + " 0 d0 ";
    glyphs.push_back(PdfStream("", metrics + units(50 + static_cast<int>(i) * 30) + " 0 " +
                                       units(300) + " " + units(700) + " re f"));
  }
  const std::string matrix = scale == 1000 ? "0.001" : "0.1";
  std::vector<std::string> objects = {
      "<< /Type /Catalog /Pages 2 0 R >>",
      "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 200] /Resources << /Font << /T3 5 0 R >> "
      ">> /Contents 4 0 R >>",
      PdfStream("",
                "BT /T3 20 Tf 20 100 Td (abcdefghijkl) Tj ET\n"
                "BT /T3 20 Tf 20 60 Td (fed) Tj ET\n"),
      "<< /Type /Font /Subtype /Type3 /FontBBox [0 0 " + units(600) + " " + units(700) +
          "] /FontMatrix [" + matrix + " 0 0 " + matrix +
          " 0 0] /CharProcs 6 0 R /Encoding << "
          "/Type /Encoding /Differences [97 " +
          differences +
          "] >> /FirstChar 97 /LastChar 108 "
          "/Widths [" +
          widths + "] /Resources << >> >>",
      "<< " + procs + ">>"};
  objects.insert(objects.end(), glyphs.begin(), glyphs.end());
  return PdfFromObjects(objects, 1);
}

// The bytes of the strings shown in the page's content stream(s) as qpdf
// writes them (literal and hex strings alike, TJ arrays joined).
std::string ShownStrings(const std::string& qdf) {
  std::string shown;
  for (size_t at = qdf.find("%% Contents for page"); at != std::string::npos;
       at = qdf.find("%% Contents for page", at + 1)) {
    const size_t begin = qdf.find("stream\n", at), end = qdf.find("endstream", begin);
    if (begin == std::string::npos || end == std::string::npos) break;
    const std::string content = qdf.substr(begin, end - begin);
    for (size_t i = 0; i < content.size(); ++i) {
      if (content[i] == '(') {
        for (++i; i < content.size() && content[i] != ')'; ++i) {
          if (content[i] == '\\') ++i;
          if (i < content.size()) shown += content[i];
        }
      } else if (content[i] == '<' && i + 1 < content.size() && content[i + 1] != '<') {
        std::string digits;
        for (++i; i < content.size() && content[i] != '>'; ++i) {
          if (std::isxdigit(static_cast<unsigned char>(content[i]))) digits += content[i];
        }
        for (size_t d = 0; d + 1 < digits.size(); d += 2) {
          shown += static_cast<char>(std::stoi(digits.substr(d, 2), nullptr, 16));
        }
      } else if (content[i] == '<') {
        ++i;  // a dictionary
      }
    }
  }
  return shown;
}

std::string Sorted(std::string s) {
  std::sort(s.begin(), s.end());
  return s;
}

// One Type3 glyph is cut out of its text object; the other glyphs of the
// object and of the page keep rendering and extracting.
TEST(Redaction, Type3GlyphIsCutAloneFromItsText) {
  VORLAN_REQUIRE_HOST_TOOLS();
  for (const int scale : {1000, 10}) {
    SCOPED_TRACE(scale);
    const std::string path = ScratchPath("redact_type3_" + std::to_string(scale) + ".pdf");
    ASSERT_TRUE(WriteFileBytes(path, Type3Page(scale)));
    ASSERT_EQ(Occurrences(Pdftotext(path), "abcdefghijkl"), 1u);
    Doc d(ReadFileBytes(path));
    ASSERT_TRUE(d.page);
    ASSERT_EQ(Sorted(PageLetters(d.page)), Sorted("abcdefghijklfed"));
    // "c" stands from 44 to 56 points.
    EXPECT_EQ(AnalyzeRedaction(d.page, 46, 95, 54, 115, nullptr, 0), 1);
    ASSERT_TRUE(ApplyRedaction(d.page, 46, 95, 54, 115));
    EXPECT_EQ(Sorted(PageLetters(d.page)), Sorted("abdefghijklfed"));
    EXPECT_EQ(CountObjects(d.page).texts, 3) << "ab, defghijkl and fed";

    const std::string out = ScratchPath("redact_type3_out.pdf");
    ASSERT_TRUE(SaveDocument(d.doc, out.c_str()));
    const std::string text = Pdftotext(out);
    EXPECT_FALSE(Contains(text, "c")) << text;
    for (const char* kept : {"ab", "defghijkl", "fed"}) EXPECT_TRUE(Contains(text, kept)) << text;
    const std::string shown = ShownStrings(QdfOf(out));
    EXPECT_EQ(Sorted(shown), Sorted("abdefghijklfed")) << shown;

    // What the saved page renders: the glyphs beside the cut one are drawn.
    Doc reloaded(ReadFileBytes(out));
    ASSERT_TRUE(reloaded.page);
    EXPECT_EQ(Sorted(PageLetters(reloaded.page)), Sorted("abdefghijklfed"));
    const std::vector<uint8_t> px = Render(reloaded.page, 300, 200);
    auto dark = [&](int x, int yFromTop) {
      const size_t at = (static_cast<size_t>(yFromTop) * 300 + x) * 4;
      return px[at] < 128 && px[at + 1] < 128 && px[at + 2] < 128;
    };
    // The bar of "h" (glyph 7): from 20 + 7 x 12 + 1.2 + 4.2 points, 6 wide,
    // 100 to 114 up; and of "f" on the second line.
    EXPECT_TRUE(dark(20 + 84 + 5 + 3, 200 - 107));
    EXPECT_TRUE(dark(20 + 5 * 0 + 1 + 3 + 1, 200 - 67));
  }
}

// The bounds of the page's text objects drawn in a font without a name (the
// Type3 fonts of TeX documents), bottom to top.
std::vector<double> UnnamedFontTextBottoms(VorlanPage page) {
  std::vector<double> bottoms;
  PageObjectList* list = GetPageObjects(page);
  if (!list) return bottoms;
  for (int i = 0; i < list->textCount; ++i) {
    if (list->texts[i].fontName[0] == '\0') bottoms.push_back(list->texts[i].bounds[1]);
  }
  FreePageObjects(list);
  std::sort(bottoms.begin(), bottoms.end());
  return bottoms;
}

// A LaTeX document whose list bullets are Type3 glyphs: redacting one
// bullet leaves the other and every word of the page.
TEST(Redaction, RealDocumentType3GlyphIsCutAlone) {
  VORLAN_REQUIRE_HOST_TOOLS();
  // auto-multiple-choice's sample (package auto-multiple-choice-common).
  const std::string path = "/usr/share/doc/auto-multiple-choice/latex/sample-plain.pdf";
  const std::string source = ReadFileBytes(path);
  if (source.empty()) GTEST_SKIP() << path << " is not installed";
  const CommandResult fonts = RunCommand("pdffonts -l 1 '" + path + "'");
  ASSERT_TRUE(Contains(fonts.output, "Type 3")) << fonts.output;
  const std::string words = RunCommand("pdftotext -f 1 -l 1 '" + path + "' -").output;

  Doc d(source);
  ASSERT_TRUE(d.page);
  const std::vector<double> bullets = UnnamedFontTextBottoms(d.page);
  ASSERT_EQ(bullets.size(), 2u) << "the two bullets of page 1";
  // The upper bullet: a box of about 4 points at x 107 to 111.
  const double bottom = bullets[1];
  ASSERT_TRUE(ApplyRedaction(d.page, 106.5, bottom - 0.5, 111.5, bottom + 4.5));
  EXPECT_EQ(UnnamedFontTextBottoms(d.page), std::vector<double>{bullets[0]});
  const std::string out = ScratchPath("redact_type3_real.pdf");
  ASSERT_TRUE(SaveDocument(d.doc, out.c_str()));

  Doc saved(ReadFileBytes(out));
  ASSERT_TRUE(saved.page);
  const std::vector<double> kept = UnnamedFontTextBottoms(saved.page);
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_NEAR(kept[0], bullets[0], 0.01);
  const std::string after = RunCommand("pdftotext -f 1 -l 1 '" + out + "' -").output;
  std::istringstream all(words);
  int missing = 0;
  for (std::string word; all >> word;) {
    if (!Contains(after, word)) {
      ++missing;
      ADD_FAILURE() << "lost '" << word << "'";
    }
  }
  EXPECT_EQ(missing, 0);
}

TEST(Redaction, ImagesAreBlankedUnderTheRectangleOrRemoved) {
  VORLAN_REQUIRE_HOST_TOOLS();
  constexpr int kSide = 40;
  std::vector<uint8_t> rgb(kSide * kSide * 3);
  for (int i = 0; i < kSide * kSide; ++i) {
    rgb[i * 3] = static_cast<uint8_t>(50 + i % kSide * 4);
    rgb[i * 3 + 1] = static_cast<uint8_t>(200 - i / kSide * 3);
    rgb[i * 3 + 2] = 120;
  }
  PdfBuilder b;
  b.AddPage(400, 400)
      .Image(kSide, kSide, rgb, 100, 100, 100, 100)  // pixels 2.5 points wide
      .Image(kSide, kSide, rgb, 250, 100, 0, 100);   // singular placement
  Doc d(b.Build());
  ASSERT_TRUE(d.page);
  ASSERT_EQ(CountObjects(d.page).images, 2);

  // Left half of the first image; the second is crossed by its line.
  const double rect[4] = {90, 90, 150, 210};
  const double second[4] = {240, 150, 260, 160};
  float boxes[8];
  EXPECT_EQ(AnalyzeRedaction(d.page, rect[0], rect[1], rect[2], rect[3], boxes, 2), 1);
  EXPECT_FLOAT_EQ(boxes[0], 100);
  EXPECT_FLOAT_EQ(boxes[2], 150);
  EXPECT_EQ(AnalyzeRedaction(d.page, second[0], second[1], second[2], second[3], nullptr, 0), 1);
  const double both[8] = {rect[0],   rect[1],   rect[2],   rect[3],
                          second[0], second[1], second[2], second[3]};
  ASSERT_TRUE(ApplyRedactionBatch(d.page, both, 2));
  EXPECT_EQ(CountObjects(d.page).images, 1);

  const std::string out = ScratchPath("redact_image_out.pdf");
  ASSERT_TRUE(SaveDocument(d.doc, out.c_str()));
  // The opaque picture is stored without a soft mask, its pixels as they were.
  const std::vector<ListedImage> listed = ListImagesWithPdfimages(out);
  ASSERT_EQ(listed.size(), 1u);
  EXPECT_EQ(listed[0].type, "image");
  EXPECT_EQ(listed[0].components, 3);
  EXPECT_FALSE(Contains(QdfOf(out), "/SMask"));
  const std::string prefix = ScratchPath("redact_image_px");
  const CommandResult r = RunCommand("pdfimages '" + out + "' '" + prefix + "'");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  const std::string ppm = ReadFileBytes(prefix + "-000.ppm");
  std::istringstream header(ppm);
  std::string magic;
  int w = 0, h = 0, maxValue = 0;
  header >> magic >> w >> h >> maxValue;
  ASSERT_EQ(magic, "P6");
  ASSERT_EQ(w, kSide);
  ASSERT_EQ(h, kSide);
  const size_t data = static_cast<size_t>(header.tellg()) + 1;
  ASSERT_EQ(ppm.size(), data + kSide * kSide * 3);
  int black = 0, kept = 0;
  for (int y = 0; y < kSide; ++y) {
    for (int x = 0; x < kSide; ++x) {
      const size_t at = data + (static_cast<size_t>(y) * kSide + x) * 3;
      const auto px = reinterpret_cast<const uint8_t*>(ppm.data() + at);
      if (x < kSide / 2) {
        black += px[0] == 0 && px[1] == 0 && px[2] == 0;
      } else {
        const uint8_t* want = &rgb[(static_cast<size_t>(y) * kSide + x) * 3];
        kept += px[0] == want[0] && px[1] == want[1] && px[2] == want[2];
      }
    }
  }
  EXPECT_EQ(black, kSide * kSide / 2);
  EXPECT_EQ(kept, kSide * kSide / 2);
}

// Touching counts for drawings and form content, not for image pixels;
// overlapping annotations are emptied and removed.
TEST(Redaction, TouchingPathsFormsAndAnnotationsGo) {
  VORLAN_REQUIRE_HOST_TOOLS();
  std::vector<uint8_t> rgb(4 * 4 * 3, 90);
  PdfBuilder b;
  b.AddPage(600, 600)
      .Rect(100, 100, 50, 50, true, {200, 0, 0})                      // right edge at x = 150
      .Image(4, 4, rgb, 170, 200, 50, 50)                             // left edge at x = 170
      .Form("0 0 10 10 re f", 20, 20, 140, 300)                       // leaf from 140 to 150
      .Form("0 0 10 10 re f 190 190 10 10 re f", 200, 200, 300, 300)  // hole in the middle
      .Annotation("Text", 120, 400, 150, 430, "secret note")
      .Annotation("Square", 400, 50, 450, 80, "kept note");
  const std::string path = FixtureFile("redact_touch.pdf", b);
  Doc d(ReadFileBytes(path));
  ASSERT_TRUE(d.page);
  const Counts original = CountObjects(d.page);
  ASSERT_EQ(original.paths, 4);  // the rectangle and the forms' leaves
  ASSERT_EQ(original.forms, 2);
  ASSERT_EQ(original.annotations, 2);

  // The strip x 150..170 touches the path, the first form's leaf, the text
  // note and the image (its left edge); the square in the second form's hole
  // overlaps only its bounds.
  const double strip[4] = {150, 90, 170, 500};
  const double hole[4] = {380, 380, 420, 420};
  EXPECT_EQ(AnalyzeRedaction(d.page, strip[0], strip[1], strip[2], strip[3], nullptr, 0), 3)
      << "path, form, annotation; the image is only touched";
  EXPECT_EQ(AnalyzeRedaction(d.page, hole[0], hole[1], hole[2], hole[3], nullptr, 0), 0);
  const double rects[8] = {strip[0], strip[1], strip[2], strip[3],
                           hole[0],  hole[1],  hole[2],  hole[3]};
  int w = 0, h = 0;
  const std::vector<uint8_t> pixels = ImagePixels(d.page, ImageIndices(d.page).at(0), &w, &h);
  ASSERT_TRUE(ApplyRedactionBatch(d.page, rects, 2));

  const Counts after = CountObjects(d.page);
  EXPECT_EQ(after.forms, 1);        // the form with the hole stays
  EXPECT_EQ(after.paths, 2 + 2);    // its two leaves and the two cover boxes
  EXPECT_EQ(after.images, 1);       // only touched: not blanked
  EXPECT_EQ(after.annotations, 1);  // the square
  int w2 = 0, h2 = 0;
  EXPECT_EQ(ImagePixels(d.page, ImageIndices(d.page).at(0), &w2, &h2), pixels);

  const std::string out = ScratchPath("redact_touch_out.pdf");
  ASSERT_TRUE(SaveDocument(d.doc, out.c_str()));
  // The removed annotation's text is nowhere in the file.
  EXPECT_FALSE(Contains(ReadFileBytes(out), "secret note"));
  EXPECT_TRUE(Contains(ReadFileBytes(out), "kept note"));
  ExpectWrittenInFull(out, {}, {"secret note"});
}

// An annotation's texts are blanked before it goes, and it takes its popup
// (outside the rectangle) and its place in the form's field list with it:
// nothing left refers to it to carry its value (V), default (DV) and rich
// text (RC) into the file.
TEST(Redaction, RemovedAnnotationsLoseTheirTexts) {
  VORLAN_REQUIRE_HOST_TOOLS();
  const std::string bytes = PdfFromObjects(
      {"<< /Type /Catalog /Pages 2 0 R /AcroForm << /Fields [5 0 R] >> >>",
       "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
       "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 400 400] /Annots [5 0 R 6 0 R 7 0 R] "
       "/Contents 4 0 R >>",
       PdfStream("", "10 10 5 5 re f\n"),
       "<< /Type /Annot /Subtype /Widget /FT /Tx /T (account) /Rect [100 100 200 120] "
       "/P 3 0 R /V (secret-value) /DV (secret-default) /Contents (secret-contents) >>",
       "<< /Type /Annot /Subtype /FreeText /Rect [100 200 200 240] /P 3 0 R "
       "/Contents (secret-note) /RC (<p>secret-rich</p>) /DA (/Helv 10 Tf) /Popup 7 0 R >>",
       "<< /Type /Annot /Subtype /Popup /Rect [300 300 390 390] /P 3 0 R /Parent 6 0 R >>"},
      1);
  Doc d(bytes);
  ASSERT_TRUE(d.page);
  ASSERT_EQ(CountObjects(d.page).annotations, 3);
  ASSERT_TRUE(ApplyRedaction(d.page, 90, 90, 210, 250));
  EXPECT_EQ(CountObjects(d.page).annotations, 0) << "the popup goes with its note";
  const std::string out = ScratchPath("redact_annotation_texts.pdf");
  ASSERT_TRUE(SaveDocument(d.doc, out.c_str()));
  ExpectWrittenInFull(
      out, {}, {"secret-value", "secret-default", "secret-contents", "secret-note", "secret-rich"});
}

// A chain of `depth` form XObjects, each drawing the next; the innermost
// fills a square at (100, 100)-(120, 120), the outermost also one at
// (300, 300)-(310, 310).
std::string NestedForms(int depth) {
  std::vector<std::string> objects = {
      "<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 400 400] /Resources << /XObject << /X 5 0 R "
      ">> >> /Contents 4 0 R >>",
      PdfStream("", "/X Do\n")};
  for (int level = 0; level < depth; ++level) {
    const bool last = level + 1 == depth;
    std::string content = last ? "100 100 20 20 re f\n" : "/X Do\n";
    if (level == 0) content += "300 300 10 10 re f\n";
    const std::string resources =
        last ? "" : " /Resources << /XObject << /X " + std::to_string(6 + level) + " 0 R >> >>";
    objects.push_back(
        PdfStream("/Type /XObject /Subtype /Form /BBox [0 0 400 400]" + resources, content));
  }
  return PdfFromObjects(objects, 1);
}

// Content anywhere in nested forms counts, however deep. Text inside a form
// is never cut out to the page: its form goes whole, so a redaction that
// would take the form's text outside the rectangle with it is refused and
// the page stays as it was; one covering all of the form's text succeeds.
TEST(Redaction, FormsGoWholeWithWhatTheyHold) {
  for (const int depth : {1, 9, 12}) {
    Doc d(NestedForms(depth));
    ASSERT_TRUE(d.page) << depth;
    ASSERT_EQ(CountObjects(d.page).forms, depth);
    EXPECT_EQ(AnalyzeRedaction(d.page, 200, 200, 250, 250, nullptr, 0), 0) << depth;
    EXPECT_EQ(AnalyzeRedaction(d.page, 95, 95, 105, 105, nullptr, 0), 1) << depth;
    ASSERT_TRUE(ApplyRedaction(d.page, 200, 200, 250, 250));
    EXPECT_EQ(CountObjects(d.page).forms, depth);
    ASSERT_TRUE(ApplyRedaction(d.page, 95, 95, 105, 105));
    EXPECT_EQ(CountObjects(d.page).forms, 0) << depth;
  }

  PdfBuilder b;
  b.AddPage(300, 300)
      .Form("BT /F1 12 Tf 10 10 Td (classified words) Tj ET", 200, 40, 20, 200)
      .Text(20, 100, 12, "open words")
      .Text(20, 50, 12, "every letter");
  Doc d(b.Build());
  ASSERT_TRUE(d.page);
  ASSERT_EQ(CountObjects(d.page).texts, 3);
  const std::string letters = PageLetters(d.page);
  // One letter of the form's text: the rest of it would go too.
  ::testing::internal::CaptureStderr();
  EXPECT_FALSE(ApplyRedaction(d.page, 28, 208, 36, 222));
  const std::string log = ::testing::internal::GetCapturedStderr();
  EXPECT_TRUE(Contains(log, "ApplyRedaction: redaction refused, character 'l' at")) << log;
  EXPECT_TRUE(Contains(log, "the page is left as it was")) << log;
  EXPECT_EQ(CountObjects(d.page).forms, 1);
  EXPECT_EQ(PageLetters(d.page), letters);
  // The whole of "every letter", then the whole of the form's text.
  ASSERT_TRUE(ApplyRedaction(d.page, 15, 45, 120, 65));
  ASSERT_TRUE(ApplyRedaction(d.page, 25, 205, 140, 225));
  const Counts after = CountObjects(d.page);
  EXPECT_EQ(after.forms, 0);
  ASSERT_EQ(after.texts, 1);
  EXPECT_EQ(after.textStrings[0], "open words");
}

TEST(Redaction, BatchSkipsRectanglesWithoutAreaAndFlagsTheDocument) {
  VORLAN_REQUIRE_HOST_TOOLS();
  PdfBuilder b;
  b.AddPage(300, 300).Rect(10, 10, 20, 20, true).Rect(100, 100, 20, 20, true);
  b.Info("Title", "Quarterly figures");
  Doc d(b.Build());
  ASSERT_TRUE(d.page);
  const double flat[8] = {5, 5, 40, 40, 100, 90, 100, 130};  // the second has left == right
  ASSERT_TRUE(ApplyRedactionBatch(d.page, flat, 2));
  EXPECT_EQ(CountObjects(d.page).paths, 2);  // one removed, one cover box

  // The document is flagged: its next save blanks the title.
  const std::string out = ScratchPath("redact_batch_out.pdf");
  ASSERT_TRUE(SaveDocument(d.doc, out.c_str()));
  EXPECT_FALSE(Contains(ReadFileBytes(out), "Quarterly"));

  // Arguments refused before anything happens.
  EXPECT_FALSE(ApplyRedactionBatch(nullptr, flat, 1));
  EXPECT_FALSE(ApplyRedaction(nullptr, 0, 0, 1, 1));
  EXPECT_EQ(AnalyzeRedaction(nullptr, 0, 0, 1, 1, nullptr, 0), 0);
}

// A page of 300 x 300 points whose crop box keeps its left 200; a square at
// (10, 10)-(30, 30), a content comment that only the original stream holds
// and a title that only an unflagged save keeps.
std::string CroppedPageFixture() {
  return PdfFromObjects(
      {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
       "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 300] /CropBox [0 0 200 300] "
       "/Contents 4 0 R >>",
       PdfStream("", "%untouched-content\n10 10 20 20 re f\n"), "<< /Title (Quarterly figures) >>"},
      1, 5);
}

struct BadInputCase {
  const char* name;
  bool single;  // ApplyRedaction with the first rectangle, else the batch
  std::vector<double> rects;
  int32_t count;  // for the batch; -1: as many as `rects` holds
  bool nullArray;
  bool closeDocument;  // the page of a document closed before the call
  const char* log;
  friend void PrintTo(const BadInputCase& c, std::ostream* os) { *os << c.name; }
};

class RedactionBadInput : public ::testing::TestWithParam<BadInputCase> {};

// Bad input fails with one line saying why and leaves the page and the
// document as they were: no cover box, the content stream not regenerated,
// the document not flagged (its save keeps the title).
TEST_P(RedactionBadInput, FailsWithALineAndChangesNothing) {
  VORLAN_REQUIRE_HOST_TOOLS();
  const BadInputCase& c = GetParam();
  const std::string bytes = CroppedPageFixture();
  VorlanDocument doc =
      LoadDocumentFromMemory(bytes.data(), static_cast<int32_t>(bytes.size()), nullptr);
  ASSERT_TRUE(doc);
  VorlanPage page = LoadPage(doc, 0);
  ASSERT_TRUE(page);
  ASSERT_EQ(CountObjects(page).paths, 1);
  if (c.closeDocument) CloseDocument(doc);

  const int32_t count = c.count >= 0 ? c.count : static_cast<int32_t>(c.rects.size() / 4);
  ::testing::internal::CaptureStderr();
  const bool applied =
      c.single ? ApplyRedaction(page, c.rects[0], c.rects[1], c.rects[2], c.rects[3])
               : ApplyRedactionBatch(page, c.nullArray ? nullptr : c.rects.data(), count);
  const std::string log = ::testing::internal::GetCapturedStderr();
  EXPECT_FALSE(applied);
  EXPECT_EQ(log, std::string(c.log) + "\n");
  if (c.closeDocument) return;

  EXPECT_EQ(CountObjects(page).paths, 1);
  ClosePage(page);
  uint8_t* saved = nullptr;
  int32_t size = 0;
  ASSERT_TRUE(SaveDocumentToMemory(doc, &saved, &size));
  const std::string written(reinterpret_cast<char*>(saved), static_cast<size_t>(size));
  FreeBuffer(saved);
  CloseDocument(doc);
  const std::string path = ScratchPath(std::string("redact_bad_") + c.name + ".pdf");
  ASSERT_TRUE(WriteFileBytes(path, written));
  const std::string qdf = QdfOf(path);
  EXPECT_TRUE(Contains(qdf, "%untouched-content")) << "the content was regenerated";
  EXPECT_TRUE(Contains(qdf, "Quarterly figures")) << "the document was flagged";
}

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

INSTANTIATE_TEST_SUITE_P(
    Table, RedactionBadInput,
    ::testing::Values(
        BadInputCase{"EmptyList",
                     false,
                     {10, 10, 30, 30},
                     0,
                     false,
                     false,
                     "ApplyRedactionBatch: no rectangles given (count=0); page left unchanged"},
        BadInputCase{"NullList",
                     false,
                     {},
                     1,
                     true,
                     false,
                     "ApplyRedactionBatch: no rectangles given (count=1); page left unchanged"},
        BadInputCase{"OnlyDegenerate",
                     false,
                     {100, 90, 100, 130, 50, 50, 40, 60, 5, 5, 40, 5},
                     -1,
                     false,
                     false,
                     "ApplyRedactionBatch: none of the 3 rectangles can be applied (the first "
                     "has no area); page left unchanged"},
        BadInputCase{"NotFinite",
                     false,
                     {kNaN, 0, 40, 40, 0, 0, kInf, 40},
                     -1,
                     false,
                     false,
                     "ApplyRedactionBatch: none of the 2 rectangles can be applied (the first "
                     "has no area); page left unchanged"},
        // Beside the media box, and inside it but beside the crop box.
        BadInputCase{"OffPage",
                     false,
                     {400, 10, 450, 50, 210, 10, 290, 50, -50, -50, 0, 300},
                     -1,
                     false,
                     false,
                     "ApplyRedactionBatch: none of the 3 rectangles can be applied (the first "
                     "lies off the page); page left unchanged"},
        BadInputCase{"SingleOffPage",
                     true,
                     {200, 10, 250, 50},
                     -1,
                     false,
                     false,
                     "ApplyRedaction: rectangle 200,10,250,50 lies off the page; page left "
                     "unchanged"},
        BadInputCase{"SingleWithoutArea",
                     true,
                     {10, 20, 30, 20},
                     -1,
                     false,
                     false,
                     "ApplyRedaction: rectangle 10,20,30,20 has no area; page left unchanged"},
        BadInputCase{"PageOfClosedDocument",
                     false,
                     {10, 10, 30, 30},
                     -1,
                     false,
                     true,
                     "ApplyRedactionBatch: STALE HANDLE detected"},
        BadInputCase{"SinglePageOfClosedDocument",
                     true,
                     {10, 10, 30, 30},
                     -1,
                     false,
                     true,
                     "ApplyRedaction: STALE HANDLE detected"}),
    [](const auto& info) { return std::string(info.param.name); });

// A rectangle partly on the page is used as it is; an off-page one beside it
// in a batch is skipped.
TEST(Redaction, RectanglePartlyOnThePageApplies) {
  const std::string bytes = CroppedPageFixture();
  Doc d(bytes);
  ASSERT_TRUE(d.page);
  const double rects[8] = {-50, -50, 15, 15, 250, 10, 280, 50};
  ASSERT_TRUE(ApplyRedactionBatch(d.page, rects, 2));
  const Counts after = CountObjects(d.page);
  EXPECT_EQ(after.paths, 1) << "the square gone, one cover box";
  Doc single(bytes);
  ASSERT_TRUE(single.page);
  EXPECT_TRUE(ApplyRedaction(single.page, 199, 29, 500, 500));
  EXPECT_EQ(CountObjects(single.page).paths, 2) << "the square kept, one cover box";
}

// The flag alone blanks the information strings and the XMP packet of the
// next save (whose text stays) and gives the file new identifiers.
TEST(Redaction, ScrubFlagsALiveDocumentOnly) {
  VORLAN_REQUIRE_HOST_TOOLS();
  const std::string xmp =
      "<?xpacket begin=\"\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?><x:xmpmeta xmlns:x=\"adobe:ns:meta/\">"
      "<dc:title>Quarterly figures</dc:title></x:xmpmeta><?xpacket end=\"w\"?>";
  const std::string bytes = PdfFromObjects(
      {"<< /Type /Catalog /Pages 2 0 R /Metadata 5 0 R >>",
       "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
       "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Resources << /Font << /F1 << "
       "/Type /Font /Subtype /Type1 /BaseFont /Helvetica >> >> >> /Contents 4 0 R >>",
       PdfStream("", "BT /F1 12 Tf 20 100 Td (plain words) Tj ET\n"),
       PdfStream("/Type /Metadata /Subtype /XML", xmp), "<< /Title (Quarterly figures) >>"},
      1, 6);
  for (const bool scrub : {false, true}) {
    Doc d(bytes);
    ASSERT_TRUE(d.doc);
    if (scrub) ScrubDocumentForRedaction(d.doc);
    const std::string out = ScratchPath("redact_scrub.pdf");
    ASSERT_TRUE(SaveDocument(d.doc, out.c_str()));
    const std::string qdf = QdfOf(out);
    EXPECT_EQ(Occurrences(qdf, "Quarterly"), scrub ? 0u : 2u);
    EXPECT_TRUE(Contains(Pdftotext(out), "plain words"));
  }
  ScrubDocumentForRedaction(nullptr);
}

TEST(Redaction, StaleHandlesAreRefused) {
  PdfBuilder b;
  b.AddPage(200, 200).Rect(10, 10, 20, 20, true);
  const std::string bytes = b.Build();
  VorlanDocument doc =
      LoadDocumentFromMemory(bytes.data(), static_cast<int32_t>(bytes.size()), nullptr);
  ASSERT_TRUE(doc);
  VorlanPage page = LoadPage(doc, 0);
  ASSERT_TRUE(page);
  ClosePage(page);
  const double r[4] = {0, 0, 50, 50};
  EXPECT_EQ(AnalyzeRedaction(page, 0, 0, 50, 50, nullptr, 0), 0);
  EXPECT_FALSE(ApplyRedaction(page, 0, 0, 50, 50));
  EXPECT_FALSE(ApplyRedactionBatch(page, r, 1));
  CloseDocument(doc);
  ScrubDocumentForRedaction(doc);  // closed: nothing happens
}

// An inverted rectangle means the area it spans, in the preview and in the
// application alike; capacity limits the boxes stored, not the count.
TEST(Redaction, InvertedRectangleAndCapacity) {
  PdfBuilder b;
  auto& page = b.AddPage(300, 300);
  for (int i = 0; i < 5; ++i) page.Rect(20 + i * 30, 20, 20, 20, true);
  page.Rect(20, 200, 20, 20, true);
  Doc d(b.Build());
  ASSERT_TRUE(d.page);
  float boxes[4 * 2] = {};
  EXPECT_EQ(AnalyzeRedaction(d.page, 15, 15, 165, 45, boxes, 2), 5);
  EXPECT_FLOAT_EQ(boxes[4], 50);  // the second square's left
  EXPECT_EQ(AnalyzeRedaction(d.page, 165, 45, 15, 15, nullptr, 0), 5);
  EXPECT_EQ(AnalyzeRedaction(d.page, 15, 15, 165, 45, nullptr, 0), 5);
  ASSERT_TRUE(ApplyRedaction(d.page, 165, 45, 15, 15));
  EXPECT_EQ(CountObjects(d.page).paths, 2);  // the top square and the cover box
}

// For generated pages of words, pictures, drawings, forms and notes, and a
// seeded random rectangle on each, the preview counts exactly what the
// application then removes or blanks.
TEST(Redaction, PreviewCountsWhatApplicationChanges) {
  std::mt19937 random(20261225);
  auto uniform = [&](double lo, double hi) {
    return std::uniform_real_distribution<double>(lo, hi)(random);
  };
  const char* words[] = {"lorem", "ipsum", "dolor", "sitamet", "consectetur", "adipiscing"};
  std::vector<uint8_t> rgb(16 * 16 * 3);
  for (size_t i = 0; i < rgb.size(); ++i) rgb[i] = static_cast<uint8_t>(i * 7);
  int totalPreview = 0, pages = 0;
  for (int trial = 0; trial < 40; ++trial) {
    PdfBuilder b;
    auto& page = b.AddPage(400, 400);
    for (int line = 0; line < 8; ++line) {
      std::string text = words[(trial + line) % 6];
      text += words[(trial * 3 + line) % 6];  // no blanks: every letter a glyph
      page.Text(uniform(10, 120), 360 - line * 30, uniform(9, 16), text,
                line % 2 ? "Courier" : "Helvetica");
    }
    for (int i = 0; i < 3; ++i) {
      page.Image(16, 16, rgb, uniform(10, 300), uniform(10, 300), uniform(20, 80), uniform(20, 80));
      page.Rect(uniform(10, 300), uniform(10, 300), uniform(5, 60), uniform(5, 60), i % 2 == 0);
      page.Annotation("Square", uniform(0, 200), uniform(0, 200), uniform(200, 400),
                      uniform(200, 400));
    }
    page.Form("0 0 10 10 re f 50 50 10 10 re f", 60, 60, uniform(10, 300), uniform(10, 300));
    Doc d(b.Build());
    ASSERT_TRUE(d.page);
    const double l = uniform(0, 300), bottom = uniform(0, 300);
    const double r = l + uniform(10, 150), t = bottom + uniform(10, 150);

    const int preview = AnalyzeRedaction(d.page, l, bottom, r, t, nullptr, 0);
    const Counts before = CountObjects(d.page);
    const std::string letters = PageLetters(d.page);
    std::vector<std::vector<uint8_t>> images;
    for (int index : ImageIndices(d.page)) {
      int w = 0, h = 0;
      images.push_back(ImagePixels(d.page, index, &w, &h));
    }
    ASSERT_TRUE(ApplyRedaction(d.page, l, bottom, r, t));
    const Counts after = CountObjects(d.page);
    const int lettersGone =
        static_cast<int>(letters.size()) - static_cast<int>(PageLetters(d.page).size());
    int blanked = 0;
    const std::vector<int> indices = ImageIndices(d.page);
    ASSERT_EQ(indices.size(), images.size());  // every placement here can be undone
    for (size_t i = 0; i < indices.size(); ++i) {
      int w = 0, h = 0;
      blanked += ImagePixels(d.page, indices[i], &w, &h) != images[i];
    }
    // The form's leaves are paths of their own in the lists; one cover box
    // was added.
    const int formsGone = before.forms - after.forms;
    const int pathsGone = before.paths - formsGone * 2 - (after.paths - 1);
    const int annotationsGone = before.annotations - after.annotations;
    EXPECT_EQ(preview, lettersGone + blanked + pathsGone + formsGone + annotationsGone)
        << "trial " << trial << ": letters " << lettersGone << " images " << blanked << " paths "
        << pathsGone << " forms " << formsGone << " notes " << annotationsGone;
    totalPreview += preview;
    pages += preview > 0;
  }
  EXPECT_GT(pages, 30);  // the rectangles hit something on most pages
  std::printf("preview items over 40 pages: %d\n", totalPreview);
}

// A page of a real document: the words under the rectangle are gone from
// the saved file, the other words of their line and page stay.
TEST(Redaction, RealDocumentWordIsGoneFromTheSavedFile) {
  VORLAN_REQUIRE_HOST_TOOLS();
  // quilt's manual (package quilt), one of the benchmarks' real documents.
  const std::string path = "/usr/share/doc/quilt/quilt.pdf";
  if (ReadFileBytes(path).empty()) GTEST_SKIP() << path << " is not installed";
  const std::string source = ReadFileBytes(path);
  const std::string original = Pdftotext(path);
  const std::string originalQdf = QdfOf(path);

  // Words of page 1 with their boxes (poppler's, y from the top).
  const CommandResult bbox = RunCommand("pdftotext -f 1 -l 1 -bbox '" + path + "' -");
  ASSERT_EQ(bbox.exitCode, 0);
  struct Word {
    double xMin, yMin, xMax, yMax;
    std::string text;
  };
  std::vector<Word> words;
  double pageHeight = 0;
  std::istringstream lines(bbox.output);
  for (std::string line; std::getline(lines, line);) {
    double a, b2, c, e;
    char text[256];
    if (std::sscanf(line.c_str(), " <page width=\"%lf\" height=\"%lf\"", &a, &b2) == 2) {
      pageHeight = b2;
    }
    if (std::sscanf(line.c_str(),
                    " <word xMin=\"%lf\" yMin=\"%lf\" xMax=\"%lf\" yMax=\"%lf\">%255[^<]", &a, &b2,
                    &c, &e, text) == 5) {
      words.push_back({a, b2, c, e, text});
    }
  }
  ASSERT_GT(pageHeight, 0);
  // Two words found once in the whole text and literally in the decoded
  // content (so the file check means something), each with a neighbour on
  // its line.
  std::vector<size_t> chosen;
  for (size_t i = 1; i + 1 < words.size() && chosen.size() < 2; ++i) {
    const Word& w = words[i];
    if (w.text.size() < 5 || !std::all_of(w.text.begin(), w.text.end(), ::isalpha)) continue;
    if (Occurrences(original, w.text) != 1 || !Contains(originalQdf, w.text)) continue;
    if (std::abs(words[i - 1].yMin - w.yMin) > 0.5 || std::abs(words[i + 1].yMin - w.yMin) > 0.5) {
      continue;
    }
    if (!chosen.empty() && chosen.back() + 1 >= i) continue;
    chosen.push_back(i);
  }
  ASSERT_EQ(chosen.size(), 2u) << "no suitable words on page 1 of " << path;

  Doc d(source);
  ASSERT_TRUE(d.page);
  std::vector<double> rects;
  for (size_t i : chosen) {
    const Word& w = words[i];
    rects.insert(rects.end(),
                 {w.xMin + 0.3, pageHeight - w.yMax, w.xMax - 0.3, pageHeight - w.yMin});
  }
  int previewed = 0;
  for (size_t r = 0; r < chosen.size(); ++r) {
    previewed += AnalyzeRedaction(d.page, rects[r * 4], rects[r * 4 + 1], rects[r * 4 + 2],
                                  rects[r * 4 + 3], nullptr, 0);
  }
  size_t letters = 0;
  for (size_t i : chosen) letters += words[i].text.size();
  EXPECT_EQ(previewed, static_cast<int>(letters));
  ASSERT_TRUE(ApplyRedactionBatch(d.page, rects.data(), static_cast<int32_t>(chosen.size())));
  const std::string out = ScratchPath("redact_real_out.pdf");
  ASSERT_TRUE(SaveDocument(d.doc, out.c_str()));

  const std::string text = Pdftotext(out);
  std::vector<std::string> gone;
  for (size_t i : chosen) {
    gone.push_back(words[i].text);
    EXPECT_FALSE(Contains(text, words[i].text)) << words[i].text;
    EXPECT_TRUE(Contains(text, words[i - 1].text)) << words[i - 1].text;
    EXPECT_TRUE(Contains(text, words[i + 1].text)) << words[i + 1].text;
  }
  // Every other word of page 1 is still there.
  const CommandResult page1 = RunCommand("pdftotext -f 1 -l 1 '" + out + "' -");
  int missing = 0;
  for (size_t i = 0; i < words.size(); ++i) {
    if (std::find(chosen.begin(), chosen.end(), i) != chosen.end()) continue;
    if (!Contains(page1.output, words[i].text)) {
      ++missing;
      ADD_FAILURE() << "lost '" << words[i].text << "'";
    }
  }
  EXPECT_EQ(missing, 0);
  ExpectWrittenInFull(out, FileIds(source), gone);
  EXPECT_GT(Occurrences(text, "\f"), 1u);  // every page is still there
  std::printf("real document %s: redacted '%s' and '%s'\n", path.c_str(), gone[0].c_str(),
              gone[1].c_str());
}

// Previews from several threads agree with one another while another
// document is redacted and saved meanwhile.
TEST(Redaction, PreviewsRunAlongsideApplication) {
  PdfBuilder b;
  auto& page = b.AddPage(400, 400);
  for (int line = 0; line < 20; ++line) page.Text(20, 380 - line * 18, 12, "previewed words here");
  const std::string bytes = b.Build();
  Doc shown(bytes), edited(bytes);
  ASSERT_TRUE(shown.page && edited.page);
  const int expected = AnalyzeRedaction(shown.page, 10, 100, 200, 300, nullptr, 0);
  ASSERT_GT(expected, 0);
  std::vector<std::thread> threads;
  std::vector<int> mismatches(3, 0);
  for (int t = 0; t < 3; ++t) {
    threads.emplace_back([&, t] {
      std::vector<float> boxes(4 * 512);
      for (int i = 0; i < 100; ++i) {
        mismatches[t] +=
            AnalyzeRedaction(shown.page, 10, 100, 200, 300, boxes.data(), 512) != expected;
      }
    });
  }
  for (int i = 0; i < 10; ++i) {
    ASSERT_TRUE(ApplyRedaction(edited.page, 20 + i * 10, 20, 30 + i * 10, 390));
  }
  ASSERT_TRUE(SaveDocument(edited.doc, ScratchPath("redact_threads.pdf").c_str()));
  for (auto& thread : threads) thread.join();
  for (int t = 0; t < 3; ++t) EXPECT_EQ(mismatches[t], 0) << t;
}

TEST(Redaction, ToolRedactsAndSaves) {
  VORLAN_REQUIRE_HOST_TOOLS();
  PdfBuilder b;
  b.AddPage(300, 200).Text(20, 100, 20, "keep hidden keep");
  const std::string in = FixtureFile("redact_tool_in.pdf", b);
  const std::string out = ScratchPath("redact_tool_out.pdf");
  std::remove(out.c_str());
  const std::string tool = std::string("'") + VORLAN_TOOL + "' redact '" + in + "' '" + out + "'";
  // "keep " is about 48 points wide at 20 points; "hidden" follows.
  const CommandResult ok = RunCommand(tool + " --page 1 --rect 75,95,130,120 --rect 290,0,300,10");
  ASSERT_EQ(ok.exitCode, 0) << ok.output;
  const std::string text = Pdftotext(out);
  EXPECT_FALSE(Contains(text, "hidden")) << text;
  EXPECT_EQ(Occurrences(text, "keep"), 2u) << text;
  for (const char* bad : {" --page 0 --rect 1,1,2,2", " --page 1 --rect 1,1,2", " --page 1",
                          " --page 1 --rect 5,5,1,1", " --page 2 --rect 1,1,2,2"}) {
    EXPECT_EQ(RunCommand(tool + bad).exitCode, 2) << bad;
  }
}

}  // namespace
}  // namespace vorlan::testing
