#include "docx/running_heads.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <set>
#include <utility>

#include "docx/document_model.h"

namespace vorlan::docx {
namespace {

enum class Band : uint8_t { kNone, kTop, kBottom };

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A paragraph of one or two lines whose first line reaches into the top
// band, or whose last line reaches into the bottom band.
Band BandOf(const Paragraph& p, double height) {
  if (p.lines.empty() || p.lines.size() > kRunningMaxLines || !(height > 0)) return Band::kNone;
  if (p.lines.front().box.y1 >= (1 - kRunningBand) * height) return Band::kTop;
  if (p.lines.back().box.y0 <= kRunningBand * height) return Band::kBottom;
  return Band::kNone;
}

// The bands of a page's paragraphs. A head stands above the page's other
// text and a foot below it: a paragraph in a band is taken only when some
// paragraph outside the bands lies beyond it (a page holding nothing but
// one line has no head).
std::vector<Band> BandsOf(const std::vector<Paragraph>& paragraphs, double height) {
  std::vector<Band> bands;
  double lowestTop = std::numeric_limits<double>::infinity();
  double highestBottom = -std::numeric_limits<double>::infinity();
  for (const Paragraph& p : paragraphs) {
    bands.push_back(BandOf(p, height));
    if (bands.back() == Band::kNone) {
      lowestTop = std::min(lowestTop, p.box.y1);
      highestBottom = std::max(highestBottom, p.box.y0);
    }
  }
  for (size_t i = 0; i < paragraphs.size(); ++i) {
    const Paragraph& p = paragraphs[i];
    if (bands[i] == Band::kTop && !(lowestTop <= p.box.y0 + 1)) bands[i] = Band::kNone;
    if (bands[i] == Band::kBottom && !(highestBottom >= p.box.y1 - 1)) bands[i] = Band::kNone;
  }
  return bands;
}

// Ascending pages split into stretches whose neighbours are at most `step`
// pages apart.
std::vector<std::vector<int>> Stretches(const std::vector<int>& pages, int step) {
  std::vector<std::vector<int>> stretches;
  for (const int page : pages) {
    if (stretches.empty() || page - stretches.back().back() > step) stretches.emplace_back();
    stretches.back().push_back(page);
  }
  return stretches;
}

bool LooksLikePageNumber(const std::string& firstLine) {
  size_t start = 0;
  while (start < firstLine.size() && IsBlank(firstLine[start])) ++start;
  const std::string text = firstLine.substr(start, 32);
  int visible = 0;
  bool digit = false;
  for (const char c : text) {
    if (!IsBlank(c)) ++visible;
    digit = digit || IsDigit(c);
  }
  return digit && visible <= 12;
}

}  // namespace

std::string RunningKey(const std::string& firstLine) {
  std::string key;
  for (const char c : firstLine) {
    if (!IsDigit(c)) {
      key += c;
    } else if (key.empty() || key.back() != '#') {
      key += '#';
    }
  }
  const auto trimmed = [](char c) { return c == '#' || IsBlank(c); };
  size_t begin = 0, end = key.size();
  while (begin < end && trimmed(key[begin])) ++begin;
  while (end > begin && trimmed(key[end - 1])) --end;
  return key.substr(begin, end - begin);
}

bool IsBarePageNumber(const std::string& text) {
  size_t begin = 0, end = text.size();
  const auto skip = [&](auto pred) {
    while (begin < end && pred(text[begin])) ++begin;
    while (end > begin && pred(text[end - 1])) --end;
  };
  skip([](char c) { return IsBlank(c) || c == '-'; });
  if (text.compare(begin, 5, "Page ") == 0 || text.compare(begin, 5, "page ") == 0) begin += 5;
  skip(IsBlank);
  const size_t digits = end - begin;
  if (digits == 0 || digits > 5) return false;
  for (size_t i = begin; i < end; ++i) {
    if (!IsDigit(text[i])) return false;
  }
  return true;
}

namespace {

// A paragraph's running key with the size of its first text, to the point:
// a head repeats in one size, and a title that says what the heads say (a
// document's name on its first page) is set larger.
std::string SizedKey(const Paragraph& p) {
  std::string key = RunningKey(FirstLineText(p, 64));
  if (key.empty()) return key;
  double size = 0;
  for (const Line& line : p.lines) {
    for (const Span& span : line.spans) {
      if (size <= 0 && span.size > 0) size = span.size;
    }
  }
  return key + '\x1f' + std::to_string(std::lround(size));
}

}  // namespace

std::vector<std::vector<RunningRole>> FindRunningElements(
    const std::vector<std::vector<Paragraph>>& paragraphs, const std::vector<double>& heights) {
  // One entry per page; a page without paragraphs has none.
  const size_t pageCount = heights.size();
  const auto pageParagraphs = [&](size_t i) -> const std::vector<Paragraph>& {
    static const std::vector<Paragraph> none;
    return i < paragraphs.size() ? paragraphs[i] : none;
  };
  std::vector<std::vector<RunningRole>> roles(pageCount);
  std::vector<std::vector<Band>> bands(pageCount);
  // Every key in each band: the pages it is on (ascending, once each) and
  // how often it occurs.
  std::map<std::pair<Band, std::string>, std::vector<int>> pagesOf;
  std::map<std::pair<Band, std::string>, size_t> occurrences;
  for (size_t i = 0; i < pageCount; ++i) {
    roles[i].assign(pageParagraphs(i).size(), RunningRole::kNone);
    bands[i] = BandsOf(pageParagraphs(i), heights[i]);
    for (size_t j = 0; j < pageParagraphs(i).size(); ++j) {
      const Paragraph& p = pageParagraphs(i)[j];
      const Band band = bands[i][j];
      if (band == Band::kNone) continue;
      const std::string key = SizedKey(p);
      if (key.empty()) continue;
      std::vector<int>& pages = pagesOf[{band, key}];
      if (pages.empty() || pages.back() != static_cast<int>(i))
        pages.push_back(static_cast<int>(i));
      ++occurrences[{band, key}];
    }
  }
  // A key on a large share of all pages is running wherever it is. Else a
  // key is running on the pages where it repeats (comes back within a few
  // pages) when those pages lie in a stretch of at least kRunningPages
  // neighbouring pages whose band holds a repeating key: the heads of each
  // chapter, the book's title between them.
  const size_t everywhere = std::max<size_t>(
      kRunningPages, static_cast<size_t>(std::ceil(0.3 * static_cast<double>(pageCount))));
  std::map<std::pair<Band, std::string>, std::set<int>> running, repeating;
  std::map<Band, std::set<int>> bandPages;
  for (const auto& [id, pages] : pagesOf) {
    if (occurrences[id] >= everywhere) {
      running[id].insert(pages.begin(), pages.end());
      continue;
    }
    for (const std::vector<int>& stretch : Stretches(pages, kRunningRepeatWindow)) {
      if (stretch.size() < 2) continue;
      repeating[id].insert(stretch.begin(), stretch.end());
      bandPages[id.first].insert(stretch.begin(), stretch.end());
    }
  }
  std::map<Band, std::set<int>> runningPages;
  for (const auto& [band, pages] : bandPages) {
    for (const std::vector<int>& stretch :
         Stretches(std::vector<int>(pages.begin(), pages.end()), kRunningPageStep)) {
      if (stretch.size() >= kRunningPages) {
        runningPages[band].insert(stretch.begin(), stretch.end());
      }
    }
  }
  for (const auto& [id, pages] : repeating) {
    for (const int page : pages) {
      if (runningPages[id.first].count(page)) running[id].insert(page);
    }
  }

  for (size_t i = 0; i < pageCount; ++i) {
    for (size_t j = 0; j < pageParagraphs(i).size(); ++j) {
      const Paragraph& p = pageParagraphs(i)[j];
      const Band band = bands[i][j];
      if (band == Band::kNone) continue;
      if (p.lines.size() == 1 && IsBarePageNumber(FirstLineText(p, 32))) {
        roles[i][j] = RunningRole::kPageNumber;
        continue;
      }
      const auto found = running.find({band, SizedKey(p)});
      if (found == running.end() || !found->second.count(static_cast<int>(i))) continue;
      roles[i][j] = LooksLikePageNumber(FirstLineText(p, 32)) ? RunningRole::kPageNumber
                    : band == Band::kTop                      ? RunningRole::kHeader
                                                              : RunningRole::kFooter;
    }
  }
  return roles;
}

}  // namespace vorlan::docx
