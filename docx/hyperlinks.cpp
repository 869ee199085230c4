#include "docx/hyperlinks.h"

#include <algorithm>
#include <cstdio>

#include "core/utf.h"

namespace vorlan::docx {
namespace {

bool IsHex(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// RFC 3986: unreserved and reserved characters (gen-delims, sub-delims).
bool Allowed(char c) {
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
  // Going through std::string leaves out the literal's closing NUL, which would otherwise count as
  // an allowed character.
  for (char k : std::string("-._~:/?#[]@!$&'()*+,;=")) {
    if (c == k) return true;
  }
  return false;
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Usual advance of a character in ems, near enough to tell where a word
// of a line stands: narrow, wide and capital letters, digits, spaces.
double Advance(uint32_t c) {
  if (c == ' ') return 0.28;
  if (c < 0x80) {
    const char a = static_cast<char>(c);
    for (char k : std::string("iljtfrI.,;:'!|()[]/")) {
      if (a == k) return 0.3;
    }
    if (a == 'm' || a == 'w' || a == 'M' || a == 'W') return 0.85;
    if (a >= 'A' && a <= 'Z') return 0.68;
    return 0.52;
  }
  return 0.6;
}

bool IsRightToLeft(uint32_t c) {
  return (c >= 0x0590 && c <= 0x06FF) || (c >= 0x0750 && c <= 0x077F) ||
         (c >= 0x08A0 && c <= 0x08FF) || (c >= 0xFB50 && c <= 0xFDFF) ||
         (c >= 0xFE70 && c <= 0xFEFF);
}

bool Usable(const LinkItem& link) { return !link.uri.empty() || link.destPage >= 0; }

bool Holds(const LinkItem& link, double x, double y) {
  return x >= link.box.x0 && x <= link.box.x1 && y >= link.box.y0 && y <= link.box.y1;
}

}  // namespace

std::string EncodeUri(const std::string& uri) {
  size_t begin = 0, end = uri.size();
  while (begin < end && IsBlank(uri[begin])) ++begin;
  while (end > begin && IsBlank(uri[end - 1])) --end;
  std::string out;
  for (size_t i = begin; i < end; ++i) {
    const char c = uri[i];
    if (Allowed(c)) {
      out += c;
    } else if (c == '%' && i + 2 < end && IsHex(uri[i + 1]) && IsHex(uri[i + 2])) {
      // Copied whole so that an escape is not encoded twice: "a%20b c%" becomes "a%20b%20c%25".
      out += uri.substr(i, 3);
      i += 2;
    } else {
      char escaped[4];
      // Without the cast, a byte above 0x7F could be sign-extended and print more than two hex
      // digits.
      std::snprintf(escaped, sizeof escaped, "%%%02X", static_cast<unsigned char>(c));
      out += escaped;
    }
  }
  return out;
}

std::vector<LinkedText> SplitAtLinks(const Span& span, const std::vector<LinkItem>& links) {
  const double cy = span.box.CenterY();
  std::vector<const LinkItem*> over;
  for (const LinkItem& link : links) {
    if (Usable(link) && cy >= link.box.y0 && cy <= link.box.y1) over.push_back(&link);
  }
  if (over.empty() || span.text.empty()) return {{span.text, nullptr}};
  // A span wholly inside one link is that link's.
  for (const LinkItem* link : over) {
    // The height was checked above, so only the sides are compared; where links overlap, the first
    // in the list wins.
    if (span.box.x0 >= link->box.x0 && span.box.x1 <= link->box.x1) return {{span.text, link}};
  }

  // The characters' estimated places: their advances spread over the box,
  // from the right for right-to-left text.
  struct Char {
    // Byte offset and byte count in span.text.
    size_t at, length;
    double advance;
    bool blank;
  };
  std::vector<Char> chars;
  double total = 0;
  bool rtl = false;
  for (size_t i = 0; i < span.text.size();) {
    uint32_t c = 0;
    size_t n = DecodeUtf8(span.text, i, &c);
    if (n == 0) {
      // A byte that does not decode stands as one character, so the loop moves on and the byte
      // still reaches the output.
      n = 1;
      c = 0xFFFD;
    }
    // One right-to-left character is enough to have the whole span measured from its right edge.
    rtl = rtl || IsRightToLeft(c);
    chars.push_back({i, n, Advance(c), c == ' ' || c == '\t'});
    total += chars.back().advance;
    i += n;
  }
  const double width = span.box.Width();
  auto placeOf = [&](double from, double to) {  // advance sums -> centre x
    // Only the ratio of advances matters: in "ab cd" the total is 2.36 and "cd" runs from 1.32 to
    // 2.36, so in a box from 0 to 236 its centre is at 184, or at 52 when read from the right.
    const double mid = total > 0 ? (from + to) / 2 / total : 0.5;
    return rtl ? span.box.x1 - mid * width : span.box.x0 + mid * width;
  };

  // Each word's link, then the pieces: blanks go with the words around
  // them when both have the same link, else with no link.
  std::vector<const LinkItem*> linkOf(chars.size(), nullptr);
  double sum = 0;
  for (size_t i = 0; i < chars.size();) {
    if (chars[i].blank) {
      // Blanks get no link yet, but their width still shifts the words after them.
      sum += chars[i++].advance;
      continue;
    }
    size_t j = i;
    double wordEnd = sum;
    while (j < chars.size() && !chars[j].blank) wordEnd += chars[j++].advance;
    const double x = placeOf(sum, wordEnd);
    const LinkItem* link = nullptr;
    for (const LinkItem* l : over) {
      if (Holds(*l, x, cy)) {
        link = l;
        break;
      }
    }
    for (size_t k = i; k < j; ++k) linkOf[k] = link;
    sum = wordEnd;
    i = j;
  }
  for (size_t i = 0; i < chars.size(); ++i) {
    if (!chars[i].blank) continue;
    size_t j = i;
    while (j < chars.size() && chars[j].blank) ++j;
    // A run of blanks at either end of the span has a word on one side only, so it stays outside
    // that word's link.
    const LinkItem* before = i > 0 ? linkOf[i - 1] : nullptr;
    const LinkItem* after = j < chars.size() ? linkOf[j] : nullptr;
    for (size_t k = i; k < j; ++k) linkOf[k] = before == after ? before : nullptr;
    i = j - 1;
  }
  std::vector<LinkedText> pieces;
  for (size_t i = 0; i < chars.size(); ++i) {
    // Links are compared by address, so two links with the same target still give separate pieces.
    if (pieces.empty() || pieces.back().link != linkOf[i]) pieces.push_back({"", linkOf[i]});
    pieces.back().text.append(span.text, chars[i].at, chars[i].length);
  }
  return pieces;
}

namespace {

// Of an entry link's width, the share of the line it must cover when it
// does not sit on the line's page number.
constexpr double kEntryCover = 0.5;
// How far a page-number link may end short of the line's end, in points.
constexpr double kEndSlack = 3;

std::string LineText(const Line& line) {
  std::string text;
  for (const Span& s : line.spans) text += s.text;
  return text;
}

bool IsRomanDigit(char c) {
  for (char k : std::string("ivxlcdmIVXLCDM")) {
    if (c == k) return true;
  }
  return false;
}

// The length of the page number at the end of `text` (blanks after it
// ignored), 0 when it ends with none.
size_t TrailingPageNumber(const std::string& text) {
  size_t end = text.size();
  while (end > 0 && IsBlank(text[end - 1])) --end;
  size_t begin = end;
  while (begin > 0 && text[begin - 1] >= '0' && text[begin - 1] <= '9') --begin;
  size_t digits = end - begin;
  if (digits == 0) {
    while (begin > 0 && IsRomanDigit(text[begin - 1])) --begin;
    digits = end - begin;
    if (digits > 7) return 0;
  } else if (digits > 4) {
    return 0;
  }
  if (digits == 0) return 0;
  // The number stands apart: at the start, or after a blank or leader dot.
  if (begin > 0 && !IsBlank(text[begin - 1]) && text[begin - 1] != '.') return 0;
  return digits;
}

// Whether leader dots stand before the page number at the end of `text`
// (the number being `number` bytes long): at least kLeaderDots dots among
// the last kLeaderSpan characters before it, blanks not counted. A number
// after one dot ("Fig. 3") or none is a reference in running text.
constexpr int kLeaderDots = 3;
constexpr int kLeaderSpan = 12;

bool HasLeaders(const std::string& text, size_t number) {
  size_t end = text.size();
  while (end > 0 && IsBlank(text[end - 1])) --end;
  end -= std::min(end, number);
  int dots = 0, seen = 0;
  for (size_t i = end; i > 0 && seen < kLeaderSpan; --i) {
    const char c = text[i - 1];
    if (IsBlank(c)) continue;
    ++seen;
    if (c == '.') ++dots;
  }
  return dots >= kLeaderDots;
}

}  // namespace

bool EndsWithPageNumber(const Line& line) { return TrailingPageNumber(LineText(line)) > 0; }

const LinkItem* EntryLinkOf(const Line& line, const std::vector<LinkItem>& links) {
  const double width = line.box.Width();
  if (!(width > 0) || line.spans.empty()) return nullptr;
  const double cy = line.box.CenterY();
  for (const LinkItem& link : links) {
    if (link.destPage < 0 || !link.uri.empty()) continue;
    if (!(cy >= link.box.y0 && cy <= link.box.y1)) continue;
    const double from = std::max(link.box.x0, line.box.x0);
    const double to = std::min(link.box.x1, line.box.x1);
    if (!(to > from)) continue;
    if (to - from >= kEntryCover * width) return &link;
    // Only the page number linked: the link sits at the line's end, over
    // no more than the number, and leader dots lead to it.
    const std::string text = LineText(line);
    const size_t number = TrailingPageNumber(text);
    if (number == 0 || link.box.x1 < line.box.x1 - kEndSlack || !HasLeaders(text, number)) {
      continue;
    }
    const Span& last = line.spans.back();
    const double perByte =
        last.text.empty() ? 0 : last.box.Width() / static_cast<double>(last.text.size());
    if (link.box.x0 >= line.box.x1 - (static_cast<double>(number) + 2) * perByte - kEndSlack) {
      return &link;
    }
  }
  return nullptr;
}

bool PartsEntries(const Line& g, const Line& e, const std::vector<LinkItem>& links) {
  if (links.empty()) return false;
  const LinkItem* lg = EntryLinkOf(g, links);
  const LinkItem* le = EntryLinkOf(e, links);
  if (!lg && !le) return false;
  if (lg && EndsWithPageNumber(g)) return true;
  if (lg && le) return lg->destPage != le->destPage;
  // An entry after other text, or text after an entry. A line without a
  // link before the line carrying an entry's page number may be the first
  // part of that entry.
  if (lg) return true;
  const double from = std::max(le->box.x0, e.box.x0), to = std::min(le->box.x1, e.box.x1);
  return to - from >= kEntryCover * e.box.Width();
}

std::vector<LinkItem> WholeEntryLinks(const std::vector<Paragraph>& paragraphs,
                                      const std::vector<LinkItem>& links) {
  std::vector<LinkItem> out;
  if (links.empty()) return out;
  for (const Paragraph& p : paragraphs) {
    if (p.lines.empty() || !EndsWithPageNumber(p.lines.back())) continue;
    const LinkItem* entry = EntryLinkOf(p.lines.back(), links);
    if (!entry) continue;
    for (const Line& line : p.lines) {
      LinkItem whole = *entry;
      whole.box = line.box;
      out.push_back(std::move(whole));
    }
  }
  return out;
}

}  // namespace vorlan::docx
