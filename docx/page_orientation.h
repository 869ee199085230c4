// Turning a page's content upright: extraction reads a page in its own
// space, but a page shown rotated (its /Rotate entry), or one whose text is
// all set turned a quarter, is read by its reader the way it is displayed.
// Every later stage works on the upright page this produces.
#ifndef VORLAN_DOCX_PAGE_ORIENTATION_H_
#define VORLAN_DOCX_PAGE_ORIENTATION_H_

#include <cstdint>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "docx/layout_records.h"
#include "docx/page_content.h"
#include "docx/tables.h"
#include "fpdfview.h"

namespace vorlan::docx {

// The page's visible box in its own space and the quarter turns clockwise
// it is displayed with (0 to 3).
struct PageFrame {
  Box box;
  int quarterTurns = 0;
};

// Share of a page's text (by characters) that must run in one turned
// direction for the page to be read turned that way.
inline constexpr double kTurnedTextShare = 0.6;

PageFrame ReadPageFrame(FPDF_PAGE page);

// Quarter turns clockwise (0, 1 or 3) that make most of the runs read left to
// right once the page is displayed turned by `displayTurns`: 1 when they run
// bottom to top there, 3 when top to bottom, else 0.
int TextQuarterTurns(const std::vector<TextRun>& runs, int displayTurns = 0);

// Moves every box of `content` (runs, paths, pictures, links) from the
// frame's space into the displayed page turned clockwise by `quarterTurns`
// more, with its origin at (0, 0); width and height become that page's.
void TurnPageContent(PageContent* content, const PageFrame& frame, int quarterTurns);

// The whole step: the displayed page, then a quarter turn more when its
// text runs up or down it. Returns the quarter turns applied (0 to 3).
int ShowUpright(PageContent* content, const PageFrame& frame);

// The pictures of a conversion turned with their pages: a picture is
// rendered as the page's own space holds it, so on a turned page it is
// turned the same way. Each picture is turned once per number of turns and
// shared by all its draws; the turned ones get ids of their own, counted
// down from the top of the id range the picture store counts up in.
class TurnedPictures {
 public:
  // Turns the encoded pictures of `content` (and what of them each box
  // leaves out) by `quarterTurns` clockwise; a picture that cannot be
  // turned is dropped from the page rather than shown on its side.
  void Turn(PageContent* content, int quarterTurns);

 private:
  struct Turned {
    SharedBytes png;
    int32_t width = 0, height = 0;
    uint32_t id = 0;
  };
  std::map<std::pair<uint32_t, int>, Turned> turned_;
  uint32_t nextId_ = UINT32_MAX;
};

// Text set a quarter turn from the rest of an upright page (a chart or a
// table set sideways among upright text), taken off the page to be read in
// its own frame, where it reads left to right.
struct TurnedText {
  PageContent content;  // the turned runs, upright, in a frame of their own
  PageFrame frame;      // the frame: where the runs stand on the page
  int quarterTurns = 0;
};

// Turned text is read on its own once it holds this many runs and
// characters, and its runs this many characters on average: a lone axis
// title stays where it stands, and so do the labels of a diagram (pin
// names, scale marks), which read in no order of their own.
inline constexpr size_t kMinTurnedRuns = 3;
inline constexpr size_t kMinTurnedCharacters = 20;
inline constexpr size_t kMinTurnedRunCharacters = 3;

// Takes the runs of `content` not yet claimed by the page's `detected`
// tables that run up (or, when more run that way, down) the page, when
// there are enough of them, together with the ruled tables most of whose
// text runs that way (dropped from `detected`, their rulings copied): marks
// the runs claimed, so the page's own layout passes them by, and returns
// them turned upright.
std::optional<TurnedText> TakeTurnedText(const PageContent& content, DetectedTables* detected);

// Turned text read in its frame: its paragraphs and tables, with their
// boxes (and those of their lines and spans) put back where they stand on
// the page.
struct TurnedReading {
  std::vector<Paragraph> paragraphs;
  std::vector<TableModel> tables;
};
TurnedReading ReadTurnedText(const TurnedText& turned);

// Puts the paragraphs of turned text standing in `box` among the page's
// paragraphs, before the first one that lies below the box's top and beside
// it (not wholly left or right of it); at the end when there is none.
void InsertTurnedParagraphs(std::vector<Paragraph>* paragraphs, std::vector<Paragraph> turned,
                            const Box& box);

// What of a picture a box leaves out once the picture is turned clockwise.
PictureCrop TurnCrop(const PictureCrop& crop, int quarterTurns);

}  // namespace vorlan::docx

#endif  // VORLAN_DOCX_PAGE_ORIENTATION_H_
