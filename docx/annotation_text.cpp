/*
 * Builds text runs for annotations that have no appearance to read them from. The text comes from
 * the annotation's dictionary, is split into lines and is laid out downwards from the top of the
 * rectangle with estimated glyph widths. The font size comes from the default appearance string
 * or, failing that, from the rectangle's height and the number of lines.
 */
#include "docx/annotation_text.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "core/engine_string.h"
#include "docx/content_extraction.h"
#include "docx/font_names.h"

namespace vorlan::docx {
namespace {

// Set text: margins inside the rectangle, line pitch and the average glyph
// width, as shares of the size.
constexpr double kInset = 2;
constexpr double kLinePitch = 1.15;
constexpr double kAverageAdvance = 0.5;
constexpr double kLargestFittedSize = 12;

std::string StringValue(FPDF_ANNOTATION annot, FPDF_BYTESTRING key) {
  return ReadEngineUtf16([&](void* buffer, unsigned long length) {
           return FPDFAnnot_GetStringValue(annot, key, static_cast<FPDF_WCHAR*>(buffer), length);
         })
      .value_or(std::string());
}

// Text without a break, even empty text, gives one line, so the result is never empty and its size
// can be divided by.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::string line;
  for (const char c : text) {
    if (c == '\r' || c == '\n') {
      lines.push_back(std::move(line));
      line.clear();
    } else {
      line += c;
    }
  }
  lines.push_back(std::move(line));
  return lines;
}

// Counts the bytes that are not UTF-8 continuation bytes, so a two-byte "é" counts once in the
// width estimate.
size_t CodePoints(const std::string& text) {
  return static_cast<size_t>(std::count_if(text.begin(), text.end(), [](char c) {
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  }));
}

}  // namespace

bool ShowsText(int subtype, int flags) {
  if (subtype != FPDF_ANNOT_WIDGET && subtype != FPDF_ANNOT_FREETEXT) return false;
  return (flags & kHiddenAnnotationFlags) == 0;
}

double DefaultAppearanceSize(const std::string& appearance) {
  const size_t tf = appearance.rfind("Tf");
  if (tf == std::string::npos) return 0;
  size_t end = tf;
  while (end > 0 && appearance[end - 1] == ' ') --end;
  // Walks back over digits and points: in "/Helv 11 Tf 0 g" it stops at the space before 11.
  size_t begin = end;
  while (begin > 0 && (std::isdigit(static_cast<unsigned char>(appearance[begin - 1])) ||
                       appearance[begin - 1] == '.')) {
    --begin;
  }
  if (begin == end) return 0;
  const double size = std::strtod(appearance.substr(begin, end - begin).c_str(), nullptr);
  // A size of 0 or one of 1000 and more counts as not given, which makes FallbackAnnotationRuns
  // fit the size itself.
  return size > 0 && size < 1000 ? size : 0;
}

std::vector<TextRun> FallbackAnnotationRuns(FPDF_ANNOTATION annot, const FS_RECTF& rect) {
  std::string text;
  const int subtype = FPDFAnnot_GetSubtype(annot);
  if (subtype == FPDF_ANNOT_FREETEXT) {
    text = StringValue(annot, "Contents");
  } else if (subtype == FPDF_ANNOT_WIDGET) {
    // Only fields whose value is text: a check box's value is a state name.
    const std::string type = StringValue(annot, "FT");
    if (type == "Tx" || type == "Ch") text = StringValue(annot, "V");
  }
  const double x0 = std::min(rect.left, rect.right), x1 = std::max(rect.left, rect.right);
  const double y0 = std::min(rect.bottom, rect.top), y1 = std::max(rect.bottom, rect.top);
  std::vector<TextRun> runs;
  // The negated comparisons turn away NaN coordinates as well as empty rectangles.
  if (IsBlankText(text) || !(x0 < x1) || !(y0 < y1)) return runs;
  const std::vector<std::string> lines = Lines(text);
  double size = DefaultAppearanceSize(StringValue(annot, "DA"));
  if (size == 0) {
    // Two lines in a height of 27 give (27 - 4) / (1.15 * 2) = 10. The lower bound of 1 covers
    // rectangles no taller than their insets.
    size = std::clamp((y1 - y0 - 2 * kInset) / (kLinePitch * static_cast<double>(lines.size())),
                      1.0, kLargestFittedSize);
  }
  const NormalizedFont font = NormalizeFontName("Helvetica");
  double baseline = y1 - kInset - size;
  for (const std::string& line : lines) {
    // A blank line gives no run but still moves the baseline down, which keeps its gap.
    if (!IsBlankText(line)) {
      TextRun run;
      run.text = line;
      run.fontName = "Helvetica";
      run.family = font.family;
      run.flags = font.flags;
      run.size = size;
      run.box.x0 = x0 + kInset;
      run.box.x1 =
          std::min(x1, run.box.x0 + kAverageAdvance * size * static_cast<double>(CodePoints(line)));
      // Applied after the cut at the right edge, so a run is at least `size` wide, even if it then
      // passes the edge of a narrow rectangle.
      run.box.x1 = std::max(run.box.x1, run.box.x0 + size);
      // The box is exactly `size` high: a baseline of 88 at size 10 gives 86 to 96.
      run.box.y0 = baseline - 0.2 * size;
      run.box.y1 = baseline + 0.8 * size;
      run.baseline = baseline;
      run.originX = run.box.x0;
      run.width = run.box.Width();
      runs.push_back(std::move(run));
    }
    baseline -= kLinePitch * size;
  }
  return runs;
}

}  // namespace vorlan::docx
