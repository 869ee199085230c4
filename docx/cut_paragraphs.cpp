#include "docx/cut_paragraphs.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <utility>

namespace vorlan::docx {
namespace {

// How far the second part's first line may start from the first part's
// left edge, and how short of its right edge the first part's last line may
// end, in font sizes (each at least kMinSlack points).
constexpr double kEdgeSlack = 0.3;
constexpr double kLineEndSlack = 2.0;
constexpr double kMinSlack = 2;
constexpr double kSizeSlack = 0.5;

bool IsRunningElement(const Paragraph& p) {
  return p.kind == kRunningHeader || p.kind == kRunningFooter || p.kind == kPageNumber;
}

bool HasText(const Paragraph& p) {
  for (const Line& line : p.lines) {
    for (const Span& span : line.spans) {
      if (!span.text.empty()) return true;
    }
  }
  return false;
}

// Index of the last (first) body block of the page: running elements and
// paragraphs without text are passed over. -1 when there is none.
long BodyBlock(const PageModel& page, bool last) {
  const long n = static_cast<long>(page.blocks.size());
  for (long k = 0; k < n; ++k) {
    const long i = last ? n - 1 - k : k;
    const Block& block = page.blocks[static_cast<size_t>(i)];
    if (block.kind == BlockKind::kParagraph &&
        (IsRunningElement(block.paragraph) || !HasText(block.paragraph))) {
      continue;
    }
    return i;
  }
  return -1;
}

bool Overlaps(const Box& a, const Box& b) {
  return std::min(a.x1, b.x1) > std::max(a.x0, b.x0) && std::min(a.y1, b.y1) > std::max(a.y0, b.y0);
}

bool Touches(const PageModel& page, const Box& box) {
  for (const LinkItem& link : page.links) {
    if (Overlaps(link.box, box)) return true;
  }
  for (const FillArea& fill : page.fills) {
    if (Overlaps(fill.box, box)) return true;
  }
  return false;
}

const Span* LastSpan(const Line& line) {
  for (auto it = line.spans.rbegin(); it != line.spans.rend(); ++it) {
    if (!it->text.empty()) return &*it;
  }
  return nullptr;
}

const Span* FirstSpan(const Line& line) {
  for (const Span& span : line.spans) {
    if (!span.text.empty()) return &span;
  }
  return nullptr;
}

bool PlainBody(const Paragraph& p) {
  if (p.kind != kNormal || p.lines.empty()) return false;
  if (p.alignment != Alignment::kLeft && p.alignment != Alignment::kJustified) return false;
  for (const Line& line : p.lines) {
    if (line.rtl || line.sideBySide) return false;
  }
  return true;
}

// Height StackedHeight gives the paragraph.
double StackedParagraphHeight(const Paragraph& p, const Box& box) {
  double h = box.Height();
  if (p.linePitch > 0) h = static_cast<double>(p.lines.size()) * p.linePitch;
  if (p.spaceBefore > 0) h += p.spaceBefore;
  return std::isfinite(h) && h > 0 ? h : 0;
}

}  // namespace

bool ContinuesCutParagraph(const PageModel& page, const PageModel& next) {
  const long a = BodyBlock(page, true), b = BodyBlock(next, false);
  if (a < 0 || b < 0) return false;
  const Block& first = page.blocks[static_cast<size_t>(a)];
  const Block& second = next.blocks[static_cast<size_t>(b)];
  if (first.kind != BlockKind::kParagraph || second.kind != BlockKind::kParagraph) return false;
  const Paragraph& p = first.paragraph;
  const Paragraph& q = second.paragraph;
  if (!PlainBody(p) || !PlainBody(q)) return false;
  const Line& end = p.lines.back();
  const Line& start = q.lines.front();
  const Span* last = LastSpan(end);
  const Span* head = FirstSpan(start);
  if (!last || !head || !(last->size > 0)) return false;
  // The same font and size: a new style starts a new paragraph.
  if (last->family != head->family || std::fabs(last->size - head->size) > kSizeSlack) return false;
  // No indent of its own: it starts where the first part's lines start.
  const double size = last->size;
  const double edgeSlack = std::max(kMinSlack, kEdgeSlack * size);
  if (q.firstLineIndent > edgeSlack || q.firstLineIndent < -edgeSlack) return false;
  if (std::fabs(q.leftIndent - p.leftIndent) > edgeSlack) return false;
  const double left = p.lines.size() > 1
                          ? p.lines.back().box.x0
                          : p.lines.front().box.x0 - std::max(0.0, p.firstLineIndent);
  if (std::fabs(start.box.x0 - left) > edgeSlack) return false;
  // The first part runs to the end of its last line.
  double right = 0;
  for (const Line& line : p.lines) right = std::max(right, line.box.x1);
  for (size_t i = 0; i + 1 < q.lines.size(); ++i) right = std::max(right, q.lines[i].box.x1);
  if (end.box.x1 < right - std::max(kMinSlack, kLineEndSlack * size)) return false;
  // Links and fills are found by where a span stands on its own page.
  return !Touches(page, q.box) && !Touches(next, q.box);
}

bool JoinCutParagraph(PageModel& page, PageModel& next) {
  if (!ContinuesCutParagraph(page, next)) return false;
  Block& first = page.blocks[static_cast<size_t>(BodyBlock(page, true))];
  Block& second = next.blocks[static_cast<size_t>(BodyBlock(next, false))];
  Paragraph& p = first.paragraph;
  Paragraph& q = second.paragraph;
  next.heightCarriedUp += StackedParagraphHeight(q, second.box);
  // A word broken at the page end with a hyphen is one word again.
  Line& end = p.lines.back();
  Span* last = end.spans.empty() ? nullptr : &end.spans.back();
  const Span* head = FirstSpan(q.lines.front());
  if (last && head && last->text.size() >= 2 && last->text.back() == '-' &&
      std::isalpha(static_cast<unsigned char>(last->text[last->text.size() - 2])) &&
      std::islower(static_cast<unsigned char>(head->text.front()))) {
    last->text.pop_back();
    end.hyphenated = true;
  }
  for (Line& line : q.lines) p.lines.push_back(std::move(line));
  q.lines.clear();
  second.box = Box{};
  q.box = Box{};
  return true;
}

}  // namespace vorlan::docx
