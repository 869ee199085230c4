// Forms that are drawings. Producers put a diagram, a plot or a vector
// figure in a form XObject: many paths, some of them slanted or curved, with
// short labels scattered over them. Read as text, such a form gives a spray
// of tiny paragraphs; it is kept as one picture of its region instead, and
// its labels stay in the picture. A form holding running text (a page
// wrapped in a form, a text box) is entered and read like the page.
#ifndef VORLAN_DOCX_FORM_DRAWINGS_H_
#define VORLAN_DOCX_FORM_DRAWINGS_H_

#include <cstddef>
#include <vector>

#include "core/matrix.h"
#include "docx/layout_records.h"
#include "fpdfview.h"

namespace vorlan::docx {

// A drawing has at least this many paths ...
constexpr int kMinDrawingPaths = 10;
// ... of which at least this many are figure strokes: a curve or a slanted
// segment (ruled tables and boxes are all axis-parallel) ...
constexpr int kMinFigurePaths = 2;
// ... and less than this share of its characters in lines of prose.
constexpr double kMaxDrawingProseShare = 0.5;
// A line of prose holds at least this many words and spans at least this
// share of the form's width.
constexpr size_t kProseLineWords = 5;
constexpr double kProseLineWidthShare = 0.3;

// One text object of a form, in page space.
struct LabelRun {
  Box box;
  double baseline = 0;
  double size = 0;  // effective font size
  size_t characters = 0, words = 0;
};

// Counts the characters and words (blanks not counted) of `text` into `run`.
void CountLabelText(const std::string& text, LabelRun* run);

struct DrawingCensus {
  int paths = 0;
  int figurePaths = 0;
  size_t characters = 0;       // of visible text, blanks not counted
  size_t proseCharacters = 0;  // of those, in lines of prose
  Box region;                  // what the form draws, clipped, on the page
};

// Characters of `runs` that lie in lines of prose: runs joined into lines
// along a shared baseline (runs less than a font size apart), a line
// counting when it holds kProseLineWords words and spans
// kProseLineWidthShare of `width`.
size_t ProseCharacters(std::vector<LabelRun> runs, double width);
// For each run, whether it lies in such a line of prose.
std::vector<bool> ProseRuns(const std::vector<LabelRun>& runs, double width);

// Whether the path draws a figure stroke: a curve, or a segment that is
// neither horizontal nor vertical.
bool IsFigurePath(FPDF_PAGEOBJECT path);

// Whether the census is that of a drawing (see the constants above).
bool IsDrawing(const DrawingCensus& census);

// The census of everything `form` draws, nested forms included, for a form
// object of a space `toPage` maps onto the page, whose visible area is
// `pageArea`.
DrawingCensus TakeDrawingCensus(FPDF_PAGEOBJECT form, const Matrix& toPage, const Box& pageArea);

}  // namespace vorlan::docx

#endif  // VORLAN_DOCX_FORM_DRAWINGS_H_
