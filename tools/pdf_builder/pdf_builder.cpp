/*
 * Turns a description of pages into the bytes of a PDF file. Drawing calls append operators to a
 * page's content stream at once and keep images, forms, annotations and fonts in lists, where an
 * entry's position gives its resource name. Building then walks these lists, rebuilds the same
 * names from the same positions, and gives the resources object numbers. Numbers are reserved
 * before bodies are written wherever objects refer to each other, and byte offsets are taken only
 * when the finished objects are joined. Embedded fonts are parsed once on loading, for the glyph
 * of a code point and for advance widths.
 */
#include "pdf_builder/pdf_builder.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <set>

namespace vorlan::pdf_builder {
namespace {

// Fixed notation, because PDF numbers have no exponent form. 12.5 prints as "12.5000" and becomes
// "12.5"; 100 prints as "100.0000", loses its zeros up to the point, then the point, and becomes
// "100".
std::string Num(double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.4f", v);
  std::string s = buf;
  while (!s.empty() && s.back() == '0') s.pop_back();
  // The point goes only after the zeros: it is what stops the loop above from eating the zeros of
  // a whole number such as 100.
  if (!s.empty() && s.back() == '.') s.pop_back();
  // A tiny negative value such as -0.00001 prints as "-0.0000" and would end up as "-0".
  return s == "-0" ? "0" : s;
}

// Only the three operands; the caller appends rg for filling or RG for stroking.
std::string Color(const Rgb& c) { return Num(c.r) + " " + Num(c.g) + " " + Num(c.b); }

// Accumulates numbered objects and writes the file with its xref table.
class ObjectWriter {
 public:
  // Makes room for an object with an empty body and returns its number, counted from 1. It lets
  // other objects refer to this one before its body is known; Set must supply the body before
  // Finish.
  int Reserve() {
    objects_.emplace_back();
    return static_cast<int>(objects_.size());
  }
  // `number` must come from Reserve or Add, as it is used as an index without a check.
  void Set(int number, std::string body) { objects_[number - 1] = std::move(body); }
  int Add(std::string body) {
    int n = Reserve();
    Set(n, std::move(body));
    return n;
  }
  std::string Finish(int root, int info) const { return PdfFromObjects(objects_, root, info); }

 private:
  std::vector<std::string> objects_;
};

// Big-endian reads from a font program; out of range reads give 0.
uint32_t Be(const std::string& b, size_t at, int bytes) {
  // `at` is compared with the size first so that the subtraction cannot wrap around.
  if (at > b.size() || b.size() - at < static_cast<size_t>(bytes)) return 0;
  uint32_t v = 0;
  for (int i = 0; i < bytes; ++i) v = (v << 8) | static_cast<unsigned char>(b[at + i]);
  return v;
}

// The offset of table `tag` in the font, 0 when it has none.
size_t TableOffset(const std::string& b, const char* tag) {
  // The table count is at offset 4 and the 16-byte records start at 12, with the tag first and the
  // table's offset 8 bytes in. The second record is thus at 28 and its offset field at 36.
  const uint32_t tables = Be(b, 4, 2);
  for (uint32_t i = 0; i < tables; ++i) {
    const size_t record = 12 + 16 * static_cast<size_t>(i);
    if (b.compare(record, 4, tag) == 0 && b.size() >= record + 16) return Be(b, record + 8, 4);
  }
  return 0;
}

// The code points of UTF-8 text (a malformed byte stands for itself).
std::vector<uint32_t> CodePoints(const std::string& text) {
  std::vector<uint32_t> out;
  for (size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    // The lead byte tells how many continuation bytes follow. For C3 A9, `extra` is 1, the mask
    // 0x3F >> 1 keeps 3 from the lead byte, and 3 << 6 | 0x29 gives 0xE9.
    const int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
    // A sequence cut off by the end of the text yields its lead byte alone, and reading goes on
    // with the next byte.
    if (extra > 0 && i + extra >= text.size()) {
      out.push_back(c);
      ++i;
      continue;
    }
    uint32_t v = extra ? (c & (0x3Fu >> extra)) : c;
    for (int k = 1; k <= extra; ++k)
      v = (v << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3Fu);
    out.push_back(v);
    i += 1 + extra;
  }
  return out;
}

std::string Hex4(uint32_t v) {
  char buf[8];
  // The mask holds the result to four digits, so it fits the buffer and makes exactly one two-byte
  // code.
  std::snprintf(buf, sizeof buf, "%04X", v & 0xFFFF);
  return buf;
}

// A ToUnicode CMap from glyph (the two-byte code) to code point.
std::string ToUnicodeCMap(const std::map<uint16_t, uint32_t>& glyphs) {
  std::string cmap =
      "/CIDInit /ProcSet findresource begin 12 dict begin begincmap\n"
      "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
      "/CMapName /Adobe-Identity-UCS def /CMapType 2 def\n"
      "1 begincodespacerange <0000> <FFFF> endcodespacerange\n";
  // The inner loop advances the same iterator, so 250 glyphs give sections of 100, 100 and 50. A
  // bfchar section may hold at most 100 entries, and its count stands before them, which is why
  // the entries are gathered in `chunk` first.
  for (auto it = glyphs.begin(); it != glyphs.end();) {
    std::string chunk;
    int count = 0;
    for (; it != glyphs.end() && count < 100; ++it, ++count) {
      std::string unicode;
      if (it->second > 0xFFFF) {
        // Code points above U+FFFF are written as a UTF-16 surrogate pair. For U+1F600, v is
        // 0xF600, which gives D83D and DE00.
        const uint32_t v = it->second - 0x10000;
        unicode = Hex4(0xD800 + (v >> 10)) + Hex4(0xDC00 + (v & 0x3FF));
      } else {
        unicode = Hex4(it->second);
      }
      chunk += "<" + Hex4(it->first) + "> <" + unicode + ">\n";
    }
    cmap += std::to_string(count) + " beginbfchar\n" + chunk + "endbfchar\n";
  }
  return cmap + "endcmap CMapName currentdict /CMap defineresource pop end end\n";
}

}  // namespace

std::shared_ptr<const TrueTypeFont> TrueTypeFont::Load(const std::string& path,
                                                       const std::string& name) {
  // Binary mode keeps the platform from translating line ends, which would shift the table
  // offsets.
  std::ifstream in(path, std::ios::binary);
  if (!in) return nullptr;
  return FromBytes(std::string(std::istreambuf_iterator<char>(in), {}), name);
}

std::shared_ptr<const TrueTypeFont> TrueTypeFont::FromBytes(std::string bytes,
                                                            const std::string& name) {
  auto font = std::make_shared<TrueTypeFont>();
  // `b` refers to the font's own copy, since `bytes` is empty of use once moved from.
  const std::string& b = font->bytes_ = std::move(bytes);
  font->name_ = name;
  const size_t head = TableOffset(b, "head"), hhea = TableOffset(b, "hhea");
  const size_t hmtx = TableOffset(b, "hmtx"), cmap = TableOffset(b, "cmap");
  // Read before `head` is known to exist; the next line rejects the font if it does not, or if the
  // value is 0, which would be a divisor below.
  const uint32_t unitsPerEm = Be(b, head + 18, 2);
  if (!head || !hhea || !hmtx || !cmap || unitsPerEm == 0) return nullptr;
  const uint32_t metrics = Be(b, hhea + 34, 2);
  for (uint32_t g = 0; g < metrics; ++g) {
    // A metric record is 4 bytes, the advance in the first two. Advances are scaled from font
    // units to thousandths and rounded down: 1229 of 2048 units gives 600.
    font->advances_.push_back(static_cast<int>(Be(b, hmtx + 4 * g, 2) * 1000 / unitsPerEm));
  }
  // The Windows Unicode (3, 1) subtable in format 4.
  size_t sub = 0;
  for (uint32_t i = 0, n = Be(b, cmap + 2, 2); i < n; ++i) {
    // Encoding records are 8 bytes: platform, encoding, then an offset counted from the start of
    // the cmap table, not of the file. If several match, the last one wins.
    const size_t record = cmap + 4 + 8 * static_cast<size_t>(i);
    if (Be(b, record, 2) == 3 && Be(b, record + 2, 2) == 1) sub = cmap + Be(b, record + 4, 4);
  }
  if (!sub || Be(b, sub, 2) != 4) return nullptr;
  const size_t segments = Be(b, sub + 6, 2) / 2;
  // Four parallel arrays of two-byte values follow one another, with two bytes of padding after
  // the first. With 3 segments they start at sub + 14, + 22, + 28 and + 34.
  const size_t ends = sub + 14, starts = ends + 2 * segments + 2;
  const size_t deltas = starts + 2 * segments, ranges = deltas + 2 * segments;
  for (size_t s = 0; s < segments; ++s) {
    const uint32_t start = Be(b, starts + 2 * s, 2), end = Be(b, ends + 2 * s, 2);
    const uint32_t delta = Be(b, deltas + 2 * s, 2), range = Be(b, ranges + 2 * s, 2);
    // `c` is 32 bits wide so that it can pass an `end` of 0xFFFF. That code itself belongs to the
    // segment that closes the table and is left out.
    for (uint32_t c = start; c <= end && c != 0xFFFF; ++c) {
      uint32_t glyph = 0;
      if (range == 0) {
        // The delta works modulo 65536, which lets it be negative in effect: 0x41 + 0xFFE3 is
        // 0x10024, so glyph 0x24.
        glyph = (c + delta) & 0xFFFF;
      } else {
        // A nonzero range offset counts from the position of its own entry in the ranges array,
        // hence `ranges + 2 * s` in the sum.
        glyph = Be(b, ranges + 2 * s + range + 2 * (c - start), 2);
        // A 0 found in the glyph array means no glyph, so the delta must not turn it into one.
        if (glyph) glyph = (glyph + delta) & 0xFFFF;
      }
      if (glyph) font->glyphs_[c] = static_cast<uint16_t>(glyph);
    }
  }
  // Advance falls back on the last advance, so a font without advances must not get out of here.
  if (font->glyphs_.empty() || font->advances_.empty()) return nullptr;
  return font;
}

uint16_t TrueTypeFont::Glyph(uint32_t codePoint) const {
  const auto it = glyphs_.find(codePoint);
  return it == glyphs_.end() ? 0 : it->second;
}

int TrueTypeFont::Advance(uint16_t glyph) const {
  // Glyphs past the last full metric share its advance.
  return glyph < advances_.size() ? advances_[glyph] : advances_.back();
}

// `dict` comes without its angle brackets. /Length counts `data` alone; the line feed before
// endstream is outside it.
std::string PdfStream(const std::string& dict, const std::string& data) {
  return "<< " + dict + " /Length " + std::to_string(data.size()) + " >>\nstream\n" + data +
         "\nendstream";
}

std::string PdfFromObjects(const std::vector<std::string>& objects, int root, int info) {
  // The bytes above 127 in the second line are a comment that marks the file as binary for
  // programs that transfer it.
  std::string out = "%PDF-1.7\n%\xE2\xE3\xCF\xD3\n";
  std::vector<size_t> offsets;
  for (size_t i = 0; i < objects.size(); ++i) {
    // Taken before the object is appended, so it is the offset of the object's number, which is
    // what the table must hold.
    offsets.push_back(out.size());
    out += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
  }
  const size_t xref = out.size();
  // The table has one entry more than there are objects: entry 0 is the head of the free list.
  out += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
  for (size_t off : offsets) {
    char line[32];
    // An entry must be exactly 20 bytes, including the blank before the line feed, because readers
    // find entry n by multiplying.
    std::snprintf(line, sizeof line, "%010zu 00000 n \n", off);
    out += line;
  }
  out += "trailer\n<< /Size " + std::to_string(objects.size() + 1) + " /Root " +
         std::to_string(root) + " 0 R";
  if (info) out += " /Info " + std::to_string(info) + " 0 R";
  out += " >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
  return out;
}

std::string PdfLiteral(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '(' || c == ')' || c == '\\') out += '\\';
    out += c;
  }
  return out;
}

// Returns the page's name for a font, adding it on first use. Build derives the names again from
// positions in `fonts_`, so entries must not be reordered or removed.
std::string PdfPageBuilder::FontResource(const std::string& font) {
  for (size_t i = 0; i < fonts_.size(); ++i) {
    if (fonts_[i] == font) return "F" + std::to_string(i + 1);
  }
  fonts_.push_back(font);
  return "F" + std::to_string(fonts_.size());
}

PdfPageBuilder& PdfPageBuilder::Text(double x, double y, double size, const std::string& text,
                                     const std::string& font, Rgb color) {
  content_ += "BT " + Color(color) + " rg /" + FontResource(font) + " " + Num(size) + " Tf " +
              Num(x) + " " + Num(y) + " Td (" + PdfLiteral(text) + ") Tj ET\n";
  return *this;
}

PdfPageBuilder& PdfPageBuilder::Text(double x, double y, double size, const std::string& text,
                                     const std::shared_ptr<const TrueTypeFont>& font, Rgb color) {
  // A null font, as Load returns on failure, draws nothing and leaves the page unchanged.
  if (!font) return *this;
  size_t index = 0;
  while (index < trueTypeFonts_.size() && trueTypeFonts_[index].first != font) ++index;
  if (index == trueTypeFonts_.size()) trueTypeFonts_.push_back({font, {}});
  std::string codes;
  for (uint32_t c : CodePoints(text)) {
    const uint16_t glyph = font->Glyph(c);
    // emplace keeps the first code point seen for a glyph, so when two characters share a glyph,
    // the ToUnicode map gives the first for both.
    trueTypeFonts_[index].second.emplace(glyph, c);
    // The font is written with Identity-H, so the glyph number itself is the two-byte code.
    codes += Hex4(glyph);
  }
  content_ += "BT " + Color(color) + " rg /TT" + std::to_string(index + 1) + " " + Num(size) +
              " Tf " + Num(x) + " " + Num(y) + " Td <" + codes + "> Tj ET\n";
  return *this;
}

PdfPageBuilder& PdfPageBuilder::Line(double x1, double y1, double x2, double y2, double width,
                                     Rgb color) {
  content_ += Color(color) + " RG " + Num(width) + " w " + Num(x1) + " " + Num(y1) + " m " +
              Num(x2) + " " + Num(y2) + " l S\n";
  return *this;
}

// A stroked rectangle sets no line width: it takes the one in force, for example from an earlier
// Line on the page.
PdfPageBuilder& PdfPageBuilder::Rect(double x, double y, double w, double h, bool fill, Rgb color) {
  content_ += Color(color) + (fill ? " rg " : " RG ") + Num(x) + " " + Num(y) + " " + Num(w) + " " +
              Num(h) + (fill ? " re f\n" : " re S\n");
  return *this;
}

PdfPageBuilder& PdfPageBuilder::Image(int width, int height, const std::vector<uint8_t>& rgb,
                                      double x, double y, double w, double h) {
  images_.push_back({width, height, rgb, "", ""});
  // An image fills the unit square, so the matrix scales it to w by h and moves it to (x, y). q
  // and Q keep that matrix from affecting what is drawn later.
  content_ += "q " + Num(w) + " 0 0 " + Num(h) + " " + Num(x) + " " + Num(y) + " cm /Im" +
              std::to_string(images_.size()) + " Do Q\n";
  return *this;
}

PdfPageBuilder& PdfPageBuilder::Form(const std::string& content, double bboxW, double bboxH,
                                     double x, double y) {
  forms_.push_back({content, bboxW, bboxH});
  content_ +=
      "q 1 0 0 1 " + Num(x) + " " + Num(y) + " cm /Fm" + std::to_string(forms_.size()) + " Do Q\n";
  return *this;
}

PdfPageBuilder& PdfPageBuilder::Annotation(const std::string& subtype, double x1, double y1,
                                           double x2, double y2, const std::string& contents) {
  // The destination page of -1 tells Build that there is no link target; the same holds for
  // UriLink.
  annots_.push_back({subtype, {x1, y1, x2, y2}, contents, "", -1, -1, -1});
  return *this;
}

PdfPageBuilder& PdfPageBuilder::UriLink(double x1, double y1, double x2, double y2,
                                        const std::string& uri) {
  annots_.push_back({"Link", {x1, y1, x2, y2}, "", uri, -1, -1, -1});
  return *this;
}

PdfPageBuilder& PdfPageBuilder::PageLink(double x1, double y1, double x2, double y2, int pageIndex,
                                         double top, double left) {
  annots_.push_back({"Link", {x1, y1, x2, y2}, "", "", pageIndex, top, left});
  return *this;
}

PdfPageBuilder& PdfPageBuilder::RawImage(const std::string& dictEntries, const std::string& data,
                                         double x, double y, double w, double h) {
  // Shares the list, and so the /Im numbering, with Image. Build tells the two kinds apart by a
  // non-empty `rawDict`, so `dictEntries` must not be empty.
  images_.push_back({0, 0, {}, dictEntries, data});
  content_ += "q " + Num(w) + " 0 0 " + Num(h) + " " + Num(x) + " " + Num(y) + " cm /Im" +
              std::to_string(images_.size()) + " Do Q\n";
  return *this;
}

PdfPageBuilder& PdfPageBuilder::Raw(const std::string& operators) {
  content_ += operators;
  // The line feed keeps the last operator apart from the first one of the next call.
  if (!operators.empty() && operators.back() != '\n') content_ += '\n';
  return *this;
}

// The reference points into a vector that may move its elements as it grows, so finish with a page
// before adding the next.
PdfPageBuilder& PdfBuilder::AddPage(double width, double height, int rotate) {
  pages_.emplace_back();
  pages_.back().width_ = width;
  pages_.back().height_ = height;
  pages_.back().rotate_ = rotate;
  return pages_.back();
}

PdfBuilder& PdfBuilder::Outline(const std::string& title, int pageIndex) {
  outlines_.emplace_back(title, pageIndex);
  return *this;
}

// `key` is written as a PDF name as it stands, without the slash; only `value` is escaped.
PdfBuilder& PdfBuilder::Info(const std::string& key, const std::string& value) {
  info_.emplace_back(key, value);
  return *this;
}

// Works on a local writer and leaves the builder unchanged, so it can be called again after more
// has been added. Embedded fonts are written first, then page numbers are reserved, then the
// pages' parts and bodies follow, and last the page tree, outlines and information.
std::string PdfBuilder::Build() const {
  ObjectWriter w;
  const int catalog = w.Reserve();
  const int pagesObj = w.Reserve();
  std::map<std::string, int> fontObjects;
  // Creates a standard font's object on first request and returns the same number afterwards, so
  // pages share it even where they call it by different /F names.
  auto fontObject = [&](const std::string& name) {
    auto it = fontObjects.find(name);
    if (it != fontObjects.end()) return it->second;
    int n = w.Add("<< /Type /Font /Subtype /Type1 /BaseFont /" + name +
                  " /Encoding /WinAnsiEncoding >>");
    fontObjects[name] = n;
    return n;
  };
  // Fonts a form's content names (/F1 ...) resolve to Helvetica unless the
  // page itself has used fonts; forms share the page's font resources.
  // Page objects are numbered first so links can point at any page.
  // Each embedded font once, with the glyphs of every page that draws it.
  std::map<const TrueTypeFont*, std::map<uint16_t, uint32_t>> trueTypeGlyphs;
  for (const PdfPageBuilder& p : pages_) {
    for (const auto& [font, glyphs] : p.trueTypeFonts_) {
      trueTypeGlyphs[font.get()].insert(glyphs.begin(), glyphs.end());
    }
  }
  std::map<const TrueTypeFont*, int> trueTypeObjects;
  for (const auto& [font, glyphs] : trueTypeGlyphs) {
    const std::string name = "/" + font->Name();
    const int file =
        w.Add(PdfStream("/Length1 " + std::to_string(font->Bytes().size()), font->Bytes()));
    // Apart from the name and the font file, the descriptor holds fixed values rather than ones
    // read from the font.
    const int descriptor = w.Add("<< /Type /FontDescriptor /FontName " + name +
                                 " /Flags 32 /FontBBox [-1000 -300 2000 1000] /ItalicAngle 0"
                                 " /Ascent 900 /Descent -250 /CapHeight 700 /StemV 80"
                                 " /FontFile2 " +
                                 std::to_string(file) + " 0 R >>");
    std::string widths;
    // Widths are listed only for glyphs that were drawn, in the form "36 [600]": the first glyph
    // number, then its advance.
    for (const auto& entry : glyphs) {
      widths +=
          std::to_string(entry.first) + " [" + std::to_string(font->Advance(entry.first)) + "] ";
    }
    const int cid =
        w.Add("<< /Type /Font /Subtype /CIDFontType2 /BaseFont " + name +
              " /CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) "
              "/Supplement 0 >> /FontDescriptor " +
              std::to_string(descriptor) + " 0 R /W [" + widths + "] /CIDToGIDMap /Identity >>");
    const int toUnicode = w.Add(PdfStream("", ToUnicodeCMap(glyphs)));
    trueTypeObjects[font] =
        w.Add("<< /Type /Font /Subtype /Type0 /BaseFont " + name +
              " /Encoding /Identity-H /DescendantFonts [" + std::to_string(cid) +
              " 0 R] /ToUnicode " + std::to_string(toUnicode) + " 0 R >>");
  }
  std::vector<int> pageObjects;
  // Reserved together before the first page body is written, so that a link on page 1 can name the
  // object of page 5.
  for (size_t i = 0; i < pages_.size(); ++i) pageObjects.push_back(w.Reserve());
  for (size_t pageNo = 0; pageNo < pages_.size(); ++pageNo) {
    const PdfPageBuilder& p = pages_[pageNo];
    std::string fonts;
    for (size_t i = 0; i < p.fonts_.size(); ++i) {
      fonts +=
          "/F" + std::to_string(i + 1) + " " + std::to_string(fontObject(p.fonts_[i])) + " 0 R ";
    }
    // Gives /F1 a meaning on pages that drew no standard text, for forms or raw operators that use
    // it.
    if (fonts.empty()) fonts = "/F1 " + std::to_string(fontObject("Helvetica")) + " 0 R ";
    for (size_t i = 0; i < p.trueTypeFonts_.size(); ++i) {
      fonts += "/TT" + std::to_string(i + 1) + " " +
               std::to_string(trueTypeObjects[p.trueTypeFonts_[i].first.get()]) + " 0 R ";
    }
    std::string xobjects;
    for (size_t i = 0; i < p.images_.size(); ++i) {
      const auto& img = p.images_[i];
      int n;
      // Raw data is written untouched, with the caller's entries describing its size and encoding.
      if (!img.rawDict.empty()) {
        n = w.Add(PdfStream("/Type /XObject /Subtype /Image " + img.rawDict, img.rawData));
      } else {
        std::string data(img.rgb.begin(), img.rgb.end());
        // Makes the data match the declared size: a 2 x 2 image needs 12 bytes, so 9 given bytes
        // get three zeros, and extra bytes are cut off. The cast comes first so that the product
        // is not computed in int.
        data.resize(static_cast<size_t>(img.width) * img.height * 3, '\0');
        n = w.Add(PdfStream("/Type /XObject /Subtype /Image /Width " + std::to_string(img.width) +
                                " /Height " + std::to_string(img.height) +
                                " /ColorSpace /DeviceRGB /BitsPerComponent 8",
                            data));
      }
      xobjects += "/Im" + std::to_string(i + 1) + " " + std::to_string(n) + " 0 R ";
    }
    for (size_t i = 0; i < p.forms_.size(); ++i) {
      const auto& f = p.forms_[i];
      int n = w.Add(PdfStream("/Type /XObject /Subtype /Form /BBox [0 0 " + Num(f.w) + " " +
                                  Num(f.h) + "] /Resources << /Font << " + fonts + ">> >>",
                              f.content));
      xobjects += "/Fm" + std::to_string(i + 1) + " " + std::to_string(n) + " 0 R ";
    }
    const int content = w.Add(PdfStream("", p.content_));
    const int page = pageObjects[pageNo];
    std::string annots;
    for (const auto& a : p.annots_) {
      std::string target;
      if (!a.uri.empty()) target = " /A << /S /URI /URI (" + PdfLiteral(a.uri) + ") >>";
      // An index without a page adds no /Dest, so the annotation is still written but leads
      // nowhere.
      if (a.destPage >= 0 && a.destPage < static_cast<int>(pageObjects.size())) {
        // In an /XYZ destination, null leaves that coordinate as the viewer has it; a negative
        // value stands for "not given".
        const std::string top = a.destTop >= 0 ? Num(a.destTop) : "null";
        const std::string left = a.destLeft >= 0 ? Num(a.destLeft) : "null";
        target = " /Dest [" + std::to_string(pageObjects[a.destPage]) + " 0 R /XYZ " + left + " " +
                 top + " null]";
      }
      int n =
          w.Add("<< /Type /Annot /Subtype /" + a.subtype + " /Rect [" + Num(a.rect[0]) + " " +
                Num(a.rect[1]) + " " + Num(a.rect[2]) + " " + Num(a.rect[3]) + "] /Contents (" +
                PdfLiteral(a.contents) + ") /P " + std::to_string(page) + " 0 R" + target + " >>");
      annots += std::to_string(n) + " 0 R ";
    }
    std::string dict = "<< /Type /Page /Parent " + std::to_string(pagesObj) +
                       " 0 R /MediaBox [0 0 " + Num(p.width_) + " " + Num(p.height_) + "]";
    if (p.rotate_) dict += " /Rotate " + std::to_string(p.rotate_);
    dict += " /Resources << /Font << " + fonts + ">>";
    if (!xobjects.empty()) dict += " /XObject << " + xobjects + ">>";
    dict += " >> /Contents " + std::to_string(content) + " 0 R";
    if (!annots.empty()) dict += " /Annots [" + annots + "]";
    dict += " >>";
    w.Set(page, dict);
  }
  std::string kids;
  for (int n : pageObjects) kids += std::to_string(n) + " 0 R ";
  w.Set(pagesObj, "<< /Type /Pages /Kids [" + kids + "] /Count " +
                      std::to_string(pageObjects.size()) + " >>");

  std::string catalogDict = "<< /Type /Catalog /Pages " + std::to_string(pagesObj) + " 0 R";
  if (!outlines_.empty()) {
    const int root = w.Reserve();
    std::vector<int> items;
    // Item numbers are reserved up front because an item names the one after it in /Next.
    for (size_t i = 0; i < outlines_.size(); ++i) items.push_back(w.Reserve());
    for (size_t i = 0; i < items.size(); ++i) {
      const int pageIndex = outlines_[i].second;
      // An index without a page puts null in place of the page, so the entry keeps its title and
      // its place among its siblings.
      std::string dest = pageIndex >= 0 && pageIndex < static_cast<int>(pageObjects.size())
                             ? std::to_string(pageObjects[pageIndex]) + " 0 R /XYZ null null null"
                             : "null /XYZ null null null";
      std::string item = "<< /Title (" + PdfLiteral(outlines_[i].first) + ") /Parent " +
                         std::to_string(root) + " 0 R /Dest [" + dest + "]";
      if (i > 0) item += " /Prev " + std::to_string(items[i - 1]) + " 0 R";
      if (i + 1 < items.size()) item += " /Next " + std::to_string(items[i + 1]) + " 0 R";
      w.Set(items[i], item + " >>");
    }
    w.Set(root, "<< /Type /Outlines /First " + std::to_string(items.front()) + " 0 R /Last " +
                    std::to_string(items.back()) + " 0 R /Count " + std::to_string(items.size()) +
                    " >>");
    catalogDict += " /Outlines " + std::to_string(root) + " 0 R";
  }
  w.Set(catalog, catalogDict + " >>");

  // Stays 0 when there are no entries, which makes PdfFromObjects leave /Info out of the trailer.
  int info = 0;
  if (!info_.empty()) {
    std::string dict = "<<";
    for (const auto& [key, value] : info_) dict += " /" + key + " (" + PdfLiteral(value) + ")";
    info = w.Add(dict + " >>");
  }
  return w.Finish(catalog, info);
}

// When the path cannot be opened, the stream is already in a failed state, the write does nothing
// and the result is false.
bool PdfBuilder::WriteTo(const std::string& path) const {
  std::ofstream out(path, std::ios::binary);
  const std::string bytes = Build();
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

}  // namespace vorlan::pdf_builder
