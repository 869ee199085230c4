/*
 * Works out how far a page must be turned clockwise for its text to read left to right, and moves
 * its content into that turned frame. ShowUpright adds the display rotation to the turn
 * TextQuarterTurns finds and hands the sum to TurnPageContent, which moves boxes but leaves
 * picture bytes to TurnedPictures. Text still sideways on an upright page goes through a second
 * path: TakeTurnedText lifts it into a small page of its own, ReadTurnedText runs the layout steps
 * there and maps the boxes back, and InsertTurnedParagraphs places the paragraphs. TakeTurnedText
 * needs the page's tables detected first, because it reads and updates their claimed marks.
 */
#include "docx/page_orientation.h"

#include <algorithm>
#include <cmath>

#include "docx/content_extraction.h"
#include "docx/layout.h"
#include "docx/tables.h"
#include "fpdf_edit.h"
#include "imaging/png_turn.h"

namespace vorlan::docx {
namespace {

// A clockwise turn by quarters of a page of width w and height h, whose
// bottom-left corner stays the origin.
struct Turn {
  int quarters = 0;
  double w = 0, h = 0;

  // The point must already be relative to the page's bottom-left corner, and w and h are the sizes
  // before the turn. On a 600 by 800 page one quarter takes (100, 700) to (700, 500), on a page
  // now 800 by 600.
  void Point(double x, double y, double* ox, double* oy) const {
    switch (quarters) {
      case 1:
        *ox = y;
        *oy = w - x;
        break;
      case 2:
        *ox = w - x;
        *oy = h - y;
        break;
      case 3:
        *ox = h - y;
        *oy = x;
        break;
      default:
        *ox = x;
        *oy = y;
        break;
    }
  }
  // A direction turns as a point does, without the move of the origin.
  void Direction(double dx, double dy, double* ox, double* oy) const {
    double x0 = 0, y0 = 0;
    // Subtracting the turned origin cancels w and h, so a Turn with zero sizes still turns
    // directions correctly: one quarter takes up, (0, 1), to right, (1, 0).
    Point(0, 0, &x0, &y0);
    Point(dx, dy, ox, oy);
    *ox -= x0;
    *oy -= y0;
  }
  // Two opposite corners are enough, but a turn can swap which is lower or further left, so the
  // sides are sorted again. With w = 600 and one quarter, x 100 to 200 and y 700 to 720 become x
  // 700 to 720 and y 400 to 500.
  void TurnBox(Box* t) const {
    double ax, ay, bx, by;
    Point(t->x0, t->y0, &ax, &ay);
    Point(t->x1, t->y1, &bx, &by);
    t->x0 = std::min(ax, bx);
    t->x1 = std::max(ax, bx);
    t->y0 = std::min(ay, by);
    t->y1 = std::max(ay, by);
  }
};

void Shift(Box* t, double dx, double dy) {
  t->x0 -= dx;
  t->x1 -= dx;
  t->y0 -= dy;
  t->y1 -= dy;
}

// Counts UTF-8 characters rather than bytes by skipping continuation bytes (10xxxxxx), and leaves
// out plain spaces: "né 5" counts 3. Accented or non-Latin text thus weighs no more than ASCII in
// the shares below.
size_t Characters(const std::string& text) {
  size_t n = 0;
  for (const char c : text) {
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80 && c != ' ') ++n;
  }
  return n;
}

}  // namespace

PageFrame ReadPageFrame(FPDF_PAGE page) {
  PageFrame frame;
  FS_RECTF r;
  if (FPDF_GetPageBoundingBox(page, &r)) {
    // Sorted, so that a rectangle given with its sides swapped still yields a box with x0 <= x1
    // and y0 <= y1.
    frame.box.x0 = std::min(r.left, r.right);
    frame.box.x1 = std::max(r.left, r.right);
    frame.box.y0 = std::min(r.bottom, r.top);
    frame.box.y1 = std::max(r.bottom, r.top);
  }
  const int rotation = FPDFPage_GetRotation(page);
  // The engine reports failure as -1; that and anything else outside 0 to 3 counts as unrotated.
  frame.quarterTurns = rotation >= 0 && rotation <= 3 ? rotation : 0;
  return frame;
}

int TextQuarterTurns(const std::vector<TextRun>& runs, int displayTurns) {
  // The double modulo brings negative turns into 0 to 3 as well: -1 becomes 3. The sizes can stay
  // zero because only directions are turned here.
  const Turn display{((displayTurns % 4) + 4) % 4, 0, 0};
  size_t total = 0, up = 0, down = 0;
  for (const TextRun& run : runs) {
    const size_t n = Characters(run.text);
    total += n;
    double dx, dy;
    display.Direction(run.dirX, run.dirY, &dx, &dy);
    // Within about 25 degrees of straight up or down.
    if (dy > 0.9) up += n;
    if (dy < -0.9) down += n;
  }
  if (total == 0) return 0;
  // Weighed by characters, so a few long runs outvote many short labels. As the share is above one
  // half, up and down cannot both pass, and the order of the two tests does not matter.
  if (static_cast<double>(up) > kTurnedTextShare * static_cast<double>(total)) return 1;
  if (static_cast<double>(down) > kTurnedTextShare * static_cast<double>(total)) return 3;
  return 0;
}

void TurnPageContent(PageContent* content, const PageFrame& frame, int quarterTurns) {
  const double w = frame.box.Width(), h = frame.box.Height();
  // Written as negations so that a NaN size is refused too.
  if (!(w > 0) || !(h > 0)) return;  // no usable frame: the content stays as it is
  const Turn turn{((quarterTurns % 4) + 4) % 4, w, h};
  const double dx = frame.box.x0, dy = frame.box.y0;
  for (TextRun& run : content->runs) {
    // The shift must come before the turn, because Turn expects the frame's corner at the origin.
    Shift(&run.box, dx, dy);
    turn.TurnBox(&run.box);
    double ox, oy;
    turn.Point(run.originX - dx, run.baseline - dy, &ox, &oy);
    run.originX = ox;
    run.baseline = oy;
    turn.Direction(run.dirX, run.dirY, &ox, &oy);
    run.dirX = ox;
    run.dirY = oy;
    // The width is measured along the new horizontal, so it has to be taken from the box after the
    // turn.
    run.width = run.box.Width();
  }
  for (PathBox& path : content->paths) {
    Shift(&path.box, dx, dy);
    turn.TurnBox(&path.box);
    ClassifyRule(&path);  // a horizontal rule turned a quarter is vertical
  }
  for (ImageItem& image : content->images) {
    Shift(&image.box, dx, dy);
    turn.TurnBox(&image.box);
  }
  for (LinkItem& link : content->links) {
    Shift(&link.box, dx, dy);
    turn.TurnBox(&link.box);
  }
  const bool sideways = turn.quarters % 2 == 1;
  content->width = sideways ? h : w;
  content->height = sideways ? w : h;
}

int ShowUpright(PageContent* content, const PageFrame& frame) {
  // The text is judged as displayed, so the two turns add up. On a page displayed with one quarter
  // whose text runs left to right in page space, the text shows running down; that asks for 3
  // more, and (1 + 3) % 4 = 0 leaves it unturned.
  const int turns = (frame.quarterTurns + TextQuarterTurns(content->runs, frame.quarterTurns)) % 4;
  TurnPageContent(content, frame, turns);
  return turns;
}

namespace {

// Whether the run runs up (+1) or down (-1) the page, within about 25
// degrees; 0 otherwise.
int RunsAlong(const TextRun& run) {
  if (run.dirY > 0.9) return 1;
  if (run.dirY < -0.9) return -1;
  return 0;
}

// A box turned back from a turned frame onto the page.
Box BackOnPage(Box box, const PageFrame& frame, int quarterTurns) {
  const bool sideways = quarterTurns % 2 == 1;
  // These are the sizes of the turned frame, which an odd number of turns has swapped. The
  // remaining quarters complete a full circle: the (700, 500) that one quarter made of (100, 700)
  // goes back by three quarters in an 800 by 600 frame to (100, 700).
  const double w = sideways ? frame.box.Height() : frame.box.Width();
  const double h = sideways ? frame.box.Width() : frame.box.Height();
  const Turn back{(4 - quarterTurns % 4) % 4, w, h};
  back.TurnBox(&box);
  box.x0 += frame.box.x0;
  box.x1 += frame.box.x0;
  box.y0 += frame.box.y0;
  box.y1 += frame.box.y0;
  return box;
}

}  // namespace

std::optional<TurnedText> TakeTurnedText(const PageContent& content, DetectedTables* detected) {
  // The claimed marks are matched to the runs by index, so the two must have the same length.
  if (!detected || detected->claimed.size() != content.runs.size()) return std::nullopt;
  std::vector<bool>& claimed = detected->claimed;
  size_t up = 0, down = 0;
  for (const TextRun& run : content.runs) {
    const int along = RunsAlong(run);
    (along > 0 ? up : down) += along != 0 ? Characters(run.text) : 0;
  }
  // One direction is chosen for the whole page, and a tie goes to up. Free runs going the other
  // way stay with the page's layout.
  const int direction = up >= down ? 1 : -1;
  // Ruled tables whose text runs that way are laid out again in the frame:
  // read on the page, their rows would be the table's columns. Their runs
  // are the claimed ones inside them.
  std::vector<bool> released(detected->tables.size(), false);
  std::vector<bool> inReleased(content.runs.size(), false);
  for (size_t t = 0; t < detected->tables.size(); ++t) {
    const Box& table = detected->tables[t].box;
    std::vector<size_t> inside;
    size_t all = 0, turned = 0;
    for (size_t i = 0; i < content.runs.size(); ++i) {
      const TextRun& run = content.runs[i];
      const double cx = run.box.CenterX(), cy = run.box.CenterY();
      // A run belongs to a table by its centre, so one that sticks out slightly over a ruling
      // still counts.
      if (!claimed[i] || !(cx >= table.x0 && cx <= table.x1 && cy >= table.y0 && cy <= table.y1)) {
        continue;
      }
      inside.push_back(i);
      const size_t n = Characters(run.text);
      all += n;
      if (RunsAlong(run) == direction) turned += n;
    }
    // A table without characters has no direction to judge and stays on the page.
    if (all == 0 || static_cast<double>(turned) <= kTurnedTextShare * static_cast<double>(all)) {
      continue;
    }
    released[t] = true;
    for (size_t i : inside) inReleased[i] = true;
  }
  std::vector<size_t> taken;
  Box box;
  size_t characters = 0;
  for (size_t i = 0; i < content.runs.size(); ++i) {
    const bool turnedFree = !claimed[i] && RunsAlong(content.runs[i]) == direction;
    // A released table gives up all its runs, including those not set in the chosen direction, so
    // that no cell text is left behind.
    if (!turnedFree && !inReleased[i]) continue;
    taken.push_back(i);
    box.Add(content.runs[i].box);
    characters += Characters(content.runs[i].text);
  }
  // Nothing in `detected` has changed up to this point, so returning here leaves the page's tables
  // and claims intact. The average matters for scattered labels: 10 runs with 25 characters pass
  // the first two limits but fall short of the 30 needed.
  if (taken.size() < kMinTurnedRuns || characters < kMinTurnedCharacters ||
      characters < kMinTurnedRunCharacters * taken.size() || box.Empty()) {
    return std::nullopt;
  }
  TurnedText turned;
  std::vector<TableModel> kept;
  std::vector<Box> releasedBoxes;
  for (size_t t = 0; t < detected->tables.size(); ++t) {
    if (released[t]) {
      releasedBoxes.push_back(detected->tables[t].box);
      // The frame must cover the whole table, not just its text, or its outer rulings would lie
      // outside it.
      box.Add(detected->tables[t].box);
    } else {
      kept.push_back(std::move(detected->tables[t]));
    }
  }
  detected->tables = std::move(kept);
  turned.frame.box = box;
  // Text running up the page reads once the page is turned clockwise.
  turned.quarterTurns = direction > 0 ? 1 : 3;
  turned.content.pageIndex = content.pageIndex;
  turned.content.width = box.Width();
  turned.content.height = box.Height();
  for (size_t i : taken) {
    turned.content.runs.push_back(content.runs[i]);
    claimed[i] = true;
  }
  // The rulings of the tables laid out again (within a point of their boxes).
  for (const PathBox& path : content.paths) {
    for (const Box& b : releasedBoxes) {
      if (path.box.x0 >= b.x0 - 1 && path.box.x1 <= b.x1 + 1 && path.box.y0 >= b.y0 - 1 &&
          path.box.y1 <= b.y1 + 1) {
        // Stopping at the first match keeps a ruling that lies in two released boxes from being
        // copied twice.
        turned.content.paths.push_back(path);
        break;
      }
    }
  }
  TurnPageContent(&turned.content, turned.frame, turned.quarterTurns);
  return turned;
}

TurnedReading ReadTurnedText(const TurnedText& turned) {
  const PageContent& content = turned.content;
  // A released table is detected afresh from its copied rulings, now that its rows run
  // horizontally. The claimed marks used next are this small page's own, not those of the page it
  // came from.
  DetectedTables detected = DetectTables(content);
  const std::vector<Column> columns = DetectColumns(content, detected.claimed);
  std::vector<Line> lines = BuildLines(content, columns);
  for (Line& line : lines) {
    MarkScripts(line);
    MergeSpans(line);
  }
  TurnedReading reading;
  reading.paragraphs = BuildParagraphs(content, columns, lines);
  // Boxes go back onto the page; baselines and column boundaries stay in
  // the frame: they measure the text's own pitch and the columns' widths.
  auto back = [&](Box* b) { *b = BackOnPage(*b, turned.frame, turned.quarterTurns); };
  auto putBack = [&](Paragraph& p) {
    back(&p.box);
    for (Line& line : p.lines) {
      back(&line.box);
      for (Span& span : line.spans) back(&span.box);
    }
  };
  for (Paragraph& p : reading.paragraphs) putBack(p);
  for (TableModel& table : detected.tables) {
    back(&table.box);
    for (TableRow& row : table.rows) {
      for (TableCell& cell : row.cells) {
        for (Paragraph& p : cell.paragraphs) putBack(p);
      }
    }
  }
  reading.tables = std::move(detected.tables);
  return reading;
}

void InsertTurnedParagraphs(std::vector<Paragraph>* paragraphs, std::vector<Paragraph> turned,
                            const Box& box) {
  if (!paragraphs || turned.empty()) return;
  // The comparisons of the sides are strict, so a paragraph that merely touches the box's edge is
  // not beside it. With a box at x 50 to 200 and top 500, a paragraph with top 480 at x 220 to 500
  // is passed over, while one at x 100 to 300 is the insertion point.
  auto at = std::find_if(paragraphs->begin(), paragraphs->end(), [&](const Paragraph& p) {
    return p.box.y1 <= box.y1 && p.box.x1 > box.x0 && p.box.x0 < box.x1;
  });
  paragraphs->insert(at, std::make_move_iterator(turned.begin()),
                     std::make_move_iterator(turned.end()));
}

// A crop at the left alone moves to the top after one turn, to the right after two and to the
// bottom after three.
PictureCrop TurnCrop(const PictureCrop& crop, int quarterTurns) {
  PictureCrop c = crop;
  for (int i = 0; i < ((quarterTurns % 4) + 4) % 4; ++i) {
    // A clockwise turn takes the left side to the top, the top to the right.
    c = PictureCrop{c.bottom, c.left, c.top, c.right};
  }
  return c;
}

void TurnedPictures::Turn(PageContent* content, int quarterTurns) {
  const int turns = ((quarterTurns % 4) + 4) % 4;
  if (turns == 0) return;
  std::vector<ImageItem> kept;
  for (ImageItem& image : content->images) {
    if (!image.png.empty()) {
      auto found = turned_.find({image.pictureId, turns});
      if (found == turned_.end()) {
        Turned t;
        std::vector<uint8_t> png = imaging::TurnPng(image.png.bytes(), turns, &t.width, &t.height);
        if (!png.empty()) {
          t.png = std::move(png);
          t.id = image.pictureId != 0 ? nextId_-- : 0;
        }
        // A failed turn is stored too, with empty bytes, so later draws of the same numbered
        // picture are dropped without another attempt.
        found = turned_.emplace(std::make_pair(image.pictureId, turns), std::move(t)).first;
      }
      // Copied out of the map because the next line may erase the entry. Id 0 does not identify a
      // picture, so a kept entry would give its bytes to the next unnumbered one.
      const Turned t = found->second;                  // shares the bytes
      if (image.pictureId == 0) turned_.erase(found);  // unshared: not kept for later draws
      if (t.png.empty()) continue;
      image.png = t.png;
      image.format = "png";  // a JPEG comes out of the turn as PNG
      image.pixelWidth = t.width;
      image.pixelHeight = t.height;
      image.pictureId = t.id;
      // Turned for each draw, not stored with the picture, since draws sharing a picture can have
      // different crops.
      image.crop = TurnCrop(image.crop, turns);
    }
    // Images without encoded bytes also arrive here and stay on the page unchanged.
    kept.push_back(std::move(image));
  }
  content->images = std::move(kept);
}

}  // namespace vorlan::docx
