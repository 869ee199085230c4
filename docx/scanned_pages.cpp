/*
 * Handles pages where recognised text lies invisibly over a scan. One part decides which pictures
 * are the scan, by how much of the page they cover and how much invisible text there is. The
 * others work out a text size from the text matrix, even out sizes first within lines and then
 * across the page, and straighten paragraph indents.
 */
#include "docx/scanned_pages.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "docx/baseline_lines.h"

namespace vorlan::docx {

bool CoversPage(const Box& picture, const Box& page) {
  const double pageW = page.x1 - page.x0, pageH = page.y1 - page.y0;
  // The negated comparisons also turn down a NaN page side.
  if (!(pageW > 0) || !(pageH > 0) || picture.Empty()) return false;
  const double w = std::min(picture.x1, page.x1) - std::max(picture.x0, page.x0);
  const double h = std::min(picture.y1, page.y1) - std::max(picture.y0, page.y0);
  // Each side is tested by itself: on a page 612 points wide the overlap must be at least 520.2
  // wide, however tall it is.
  return w >= kScanCoverage * pageW && h >= kScanCoverage * pageH;
}

std::vector<bool> ScansUnderTextLayer(const std::vector<Box>& pictures, const Box& page,
                                      size_t invisibleCharacters) {
  std::vector<bool> scans(pictures.size(), false);
  if (invisibleCharacters < kMinTextLayerCharacters) return scans;
  for (size_t i = 0; i < pictures.size(); ++i) scans[i] = CoversPage(pictures[i], page);
  return scans;
}

namespace {

// Characters of a text, blanks not counted.
size_t Characters(const std::string& text) {
  size_t n = 0;
  for (const char c : text) {
    // UTF-8 continuation bytes are skipped, so an accented letter of two bytes counts once.
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80 && c != ' ') ++n;
  }
  return n;
}

// The size most characters have: the median of sizes weighted by their
// character counts. `sized` holds (size, characters), no count zero.
double WeightedMedian(std::vector<std::pair<double, size_t>> sized) {
  if (sized.empty()) return 0;
  SortBy(sized, [](const std::pair<double, size_t>& s) { return s.first; });
  size_t total = 0;
  for (const auto& s : sized) total += s.second;
  size_t seen = 0;
  for (const auto& s : sized) {
    seen += s.second;
    // At exactly half the sum goes on to the next size: 4 characters at 10 and 4 at 12 give 12.
    if (2 * seen > total) return s.first;
  }
  return sized.back().first;
}

}  // namespace

double TextLayerSize(double fontSize, double a, double b, double c, double d) {
  const double along = std::hypot(a, b);
  if (!(along > 0) || !std::isfinite(along)) return 0;
  // The determinant is an area, and dividing it by the baseline's length leaves the height. With
  // fontSize 1, a = 5 and d = 10 give 50 / 5 = 10; stretched to a = 8 they give 80 / 8, still 10.
  const double size = fontSize * std::fabs(a * d - b * c) / along;
  return std::isfinite(size) ? size : 0;
}

void EvenTextLayerSizes(std::vector<TextRun>* runs) {
  if (!runs || runs->empty()) return;
  std::vector<size_t> indices(runs->size());
  for (size_t i = 0; i < indices.size(); ++i) indices[i] = i;
  const auto lines = GroupByBaseline(
      std::move(indices), [&](size_t i) -> const TextRun& { return (*runs)[i]; }, kTextLineRule);
  std::vector<std::pair<double, size_t>> lineSizes;  // (size, characters) per line
  for (const BaselineLine<size_t>& line : lines) {
    std::vector<std::pair<double, size_t>> sized;
    for (size_t i : line.items) {
      const TextRun& run = (*runs)[i];
      // At least 1, so that a run of blanks still has a weight and WeightedMedian gets no zero
      // count.
      const size_t n = std::max<size_t>(1, Characters(run.text));
      if (run.size > 0 && std::isfinite(run.size)) sized.emplace_back(run.size, n);
    }
    const double size = WeightedMedian(sized);
    size_t characters = 0;
    for (size_t i : line.items) {
      characters += std::max<size_t>(1, Characters((*runs)[i].text));
      // Runs whose own size was unusable take the line's size too.
      if (size > 0) (*runs)[i].size = size;
    }
    // Added even when the size is 0, since the last loop reads lineSizes by the line's index.
    lineSizes.emplace_back(size, characters);
  }
  std::vector<std::pair<double, size_t>> sized;
  for (const auto& s : lineSizes) {
    if (s.first > 0) sized.push_back(s);
  }
  const double main = WeightedMedian(sized);
  if (!(main > 0)) return;
  for (size_t k = 0; k < lines.size(); ++k) {
    const double size = lineSizes[k].first;
    // With a main size of 10, a line at 11 is set to 10 and one at 12 stays.
    if (!(size > 0) || std::fabs(size - main) > kTextLayerSizeTolerance * main) continue;
    for (size_t i : lines[k].items) (*runs)[i].size = main;
  }
}

void RemoveHangingIndents(std::vector<Paragraph>* paragraphs) {
  if (!paragraphs) return;
  for (Paragraph& p : *paragraphs) {
    if (!(p.firstLineIndent < 0)) continue;
    p.leftIndent = std::max(0.0, p.leftIndent + p.firstLineIndent);
    p.firstLineIndent = 0;
  }
}

}  // namespace vorlan::docx
