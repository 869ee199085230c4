/*
 * Puts right-to-left text into reading order and decides the direction of strings and paragraphs.
 * Strings are cut into classified characters, on which the direction tests, the reordering and the
 * bracket repair all work. OrderRightToLeftLine arranges a line's spans, corrects their text
 * through LogicalFromVisual and sets kRightToLeft on them. RepairMirroredBrackets reads that flag,
 * so it has an effect only once the spans carry it.
 */
#include "docx/bidi.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "core/utf.h"
#include "docx/page_content.h"

namespace vorlan::docx {
namespace {

// Digits stand apart from letters because a number keeps its own order inside right-to-left text,
// yet says little about the language around it.
enum class CharClass : uint8_t { kNeutral, kLetter, kDigit, kRightToLeft };

bool IsLeftToRightLetter(uint32_t c) {
  if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) return true;
  // Below U+00C0 just the ASCII letters count; U+00D7 and U+00F7 are the multiplication and
  // division signs among the accented letters.
  if (c < 0xC0 || c == 0xD7 || c == 0xF7 || IsRightToLeftChar(c)) return false;
  // Punctuation, symbols and spaces of the general blocks are neutral.
  return !(c >= 0x2000 && c <= 0x2BFF) && !(c >= 0x3000 && c <= 0x303F) &&
         !(c >= 0xFE30 && c <= 0xFE4F) && !(c >= 0xFF00 && c <= 0xFF0F);
}

CharClass ClassOf(uint32_t c) {
  if (IsRightToLeftChar(c)) return CharClass::kRightToLeft;
  if (c >= '0' && c <= '9') return CharClass::kDigit;
  return IsLeftToRightLetter(c) ? CharClass::kLetter : CharClass::kNeutral;
}

struct Piece {
  std::string bytes;
  uint32_t value = 0;
  CharClass kind = CharClass::kNeutral;
};

// Joining the `bytes` of the pieces gives the input back unchanged, malformed bytes included.
std::vector<Piece> Pieces(const std::string& text) {
  std::vector<Piece> pieces;
  for (size_t i = 0; i < text.size();) {
    // DecodeUtf8 leaves this value in place when it fails, so a stray byte is classified as
    // U+FFFD.
    uint32_t value = 0xFFFD;
    size_t length = DecodeUtf8(text, i, &value);
    if (length == 0) length = 1;  // a stray byte stands for itself
    pieces.push_back({text.substr(i, length), value, ClassOf(value)});
    i += length;
  }
  return pieces;
}

// The mirror image of a bracket; other characters are their own.
std::string Mirrored(const Piece& p) {
  switch (p.value) {
    case '(':
      return ")";
    case ')':
      return "(";
    case '[':
      return "]";
    case ']':
      return "[";
    case '{':
      return "}";
    case '}':
      return "{";
    case '<':
      return ">";
    case '>':
      return "<";
    case 0xAB:
      return "\xC2\xBB";
    case 0xBB:
      return "\xC2\xAB";
    default:
      return p.bytes;
  }
}

}  // namespace

// The Hebrew and Arabic blocks with their presentation forms. Arabic-Indic digits lie in the first
// range and so count as right-to-left, not as digits.
bool IsRightToLeftChar(uint32_t u) {
  return (u >= 0x0590 && u <= 0x06FF) || (u >= 0x0750 && u <= 0x077F) ||
         (u >= 0x08A0 && u <= 0x08FF) || (u >= 0xFB1D && u <= 0xFDFF) ||
         (u >= 0xFE70 && u <= 0xFEFF);
}

// A single right-to-left character decides at once, wherever it stands. Digits count as
// left-to-right, so "12" is kLeftToRight here but neutral for LetterDirectionOf.
TextDirection DirectionOf(const std::string& text) {
  TextDirection direction = TextDirection::kNeutral;
  for (const Piece& p : Pieces(text)) {
    if (p.kind == CharClass::kRightToLeft) return TextDirection::kRightToLeft;
    if (p.kind != CharClass::kNeutral) direction = TextDirection::kLeftToRight;
  }
  return direction;
}

TextDirection LetterDirectionOf(const std::string& text) {
  TextDirection direction = TextDirection::kNeutral;
  for (const Piece& p : Pieces(text)) {
    if (p.kind == CharClass::kRightToLeft) return TextDirection::kRightToLeft;
    if (p.kind == CharClass::kLetter) direction = TextDirection::kLeftToRight;
  }
  return direction;
}

// Reverses the order of tokens while keeping the order inside each, and mirrors lone neutral
// characters. "3.5 :" splits into "3.5", " " and ":" and comes out as ": 3.5"; "(3.5%)" comes out
// unchanged, since its brackets are both swapped and mirrored.
std::string LogicalFromVisual(const std::string& text) {
  std::vector<Piece> pieces = Pieces(text);
  const size_t n = pieces.size();
  // A separator between two digits belongs to the number ("3.5", "1,000").
  for (size_t i = 1; i + 1 < n; ++i) {
    const uint32_t c = pieces[i].value;
    if ((c == '.' || c == ',' || c == ':' || c == '/') && pieces[i - 1].kind == CharClass::kDigit &&
        pieces[i + 1].kind == CharClass::kDigit) {
      pieces[i].kind = CharClass::kDigit;
    }
  }
  // Percent and currency signs next to a number belong to it ("3.5%").
  auto terminator = [](uint32_t c) {
    return c == '%' || c == '$' || c == '#' || c == 0xB0 || c == 0x2030 ||
           (c >= 0x20A0 && c <= 0x20CF);
  };
  // The forward pass attaches signs after a number and the backward pass signs before it. Each
  // pass builds on its own changes, so in "$$5" the backward pass takes both signs.
  for (int pass = 0; pass < 2; ++pass) {
    for (size_t i = 0; i < n; ++i) {
      const size_t k = pass == 0 ? i : n - 1 - i;  // forwards, then backwards
      // At the first character `k - 1` wraps around; the bounds test below runs before `before` is
      // used as an index.
      const size_t before = pass == 0 ? k - 1 : k + 1;
      if (terminator(pieces[k].value) && (pass == 0 ? k > 0 : k + 1 < n) &&
          pieces[before].kind == CharClass::kDigit) {
        pieces[k].kind = CharClass::kDigit;
      }
    }
  }
  // Tokens in visual order: the stretch from the first letter to the last
  // one, runs of digits, and single neutral characters.
  size_t firstLetter = n, lastLetter = n;
  for (size_t i = 0; i < n; ++i) {
    if (pieces[i].kind != CharClass::kLetter) continue;
    // Without letters firstLetter stays n, which the token loop never reaches, so no stretch is
    // formed.
    if (firstLetter == n) firstLetter = i;
    lastLetter = i;
  }
  std::vector<std::string> tokens;
  for (size_t i = 0; i < n;) {
    size_t end = i + 1;
    if (i == firstLetter) {
      end = lastLetter + 1;
    } else if (pieces[i].kind == CharClass::kDigit) {
      while (end < n && pieces[end].kind == CharClass::kDigit && end != firstLetter) ++end;
    }
    std::string token;
    // A neutral character inside the stretch of letters is not mirrored, because that stretch
    // keeps its order.
    if (end == i + 1 && pieces[i].kind == CharClass::kNeutral) {
      token = Mirrored(pieces[i]);
    } else {
      for (size_t k = i; k < end; ++k) token += pieces[k].bytes;
    }
    tokens.push_back(std::move(token));
    i = end;
  }
  std::string out;
  for (auto it = tokens.rbegin(); it != tokens.rend(); ++it) out += *it;
  return out;
}

// Expects the spans from right to left. For a Hebrew span followed by "world" and "hello", the
// last two are reversed, giving the Hebrew span, "hello", "world".
void OrderRightToLeftLine(Line& line) {
  std::vector<Span>& spans = line.spans;
  std::vector<TextDirection> direction;
  for (const Span& s : spans) direction.push_back(DirectionOf(s.text));
  std::vector<bool> inForward(spans.size(), false);
  // Stretches from a left-to-right span to the last one before the next
  // right-to-left span read left to right: reverse them back.
  for (size_t i = 0; i < spans.size();) {
    if (direction[i] != TextDirection::kLeftToRight) {
      ++i;
      continue;
    }
    size_t last = i;
    for (size_t k = i + 1; k < spans.size() && direction[k] != TextDirection::kRightToLeft; ++k) {
      // Neutral spans after the last left-to-right one stay outside the stretch and follow the
      // line's direction.
      if (direction[k] == TextDirection::kLeftToRight) last = k;
    }
    std::reverse(spans.begin() + static_cast<std::ptrdiff_t>(i),
                 spans.begin() + static_cast<std::ptrdiff_t>(last + 1));
    // `direction` is reversed along with the spans, since the loop below looks up both by the same
    // index.
    std::reverse(direction.begin() + static_cast<std::ptrdiff_t>(i),
                 direction.begin() + static_cast<std::ptrdiff_t>(last + 1));
    for (size_t k = i; k <= last; ++k) inForward[k] = true;
    i = last + 1;
  }
  for (size_t i = 0; i < spans.size(); ++i) {
    Span& s = spans[i];
    if (direction[i] == TextDirection::kRightToLeft) {
      s.flags |= kRightToLeft;  // the engine gives such text in reading order
      continue;
    }
    // A neutral span inside a stretch keeps its text: it already reads left to right with its
    // neighbours.
    if (direction[i] == TextDirection::kLeftToRight || !inForward[i]) {
      s.text = LogicalFromVisual(s.text);
    }
    // Each left-to-right span lies in a stretch, so this reaches neutral spans alone.
    if (!inForward[i]) s.flags |= kRightToLeft;
  }
}

bool ReadsRightToLeft(const Paragraph& p) {
  size_t rtl = 0, lines = 0;
  for (const Line& line : p.lines) {
    if (line.spans.empty()) continue;
    ++lines;
    if (line.rtl) ++rtl;
  }
  // A strict majority of the lines that have spans: 3 of 5 is enough, 2 of 4 is not, and a
  // paragraph without such lines gives false.
  return lines > 0 && 2 * rtl > lines;
}

// Flips the brackets of the paragraph's right-to-left spans together or not at all. Gathering them
// across lines lets a pair opened on one line and closed on the next count as a pair.
void RepairMirroredBrackets(Paragraph& p) {
  // The brackets of the right-to-left spans, in reading order; +1 opens.
  std::vector<std::pair<uint32_t, int>> brackets;
  for (const Line& line : p.lines) {
    for (const Span& span : line.spans) {
      if (!(span.flags & kRightToLeft)) continue;
      for (const Piece& piece : Pieces(span.text)) {
        const std::string mirror = Mirrored(piece);
        // Angle brackets are left out of the count and of the flip, as they may be comparison
        // signs that need no partner.
        if (mirror == piece.bytes || piece.value == '<' || piece.value == '>') continue;
        const bool opens =
            piece.value == '(' || piece.value == '[' || piece.value == '{' || piece.value == 0xAB;
        brackets.emplace_back(piece.value, opens ? 1 : -1);
      }
    }
  }
  // A sign of -1 tests the brackets as if each were mirrored. Depth alone is checked, so "("
  // closed by "]" passes.
  auto balanced = [&brackets](int sign) {
    int depth = 0;
    for (const auto& bracket : brackets) {
      depth += sign * bracket.second;
      if (depth < 0) return false;
    }
    return depth == 0;
  };
  // For ")a(" the depth falls to -1 as written but runs 1, 0 when mirrored, so it becomes "(a)".
  // "(a" balances neither way and is kept. After a flip the text balances as written, so a second
  // call changes nothing.
  if (brackets.empty() || balanced(1) || !balanced(-1)) return;
  for (Line& line : p.lines) {
    for (Span& span : line.spans) {
      if (!(span.flags & kRightToLeft)) continue;
      std::string text;
      for (const Piece& piece : Pieces(span.text)) {
        text += piece.value == '<' || piece.value == '>' ? piece.bytes : Mirrored(piece);
      }
      span.text = std::move(text);
    }
  }
}

}  // namespace vorlan::docx
