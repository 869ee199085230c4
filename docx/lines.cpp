// BuildLines, MarkScripts and MergeSpans.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "docx/baseline_lines.h"
#include "docx/bidi.h"
#include "docx/layout.h"
#include "docx/monospace.h"
#include "docx/word_spaces.h"

namespace vorlan::docx {
namespace {

// Spans of one style: their sizes differ by at most this, in points.
constexpr double kSameStyleSizeDelta = 0.25;
// A line-end hyphen joins a word only on a line reaching this share of its
// column's width, one ending where a line beside it ends, or one whose
// space left at the end is narrower than the next line's first word
// (ragged-right text breaks a word only when it does not fit).
constexpr double kHyphenLineReach = 0.85;
// A script span is set smaller than this share of the line's mean size and
// raised (superscript) or lowered (subscript) by more than its size times
// the share below, measured on its bottom against the line's median bottom.
constexpr double kScriptSizeShare = 0.85;
constexpr double kSuperscriptRise = 0.3;
constexpr double kSubscriptDrop = 0.2;

// The width of the span's first word, measured as its share of the span's
// characters.
double FirstWordWidth(const Span& span) {
  size_t chars = 0, wordChars = 0;
  bool inWord = true;
  for (unsigned char c : span.text) {
    if ((c & 0xC0) == 0x80) continue;
    ++chars;
    if (c == ' ') inWord = false;
    if (inWord) ++wordChars;
  }
  return chars > 0 ? span.box.Width() * static_cast<double>(wordChars) / chars : 0;
}

// The last code point of UTF-8 text and where it starts; 0 when empty.
uint32_t LastCodePoint(const std::string& text, size_t* start) {
  if (text.empty()) return 0;
  size_t i = text.size() - 1;
  while (i > 0 && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) --i;
  *start = i;
  const auto* p = reinterpret_cast<const unsigned char*>(text.data()) + i;
  const size_t n = text.size() - i;
  if (p[0] < 0x80) return p[0];
  if ((p[0] & 0xE0) == 0xC0 && n >= 2) return ((p[0] & 0x1Fu) << 6) | (p[1] & 0x3Fu);
  if ((p[0] & 0xF0) == 0xE0 && n >= 3) {
    return ((p[0] & 0x0Fu) << 12) | ((p[1] & 0x3Fu) << 6) | (p[2] & 0x3Fu);
  }
  return 0xFFFD;
}

bool SameStyle(const Span& a, const Span& b) {
  return a.family == b.family && a.flags == b.flags && a.r == b.r && a.g == b.g && a.b == b.b &&
         std::fabs(a.size - b.size) <= kSameStyleSizeDelta;
}

void Absorb(Span& into, const Span& s) {
  into.text += s.text;
  into.box.Add(s.box);
}

// Two lines apart in x whose box centres lie within this share of the
// taller one's height stand on one row: a form's label and the value in the
// field beside it, set a few points higher or lower.
constexpr double kSideBySideCentres = 0.75;

Box RunsBox(const PageContent& page, const std::vector<int>& runs) {
  Box box;
  for (int i : runs) box.Add(page.runs[i].box);
  return box;
}

// Lines (grouped by baseline, top to bottom) that stand side by side on
// one row, apart in x and level with each other, joined into one: the text
// to the left reads first, on the same line as what stands beside it.
// Returns, per line left, whether it was joined.
std::vector<bool> JoinSideBySide(const PageContent& page, std::vector<BaselineLine<int>>* lines) {
  std::vector<BaselineLine<int>> out;
  std::vector<bool> joined;
  for (BaselineLine<int>& line : *lines) {
    if (!out.empty()) {
      BaselineLine<int>& last = out.back();
      const Box a = RunsBox(page, last.items), b = RunsBox(page, line.items);
      const bool apart = a.x1 <= b.x0 || b.x1 <= a.x0;
      const double overlap = std::min(a.y1, b.y1) - std::max(a.y0, b.y0);
      const double taller = std::max(a.Height(), b.Height());
      if (apart && overlap > 0 &&
          std::fabs(a.CenterY() - b.CenterY()) <= kSideBySideCentres * taller) {
        const double n = static_cast<double>(last.items.size());
        const double m = static_cast<double>(line.items.size());
        last.baseline = (last.baseline * n + line.baseline * m) / (n + m);
        last.items.insert(last.items.end(), line.items.begin(), line.items.end());
        joined.back() = true;
        continue;
      }
    }
    out.push_back(std::move(line));
    joined.push_back(false);
  }
  *lines = std::move(out);
  return joined;
}

}  // namespace

Span SpanOf(const TextRun& run) {
  const uint32_t flags = run.flags | (run.rtl ? kRightToLeft : 0u);
  return {run.text, run.family, flags, run.size, run.r, run.g, run.b, run.box};
}

std::vector<Line> BuildLines(const PageContent& page, const std::vector<Column>& columns) {
  std::vector<Line> result;
  for (size_t c = 0; c < columns.size(); ++c) {
    std::vector<int> order;
    for (int i : columns[c].runs) {
      if (i >= 0 && static_cast<size_t>(i) < page.runs.size()) order.push_back(i);
    }
    std::vector<BaselineLine<int>> building = GroupByBaseline(
        std::move(order), [&](int i) -> const TextRun& { return page.runs[i]; }, kTextLineRule);
    const std::vector<bool> sideBySide = JoinSideBySide(page, &building);
    const size_t firstOfColumn = result.size();
    for (size_t k = 0; k < building.size(); ++k) {
      BaselineLine<int>& b = building[k];
      Line line;
      line.sideBySide = sideBySide[k];
      size_t bytes = 0, rtlBytes = 0;
      for (int i : b.items) {
        bytes += page.runs[i].text.size();
        if (page.runs[i].rtl) rtlBytes += page.runs[i].text.size();
      }
      line.rtl = bytes > 0 && bytes < 2 * rtlBytes;
      SortBy(
          b.items, [&](int i) { return page.runs[i].box.x0; }, line.rtl);
      Box box;
      for (int i : b.items) {
        const TextRun& run = page.runs[i];
        line.spans.push_back(SpanOf(run));
        box.Add(run.box);
      }
      if (line.rtl) OrderRightToLeftLine(line);
      line.box = box;
      line.baseline = b.baseline;
      line.columnIndex = static_cast<int32_t>(c);
      result.push_back(std::move(line));
    }
    // Hyphen rejoining within the column.
    const double columnWidth = std::max(1.0, columns[c].box.Width());
    for (size_t k = firstOfColumn; k + 1 < result.size(); ++k) {
      Line& line = result[k];
      const Line& next = result[k + 1];
      if (line.spans.empty() || next.spans.empty()) continue;
      Span& last = line.spans.back();
      size_t at = 0;
      const uint32_t cp = LastCodePoint(last.text, &at);
      // The engine gives a hyphen that ends a line as U+0002.
      if (cp != 0x2D && cp != 0xAD && cp != 0x2010 && cp != 0x02) continue;
      const char firstChar = next.spans.front().text.empty() ? 0 : next.spans.front().text[0];
      if (!(firstChar >= 'a' && firstChar <= 'z')) continue;
      const bool reaches = (last.box.x1 - columns[c].box.x0) / columnWidth >= kHyphenLineReach;
      // Justified text beside wider lines (a listing set out to the right):
      // the line ends where the one before or after it does.
      auto endsAlike = [&](const Line& other) {
        return std::fabs(other.box.x1 - last.box.x1) <= 0.5 * last.size;
      };
      const bool endsWithNeighbours =
          endsAlike(next) || (k > firstOfColumn && endsAlike(result[k - 1]));
      if (!reaches && !endsWithNeighbours &&
          columns[c].box.x1 - last.box.x1 >= FirstWordWidth(next.spans.front())) {
        continue;
      }
      last.text.erase(at);
      line.hyphenated = true;
    }
    // A line-end hyphen that joins nothing stays a hyphen.
    for (size_t k = firstOfColumn; k < result.size(); ++k) {
      for (Span& span : result[k].spans)
        std::replace(span.text.begin(), span.text.end(), '\x02', '-');
    }
  }
  return result;
}

void MarkScripts(Line& line) {
  if (line.spans.size() < 2) return;
  std::vector<double> bottoms;
  double total = 0;
  for (const Span& s : line.spans) {
    bottoms.push_back(s.box.y0);
    total += s.size;
  }
  const double median = Median(bottoms, 0);
  const double reference = kScriptSizeShare * (total / static_cast<double>(line.spans.size()));
  for (Span& s : line.spans) {
    const double d = s.box.y0 - median;
    if (d > 0 && d > kSuperscriptRise * s.size && s.size < reference) {
      s.flags |= kSuperscript;
    } else if (d < 0 && -d > kSubscriptDrop * s.size && s.size < reference) {
      s.flags |= kSubscript;
    }
  }
}

namespace {

// Whether two spans stand on the same fill (or both on none).
bool SameFill(const Span& a, const Span& b, const std::vector<FillArea>& fills) {
  auto under = [&](const Span& s) {
    return FillUnder(fills, (s.box.x0 + s.box.x1) / 2, (s.box.y0 + s.box.y1) / 2, s.r, s.g, s.b);
  };
  const FillArea* fa = under(a);
  const FillArea* fb = under(b);
  if (!fa || !fb) return fa == fb;
  return fa->r == fb->r && fa->g == fb->g && fa->b == fb->b;
}

}  // namespace

void MergeSpans(Line& line, const std::vector<FillArea>* fills) {
  if (line.spans.size() < 2) return;
  std::vector<Span> merged = {line.spans.front()};
  for (size_t i = 1; i < line.spans.size(); ++i) {
    const Span& s = line.spans[i];
    Span& last = merged.back();
    const bool fixedPitch = IsMonospacedFontName(s.family) || IsMonospacedFontName(last.family);
    if (NeedsWordSpace(last, s, line.rtl,
                       fixedPitch ? kFixedPitchLineWordSpacing : kLineWordSpacing)) {
      last.text += ' ';
    }
    // A word marked with a fill keeps a span of its own.
    if (SameStyle(last, s) && (!fills || fills->empty() || SameFill(last, s, *fills))) {
      Absorb(last, s);
    } else {
      merged.push_back(s);
    }
  }
  line.spans = std::move(merged);
}

}  // namespace vorlan::docx
