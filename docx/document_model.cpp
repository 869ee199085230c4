#include "docx/document_model.h"

#include <map>

namespace vorlan::docx {
namespace {

constexpr const char* kBullets[] = {"\xE2\x80\xA2", "\xE2\x97\x8F", "\xE2\x97\x8B", "\xE2\x97\xA6",
                                    "\xC2\xB7",     "\xE2\x80\x93", "\xE2\x80\x94"};

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// After a marker's body at `at`: at least one space or tab, all of them taken.
size_t WithBlanks(const std::string& t, size_t at, bool tabsToo = true) {
  size_t end = at;
  while (end < t.size() && (t[end] == ' ' || (tabsToo && t[end] == '\t'))) ++end;
  return end > at ? end : 0;
}

// "(1)", "1.", "1)" or "(iv)", "iv.", "b)": `body` tells digits from letters.
size_t EnumerationMarker(const std::string& t, bool (*body)(char), size_t maxBody) {
  size_t i = 0;
  const bool paren = !t.empty() && t[0] == '(';
  if (paren) ++i;
  const size_t start = i;
  while (i < t.size() && body(t[i]) && i - start < maxBody) ++i;
  if (i == start || (i < t.size() && body(t[i]))) return 0;
  if (i >= t.size()) return 0;
  if (!(t[i] == ')' || (t[i] == '.' && !paren))) return 0;
  return WithBlanks(t, i + 1);
}

double FirstSize(const Paragraph& p) {
  if (p.lines.empty() || p.lines[0].spans.empty()) return 0;
  return p.lines[0].spans[0].size;
}

bool HasProperBox(const Paragraph& p) { return p.x0 < p.x1 && p.y0 < p.y1; }

std::string CensusKey(const Paragraph& p) {
  std::string key = FirstLineText(p, 64);
  for (char& c : key) {
    if (IsDigit(c)) c = '#';
  }
  return key;
}

enum class Zone { kNone, kHeader, kFooter };

Zone ZoneOf(const Paragraph& p, double pageHeight) {
  const double cy = (p.y0 + p.y1) / 2;
  if (cy >= 0.92 * pageHeight) return Zone::kHeader;
  if (cy <= 0.08 * pageHeight) return Zone::kFooter;
  return Zone::kNone;
}

bool LooksLikePageNumber(const Paragraph& p) {
  std::string text = FirstLineText(p, 32);
  size_t start = 0;
  while (start < text.size() && IsBlank(text[start])) ++start;
  text = text.substr(start, 32);
  int visible = 0;
  bool digit = false;
  for (char c : text) {
    if (!IsBlank(c)) ++visible;
    digit = digit || IsDigit(c);
  }
  return digit && visible <= 12;
}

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
  if (std::fabs(a.y1 - b.y1) > 1) return a.y1 > b.y1;
  return a.x0 < b.x0;
}

}  // namespace

double QuarterPoint(double size) { return std::round(size * 4) / 4; }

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
  for (const char* bullet : kBullets) {
    const size_t n = std::char_traits<char>::length(bullet);
    if (t.compare(0, n, bullet) == 0) {
      if (const size_t end = WithBlanks(t, n)) {
        *ordered = false;
        return end;
      }
    }
  }
  if (t.size() >= 2 && (t[0] == '*' || t[0] == '-') && t[1] == ' ') {
    *ordered = false;
    return WithBlanks(t, 1, /*tabsToo=*/false);
  }
  if (const size_t n = EnumerationMarker(t, IsDigit, std::string::npos)) {
    *ordered = true;
    return n;
  }
  if (const size_t n = EnumerationMarker(t, IsAsciiLetter, 3)) {
    *ordered = true;
    return n;
  }
  return 0;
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
  DocumentModel model;
  auto pageParagraphs = [&](size_t i) -> const std::vector<Paragraph>& {
    static const std::vector<Paragraph> none;
    return i < paragraphs.size() ? paragraphs[i] : none;
  };

  std::map<double, size_t> weights;
  for (size_t i = 0; i < pages.size(); ++i) {
    for (const Paragraph& p : pageParagraphs(i)) {
      const double k = QuarterPoint(FirstSize(p));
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
  for (auto it = weights.rbegin(); it != weights.rend() && model.headingSizes.size() < 6; ++it) {
    if (it->first > 1.15 * model.bodySize) model.headingSizes.push_back(it->first);
  }

  std::map<std::string, size_t> census;
  for (size_t i = 0; i < pages.size(); ++i) {
    for (const Paragraph& p : pageParagraphs(i)) {
      if (ZoneOf(p, pages[i].height) != Zone::kNone) ++census[CensusKey(p)];
    }
  }
  const size_t threshold =
      std::max<size_t>(3, static_cast<size_t>(std::ceil(0.3 * static_cast<double>(pages.size()))));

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
      left = boxed ? std::min(left, p.x0) : p.x0;
      right = boxed ? std::max(right, p.x1) : p.x1;
      top = boxed ? std::min(top, content.height - p.y1) : content.height - p.y1;
      bottom = boxed ? std::min(bottom, p.y0) : p.y0;
      boxed = true;
    }
    if (boxed) {
      page.marginLeft = std::max(36.0, left);
      page.marginRight = std::max(36.0, content.width - right);
      page.marginTop = std::max(36.0, top);
      page.marginBottom = std::max(36.0, bottom);
    }
    for (Paragraph p : pageParagraphs(i)) {
      const Zone zone = ZoneOf(p, content.height);
      const double k = QuarterPoint(FirstSize(p));
      p.kind = kNormal;
      if (zone != Zone::kNone && census[CensusKey(p)] >= threshold) {
        p.kind = LooksLikePageNumber(p)  ? kPageNumber
                 : zone == Zone::kHeader ? kRunningHeader
                                         : kRunningFooter;
      } else {
        bool heading = false;
        if (k > 1.15 * model.bodySize) {
          for (size_t h = 0; h < model.headingSizes.size(); ++h) {
            if (std::fabs(k - model.headingSizes[h]) < 0.5) {
              p.kind = static_cast<uint8_t>(h + 1);
              heading = true;
              break;
            }
          }
        }
        if (!heading) {
          bool ordered = false;
          const std::string text = FirstLineText(p, 24);
          const size_t n = ListMarkerLength(text, &ordered);
          if (n > 0 && n < text.size()) {
            p.kind = kListItem;
            p.ordered = ordered;
            p.level = 0;
            CutMarker(p, n);
          } else if (IsCaption(p, k, model.bodySize)) {
            p.kind = kCaption;
          }
        }
      }
      if (p.kind == kNormal) {
        for (const Line& line : p.lines) {
          for (const Span& s : line.spans) {
            if (!s.family.empty()) fontBytes[s.family] += s.text.size();
          }
        }
      }
      Block block;
      block.kind = BlockKind::kParagraph;
      SetBox(&block, BoxOf(p));
      block.paragraph = std::move(p);
      page.blocks.push_back(std::move(block));
    }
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
  size_t at = 0;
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
    SetBox(&block, BoxOf(table));
    block.table = std::make_shared<TableModel>(std::move(table));
    placed.push_back(std::move(block));
  }
  for (const ImageItem& image : content.images) {
    if (image.png.empty()) continue;
    const double cx = (image.x0 + image.x1) / 2, cy = (image.y0 + image.y1) / 2;
    bool inTable = false;
    for (const Block& b : placed) {
      if (b.kind == BlockKind::kTable && cx >= b.x0 && cx <= b.x1 && cy >= b.y0 && cy <= b.y1) {
        inTable = true;
      }
    }
    if (inTable) continue;
    Block block;
    block.kind = BlockKind::kImage;
    block.image = image;
    block.pageIndex = content.pageIndex;
    SetBox(&block, BoxOf(image));
    placed.push_back(std::move(block));
  }
  PlaceInReadingOrder(page.blocks, std::move(placed));
}

}  // namespace vorlan::docx
