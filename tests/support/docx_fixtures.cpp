/*
 * Draws small PDF documents in code, covering layouts such as columns, ruled tables, lists, code
 * listings and right-to-left text. Each builder adds pages to a PdfBuilder and returns it unbuilt,
 * placing text by its baseline, with y falling towards the foot of the page. The prose comes from
 * a seeded generator, so a given seed yields the same words on each run. It is broken into lines
 * by character count or by measured width, and the drawing helpers hand back the next baseline,
 * from which later items are placed. The lists at the end pair builders with names for tests to
 * loop over.
 */
#include "support/docx_fixtures.h"

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

namespace vorlan::testing {
namespace {

// Adding, removing or reordering words changes the prose of the fixtures and with it their line
// breaks. The words are plain lower-case letters, which HelveticaWidth relies on.
constexpr const char* kVocabulary[] = {
    "the",      "river",   "valley",  "morning", "survey", "of",       "northern",  "fields",
    "and",      "its",     "water",   "level",   "was",    "measured", "every",     "week",
    "during",   "spring",  "teams",   "walked",  "along",  "banks",    "recording", "plants",
    "birds",    "stones",  "with",    "care",    "while",  "farmers",  "described", "harvests",
    "from",     "earlier", "years",   "records", "show",   "steady",   "growth",    "in",
    "orchards", "but",     "drought", "reduced", "yields", "twice",    "a",         "new",
    "channel",  "now",     "carries", "rain",    "toward", "lower",    "meadows",   "where",
    "cattle",   "graze",   "late",    "into",    "autumn", "evenings", "remain",    "cool"};
constexpr int kVocabularySize = sizeof kVocabulary / sizeof kVocabulary[0];

// Words joined into lines of at most `maxChars` characters.
std::vector<std::string> Lines(const std::vector<std::string>& words, size_t maxChars) {
  std::vector<std::string> lines;
  std::string line;
  for (const std::string& word : words) {
    // The 1 stands for the joining space: "the" and "river" need 3 + 1 + 5 = 9 characters. The
    // test for an empty line lets a word longer than maxChars stand alone, and keeps an empty line
    // from being pushed.
    if (!line.empty() && line.size() + 1 + word.size() > maxChars) {
      lines.push_back(line);
      line.clear();
    }
    line += (line.empty() ? "" : " ") + word;
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

// Paragraphs of `lineCount` lines from `top` down; returns the next free baseline.
double Paragraphs(PdfPageBuilder& page, unsigned seed, double x, double top, double bottom,
                  size_t maxChars, int wordsPerParagraph) {
  double y = top;
  // Each paragraph has its own seed, so the paragraphs of a page differ; calls with different
  // seeds share none as long as they draw fewer than 31 paragraphs.
  for (unsigned p = 0; y > bottom; ++p) {
    for (const std::string& line : Lines(ProseWords(seed * 31 + p, wordsPerParagraph), maxChars)) {
      // Cuts the last paragraph in the middle, so nothing is drawn at or below bottom.
      if (y <= bottom) break;
      page.Text(x, y, 11, line, "Times-Roman");
      y -= 14;
    }
    // Also taken after the last paragraph, so the returned baseline can lie below bottom, by less
    // than 26 points: under 14 for the last line and 12 for the gap.
    y -= 12;  // a paragraph gap
  }
  return y;
}

// A grid of rows x columns cells with a word pair in each, top-left at (x, top).
void RuledTable(PdfPageBuilder& page, double x, double top, int rows, int columns, double cellW,
                double cellH, const std::string& prefix) {
  // One rule more than there are cells in each direction: 5 rows by 4 columns take 6 horizontal
  // and 5 vertical lines.
  for (int r = 0; r <= rows; ++r)
    page.Line(x, top - r * cellH, x + columns * cellW, top - r * cellH);
  for (int c = 0; c <= columns; ++c)
    page.Line(x + c * cellW, top, x + c * cellW, top - rows * cellH);
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < columns; ++c) {
      // The baseline is 6 points above the cell's lower rule. With top 600 and cells 22 high, the
      // first row's text stands at 600 - 22 + 6 = 584.
      page.Text(x + c * cellW + 5, top - r * cellH - cellH + 6, 10,
                prefix + " r" + std::to_string(r + 1) + "c" + std::to_string(c + 1));
    }
  }
}

}  // namespace

std::vector<std::string> ProseWords(unsigned seed, int count) {
  std::vector<std::string> words;
  // The arithmetic is unsigned, so it wraps in a defined way and gives the same sequence on each
  // platform, unlike the standard library's distributions. The multiplication sets the start
  // states of neighbouring seeds far apart.
  uint32_t state = seed * 2654435761u + 12345u;
  for (int i = 0; i < count; ++i) {
    state = state * 1664525u + 1013904223u;
    // Uses the upper half of the state, because the low bits of such a generator repeat after a
    // short cycle: the lowest six come round every 64 steps.
    words.emplace_back(kVocabulary[(state >> 16) % kVocabularySize]);
  }
  return words;
}

PdfBuilder SingleColumnDocument() {
  PdfBuilder b;
  for (unsigned p = 0; p < 3; ++p) {
    auto& page = b.AddPage();
    double top = 700;
    if (p == 0) {
      page.Text(72, 720, 20, "Field notes of the valley", "Helvetica-Bold");
      // The prose starts below the title on the first page only; the other pages begin at 700.
      top = 690;
    }
    Paragraphs(page, p + 1, 72, top, 80, 88, 70);
  }
  return b;
}

PdfBuilder TwoColumnDocument() {
  PdfBuilder b;
  for (unsigned p = 0; p < 2; ++p) {
    auto& page = b.AddPage();
    Paragraphs(page, 10 + p, 72, 720, 80, 42, 45);
    // Starts 7 points lower than the left column. The line pitch of 14 and the gap of 12 are both
    // even, so left baselines stay even and right ones odd, and the two columns never share a
    // baseline.
    Paragraphs(page, 20 + p, 320, 713, 80, 42, 45);
  }
  return b;
}

PdfBuilder TableDocument() {
  PdfBuilder b;
  auto& page = b.AddPage();
  Paragraphs(page, 40, 72, 720, 640, 88, 50);
  // The grid is 4 x 117 = 468 points wide, from 72 to 540, and 5 x 22 = 110 high, from 600 to 490.
  // The prose above stays over 640 and the prose below starts at 460, so neither touches the
  // rules.
  RuledTable(page, 72, 600, 5, 4, 117, 22, "cell");
  Paragraphs(page, 41, 72, 460, 380, 88, 50);
  return b;
}

PdfBuilder RunningHeadersDocument() {
  PdfBuilder b;
  for (int p = 0; p < 10; ++p) {
    auto& page = b.AddPage();
    // The header and the first footer line repeat with the same text and place on all ten pages,
    // while the number at the foot changes. The body keeps between 720 and 120, clear of them.
    page.Text(72, 760, 9, "Northwind quarterly report");
    Paragraphs(page, 60 + p, 72, 720, 120, 88, 60);
    page.Text(72, 40, 9, "Confidential draft");
    page.Text(300, 24, 9, std::to_string(p + 1));
  }
  return b;
}

PdfBuilder StructureDocument() {
  PdfBuilder b;
  std::vector<uint8_t> rgb;
  for (int i = 0; i < 24 * 24; ++i) {
    rgb.push_back(static_cast<uint8_t>(i * 7));
    rgb.push_back(static_cast<uint8_t>(i * 3));
    rgb.push_back(180);
  }
  auto& page = b.AddPage();
  page.Text(72, 730, 22, "Structure sample", "Helvetica-Bold");
  page.Text(72, 696, 16, "First section", "Helvetica-Bold");
  // The items below are placed from this y, which lies above 404 and at most at 430. The lowest of
  // them, the link's lower edge at y - 334, therefore still stands above 70.
  double y = Paragraphs(page, 80, 72, 672, 430, 88, 90);
  page.Text(72, y, 11, "1. Gather the survey records", "Times-Roman");
  page.Text(72, y - 24, 11, "2. Compare the water levels", "Times-Roman");
  // The byte 0x95 is the bullet in WinAnsiEncoding, not UTF-8. The space after it also ends the
  // hex escape, which would otherwise take in a following letter from a to f.
  page.Text(72, y - 48, 11, "\x95 orchards and meadows", "Times-Roman");
  page.Text(72, y - 72, 11, "\x95 channels and banks", "Times-Roman");
  page.Text(72, y - 110, 16, "Second section", "Helvetica-Bold");
  RuledTable(page, 72, y - 130, 3, 3, 150, 22, "item");
  // The table ends at y - 130 - 66 = y - 196, and the picture reaches from y - 300 up to y - 220,
  // which leaves 24 points between them.
  page.Image(24, 24, rgb, 72, y - 300, 80, 80);
  page.Text(72, y - 330, 11, "Read the full survey online for the details.", "Times-Roman");
  // The rectangle encloses the sentence's baseline at y - 330. Its address holds an ampersand,
  // which has to be escaped wherever it is written into XML.
  page.UriLink(70, y - 334, 300, y - 318, "https://example.org/survey?year=2026&part=1");
  return b;
}

PdfBuilder SparseCoverDocument() {
  PdfBuilder b;
  // The cover carries two lines and no prose, in contrast to the four full pages after it.
  b.AddPage()
      .Text(190, 470, 24, "The Valley Survey", "Helvetica-Bold")
      .Text(262, 430, 12, "Spring edition", "Helvetica");
  for (unsigned p = 0; p < 4; ++p) Paragraphs(b.AddPage(), 90 + p, 72, 720, 72, 88, 70);
  return b;
}

PdfBuilder HeaderLineFirstPageDocument() {
  PdfBuilder b;
  // This line is the only text on its page, and no later page repeats it.
  b.AddPage().Text(72, 770, 9, "Northwind survey office, for internal circulation only");
  for (unsigned p = 0; p < 3; ++p) Paragraphs(b.AddPage(), 100 + p, 72, 720, 72, 88, 70);
  return b;
}

PdfBuilder MixedOrientationDocument() {
  PdfBuilder b;
  Paragraphs(b.AddPage(612, 792), 110, 72, 720, 72, 88, 70);
  // The two landscape pages lie between portrait ones. They are 612 high, so the text starts at
  // 540, and their greater width takes lines of 120 characters instead of 88.
  for (unsigned p = 0; p < 2; ++p) Paragraphs(b.AddPage(792, 612), 111 + p, 72, 540, 72, 120, 70);
  Paragraphs(b.AddPage(612, 792), 113, 72, 720, 72, 88, 70);
  return b;
}

PdfBuilder MergedCellsDocument() {
  PdfBuilder b;
  auto& page = b.AddPage();
  Paragraphs(page, 90, 72, 720, 660, 88, 40);
  // Columns at 72 | 222 | 372 | 522, rows at 600 / 576 / 552 / 528 / 504.
  const double x[] = {72, 222, 372, 522}, y[] = {600, 576, 552, 528, 504};
  // The grid is drawn rule by rule, and two cells are merged by leaving rules out: the header
  // spans the first two columns, from 72 to 372, and the first column's last cell spans two rows,
  // from 552 to 504.
  page.Line(x[0], y[0], x[3], y[0]);
  page.Line(x[0], y[1], x[3], y[1]);
  page.Line(x[0], y[2], x[3], y[2]);
  page.Line(x[1], y[3], x[3], y[3]);  // none under the first column's tall cell
  page.Line(x[0], y[4], x[3], y[4]);
  page.Line(x[0], y[0], x[0], y[4]);
  page.Line(x[1], y[1], x[1], y[4]);  // none inside the header
  page.Line(x[2], y[0], x[2], y[4]);
  page.Line(x[3], y[0], x[3], y[4]);
  page.Text(180, y[1] + 8, 10, "Measured water levels", "Helvetica-Bold");
  page.Text(x[2] + 5, y[1] + 8, 10, "Notes", "Helvetica-Bold");
  const char* cells[3][3] = {{"North bank", "4.2 m", "after rain"},
                             {"Lower meadows", "3.9 m", "steady"},
                             {"", "3.1 m", "drought"}};
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) {
      // The empty string stands for the grid place covered by the tall cell, where no text of its
      // own is drawn. Data row r hangs from rule r + 1, below the header: row 0 has its baseline
      // at 576 - 16 = 560.
      if (*cells[r][c]) page.Text(x[c] + 5, y[r + 1] - 16, 10, cells[r][c]);
    }
  }
  // The tall cell's second line sits in the grid row below its first.
  page.Text(x[0] + 5, y[3] - 16, 10, "and channel");
  Paragraphs(page, 91, 72, 470, 400, 88, 40);
  return b;
}

const char* const kHebrewFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// The lines are in logical order, first letter first. HebrewDocument has to pass them through
// Visual before drawing, since a page stores glyphs by position.
const std::vector<std::string>& HebrewLines() {
  static const std::vector<std::string> lines = {
      "\u05E1\u05E7\u05E8 \u05D4\u05E0\u05D4\u05E8 \u05E0\u05E2\u05E8\u05DA "
      "\u05D1\u05DB\u05DC \u05E9\u05D1\u05D5\u05E2 (\u05D1\u05E2\u05D9\u05E7\u05E8 "
      "\u05D1\u05D0\u05D1\u05D9\u05D1).",
      "\u05D4\u05D0\u05DD \u05D4\u05DE\u05D9\u05DD \u05E2\u05DC\u05D5? "
      "\u05DB\u05DF, \u05D1\u05E8\u05D5\u05D1 \u05D4\u05E9\u05E0\u05D9\u05DD "
      "\u05DE\u05D0\u05D6 2020.",
      "\u05D4\u05E6\u05D5\u05D5\u05EA\u05D9\u05DD \u05E8\u05E9\u05DE\u05D5 "
      "\u05E6\u05DE\u05D7\u05D9\u05DD, \u05E6\u05D9\u05E4\u05D5\u05E8\u05D9\u05DD "
      "\u05D5\u05D0\u05D1\u05E0\u05D9\u05DD."};
  return lines;
}

std::u32string Utf32(const std::string& utf8) {
  std::u32string out;
  for (size_t i = 0; i < utf8.size();) {
    const auto c = static_cast<unsigned char>(utf8[i]);
    // The lead byte tells how many continuation bytes follow. The mask then keeps its payload: 5
    // bits for one, 4 for two, 3 for three. For D7 A1 that is 17 hex shifted by six, plus 21 hex,
    // which gives U+05E1.
    const int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
    char32_t v = extra ? (c & (0x3Fu >> extra)) : c;
    // A sequence cut off by the end of the string stops here, and the step below moves past the
    // end, which finishes the outer loop.
    for (int k = 1; k <= extra && i + k < utf8.size(); ++k) {
      v = (v << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3Fu);
    }
    out += v;
    i += 1 + extra;
  }
  return out;
}

// The reverse of Utf32 for code points up to U+FFFF, which take three bytes at most. U+05E1 is
// below 800 hex and becomes D7 A1.
std::string Utf8(const std::u32string& text) {
  std::string out;
  for (char32_t c : text) {
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

namespace {

// Right-to-left text as it stands from left to right: reversed, numbers
// kept left to right, and each parenthesis drawn with its mirror glyph.
std::string Visual(const std::string& logical) {
  // Reordering works on code points, because reversing the bytes of a two-byte letter would break
  // it.
  std::u32string t = Utf32(logical);
  std::reverse(t.begin(), t.end());
  for (size_t i = 0; i < t.size();) {
    size_t end = i;
    while (end < t.size() && t[end] >= U'0' && t[end] <= U'9') ++end;
    // Turns a run of digits back round after the full reversal: "2020." has become ".0202", and
    // restoring the run gives ".2020". When no digit stands at i the range is empty and i moves on
    // by one.
    std::reverse(t.begin() + static_cast<std::ptrdiff_t>(i),
                 t.begin() + static_cast<std::ptrdiff_t>(end));
    i = end == i ? i + 1 : end;
  }
  for (char32_t& c : t) {
    // The swap follows from the reversal: an opening parenthesis now stands at the right end of
    // its group, where the closing shape is the one that faces the text.
    if (c == U'(') {
      c = U')';
    } else if (c == U')') {
      c = U'(';
    }
  }
  return Utf8(t);
}

double TextWidth(const TrueTypeFont& font, const std::string& text, double size) {
  double width = 0;
  // Advances are in thousandths of the font size, so an advance of 600 at size 12 adds 7.2 points.
  for (char32_t c : Utf32(text)) width += font.Advance(font.Glyph(c)) * size / 1000;
  return width;
}

}  // namespace

PdfBuilder HebrewDocument() {
  PdfBuilder b;
  const auto font = TrueTypeFont::Load(kHebrewFontPath, "DejaVuSans");
  // Without the font file the result is a builder with no pages, so a caller has to check for that
  // before it expects text.
  if (!font) return b;
  auto& page = b.AddPage();
  const double right = 540, size = 12;
  double y = 700;
  for (size_t i = 0; i < HebrewLines().size(); ++i, y -= 16) {
    const std::string& line = HebrewLines()[i];
    if (i != 1) {
      const std::string visual = Visual(line);
      // Text takes the left end of a run, so the measured width is subtracted to make the line end
      // at 540.
      page.Text(right - TextWidth(*font, visual, size), y, size, visual, font);
      continue;
    }
    // Word by word from the right, without the spaces.
    double x = right;
    std::istringstream words(line);
    for (std::string word; words >> word;) {
      const std::string visual = Visual(word);
      // The words come in reading order, so x moves left by a word's width before it is drawn and
      // by a space's width afterwards. The second line thus consists of separate runs with gaps
      // where the spaces would be.
      x -= TextWidth(*font, visual, size);
      page.Text(x, y, size, visual, font);
      x -= TextWidth(*font, " ", size);
    }
  }
  page.Text(72, y - 30, 11, "A line of English after the Hebrew paragraph.", "Times-Roman");
  return b;
}

namespace {

// Lines of prose for a column of `maxChars` characters; every `hyphenEvery`-th
// line (0: none) is filled out and ends with the first part of a word
// broken by a hyphen, the next line starting with its rest.
std::vector<std::string> ColumnLines(unsigned seed, int words, size_t maxChars, int hyphenEvery) {
  std::vector<std::string> lines = Lines(ProseWords(seed, words), maxChars);
  if (hyphenEvery <= 0) return lines;
  // Stops before the last line, because a broken word needs a following line to take its second
  // half.
  for (size_t i = 0; i + 1 < lines.size(); ++i) {
    if ((i + 1) % static_cast<size_t>(hyphenEvery) != 0) continue;
    while (lines[i].size() < maxChars) lines[i] += " a";  // a full line, as typeset
    // Added after the line has been filled, so it runs past the limit: with maxChars 44 a filled
    // line has 44 or 45 characters and ends up with 49 or 50.
    lines[i] += " pop-";
    // The line is not broken again, so it can be up to five characters longer than maxChars.
    lines[i + 1] = "ular " + lines[i + 1];
  }
  return lines;
}

// `lines` from `top` down at a 12.5 pt pitch in 10-point Times; returns the
// baseline under the last one.
double ColumnText(PdfPageBuilder& page, double x, double top,
                  const std::vector<std::string>& lines) {
  double y = top;
  for (const std::string& line : lines) {
    page.Text(x, y, 10, line, "Times-Roman");
    y -= 12.5;
  }
  return y;
}

// A line centred on the page between 72 and 540 (Times is about half an em
// wide per character).
void Centred(PdfPageBuilder& page, double y, double size, const std::string& text,
             const std::string& font) {
  // An estimate, so the centring is approximate. The 35 characters of the paper's title at size 17
  // count as 297.5 points and start at 306 - 148.75 = 157.25.
  const double width = 0.5 * size * static_cast<double>(text.size());
  page.Text(306 - width / 2, y, size, text, font);
}

}  // namespace

PdfBuilder TwoColumnPaperDocument() {
  PdfBuilder b;
  std::vector<uint8_t> rgb;
  for (int i = 0; i < 32 * 16; ++i) {
    rgb.push_back(static_cast<uint8_t>(i * 5));
    rgb.push_back(90);
    // i / 2 reaches 255 at the last pixel, so this channel runs from 255 down to 0 without
    // wrapping, unlike the first one.
    rgb.push_back(static_cast<uint8_t>(255 - i / 2));
  }
  for (unsigned p = 0; p < 2; ++p) {
    auto& page = b.AddPage();
    page.Text(72, 760, 8, "Northern Field Studies, volume 3", "Times-Italic");
    page.Text(520, 760, 8, std::to_string(p + 11), "Times-Roman");
    double top = 700;
    if (p == 0) {
      Centred(page, 728, 17, "Water levels of the northern valley", "Times-Bold");
      Centred(page, 710, 10, "Ada Fielding, Bruno Marsh and Clara Stone", "Times-Roman");
      Centred(page, 698, 9, "Institute of River Surveys, Lowmeadow", "Times-Italic");
      top = 670;
    }
    // Two columns on exactly the same baselines, then the figure across both.
    const int rows = 16;
    // The two columns have different hyphen intervals, 7 and 5 lines, so their broken words mostly
    // fall on different rows.
    std::vector<std::string> left = ColumnLines(300 + p, 140, 44, 7);
    std::vector<std::string> right = ColumnLines(310 + p, 140, 44, 5);
    // Cuts the prose to 16 rows, or pads it with empty lines, so that both columns take the same
    // height and the one y returned for the left serves for both.
    left.resize(rows);
    right.resize(rows);
    double y = ColumnText(page, 72, top, left);
    ColumnText(page, 320, top, right);
    // Sixteen rows take 200 points, so y is 470 on the first page and 500 on the second. The
    // figure then fills 464 to 314 or 494 to 344, and its width of 468 covers both columns and the
    // gutter.
    const double figureTop = y - 6;
    page.Image(32, 16, rgb, 72, figureTop - 150, 468, 150);
    Centred(page, figureTop - 166, 9,
            "Figure " + std::to_string(p + 1) + ": levels measured along the banks every week",
            "Times-Italic");
    const double below = figureTop - 190;
    std::vector<std::string> left2 = ColumnLines(320 + p, 140, 44, 6);
    std::vector<std::string> right2 = ColumnLines(330 + p, 140, 44, 0);
    // Whole rows that fit above 120: (274 - 120) / 12.5 gives 12 on the first page and (304 - 120)
    // / 12.5 gives 14 on the second. The last baselines, 136.5 and 141.5, stay clear of the
    // footnote rule at 96.
    const int rows2 = static_cast<int>((below - 120) / 12.5);
    left2.resize(static_cast<size_t>(rows2));
    right2.resize(static_cast<size_t>(rows2));
    ColumnText(page, 72, below, left2);
    ColumnText(page, 320, below, right2);
    page.Line(72, 96, 160, 96, 0.5);
    page.Text(72, 86, 7,
              "Permission to make copies of this survey for field teams is granted without fee "
              "provided that copies carry this notice",
              "Times-Roman");
    page.Text(72, 77, 7, "and the full citation on the first page of the report.", "Times-Roman");
  }
  return b;
}

PdfBuilder AlignedColumnsDocument() {
  PdfBuilder b;
  for (unsigned p = 0; p < 2; ++p) {
    auto& page = b.AddPage();
    std::vector<std::string> left = ColumnLines(400 + p, 400, 46, 4);
    std::vector<std::string> right = ColumnLines(410 + p, 400, 46, 3);
    // Both columns start at 720 with the same pitch and row count, so row i stands at 720 - 12.5 *
    // i on either side; the last, row 49, is at 107.5.
    const size_t rows = 50;
    left.resize(rows);
    right.resize(rows);
    ColumnText(page, 72, 720, left);
    ColumnText(page, 318, 720, right);
  }
  return b;
}

PdfBuilder SeparateBulletsDocument() {
  PdfBuilder b;
  auto& page = b.AddPage();
  double y = Paragraphs(page, 500, 72, 720, 600, 88, 40);
  // An item is one filled line of up to 60 characters, not a sentence, so it may break off
  // anywhere in the prose.
  const std::vector<std::string> items = Lines(ProseWords(501, 120), 60);
  for (size_t i = 0; i < 8 && i < items.size(); ++i) {
    page.Text(80, y, 11, "\x95", "Helvetica");  // the bullet, a run of its own
    page.Text(92, y, 11, items[i], "Times-Roman");
    y -= 14;
    // The extra line starts at 92, the x of the item's text, and has no bullet; the indent alone
    // ties it to the item.
    if (i == 2) {  // an item that wraps under its text
      page.Text(92, y, 11, "and under the first line of its item", "Times-Roman");
      y -= 14;
    }
  }
  y -= 12;
  const std::vector<std::string> steps = Lines(ProseWords(502, 80), 60);
  for (size_t i = 0; i < 5 && i < steps.size(); ++i) {
    page.Text(80, y, 11, std::to_string(i + 1) + ".", "Times-Roman");
    page.Text(96, y, 11, steps[i], "Times-Roman");
    y -= 14;
  }
  // There is room for this prose: y is above 574 after the opening paragraphs, and the bullets,
  // the steps and the gaps take at most 220 points, so it starts above 354.
  Paragraphs(page, 503, 72, y - 12, 300, 88, 40);
  return b;
}

PdfBuilder NumberedListingDocument() {
  PdfBuilder b;
  static const char* const kCode[] = {"#include <stdio.h>",
                                      "",
                                      "static int levels[64];",
                                      "",
                                      "int average(int count) {",
                                      "  int total = 0;",
                                      "  for (int i = 0; i < count; ++i) {",
                                      "    total += levels[i];",
                                      "  }",
                                      "  return count > 0 ? total / count : 0;",
                                      "}",
                                      "",
                                      "int main(void) {",
                                      "  for (int week = 0; week < 52; ++week) {",
                                      "    levels[week % 64] = week * 3;",
                                      "  }",
                                      "  printf(\"%d\\n\", average(52));",
                                      "  return 0;",
                                      "}"};
  auto& page = b.AddPage();
  double y = Paragraphs(page, 600, 72, 720, 620, 88, 50);
  int number = 1;
  for (int pass = 0; pass < 2 && y > 120; ++pass) {
    for (const char* line : kCode) {
      // The listing has 19 lines, so the second pass supplies numbers 20 to 30 and stops in the
      // middle of the code.
      if (number > 30) break;
      const std::string n = std::to_string(number++);
      // Right-aligns the numbers at 96. A Courier character is 0.6 of the size wide, 5.4 points at
      // size 9, so "7" starts at 90.6 and "12" at 85.2.
      page.Text(96 - 5.4 * static_cast<double>(n.size()), y, 9, n, "Courier");
      // A blank line of code still has its number and its height, so numbers occur with no text
      // beside them.
      if (*line) page.Text(108, y, 9, line, "Courier");
      y -= 11;
    }
  }
  Paragraphs(page, 601, 72, y - 14, 80, 88, 40);
  return b;
}

namespace {

// Helvetica's advance widths (thousandths of the size) of the fixtures'
// lower-case prose, so that a line's end is known to the point.
double HelveticaWidth(const std::string& text, double size) {
  static const int kLower[26] = {556, 556, 500, 556, 556, 278, 556, 556, 222, 222, 500, 222, 833,
                                 556, 556, 556, 556, 333, 500, 278, 556, 500, 722, 500, 500, 500};
  double units = 0;
  // Meant for lower-case words and spaces, since any other character counts as wide as a space.
  // "the" is 278 + 556 + 556 = 1390 units, or 13.9 points at size 10.
  for (char c : text) units += c >= 'a' && c <= 'z' ? kLower[c - 'a'] : 278;  // 278: space
  return units * size / 1000;
}

// Prose words filled into lines at most `width` points wide in Helvetica.
std::vector<std::string> LinesOfWidth(unsigned seed, int words, double width, double size) {
  std::vector<std::string> lines;
  std::string line;
  for (const std::string& word : ProseWords(seed, words)) {
    const std::string longer = line.empty() ? word : line + " " + word;
    // Breaks by measured width where Lines counts characters, so the right edge of the text is a
    // known limit. A single word wider than the limit gets a line of its own.
    if (!line.empty() && HelveticaWidth(longer, size) > width) {
      lines.push_back(line);
      line = word;
    } else {
      line = longer;
    }
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

}  // namespace

PdfBuilder NarrowGutterDocument() {
  PdfBuilder b;
  for (unsigned p = 0; p < 2; ++p) {
    auto& page = b.AddPage(595, 842);
    // Left column: headings at 90, bullets at 106, text from 117 to 292 at
    // most; right column: headings at 304, bullets at 320, text from 330.
    for (int side = 0; side < 2; ++side) {
      const double heading = side == 0 ? 90 : 304;
      double y = 750;
      // The height is tested only before an item, which is then drawn whole, so the last one in a
      // column may end below 160.
      for (unsigned item = 0; y > 160; ++item) {
        // A heading comes before items 0, 4, 8 and so on. The left column begins with April and
        // the right one, four places on, with March.
        if (item % 4 == 0) {
          static const char* const kMonths[] = {"April", "January", "October", "June",
                                                "March", "July",    "May",     "August"};
          const unsigned n = 8 * p + 4 * static_cast<unsigned>(side) + item / 4;
          page.Text(heading, y, 14, std::string("Release of ") + kMonths[n % 8], "Helvetica-Bold");
          y -= 22;
        }
        page.Text(heading + 16, y, 10, "\x95", "Helvetica");  // the bullet, a run of its own
        // A width of 175 from x 117 keeps the left column within 292. The right column's headings
        // start at 304, which leaves a gutter of 12 points.
        for (const std::string& line : LinesOfWidth(700 + 50 * p + 20 * side + item, 24, 175, 10)) {
          page.Text(heading + 27, y, 10, line, "Helvetica");
          y -= 13.5;
        }
        y -= 6;
      }
    }
    // A Helvetica digit at size 10 is 5.56 points wide, so the number ends near 301, between the
    // left text and the right headings.
    page.Text(295.5, 117, 10, std::to_string(p + 1), "Helvetica");  // the folio, in the gutter
  }
  return b;
}

PdfBuilder CodeTokensDocument() {
  // Each token its own text object, as syntax colouring writes them, placed
  // on the 0.6 em grid of Courier; punctuation leaves wide gaps between the
  // glyphs' ink though no space is there.
  static const char* const kLines[] = {
      "$ sudo apt-get install gentoo",
      "$ zcat /usr/share/doc/base-passwd/users-and-groups.txt.gz | less",
      "printf(\"%d, %d\\n\", level[i], total);",
      "for (i = 0; i < count; ++i) { total += level[i]; }",
      "# dpkg -L vim; dpkg --remove --force-depends pkg-name",
      "call: a.b(c, d); e.f(g); h(i.j, k.l);"};
  PdfBuilder b;
  auto& page = b.AddPage();
  double y = Paragraphs(page, 800, 72, 720, 620, 88, 50);
  const double size = 9, cell = 0.6 * size;
  for (int pass = 0; pass < 3; ++pass) {
    for (const char* line : kLines) {
      const std::string text = line;
      // The cast matters because isalnum is undefined for negative values, which a plain char can
      // hold.
      auto wordy = [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$' || c == '%';
      };
      // Runs of letters and digits are one token; any other mark is one.
      for (size_t at = 0; at < text.size();) {
        size_t end = at + 1;
        if (wordy(text[at])) {
          while (end < text.size() && wordy(text[end])) ++end;
        }
        // A space is not drawn; it only moves the next token along the grid.
        if (text[at] != ' ') {
          const Rgb colour = wordy(text[at]) ? Rgb{0, 0.2, 0.5} : Rgb{0.6, 0, 0};
          // The character's index fixes its x: in "call: a.b" the word stands at 72, the colon,
          // index 4, at 93.6 and the "a", index 6, at 104.4. The colour depends on the kind of
          // token.
          page.Text(72 + cell * static_cast<double>(at), y, size, text.substr(at, end - at),
                    "Courier", colour);
        }
        at = end;
      }
      y -= 11;
    }
    y -= 8;
  }
  Paragraphs(page, 801, 72, y - 14, 80, 88, 40);
  return b;
}

PdfBuilder AnswerBoxesDocument() {
  PdfBuilder b;
  auto& page = b.AddPage(595, 842);
  double y = Paragraphs(page, 77, 72, 780, 700, 88, 40) - 10;
  // An answer box: four stroked lines, each long enough to count as a rule.
  auto box = [&page](double x, double baseline) {
    // The box is 10.5 points square and stands around the text line, from 2 below its baseline to
    // 8.5 above it.
    const double x0 = x, y0 = baseline - 2, x1 = x + 10.5, y1 = baseline + 8.5;
    char ops[256];
    // Each side is a path of its own with its own stroke, not one rectangle operator, so a reader
    // of the page meets four separate lines.
    std::snprintf(ops, sizeof ops,
                  "0.5 w %.1f %.1f m %.1f %.1f l S %.1f %.1f m %.1f %.1f l S "
                  "%.1f %.1f m %.1f %.1f l S %.1f %.1f m %.1f %.1f l S\n",
                  x0, y0, x1, y0, x1, y0, x1, y1, x1, y1, x0, y1, x0, y1, x0, y0);
    page.Raw(ops);
  };
  static const char* const kEvents[] = {
      "The first line of the city railway is opened", "Official end of a long and costly war",
      "A king becomes absolute monarch of an island", "Funeral of a queen in the capital"};
  static const char* const kCities[] = {"Djibouti", "Dhaka", "Doha", "Dublin", "Dili", "Dakar"};
  for (int question = 0; question < 4; ++question) {
    page.Text(72, y, 11, "Question " + std::to_string(question + 1), "Times-Bold");
    // The questions numbered 1 and 3 get a stack of four answers, 2 and 4 a grid of two rows by
    // three.
    if (question % 2 == 0) {
      page.Text(140, y, 11, "Which of the following events took place in that year?",
                "Times-Roman");
      y -= 17;
      for (const char* event : kEvents) {  // stacked answers, one box each
        box(80, y);
        page.Text(96, y, 11, event, "Times-Roman");
        y -= 14;
      }
    } else {
      page.Text(140, y, 11, "What is the capital of the country?", "Times-Roman");
      y -= 17;
      for (int row = 0; row < 2; ++row) {  // a grid of answers three columns wide
        for (int col = 0; col < 3; ++col) {
          box(80 + 150 * col, y);
          // The index runs along the rows, 0 to 5, so it uses each of the six names once. The
          // boxes stand at x 80, 230 and 380, with their text 16 points to the right.
          page.Text(96 + 150 * col, y, 11, kCities[3 * row + col], "Times-Roman");
        }
        y -= 14;
      }
    }
    y -= 12;
  }
  Paragraphs(page, 78, 72, y - 10, 80, 88, 40);
  return b;
}

// Built on the first call and shared by reference afterwards. The entries hold the builder
// functions themselves, so a document is drawn only when a caller runs its entry. A row added here
// also reaches AllConversionFixtures.
const std::vector<NamedFixture>& LayoutFixtures() {
  static const std::vector<NamedFixture> fixtures = {
      {"two-column-paper", TwoColumnPaperDocument, false},
      {"aligned-columns", AlignedColumnsDocument, false},
      {"separate-bullets", SeparateBulletsDocument, false},
      {"numbered-listing", NumberedListingDocument, false},
      {"narrow-gutter", NarrowGutterDocument, false},
      {"code-tokens", CodeTokensDocument, false},
      {"answer-boxes", AnswerBoxesDocument, false},
  };
  return fixtures;
}

const std::vector<NamedFixture>& FidelityFixtures() {
  static const std::vector<NamedFixture> fixtures = {
      {"single-column", SingleColumnDocument, false},
      {"two-column", TwoColumnDocument, true},
      {"table", TableDocument, true},
      {"structure", StructureDocument, true},
  };
  return fixtures;
}

std::vector<NamedFixture> AllConversionFixtures() {
  // Starts from a copy, so the rows pushed below don't alter the shared list. HebrewDocument is in
  // none of the lists; what it yields depends on an installed font.
  std::vector<NamedFixture> fixtures = FidelityFixtures();
  fixtures.push_back({"running-headers", RunningHeadersDocument, false});
  fixtures.push_back({"sparse-cover", SparseCoverDocument, false});
  fixtures.push_back({"header-line-first-page", HeaderLineFirstPageDocument, false});
  fixtures.push_back({"mixed-orientation", MixedOrientationDocument, false});
  fixtures.push_back({"merged-cells", MergedCellsDocument, true});
  for (const NamedFixture& f : LayoutFixtures()) fixtures.push_back(f);
  return fixtures;
}

}  // namespace vorlan::testing
