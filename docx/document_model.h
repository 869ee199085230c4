// The whole document seen at once: body and heading sizes, running headers
// and footers, margins, paragraph roles (headings, list items, captions) and
// the blocks of each page in reading order, ready for the writer.
#ifndef VORLAN_DOCX_DOCUMENT_MODEL_H_
#define VORLAN_DOCX_DOCUMENT_MODEL_H_

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "docx/fills.h"
#include "docx/layout_records.h"
#include "docx/page_content.h"
#include "docx/tables.h"

namespace vorlan::docx {

// Values of Paragraph::kind.
enum ParagraphKind : uint8_t {
  kNormal = 0,  // 1..6: heading levels
  kListItem = 7,
  kCaption = 8,
  kRunningHeader = 9,
  kRunningFooter = 10,
  kPageNumber = 11,
};

enum class BlockKind : uint8_t { kParagraph = 0, kTable = 1, kImage = 2 };

// A block's picture, held apart from the block: most blocks are paragraphs,
// and a long document keeps every page's blocks until it is written. Read
// through a block without a picture it is an empty ImageItem; written
// through, it is made.
class BlockImage {
 public:
  BlockImage() = default;
  BlockImage(const BlockImage& other)
      : item_(other.item_ ? std::make_unique<ImageItem>(*other.item_) : nullptr) {}
  BlockImage(BlockImage&&) noexcept = default;
  BlockImage& operator=(const BlockImage& other) {
    if (this != &other) item_ = other.item_ ? std::make_unique<ImageItem>(*other.item_) : nullptr;
    return *this;
  }
  BlockImage& operator=(BlockImage&&) noexcept = default;
  BlockImage& operator=(ImageItem item) {
    item_ = std::make_unique<ImageItem>(std::move(item));
    return *this;
  }

  const ImageItem& operator*() const { return item_ ? *item_ : None(); }
  const ImageItem* operator->() const { return &**this; }
  ImageItem& operator*() {
    if (!item_) item_ = std::make_unique<ImageItem>();
    return *item_;
  }
  ImageItem* operator->() { return &**this; }

 private:
  static const ImageItem& None() {
    static const ImageItem none;
    return none;
  }
  std::unique_ptr<ImageItem> item_;
};

struct Block {
  BlockKind kind = BlockKind::kParagraph;
  Paragraph paragraph;                // kParagraph, its role in paragraph.kind
  std::shared_ptr<TableModel> table;  // kTable
  BlockImage image;                   // kImage
  int32_t pageIndex = 0;              // kImage
  Box box;                            // the paragraph's, table's or picture's
};

struct PageModel {
  int32_t pageIndex = 0;
  double width = 0, height = 0;
  double marginLeft = 72, marginRight = 72, marginTop = 72, marginBottom = 72;
  std::vector<Block> blocks;  // reading order
  std::vector<LinkItem> links;
  std::vector<FillArea> fills;  // coloured areas text may sit on, paint order
  // Height of the lines moved into the page before (a paragraph the page
  // end cut), which still stand on this page when it is measured.
  double heightCarriedUp = 0;
};

struct DocumentModel {
  std::vector<PageModel> pages;
  std::string defaultFont = "Calibri";
  double bodySize = 11;
  std::vector<double> headingSizes;  // largest first, at most 6
  // Each font family's PDF descriptor flags (those of its first run), for
  // the kind of face the font table gives it.
  std::map<std::string, int32_t> fontFlags;
};

// Paragraph blocks of every page, with their roles. `paragraphs[i]` and
// `pages[i]` belong to page i; missing entries count as empty pages.
DocumentModel BuildDocumentModel(const std::vector<std::vector<Paragraph>>& paragraphs,
                                 const std::vector<PageContent>& pages);
// The same, taking the paragraphs over instead of copying them.
DocumentModel BuildDocumentModel(std::vector<std::vector<Paragraph>>&& paragraphs,
                                 const std::vector<PageContent>& pages);

// Appends the page's tables and pictures and puts all blocks in reading
// order; a picture whose centre a table's cell holds goes into that cell.
void AddTablesAndImages(PageModel& page, std::vector<TableModel> tables,
                        const PageContent& content);

// The parts, for tests.
double QuarterPoint(double size);
// A line's span texts, span by span until at least `bytes` bytes.
std::string LineText(const Line& line, size_t bytes);
// The same for a paragraph's first line.
std::string FirstLineText(const Paragraph& paragraph, size_t bytes);
// Length of the list marker at the start of `text` (with the blanks after
// it), or 0; `ordered` tells numbers and letters from bullets.
size_t ListMarkerLength(const std::string& text, bool* ordered);
// Reading order: higher top first; tops within 1 point, left first. Not a
// strict weak ordering; the sort is safe for it.
void SortIntoReadingOrder(std::vector<Block>& blocks);
// `blocks` (the page's paragraphs, in the layout analysis's order: column by
// column, top to bottom within a column) keep their order; the `placed`
// blocks (tables, images) are sorted by the reading order above and each
// goes before the first block it reads before, after the one placed before
// it. Sorting the paragraphs by their tops too would interleave columns.
void PlaceInReadingOrder(std::vector<Block>& blocks, std::vector<Block> placed);

}  // namespace vorlan::docx

#endif  // VORLAN_DOCX_DOCUMENT_MODEL_H_
