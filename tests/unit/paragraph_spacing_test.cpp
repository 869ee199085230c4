// Paragraph spacing measured from the page: line pitch and space before.
#include "docx/paragraph_spacing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vorlan::docx {
namespace {

// A paragraph of `lines` lines, `pitch` apart, the first baseline at `top`.
Block ParagraphBlock(double top, int lines, double pitch, double size = 10, double x0 = 72,
                     double x1 = 300) {
  Block block;
  Paragraph& p = block.paragraph;
  for (int i = 0; i < lines; ++i) {
    Line line;
    const double base = top - pitch * i;
    line.spans.push_back(Span{"text", "Serif", 0, size, 0, 0, 0, x0, base - 2, x1, base + size});
    line.box = line.spans.back().box;
    line.baseline = base;
    p.lines.push_back(line);
  }
  Box box;
  for (const Line& l : p.lines) box.Add(l.box);
  p.box = box;
  block.box = box;
  return block;
}

DocumentModel OnePage(std::vector<Block> blocks) {
  DocumentModel model;
  model.pages.emplace_back();
  model.pages[0].blocks = std::move(blocks);
  SetParagraphSpacing(model);
  return model;
}

const Paragraph& At(const DocumentModel& m, size_t i) { return m.pages[0].blocks[i].paragraph; }

TEST(ParagraphSpacing, PitchAndGapComeFromTheBaselines) {
  // 12 pt pitch inside the paragraphs; the second starts 18 pt below the
  // first's last line, so 6 pt above it; the third follows at one pitch.
  const DocumentModel m =
      OnePage({ParagraphBlock(700, 3, 12), ParagraphBlock(658, 2, 12), ParagraphBlock(634, 2, 12)});
  EXPECT_DOUBLE_EQ(At(m, 0).linePitch, 12);
  EXPECT_DOUBLE_EQ(At(m, 0).spaceBefore, 0);
  EXPECT_DOUBLE_EQ(At(m, 1).spaceBefore, 6);
  EXPECT_DOUBLE_EQ(At(m, 2).spaceBefore, 0);
}

TEST(ParagraphSpacing, OneLineParagraphsTakeTheDocumentsTypicalPitch) {
  // A 14 pt pitch for 10 pt text elsewhere: a one-line 20 pt heading gets 28.
  const DocumentModel m = OnePage(
      {ParagraphBlock(700, 1, 0, 20), ParagraphBlock(660, 4, 14), ParagraphBlock(500, 3, 14)});
  EXPECT_DOUBLE_EQ(At(m, 0).linePitch, 28);
  EXPECT_DOUBLE_EQ(At(m, 1).spaceBefore, 700 - 660 - 14);
}

TEST(ParagraphSpacing, NoSpaceAcrossColumnsPicturesOrHugeGaps) {
  Block picture;
  picture.kind = BlockKind::kImage;
  const DocumentModel m = OnePage({
      ParagraphBlock(700, 2, 12, 10, 72, 290),            // left column
      ParagraphBlock(700, 2, 12, 10, 320, 540),           // right column, same height
      picture, ParagraphBlock(600, 2, 12, 10, 320, 540),  // below the picture
      ParagraphBlock(300, 2, 12, 10, 320, 540),           // 288 pt further down
  });
  EXPECT_DOUBLE_EQ(At(m, 1).spaceBefore, 0);
  EXPECT_DOUBLE_EQ(At(m, 3).spaceBefore, 0);
  EXPECT_DOUBLE_EQ(At(m, 4).spaceBefore, 36);
}

TEST(ParagraphSpacing, ImplausibleBaselinesAreNotAPitch) {
  // Baselines that climb the page (damaged order) or lie 5 sizes apart.
  Block climbing = ParagraphBlock(600, 3, -12);
  Block spread = ParagraphBlock(400, 2, 50);
  const DocumentModel m = OnePage({climbing, spread});
  EXPECT_DOUBLE_EQ(TypicalPitchRatio(m), 1.2);
  EXPECT_DOUBLE_EQ(At(m, 0).linePitch, 12);  // the fallback ratio
  EXPECT_DOUBLE_EQ(At(m, 1).linePitch, 12);
}

TEST(ParagraphSpacing, OneLineParagraphsSetCloserThanTheTypicalPitchKeepTheirDistance) {
  // The document's pitch is 14 pt for 10 pt text; entries of an index below
  // it stand 12 and 11 pt apart, one 20 pt below, one only 8 pt (overlapping).
  const DocumentModel m =
      OnePage({ParagraphBlock(700, 3, 14), ParagraphBlock(660, 1, 0), ParagraphBlock(649, 1, 0),
               ParagraphBlock(638, 1, 0), ParagraphBlock(618, 1, 0), ParagraphBlock(610, 1, 0)});
  const double pitch[] = {14, 12, 11, 11, 14, 14};
  const double before[] = {0, 0, 0, 0, 6, 0};
  for (size_t i = 0; i < 6; ++i) {
    EXPECT_DOUBLE_EQ(At(m, i).linePitch, pitch[i]) << i;
    EXPECT_DOUBLE_EQ(At(m, i).spaceBefore, before[i]) << i;
  }
}

}  // namespace
}  // namespace vorlan::docx
