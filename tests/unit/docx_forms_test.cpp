// Content inside form XObjects and annotation appearances in the DOCX
// conversion's extraction: text, pictures and paths of nested and
// transformed forms in page space, a drawing kept as one picture, the depth
// limit, and the text of visible form fields and free-text annotations.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "core/engine_lock.h"
#include "cpp/fpdf_scopers.h"
#include "docx/annotation_text.h"
#include "docx/content_extraction.h"
#include "docx/form_drawings.h"
#include "docx/form_walk.h"
#include "docx/picture_store.h"
#include "fpdf_edit.h"
#include "fpdf_vorlan_ext.h"
#include "support/form_fixtures.h"
#include "vorlan.h"

namespace vorlan::testing {
namespace {

using docx::Box;
using docx::DrawingCensus;
using docx::LabelRun;
using docx::PageContent;
using docx::TextRun;
namespace ff = form_fixtures;

struct Loaded {
  explicit Loaded(std::string pdf) : bytes(std::move(pdf)) {
    doc = LoadDocumentFromMemory(bytes.data(), static_cast<int32_t>(bytes.size()), nullptr);
  }
  ~Loaded() { CloseDocument(doc); }
  Loaded(const Loaded&) = delete;
  Loaded& operator=(const Loaded&) = delete;

  PageContent Extract(int index) {
    PageContent content;
    VorlanPage page = LoadPage(doc, index);
    {
      EngineLockGuard lock;
      EXPECT_TRUE(docx::ExtractPageContent(doc, page, index, &content));
    }
    ClosePage(page);
    return content;
  }

  std::string bytes;
  VorlanDocument doc = nullptr;
};

const TextRun* RunWith(const PageContent& page, const std::string& text) {
  for (const TextRun& run : page.runs) {
    if (run.text.find(text) != std::string::npos) return &run;
  }
  return nullptr;
}

// ---- Forms entered ------------------------------------------------------------

TEST(DocxForms, TextAndPicturesOfNestedTransformedFormsLandOnThePage) {
  Loaded loaded(ff::WrappedPageDocument());
  ASSERT_NE(loaded.doc, nullptr);
  const PageContent page = loaded.Extract(0);
  for (int i = 0; i < ff::kWrappedLines; ++i) {
    EXPECT_NE(RunWith(page, ff::ProseLine(i)), nullptr) << "prose line " << i;
  }
  // The nested form is drawn at half size from (72, 380): its 20 pt text
  // at (0, 30) becomes 10 pt text at (72, 395).
  const TextRun* nested = RunWith(page, "nested harbour words");
  ASSERT_NE(nested, nullptr);
  EXPECT_NEAR(nested->size, 10, 0.01);
  EXPECT_NEAR(nested->baseline, 395, 0.01);
  EXPECT_NEAR(nested->box.x0, 72, 1);
  EXPECT_LT(nested->box.x1, 72 + 0.5 * 500);
  ASSERT_NE(RunWith(page, "second nested line"), nullptr);
  EXPECT_NEAR(RunWith(page, "second nested line")->baseline, 380, 0.01);
  // The image form is quarter-turned about (400, 200): the 64 x 32 pt image
  // stands 32 wide and 64 tall left of x 400, its pixels turned with it.
  ASSERT_EQ(page.images.size(), 1u);
  const docx::ImageItem& image = page.images[0];
  EXPECT_NEAR(image.box.x0, 368, 0.01);
  EXPECT_NEAR(image.box.x1, 400, 0.01);
  EXPECT_NEAR(image.box.y0, 200, 0.01);
  EXPECT_NEAR(image.box.y1, 264, 0.01);
  EXPECT_EQ(image.pixelWidth, 32);
  EXPECT_EQ(image.pixelHeight, 64);
  EXPECT_FALSE(image.png.empty());
  // The flat index: the page's form (0), its prose, the nested form and its
  // two lines, the image form, then the image.
  EXPECT_EQ(image.objectIndex, 1 + ff::kWrappedLines + 3 + 1);
}

TEST(DocxForms, FormsDeeperThanTheLimitAreNotEntered) {
  constexpr int kLevels = 36;
  Loaded loaded(ff::DeepFormsDocument(kLevels));
  ASSERT_NE(loaded.doc, nullptr);
  const PageContent page = loaded.Extract(0);
  for (int depth = 1; depth <= kLevels; ++depth) {
    const std::string word = "level" + std::to_string(depth);
    const bool kept = std::any_of(page.runs.begin(), page.runs.end(),
                                  [&](const TextRun& run) { return run.text == word; });
    // The page's form is level 1; its text is one level below the page.
    EXPECT_EQ(kept, depth <= docx::kMaxFormDepth) << word;
  }
}

// ---- Drawings -----------------------------------------------------------------

class DiagramForms : public ::testing::TestWithParam<bool> {};

TEST_P(DiagramForms, BecomeOnePictureOfTheirRegionWithoutLabelRuns) {
  Loaded loaded(ff::DiagramDocument(GetParam()));
  ASSERT_NE(loaded.doc, nullptr);
  const PageContent page = loaded.Extract(0);
  ASSERT_EQ(page.images.size(), 1u);
  const docx::ImageItem& picture = page.images[0];
  // The diagram's boxes span x 10 to 450 and y 10 to 270 of the form at
  // (72, 320); strokes add half their width.
  EXPECT_NEAR(picture.box.x0, 72 + 10, 1.5);
  EXPECT_NEAR(picture.box.x1, 72 + 450, 1.5);
  EXPECT_NEAR(picture.box.y0, 320 + 10, 1.5);
  EXPECT_NEAR(picture.box.y1, 320 + 270, 1.5);
  EXPECT_FALSE(picture.png.empty());
  EXPECT_EQ(picture.pixelWidth, std::lround((picture.box.Width()) * docx::kDrawingPixelsPerPoint));
  EXPECT_EQ(picture.pixelHeight,
            std::lround((picture.box.Height()) * docx::kDrawingPixelsPerPoint));
  for (const std::string& label : ff::DiagramLabels()) {
    EXPECT_EQ(RunWith(page, label), nullptr) << label;
  }
  EXPECT_TRUE(page.paths.empty()) << "the diagram's strokes are in the picture";
  for (int i = 0; i < 4; ++i) EXPECT_NE(RunWith(page, ff::ProseLine(i)), nullptr);
  for (int i = 10; i < 14; ++i) EXPECT_NE(RunWith(page, ff::ProseLine(i)), nullptr);
  EXPECT_NE(RunWith(page, "Figure one shows the order model"), nullptr);
}

INSTANTIATE_TEST_SUITE_P(OnThePageAndInAPageForm, DiagramForms, ::testing::Bool(),
                         [](const auto& info) {
                           return std::string(info.param ? "InsideAPageForm" : "OnThePage");
                         });

// Judged alone, the page form would be a drawing (the diagram's labels are
// most of its text); the diagram in it counts as one picture instead.
TEST(DocxForms, APageFormHoldingADiagramStaysAPage) {
  Loaded loaded(ff::DiagramPageFormDocument());
  ASSERT_NE(loaded.doc, nullptr);
  const PageContent page = loaded.Extract(0);
  ASSERT_EQ(page.images.size(), 1u);
  EXPECT_NEAR(page.images[0].box.y0, 320 + 10, 1.5) << "the diagram's region, not the page's";
  EXPECT_NE(RunWith(page, "Figure two"), nullptr);
  for (const std::string& label : ff::DiagramLabels()) EXPECT_EQ(RunWith(page, label), nullptr);
}

TEST(DocxForms, DrawsOfOneDrawingAtOneScaleShareAPicture) {
  Loaded loaded(ff::RepeatedDiagramDocument());
  ASSERT_NE(loaded.doc, nullptr);
  const PageContent page = loaded.Extract(0);
  ASSERT_EQ(page.images.size(), 3u);
  EXPECT_NE(page.images[0].pictureId, 0u);
  EXPECT_EQ(page.images[0].pictureId, page.images[1].pictureId);
  EXPECT_NEAR(page.images[1].box.x0 - page.images[0].box.x0, 248, 0.01);
  EXPECT_NE(page.images[2].pictureId, page.images[0].pictureId) << "another scale";
  EXPECT_NEAR(page.images[2].pixelWidth, 2 * page.images[0].pixelWidth, 1);
}

TEST(DocxForms, ARuledTableInAFormStaysTextAndRules) {
  Loaded loaded(ff::TableFormDocument());
  ASSERT_NE(loaded.doc, nullptr);
  const PageContent page = loaded.Extract(0);
  EXPECT_TRUE(page.images.empty());
  for (int r = 0; r < 5; ++r) {
    for (int k = 0; k < 4; ++k) {
      const std::string cell = "cell" + std::to_string(r) + std::to_string(k);
      const TextRun* run = RunWith(page, cell);
      ASSERT_NE(run, nullptr) << cell;
      EXPECT_NEAR(run->box.x0, 100 + k * 100 + 4, 1);
    }
  }
  EXPECT_EQ(page.paths.size(), 11u);
  EXPECT_EQ(std::count_if(page.paths.begin(), page.paths.end(),
                          [](const docx::PathBox& p) { return p.isHorizontalRule; }),
            6);
}

// The engine renders a form alone over a region of the page: the diagram's
// strokes and labels show inside its region, nothing outside it.
TEST(DocxForms, TheEngineRendersAFormAloneOverARegion) {
  Loaded loaded(ff::DiagramDocument(false));
  VorlanPage page = LoadPage(loaded.doc, 0);
  ASSERT_NE(page, nullptr);
  EngineLockGuard lock;
  FPDF_PAGE engine = static_cast<FPDF_PAGE>(page);
  FPDF_PAGEOBJECT form = nullptr;
  for (int i = 0; i < FPDFPage_CountObjects(engine); ++i) {
    if (FPDFPageObj_GetType(FPDFPage_GetObject(engine, i)) == FPDF_PAGEOBJ_FORM) {
      form = FPDFPage_GetObject(engine, i);
    }
  }
  ASSERT_NE(form, nullptr);
  auto drawnShare = [&](FS_RECTF region) {
    ScopedFPDFBitmap bitmap(
        FPDFPageObj_RenderRegion(loaded.doc, engine, form, nullptr, &region, 200, 100));
    if (!bitmap) return -1.0;
    const auto* pixels = static_cast<const uint8_t*>(FPDFBitmap_GetBuffer(bitmap.get()));
    const int stride = FPDFBitmap_GetStride(bitmap.get());
    int drawn = 0;
    for (int y = 0; y < 100; ++y) {
      for (int x = 0; x < 200; ++x) drawn += pixels[y * stride + x * 4 + 3] != 0;
    }
    return drawn / 20000.0;
  };
  // FS_RECTF: left, top, right, bottom.
  const double inside = drawnShare({72, 600, 552, 320});
  EXPECT_GT(inside, 0.01);
  EXPECT_LT(inside, 0.5);
  EXPECT_EQ(drawnShare({72, 780, 552, 620}), 0.0) << "the page's prose is not the form's";
  EXPECT_EQ(FPDFPageObj_RenderRegion(loaded.doc, engine, form, nullptr, nullptr, 10, 10), nullptr);
  const FS_RECTF empty{100, 100, 100, 100};
  EXPECT_EQ(FPDFPageObj_RenderRegion(loaded.doc, engine, form, nullptr, &empty, 10, 10), nullptr);
  ClosePage(page);
}

// Several objects into one bitmap, each placed by its own matrix: the form
// where it stands, and the same form once more moved 200 points left by
// its matrix, into the region left of it; a null object renders nothing.
TEST(DocxForms, TheEngineRendersSeveralObjectsIntoOneBitmap) {
  Loaded loaded(ff::DiagramDocument(false));
  VorlanPage page = LoadPage(loaded.doc, 0);
  ASSERT_NE(page, nullptr);
  EngineLockGuard lock;
  FPDF_PAGE engine = static_cast<FPDF_PAGE>(page);
  FPDF_PAGEOBJECT form = nullptr;
  for (int i = 0; i < FPDFPage_CountObjects(engine); ++i) {
    if (FPDFPageObj_GetType(FPDFPage_GetObject(engine, i)) == FPDF_PAGEOBJ_FORM) {
      form = FPDFPage_GetObject(engine, i);
    }
  }
  ASSERT_NE(form, nullptr);
  const FPDF_PAGEOBJECT objects[2] = {form, form};
  const FS_MATRIX placements[2] = {{1, 0, 0, 1, 0, 0}, {1, 0, 0, 1, -400, 0}};
  // The form spans x 82 to 522: the region from -318 to 522 holds both.
  const FS_RECTF region{-318, 600, 522, 320};
  auto drawnIn = [](FPDF_BITMAP raw, int x0, int x1) {
    ScopedFPDFBitmap bitmap(raw);
    if (!bitmap) return -1;
    const auto* pixels = static_cast<const uint8_t*>(FPDFBitmap_GetBuffer(bitmap.get()));
    const int stride = FPDFBitmap_GetStride(bitmap.get());
    int drawn = 0;
    for (int y = 0; y < 100; ++y) {
      for (int x = x0; x < x1; ++x) {
        drawn += pixels[y * stride + x * 4 + 3] != 0;
      }
    }
    return drawn;
  };
  // 840 points over 420 pixels: the moved copy left of x = 190 pixels
  // (page x 62), the form itself right of x = 200 (page x 82).
  const int moved = drawnIn(FPDFPageObj_RenderObjectsRegion(loaded.doc, engine, objects, placements,
                                                            2, &region, 420, 100),
                            0, 190);
  const int alone = drawnIn(FPDFPageObj_RenderObjectsRegion(loaded.doc, engine, objects, placements,
                                                            1, &region, 420, 100),
                            0, 190);
  EXPECT_GT(moved, 100);
  EXPECT_EQ(alone, 0);
  const FPDF_PAGEOBJECT withNull[2] = {form, nullptr};
  EXPECT_EQ(
      FPDFPageObj_RenderObjectsRegion(loaded.doc, engine, withNull, nullptr, 2, &region, 420, 100),
      nullptr);
  EXPECT_EQ(
      FPDFPageObj_RenderObjectsRegion(loaded.doc, engine, objects, nullptr, 0, &region, 420, 100),
      nullptr);
  ClosePage(page);
}

struct CensusCase {
  const char* name;
  DrawingCensus census;
  bool drawing;
  friend void PrintTo(const CensusCase& c, std::ostream* os) { *os << c.name; }
};

class DrawingRule : public ::testing::TestWithParam<CensusCase> {};

TEST_P(DrawingRule, WantsManyPathsSomeOfThemFiguresAndLittleProse) {
  EXPECT_EQ(docx::IsDrawing(GetParam().census), GetParam().drawing);
}

INSTANTIATE_TEST_SUITE_P(
    Table, DrawingRule,
    ::testing::Values(CensusCase{"LabelledDiagram", {16, 10, 90, 0, {}}, true},
                      CensusCase{"FiguresWithoutText", {40, 40, 0, 0, {}}, true},
                      CensusCase{"DiagramWithACaptionLine", {16, 10, 200, 60, {}}, true},
                      CensusCase{"FewPaths", {9, 9, 20, 0, {}}, false},
                      CensusCase{"RuledTable", {30, 1, 300, 0, {}}, false},
                      CensusCase{"ProseOverFigures", {30, 30, 1000, 500, {}}, false},
                      CensusCase{"NoPathsAtAll", {0, 0, 3000, 2900, {}}, false}),
    [](const auto& info) { return std::string(info.param.name); });

LabelRun Label(double x0, double x1, double baseline, size_t words) {
  LabelRun run;
  run.box = {x0, baseline - 2, x1, baseline + 8};
  run.baseline = baseline;
  run.size = 10;
  run.words = words;
  run.characters = words * 5;
  return run;
}

TEST(DrawingRule, ProseIsLinesOfManyWordsAcrossTheForm) {
  // A line of words set as one run per word, 3 pt apart, 300 of 400 wide.
  std::vector<LabelRun> words;
  for (int i = 0; i < 10; ++i) words.push_back(Label(30.0 * i, 30.0 * i + 27, 100, 1));
  EXPECT_EQ(docx::ProseCharacters(words, 400), 50u);
  // The same words in two clusters split by a 40 pt gap: two lines of five
  // words 147 pt wide, under the 30 % of 600 pt.
  std::vector<LabelRun> split;
  for (int i = 0; i < 10; ++i)
    split.push_back(Label(30.0 * i + (i >= 5 ? 40 : 0), 30.0 * i + 27 + (i >= 5 ? 40 : 0), 100, 1));
  EXPECT_EQ(docx::ProseCharacters(split, 600), 0u);
  // Short labels scattered on many baselines are no prose.
  std::vector<LabelRun> labels;
  for (int i = 0; i < 20; ++i) labels.push_back(Label(20.0 * i, 20.0 * i + 60, 15.0 * i, 2));
  EXPECT_EQ(docx::ProseCharacters(labels, 400), 0u);
  // A line whose runs sit a point off the baseline still joins.
  std::vector<LabelRun> uneven = {Label(0, 100, 100, 3), Label(103, 200, 101, 3)};
  EXPECT_EQ(docx::ProseCharacters(uneven, 400), 30u);
}

// ---- Annotations ----------------------------------------------------------

class FilledForm : public ::testing::TestWithParam<ff::FormEntry> {};

TEST_P(FilledForm, ShowsVisibleFieldsAndFreeTextWhereTheyAreDrawn) {
  Loaded loaded(ff::FilledFormDocument());
  ASSERT_NE(loaded.doc, nullptr);
  const PageContent page = loaded.Extract(0);
  const ff::FormEntry& entry = GetParam();
  if (*entry.label) {
    ASSERT_NE(RunWith(page, entry.label), nullptr) << "the page's own text";
  }
  const std::string value = [&] {
    // The value as the annotation's dictionary holds it.
    const std::string a = entry.annotation;
    const size_t v = a.find(a.find("/V (") != std::string::npos ? "/V (" : "/Contents (");
    if (v == std::string::npos) return std::string(entry.shown);
    const size_t begin = a.find('(', v) + 1;
    return a.substr(begin, a.find(')', begin) - begin);
  }();
  const TextRun* run = value.empty() ? nullptr : RunWith(page, value);
  if (!*entry.shown) {
    EXPECT_EQ(run, nullptr) << value;
    EXPECT_EQ(RunWith(page, "Boxed remark"), nullptr) << "not a field or free text";
    EXPECT_EQ(RunWith(page, "Yes"), nullptr) << "a check box's state is no text";
    return;
  }
  ASSERT_NE(run, nullptr) << entry.shown;
  EXPECT_EQ(run->text, entry.shown);
  EXPECT_GE(run->box.x0, 140 - 0.5);
  EXPECT_LE(run->box.x1, 400 + 0.5);
  EXPECT_GT(run->baseline, entry.y);
  EXPECT_LT(run->baseline, entry.y + 20);
  EXPECT_GT(run->size, 5);
  EXPECT_LE(run->size, 12.01);
  if (*entry.label) {
    // On the line of its label, as drawn.
    EXPECT_NEAR(run->baseline, RunWith(page, entry.label)->baseline, 2.5);
  }
}

INSTANTIATE_TEST_SUITE_P(Entries, FilledForm, ::testing::ValuesIn(ff::FilledFormEntries()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FilledFormRule, AppearanceSizesAndHiddenFlags) {
  EXPECT_EQ(docx::DefaultAppearanceSize("/Helv 11 Tf 0 g"), 11);
  EXPECT_EQ(docx::DefaultAppearanceSize("0 g /Helv 9.5 Tf"), 9.5);
  EXPECT_EQ(docx::DefaultAppearanceSize("/Helv 0 Tf 0 g"), 0) << "automatic size";
  EXPECT_EQ(docx::DefaultAppearanceSize("0 g"), 0);
  EXPECT_EQ(docx::DefaultAppearanceSize(""), 0);
  EXPECT_TRUE(docx::ShowsText(FPDF_ANNOT_WIDGET, FPDF_ANNOT_FLAG_PRINT));
  EXPECT_TRUE(docx::ShowsText(FPDF_ANNOT_FREETEXT, 0));
  EXPECT_FALSE(docx::ShowsText(FPDF_ANNOT_WIDGET, FPDF_ANNOT_FLAG_HIDDEN));
  EXPECT_FALSE(docx::ShowsText(FPDF_ANNOT_WIDGET, FPDF_ANNOT_FLAG_NOVIEW | FPDF_ANNOT_FLAG_PRINT));
  EXPECT_FALSE(docx::ShowsText(FPDF_ANNOT_FREETEXT, FPDF_ANNOT_FLAG_INVISIBLE));
  EXPECT_FALSE(docx::ShowsText(FPDF_ANNOT_SQUARE, 0));
  EXPECT_FALSE(docx::ShowsText(FPDF_ANNOT_LINK, 0));
}

}  // namespace
}  // namespace vorlan::testing
