/*
 * Turns the paragraphs of all pages into a model of typed blocks. BuildDocumentModel first takes
 * readings over the whole document (body and heading sizes, running elements, list markers), since
 * a paragraph's kind depends on them, then classifies page by page and moves each paragraph into
 * its block. The readings look into the paragraphs, so they must come before the moves.
 * AddTablesAndImages runs on a finished page and merges its tables and pictures into the blocks
 * there, by the same comparison SortIntoReadingOrder uses.
 */
#include "docx/document_model.h"

#include <map>

#include "docx/list_markers.h"
#include "docx/running_heads.h"

namespace vorlan::docx {
namespace {

double FirstSize(const Paragraph& p) {
  if (p.lines.empty() || p.lines[0].spans.empty()) return 0;
  return p.lines[0].spans[0].size;
}

bool HasProperBox(const Paragraph& p) { return !p.box.Empty(); }

// Removes a list marker of `n` bytes from the first span of the first line.
void CutMarker(Paragraph& p, size_t n) {
  if (p.lines.empty() || p.lines[0].spans.empty()) return;
  std::vector<Span>& spans = p.lines[0].spans;
  spans[0].text.erase(0, std::min(n, spans[0].text.size()));
  if (spans[0].text.empty()) spans.erase(spans.begin());
}

bool IsCaption(const Paragraph& p, double k, double bodySize) {
  if (p.lines.empty() || p.lines.size() > 3 || p.lines[0].spans.empty()) return false;
  const Span* longest = &p.lines[0].spans[0];
  for (const Span& s : p.lines[0].spans) {
    if (s.text.size() > longest->text.size()) longest = &s;
  }
  return (longest->flags & kItalic) && k > 0 && k < 0.95 * bodySize &&
         p.alignment == Alignment::kCenter;
}

bool ReadsBefore(const Block& a, const Block& b) {
  // Page y grows upwards, so the larger y1 stands higher. Tops within 1 point count as one row,
  // read from the left. That makes the order intransitive: tops of 700, 699.2 and 698.4 tie
  // pairwise as neighbours, but not the first with the last.
  if (std::fabs(a.box.y1 - b.box.y1) > 1) return a.box.y1 > b.box.y1;
  return a.box.x0 < b.box.x0;
}

}  // namespace

// Rounding lets sizes that differ by measuring noise share one map key: 10.9 and 11.1 both give
// 11.
double QuarterPoint(double size) { return std::round(size * 4) / 4; }

// Takes whole spans until at least `bytes` bytes are gathered, so the result can be longer than
// `bytes` and no span is cut inside a character.
std::string LineText(const Line& line, size_t bytes) {
  std::string text;
  for (const Span& s : line.spans) {
    if (text.size() >= bytes) break;
    text += s.text;
  }
  return text;
}

std::string FirstLineText(const Paragraph& p, size_t bytes) {
  return p.lines.empty() ? std::string() : LineText(p.lines[0], bytes);
}

size_t ListMarkerLength(const std::string& t, bool* ordered) {
  const ListMarker m = ParseListMarker(t);
  // `ordered` is written only when a marker is found; otherwise the caller's value stays.
  if (m.length > 0) *ordered = m.ordered;
  return m.length;
}

void SortIntoReadingOrder(std::vector<Block>& blocks) {
  // Insertion sort: bounded for any comparison, and every neighbouring pair
  // ends up in an order the comparison accepts.
  for (size_t i = 1; i < blocks.size(); ++i) {
    for (size_t j = i; j > 0 && ReadsBefore(blocks[j], blocks[j - 1]); --j) {
      std::swap(blocks[j], blocks[j - 1]);
    }
  }
}

DocumentModel BuildDocumentModel(const std::vector<std::vector<Paragraph>>& paragraphs,
                                 const std::vector<PageContent>& pages) {
  // The explicit copy is a temporary, so it picks the overload that consumes its argument while
  // the caller's paragraphs stay whole.
  return BuildDocumentModel(std::vector<std::vector<Paragraph>>(paragraphs), pages);
}

DocumentModel BuildDocumentModel(std::vector<std::vector<Paragraph>>&& paragraphs,
                                 const std::vector<PageContent>& pages) {
  DocumentModel model;
  std::vector<Paragraph> none;
  auto pageParagraphs = [&](size_t i) -> std::vector<Paragraph>& {
    return i < paragraphs.size() ? paragraphs[i] : none;
  };

  std::map<double, size_t> weights;
  for (size_t i = 0; i < pages.size(); ++i) {
    for (const Paragraph& p : pageParagraphs(i)) {
      const double k = QuarterPoint(FirstSize(p));
      // Sizes are weighted by lines, so a long paragraph outweighs several one-line titles; a
      // paragraph without a size has no vote.
      if (k > 0) weights[k] += p.lines.size();
    }
  }
  size_t best = 0;
  for (const auto& [size, weight] : weights) {
    if (weight > best) {  // ascending sizes: the smallest wins a tie
      best = weight;
      model.bodySize = size;
    }
  }
  // Runs from the largest size down, so an index here plus one is the heading level. With a body
  // of 11 the limit is 12.65: sizes 24, 16 and 12 give levels 1 and 2, and 12 is no heading.
  for (auto it = weights.rbegin(); it != weights.rend() && model.headingSizes.size() < 6; ++it) {
    if (it->first > 1.15 * model.bodySize) model.headingSizes.push_back(it->first);
  }

  std::vector<double> heights;
  for (const PageContent& content : pages) heights.push_back(content.height);
  const std::vector<std::vector<RunningRole>> running = FindRunningElements(paragraphs, heights);

  // Every paragraph's list marker, in document order, read together: a
  // letter marker is taken only as part of a sequence of items.
  std::vector<ListMarker> markers;
  size_t paragraphCount = 0;
  for (size_t i = 0; i < pages.size(); ++i) paragraphCount += pageParagraphs(i).size();
  markers.reserve(paragraphCount);  // one per paragraph: no room to spare
  for (size_t i = 0; i < pages.size(); ++i) {
    for (const Paragraph& p : pageParagraphs(i))
      markers.push_back(ParseListMarker(FirstLineText(p, 24)));
  }
  const std::vector<int> readings = ResolveListMarkers(markers);
  size_t flat = 0;

  std::map<std::string, size_t> fontBytes;
  for (size_t i = 0; i < pages.size(); ++i) {
    const PageContent& content = pages[i];
    PageModel page;
    page.pageIndex = content.pageIndex;
    page.width = content.width;
    page.height = content.height;
    page.links = content.links;
    bool boxed = false;
    double left = 0, right = 0, top = 0, bottom = 0;
    for (const Paragraph& p : pageParagraphs(i)) {
      if (!HasProperBox(p)) continue;
      // Running heads and page numbers count towards these extents too, as paragraphs are not yet
      // classified here.
      left = boxed ? std::min(left, p.box.x0) : p.box.x0;
      right = boxed ? std::max(right, p.box.x1) : p.box.x1;
      top = boxed ? std::min(top, content.height - p.box.y1) : content.height - p.box.y1;
      bottom = boxed ? std::min(bottom, p.box.y0) : p.box.y0;
      boxed = true;
    }
    if (boxed) {
      // Each margin is the gap between the page edge and the outermost text, at least 36 points:
      // text ending at 540 on a page 612 wide gives 72 on the right.
      page.marginLeft = std::max(36.0, left);
      page.marginRight = std::max(36.0, content.width - right);
      page.marginTop = std::max(36.0, top);
      page.marginBottom = std::max(36.0, bottom);
    }
    page.blocks.reserve(pageParagraphs(i).size());
    for (size_t j = 0; j < pageParagraphs(i).size(); ++j) {
      // Moved into its block: the model holds each paragraph once.
      Paragraph p = std::move(pageParagraphs(i)[j]);
      const ListMarker& marker = markers[flat];
      // `flat` must advance for every paragraph, running elements included, or later paragraphs
      // would get their neighbours' markers.
      const int reading = readings[flat++];
      const RunningRole role = running[i][j];
      const double k = QuarterPoint(FirstSize(p));
      p.kind = kNormal;
      if (role != RunningRole::kNone) {
        p.kind = role == RunningRole::kPageNumber ? kPageNumber
                 : role == RunningRole::kHeader   ? kRunningHeader
                                                  : kRunningFooter;
      } else {
        bool heading = false;
        if (k > 1.15 * model.bodySize) {
          for (size_t h = 0; h < model.headingSizes.size(); ++h) {
            // The first match wins, so close sizes share the larger one's level: with 16.25 and 16
            // both listed, 16 takes the level of 16.25.
            if (std::fabs(k - model.headingSizes[h]) < 0.5) {
              p.kind = static_cast<uint8_t>(h + 1);
              heading = true;
              break;
            }
          }
        }
        if (!heading) {
          // A first line that is nothing but a marker stays out of the list, as cutting the marker
          // would leave the item's line empty.
          if (reading >= 0 && marker.length < FirstLineText(p, 24).size()) {
            p.kind = kListItem;
            p.ordered = marker.ordered;
            p.level = 0;
            p.listFormat = marker.readings[static_cast<size_t>(reading)].numFmt;
            p.listLabel = marker.lvlText;
            p.listValue = marker.readings[static_cast<size_t>(reading)].value;
            CutMarker(p, marker.length);
          } else if (IsCaption(p, k, model.bodySize)) {
            p.kind = kCaption;
          }
        }
      }
      // Only plain body text votes for the default font, so this waits until the kind is settled.
      if (p.kind == kNormal) {
        for (const Line& line : p.lines) {
          for (const Span& s : line.spans) {
            if (!s.family.empty()) fontBytes[s.family] += s.text.size();
          }
        }
      }
      Block block;
      block.kind = BlockKind::kParagraph;
      block.box = p.box;
      block.paragraph = std::move(p);
      page.blocks.push_back(std::move(block));
    }
    // Swapping gives back the vector's storage as well, which clearing would keep.
    std::vector<Paragraph>().swap(pageParagraphs(i));
    model.pages.push_back(std::move(page));
  }
  size_t most = 0;
  for (const auto& [family, bytes] : fontBytes) {
    if (bytes > most) {  // alphabetical order: the first wins a tie
      most = bytes;
      model.defaultFont = family;
    }
  }
  return model;
}

void PlaceInReadingOrder(std::vector<Block>& blocks, std::vector<Block> placed) {
  SortIntoReadingOrder(placed);
  // Blocks are large and every page's wait for the writer: no spare room.
  blocks.reserve(blocks.size() + placed.size());
  size_t at = 0;
  // `at` only moves forward, which relies on `placed` being sorted. With text tops at 700, 500 and
  // 300, a table at 600 goes in at index 1 and a picture at 400 then at index 3.
  for (Block& block : placed) {
    while (at < blocks.size() && !ReadsBefore(block, blocks[at])) ++at;
    blocks.insert(blocks.begin() + static_cast<ptrdiff_t>(at), std::move(block));
    ++at;
  }
}

void AddTablesAndImages(PageModel& page, std::vector<TableModel> tables,
                        const PageContent& content) {
  std::vector<Block> placed;
  for (TableModel& table : tables) {
    Block block;
    block.kind = BlockKind::kTable;
    block.box = table.box;
    block.table = std::make_shared<TableModel>(std::move(table));
    placed.push_back(std::move(block));
  }
  // Pictures are appended to `placed` below; this count keeps the cell search to the leading
  // blocks, which hold a table.
  const size_t tableCount = placed.size();
  for (const ImageItem& image : content.images) {
    if (image.png.empty()) continue;
    const double cx = image.box.CenterX(), cy = image.box.CenterY();
    // A picture inside a table stands in the cell that holds its centre.
    TableCell* cell = nullptr;
    for (size_t t = 0; t < tableCount && !cell; ++t) {
      const Box& b = placed[t].box;
      if (cx >= b.x0 && cx <= b.x1 && cy >= b.y0 && cy <= b.y1) {
        cell = CellAt(*placed[t].table, cx, cy);
      }
    }
    // Without a cell at its centre, even inside a table's box, the picture becomes a block of its
    // own.
    if (cell) {
      cell->pictures.push_back(image);
      continue;
    }
    Block block;
    block.kind = BlockKind::kImage;
    block.image = image;
    block.pageIndex = content.pageIndex;
    block.box = image.box;
    placed.push_back(std::move(block));
  }
  PlaceInReadingOrder(page.blocks, std::move(placed));
}

}  // namespace vorlan::docx
