// The records of the PDF-to-DOCX conversion: what extraction reads from one
// page, in PDF user space (points, origin bottom left, y up; boxes are x0, y0,
// x1, y1 = left, bottom, right, top). Later stages work on these alone.
#ifndef VORLAN_DOCX_PAGE_CONTENT_H_
#define VORLAN_DOCX_PAGE_CONTENT_H_

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "docx/geometry.h"

namespace vorlan::docx {

// StyleFlags bits, shared by the whole conversion.
enum StyleFlag : uint32_t {
  kBold = 0x01,
  kItalic = 0x02,
  kSuperscript = 0x10,
  kSubscript = 0x20,
  kSmallCaps = 0x40,
  kRightToLeft = 0x80,  // text read right to left
};

struct TextRun {
  std::string text;      // UTF-8, never empty or blank
  std::string fontName;  // base name, else family name, else empty
  std::string family;    // fontName after NormalizeFontName
  uint32_t flags = 0;    // StyleFlag bits
  double size = 0;       // effective size in points
  Box box;
  double baseline = 0;
  double width = 0;  // x1 - x0
  uint8_t r = 0, g = 0, b = 0;
  bool rtl = false;
  // The PDF font descriptor's flags (fixed pitch, serif, script, ...); -1
  // when the font has none.
  int32_t fontFlags = -1;
  // Where the text starts on its baseline (x; the baseline is its y) and the
  // direction it advances in, a unit vector: (1, 0) for upright text.
  double originX = 0;
  double dirX = 1, dirY = 0;
  // Drawn by an annotation: a form field's value or a free-text note.
  bool inAnnotation = false;
};

struct PathBox {
  Box box;  // x0 < x1, y0 < y1
  bool hasFill = false;
  bool hasStroke = false;
  double strokeWidth = 0;
  uint8_t strokeR = 0, strokeG = 0, strokeB = 0;
  uint8_t fillR = 0, fillG = 0, fillB = 0;
  bool isHorizontalRule = false;
  bool isVerticalRule = false;
};

// Bytes that are never changed once made: copies share one buffer, so every
// draw of a picture holds the same encoded file.
class SharedBytes {
 public:
  SharedBytes() = default;
  // Implicit, so a byte vector (or a brace list) can be assigned directly.
  SharedBytes(std::vector<uint8_t> bytes)
      : bytes_(std::make_shared<const std::vector<uint8_t>>(std::move(bytes))) {}
  SharedBytes(std::initializer_list<uint8_t> bytes) : SharedBytes(std::vector<uint8_t>(bytes)) {}

  const std::vector<uint8_t>& bytes() const { return bytes_ ? *bytes_ : Empty(); }
  bool empty() const { return bytes().empty(); }
  size_t size() const { return bytes().size(); }
  std::vector<uint8_t>::const_iterator begin() const { return bytes().begin(); }
  std::vector<uint8_t>::const_iterator end() const { return bytes().end(); }
  void clear() { bytes_.reset(); }

 private:
  static const std::vector<uint8_t>& Empty() {
    static const std::vector<uint8_t> empty;
    return empty;
  }
  std::shared_ptr<const std::vector<uint8_t>> bytes_;
};

// Shares of a picture cut off on each side (0 to 1): the parts of the image
// object that lie off the page or outside its clip.
struct PictureCrop {
  double left = 0, top = 0, right = 0, bottom = 0;
  bool None() const { return left == 0 && top == 0 && right == 0 && bottom == 0; }
};

struct ImageItem {
  int32_t objectIndex = 0;
  // The part of the object's box that shows: on the page, inside its clip.
  Box box;
  int32_t pixelWidth = 0, pixelHeight = 0;  // of the encoded picture; 0 when extraction failed
  SharedBytes png;                          // the whole picture; empty when extraction failed
  std::string format;                       // "png", or empty
  // The same for every draw of one picture in the document (one media part
  // serves them all); 0 when extraction failed.
  uint32_t pictureId = 0;
  PictureCrop crop;  // what of the picture lies outside the box above
  // Drawn behind the text where the page has it, taking no room in the
  // text's flow: a drawing whose labels stay text.
  bool behindText = false;
};

struct LinkItem {
  Box box;
  std::string uri;        // empty for internal links
  int32_t destPage = -1;  // zero-based, -1 when none
  // The top and left edge of the destination's view on that page, where a
  // heading a link leads to stands; NaN when the destination gives none.
  double destTop = std::numeric_limits<double>::quiet_NaN();
  double destLeft = std::numeric_limits<double>::quiet_NaN();
};

struct PageContent {
  int32_t pageIndex = 0;
  double width = 0, height = 0;
  std::vector<TextRun> runs;
  std::vector<PathBox> paths;
  std::vector<ImageItem> images;
  std::vector<LinkItem> links;
  // The page's text is an invisible layer over a picture of the page (a
  // scan's recognised text), not text set by a typesetter; its runs are
  // sized by their height (see EvenTextLayerSizes).
  bool textLayer = false;
};

struct NormalizedFont {
  std::string family;
  uint32_t flags = 0;  // only kBold and kItalic
};

}  // namespace vorlan::docx

#endif  // VORLAN_DOCX_PAGE_CONTENT_H_
