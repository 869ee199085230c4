// BuildLines, MarkScripts and MergeSpans.
#include <algorithm>
#include <cstring>

#include "docx/bidi.h"
#include "docx/layout.h"
#include "docx/monospace.h"

namespace vorlan::docx {
namespace {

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

bool IsSpaceChar(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

bool SameStyle(const Span& a, const Span& b) {
  return a.family == b.family && a.flags == b.flags && a.r == b.r && a.g == b.g && a.b == b.b &&
         std::fabs(a.size - b.size) <= 0.25;
}

void Absorb(Span& into, const Span& s) {
  into.text += s.text;
  Box box = BoxOf(into);
  box.Add(BoxOf(s));
  SetBox(&into, box);
}

struct Building {
  std::vector<int> runs;
  double baseline = 0;
  double smallest = 0;
};

}  // namespace

Span SpanOf(const TextRun& run) {
  const uint32_t flags = run.flags | (run.rtl ? kRightToLeft : 0u);
  return {run.text, run.family, flags,  run.size, run.r, run.g,
          run.b,    run.x0,     run.y0, run.x1,   run.y1};
}

std::vector<Line> BuildLines(const PageContent& page, const std::vector<Column>& columns) {
  std::vector<Line> result;
  for (size_t c = 0; c < columns.size(); ++c) {
    std::vector<int> order;
    for (int i : columns[c].runs) {
      if (i >= 0 && static_cast<size_t>(i) < page.runs.size()) order.push_back(i);
    }
    SortBy(
        order, [&](int i) { return page.runs[i].baseline; }, /*descending=*/true);
    std::vector<Building> building;
    for (int i : order) {
      const TextRun& run = page.runs[i];
      if (!building.empty()) {
        Building& line = building.back();
        if (std::min(4.0, 0.5 * std::min(run.size, line.smallest)) >=
            std::fabs(run.baseline - line.baseline)) {
          line.runs.push_back(i);
          line.baseline += (run.baseline - line.baseline) / static_cast<double>(line.runs.size());
          line.smallest = std::min(line.smallest, run.size);
          continue;
        }
      }
      building.push_back({{i}, run.baseline, run.size});
    }
    const size_t firstOfColumn = result.size();
    for (Building& b : building) {
      Line line;
      size_t bytes = 0, rtlBytes = 0;
      for (int i : b.runs) {
        bytes += page.runs[i].text.size();
        if (page.runs[i].rtl) rtlBytes += page.runs[i].text.size();
      }
      line.rtl = bytes > 0 && bytes < 2 * rtlBytes;
      SortBy(
          b.runs, [&](int i) { return page.runs[i].x0; }, line.rtl);
      Box box;
      for (int i : b.runs) {
        const TextRun& run = page.runs[i];
        line.spans.push_back(SpanOf(run));
        box.Add(BoxOf(run));
      }
      if (line.rtl) OrderRightToLeftLine(line);
      SetBox(&line, box);
      line.baseline = b.baseline;
      line.columnIndex = static_cast<int32_t>(c);
      result.push_back(std::move(line));
    }
    // Hyphen rejoining within the column.
    const double columnWidth = std::max(1.0, columns[c].x1 - columns[c].x0);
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
      if ((last.x1 - columns[c].x0) / columnWidth < 0.85) continue;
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
    bottoms.push_back(s.y0);
    total += s.size;
  }
  const double median = Median(bottoms, 0);
  const double reference = 0.85 * (total / static_cast<double>(line.spans.size()));
  for (Span& s : line.spans) {
    const double d = s.y0 - median;
    if (d > 0 && d > 0.3 * s.size && s.size < reference) {
      s.flags |= kSuperscript;
    } else if (d < 0 && -d > 0.2 * s.size && s.size < reference) {
      s.flags |= kSubscript;
    }
  }
}

// A gap between two spans that the engine did not already read as a space,
// in text sizes, above which the spans are two words. The gap is measured
// between the glyphs' ink, so it must clear the side bearings of glyphs
// that touch: punctuation of a proportional font leaves up to a third of
// the size, and in a fixed-pitch font a narrow glyph sits in the middle of
// its 0.6 em cell, so adjacent cells can leave more than half the size
// where a space leaves a whole cell more.
constexpr double kWordGap = 0.35;
constexpr double kFixedPitchWordGap = 0.6;

void MergeSpans(Line& line) {
  if (line.spans.size() < 2) return;
  std::vector<Span> merged = {line.spans.front()};
  for (size_t i = 1; i < line.spans.size(); ++i) {
    const Span& s = line.spans[i];
    Span& last = merged.back();
    // Left-to-right words inside a right-to-left line follow each other
    // left to right.
    const double gap = line.rtl ? std::max(last.x0 - s.x1, s.x0 - last.x1) : s.x0 - last.x1;
    const bool same = SameStyle(last, s);
    const bool fixedPitch = IsMonospacedFontName(s.family) || IsMonospacedFontName(last.family);
    const double wordGap = fixedPitch ? kFixedPitchWordGap : kWordGap;
    if (gap > wordGap * std::max(s.size, last.size)) {
      const bool spaced = (!last.text.empty() && IsSpaceChar(last.text.back())) ||
                          (!s.text.empty() && IsSpaceChar(s.text.front()));
      if (!spaced) last.text += ' ';
    }
    if (same) {
      Absorb(last, s);
    } else {
      merged.push_back(s);
    }
  }
  line.spans = std::move(merged);
}

}  // namespace vorlan::docx
