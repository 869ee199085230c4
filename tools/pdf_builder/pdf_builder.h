// Writes small PDF files directly, byte by byte, for the tests, the
// benchmarks and the sample document: pages of any size and rotation with
// text in the standard fonts or an embedded TrueType font, lines, rectangles, images, form XObjects
// and annotations, plus outlines and information entries. The output has an exact cross-reference
// table, so fixtures can also be cut or corrupted at known offsets.
#ifndef VORLAN_TOOLS_PDF_BUILDER_PDF_BUILDER_H_
#define VORLAN_TOOLS_PDF_BUILDER_PDF_BUILDER_H_

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace vorlan::pdf_builder {

struct Rgb {
  double r = 0, g = 0, b = 0;  // 0..1
};

// A TrueType font program to embed, with what drawing text with it needs:
// the glyph of each Unicode code point (from the font's Windows Unicode
// cmap) and each glyph's advance width.
class TrueTypeFont {
 public:
  // Null when the file cannot be read or holds no TrueType font with a
  // Unicode cmap. `name` becomes the font's PDF name.
  static std::shared_ptr<const TrueTypeFont> Load(const std::string& path, const std::string& name);
  static std::shared_ptr<const TrueTypeFont> FromBytes(std::string bytes, const std::string& name);

  uint16_t Glyph(uint32_t codePoint) const;  // 0 (the missing glyph) when none
  int Advance(uint16_t glyph) const;         // in thousandths of the size
  const std::string& Bytes() const { return bytes_; }
  const std::string& Name() const { return name_; }

 private:
  std::string bytes_, name_;
  std::map<uint32_t, uint16_t> glyphs_;
  std::vector<int> advances_;
};

class PdfPageBuilder {
 public:
  // Text at (x, y) in a standard font ("Helvetica", "Times-Roman",
  // "Courier", their Bold variants, ...), WinAnsi-encoded Latin-1 `text`.
  PdfPageBuilder& Text(double x, double y, double size, const std::string& text,
                       const std::string& font = "Helvetica", Rgb color = {});
  // Text at (x, y) in an embedded TrueType font (a composite font with
  // Identity-H codes, its widths and a ToUnicode map): the code points of the
  // UTF-8 `text` drawn one glyph each, in the order given, left to right, as
  // one text object. Right-to-left text is drawn the way most producers
  // write it: in visual order, the caller passing the characters as they
  // stand from left to right.
  PdfPageBuilder& Text(double x, double y, double size, const std::string& text,
                       const std::shared_ptr<const TrueTypeFont>& font, Rgb color = {});
  PdfPageBuilder& Line(double x1, double y1, double x2, double y2, double width = 1,
                       Rgb color = {});
  PdfPageBuilder& Rect(double x, double y, double w, double h, bool fill, Rgb color = {});
  // An RGB image of `width` x `height` pixels (3 bytes each), drawn into the
  // rectangle (x, y, w, h).
  PdfPageBuilder& Image(int width, int height, const std::vector<uint8_t>& rgb, double x, double y,
                        double w, double h);
  // A form XObject with its own content (which may use the standard fonts),
  // drawn with the given translation.
  PdfPageBuilder& Form(const std::string& content, double bboxW, double bboxH, double x, double y);
  // An annotation of `subtype` ("Text", "Square", "Highlight", ...).
  PdfPageBuilder& Annotation(const std::string& subtype, double x1, double y1, double x2, double y2,
                             const std::string& contents = "");
  // A link annotation opening `uri`.
  PdfPageBuilder& UriLink(double x1, double y1, double x2, double y2, const std::string& uri);
  // A link annotation to a page of the document (zero-based; an index with
  // no page gives a link without a usable destination), showing the page
  // from its top left or, when `top` and `left` are given (>= 0), from there.
  PdfPageBuilder& PageLink(double x1, double y1, double x2, double y2, int pageIndex,
                           double top = -1, double left = -1);
  // An image XObject with the given stream dictionary entries and raw data,
  // drawn into (x, y, w, h); for images whose encoding a test controls.
  PdfPageBuilder& RawImage(const std::string& dictEntries, const std::string& data, double x,
                           double y, double w, double h);
  // Raw content-stream operators, appended as they are.
  PdfPageBuilder& Raw(const std::string& operators);

 private:
  friend class PdfBuilder;
  struct ImageData {
    int width, height;
    std::vector<uint8_t> rgb;
    std::string rawDict, rawData;  // used instead when rawDict is set
  };
  struct FormData {
    std::string content;
    double w, h;
  };
  struct AnnotData {
    std::string subtype;
    double rect[4];
    std::string contents;
    std::string uri;
    int destPage = -1;
    double destTop = -1, destLeft = -1;
  };
  double width_ = 612, height_ = 792;
  int rotate_ = 0;
  std::string content_;
  std::vector<std::string> fonts_;
  std::vector<ImageData> images_;
  std::vector<FormData> forms_;
  std::vector<AnnotData> annots_;
  // Embedded fonts used on the page and the glyphs drawn with each, mapped
  // to the code point they were drawn for.
  std::vector<std::pair<std::shared_ptr<const TrueTypeFont>, std::map<uint16_t, uint32_t>>>
      trueTypeFonts_;
  std::string FontResource(const std::string& font);
};

class PdfBuilder {
 public:
  PdfPageBuilder& AddPage(double width = 612, double height = 792, int rotate = 0);
  // A top-level outline entry pointing at a page (zero-based).
  PdfBuilder& Outline(const std::string& title, int pageIndex);
  PdfBuilder& Info(const std::string& key, const std::string& value);

  std::string Build() const;
  bool WriteTo(const std::string& path) const;

 private:
  std::vector<PdfPageBuilder> pages_;
  std::vector<std::pair<std::string, int>> outlines_;
  std::vector<std::pair<std::string, std::string>> info_;
};

// A stream object: `dict` entries plus /Length, then the data.
std::string PdfStream(const std::string& dict, const std::string& data);
// A whole file of `objects` numbered from 1, with an exact cross-reference
// table; `info` 0 leaves out /Info.
std::string PdfFromObjects(const std::vector<std::string>& objects, int root, int info = 0);

// A PDF literal string body with ( ) and \ escaped.
std::string PdfLiteral(const std::string& text);

}  // namespace vorlan::pdf_builder

#endif  // VORLAN_TOOLS_PDF_BUILDER_PDF_BUILDER_H_
