#include "docx/docx_writer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>

#include "core/utf.h"
#include "docx/bidi.h"
#include "docx/font_table.h"
#include "docx/hyperlinks.h"
#include "docx/picture_geometry.h"

namespace vorlan::docx {
namespace {

// Lines reaching past the text area by no more than this (points) stay in
// it; lines reaching further get this much more room than their box, which
// ends at their last glyph's advance, so that a word processor's rounding
// cannot push that glyph over.
constexpr double kLeastOverhang = 1;
constexpr double kOverhangSlack = 2;

constexpr const char* kHeldPageBreak =
    "<w:p><w:pPr><w:pageBreakBefore/><w:spacing w:before=\"0\" w:after=\"0\" w:line=\"20\" "
    "w:lineRule=\"exact\"/></w:pPr></w:p>";
constexpr const char* kXmlDecl = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>";
constexpr const char* kNsW = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";
constexpr const char* kNsR = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
constexpr const char* kNsWp =
    "http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing";
constexpr const char* kNsA = "http://schemas.openxmlformats.org/drawingml/2006/main";
constexpr const char* kNsPic = "http://schemas.openxmlformats.org/drawingml/2006/picture";
constexpr const char* kNsPackageRels =
    "http://schemas.openxmlformats.org/package/2006/relationships";
constexpr const char* kNsContentTypes =
    "http://schemas.openxmlformats.org/package/2006/content-types";
// A word processor's default left and right cell margin, in points.
constexpr double kCellMargin = 5.4;
const std::string kRelType = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";

// Rounded to the nearest integer, halves away from zero.
long long Round(double v) { return std::llround(v); }
std::string Int(long long v) { return std::to_string(v); }

// A link's place on its target page as the writer keys it: the view's top
// and left edge, -inf for an edge not given.
std::pair<double, double> PlaceOf(const LinkItem& link) {
  const double none = -std::numeric_limits<double>::infinity();
  return {std::isfinite(link.destTop) ? link.destTop : none,
          std::isfinite(link.destLeft) ? link.destLeft : none};
}
std::string Twips(double points) { return Int(Round(points * 20)); }
long long Emu(double points) { return Round(points * 12700); }

std::string Hex(Colour c) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%02X%02X%02X", c.r, c.g, c.b);
  return buf;
}

// Black counts as the default colour: RunProperties leaves it out unless the style is coloured,
// and shows a black link in link blue.
bool IsBlack(Colour c) { return c.r == 0 && c.g == 0 && c.b == 0; }

// The part of a picture a drawing shows, in thousandths of a percent cut off
// each side; nothing when it shows the whole picture.
std::string SourceRect(const PictureCrop& crop) {
  std::string attributes;
  const std::pair<const char*, double> sides[] = {
      {"l", crop.left}, {"t", crop.top}, {"r", crop.right}, {"b", crop.bottom}};
  for (const auto& [name, share] : sides) {
    // A share of 0.25 becomes 25000. Shares that round to zero or lie below it are left out, so an
    // uncropped picture gets no element.
    const long long v = Round(share * 100000);
    if (v > 0) attributes += std::string(" ") + name + "=\"" + Int(v) + "\"";
  }
  return attributes.empty() ? std::string() : "<a:srcRect" + attributes + "/>";
}

std::string Fonts(const std::string& font) {
  // With no font stated the run takes the one of its style or of the document defaults.
  if (font.empty()) return {};
  const std::string f = EscapeXml(font);
  return "<w:rFonts w:ascii=\"" + f + "\" w:hAnsi=\"" + f + "\" w:cs=\"" + f + "\"/>";
}

std::string Size(double size) {
  // Written this way round the test also turns away NaN, which would otherwise reach the rounding.
  if (!(size > 0)) return {};
  // Word counts font sizes in half-points: 11 points give 22, and 10.3 points give 21. The floor
  // of 2 keeps tiny text at one point, since a size of 0 would be no usable size.
  const std::string s = Int(std::max<long long>(2, Round(size * 2)));
  return "<w:sz w:val=\"" + s + "\"/><w:szCs w:val=\"" + s + "\"/>";
}

// Indexed by Paragraph::kind - 1. The ids must be those in kHeadings, or a paragraph would name a
// style StylesXml does not define.
const char* kHeadingStyles[] = {"Heading1", "Heading2", "Heading3",
                                "Heading4", "Heading5", "Heading6"};

// One row drives both the style StylesXml writes and the defaults RunProperties overrides. before
// and after are in twips, size is in half-points and outline counts from 0.
struct HeadingStyle {
  const char* id;
  const char* name;
  int before, after, outline;
  // With null the style states no font and inherits the one of Normal.
  const char* font;  // null: none
  bool bold, italic;
  const char* colour;
  int size;
};

constexpr HeadingStyle kHeadings[] = {
    {"Heading1", "heading 1", 480, 120, 0, "Calibri Light", true, false, "2E74B5", 40},
    {"Heading2", "heading 2", 360, 80, 1, "Calibri Light", true, false, "2E74B5", 32},
    {"Heading3", "heading 3", 280, 60, 2, nullptr, true, false, "1F4E79", 28},
    {"Heading4", "heading 4", 200, 40, 3, nullptr, true, false, "2E74B5", 24},
    {"Heading5", "heading 5", 160, 40, 4, nullptr, true, false, "2E74B5", 22},
    {"Heading6", "heading 6", 140, 40, 5, nullptr, false, true, "2E74B5", 22},
};

// What a paragraph style gives its runs: a run that differs states its own
// value (black text in a heading is black, not the heading's blue).
struct StyleRunDefaults {
  bool bold = false, italic = false, coloured = false;
};

// Unknown ids and the empty id of an ordinary paragraph give no defaults. The Caption values
// repeat what StylesXml writes for that style, so the two must change together.
StyleRunDefaults RunDefaultsOf(const std::string& styleId) {
  if (styleId == "Caption") return {false, true, true};
  for (const HeadingStyle& h : kHeadings) {
    if (styleId == h.id) return {h.bold, h.italic, true};
  }
  return {};
}

// What follows a drawing's extent and wrapping: its ids, frame locks and
// the picture `rel` refers to, cx x cy EMU, showing `crop`'s part.
std::string PictureGraphic(const std::string& id, const std::string& rel, const PictureCrop& crop,
                           const std::string& cx, const std::string& cy) {
  return "<wp:docPr id=\"" + id + "\" name=\"Picture " + id + "\"/>" +
         "<wp:cNvGraphicFramePr><a:graphicFrameLocks "
         "noChangeAspect=\"1\"/></wp:cNvGraphicFramePr>" +
         "<a:graphic><a:graphicData uri=\"" + kNsPic + "\"><pic:pic>" +
         "<pic:nvPicPr><pic:cNvPr id=\"" + id + "\" name=\"Picture " + id +
         "\"/><pic:cNvPicPr/></pic:nvPicPr>" + "<pic:blipFill><a:blip xmlns:r=\"" + kNsR +
         "\" r:embed=\"" + rel + "\"/>" + SourceRect(crop) +
         "<a:stretch><a:fillRect/></a:stretch></pic:blipFill>" +
         "<pic:spPr><a:xfrm><a:off x=\"0\" y=\"0\"/><a:ext cx=\"" + cx + "\" cy=\"" + cy +
         "\"/></a:xfrm><a:prstGeom prst=\"rect\"><a:avLst/></a:prstGeom></pic:spPr>" +
         "</pic:pic></a:graphicData></a:graphic>";
}

std::string Shading(const std::string& fill) {
  return "<w:shd w:val=\"clear\" w:color=\"auto\" w:fill=\"" + fill + "\"/>";
}

// A merged cell's properties: the grid columns it spans, whether it starts
// or continues a cell merged across rows, and its shading (a hex colour, or
// empty).
std::string CellProperties(const TableCell& cell, const std::string& fill) {
  std::string p;
  if (cell.gridSpan > 1) p += "<w:gridSpan w:val=\"" + Int(cell.gridSpan) + "\"/>";
  if (cell.vMerge == VerticalMerge::kRestart) p += "<w:vMerge w:val=\"restart\"/>";
  if (cell.vMerge == VerticalMerge::kContinue) p += "<w:vMerge/>";
  if (!fill.empty()) p += Shading(fill);
  return p.empty() ? p : "<w:tcPr>" + p + "</w:tcPr>";
}

// The fill under the centre of the span's box, as a hex colour; empty when
// it sits on the page itself.
std::string SpanFill(const Span& span, const PageModel& page) {
  const FillArea* fill = FillUnder(page.fills, (span.box.x0 + span.box.x1) / 2,
                                   (span.box.y0 + span.box.y1) / 2, span.r, span.g, span.b);
  return fill ? Hex(Colour{fill->r, fill->g, fill->b}) : std::string();
}

// The fill all the paragraphs' text sits on; empty when there is none or
// the text does not share one.
std::string CommonFill(const std::vector<Paragraph>& paragraphs, const PageModel& page) {
  if (page.fills.empty()) return {};
  std::string common;
  bool first = true;
  for (const Paragraph& p : paragraphs) {
    for (const Line& line : p.lines) {
      for (const Span& span : line.spans) {
        if (span.text.empty()) continue;
        const std::string fill = SpanFill(span, page);
        if (fill.empty() || (!first && fill != common)) return {};
        common = fill;
        first = false;
      }
    }
  }
  return common;
}

// Fonts without the ordinary Unicode bullet: Word takes their characters
// from a private range of its own.
bool IsSymbolFont(const std::string& font) {
  return font == "Symbol" || font == "Wingdings" || font == "Webdings" || font == "ZapfDingbats" ||
         font == "Dingbats";
}

// A text font for a bullet or a bullet character: the paragraph's, else the
// body's.
std::string TextFont(const Paragraph* p, const DocumentModel& document) {
  if (p) {
    for (const Line& line : p->lines) {
      for (const Span& s : line.spans) {
        if (!s.family.empty())
          return IsSymbolFont(s.family) ? TextFont(nullptr, document) : s.family.str();
      }
    }
  }
  return IsSymbolFont(document.defaultFont) || document.defaultFont.empty() ? "Calibri"
                                                                            : document.defaultFont;
}

// Lines set exactly at the page's pitch: at least that pitch, a word
// processor would give each line the height of its own font (a substitute's
// ascent and descent, often well above the PDF's pitch for CJK and other
// fallback faces), and a full page would no longer fit. Held only where the
// pitch is plausible for every span, so that no glyph is cut off.
constexpr double kExactPitchRatio = 0.9;

bool HoldsExactPitch(const Paragraph& p) {
  double largest = 0;
  for (const Line& line : p.lines) {
    for (const Span& s : line.spans) {
      if (!s.text.empty()) largest = std::max(largest, s.size);
    }
  }
  return largest > 0 && p.linePitch >= kExactPitchRatio * largest;
}

// Numbered lists stay in running, so a numbered item after a table or a picture can go on
// counting. The next bullet finds no match and registers a new list.
void EndBulletLists(ListState& lists) {
  lists.bulletNumId = -1;
  std::erase_if(lists.running, [](const ListState::Running& r) { return r.numFmt == "bullet"; });
}

}  // namespace

// The result fits both element text and double-quoted attributes, because quotes are escaped as
// well.
std::string EscapeXml(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    const auto u = static_cast<unsigned char>(c);
    // XML 1.0 forbids these control characters even as references, so they are dropped.
    if (u < 0x20 && c != '\t' && c != '\n' && c != '\r') continue;
    if (u >= 0x80) {
      // Only well-formed UTF-8 of characters XML allows is copied; anything
      // else (an encoded surrogate, a stray byte, U+FFFE) becomes U+FFFD, so
      // the part always parses.
      uint32_t value = 0;
      const size_t length = DecodeUtf8(text, i, &value);
      if (length == 0 || value == 0xFFFE || value == 0xFFFF) {
        // One byte is used up for each replacement character, so a bad sequence of several bytes
        // can give several of them.
        out += "\xEF\xBF\xBD";
      } else {
        out.append(text, i, length);
        // The loop adds the last step itself.
        i += length - 1;
      }
      continue;
    }
    switch (c) {
      case '"':
        out += "&quot;";
        break;
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

// Replaces the geometry without closing a section, so content written since the last section break
// takes it too. StartSection is the way to change it partway through.
void DocxWriter::SetPage(double width, double height, double left, double right, double top,
                         double bottom) {
  section_ = {width, height, left, right, top, bottom};
}

// In WordprocessingML a section's properties stand at its end. This therefore writes the geometry
// in force so far, and only then takes over the new one for what follows.
void DocxWriter::StartSection(const PageGeometry& geometry) {
  EndParagraph();
  // At the very start there is no section to close, and a break here would leave an empty first
  // page.
  if (!body_.empty() || pendingPageBreaks_ > 0) {
    // With three breaks pending, the section break stands for one and two are written as
    // paragraphs of their own.
    if (pendingPageBreaks_ > 0) --pendingPageBreaks_;  // the section break starts the page
    FlushPageBreaks();                                 // pages left empty keep theirs
    const std::string properties = SectionProperties(section_);
    // The properties can go into the last paragraph only if nothing follows it in body_. After a
    // table, whose closing tags come behind its last cell paragraph, or after flushed page breaks,
    // the offsets differ and a paragraph is added to carry them.
    if (paragraphEnd_ > 0 && paragraphEnd_ == body_.size()) {
      // sectionMarkAt_ points just before the closing pPr tag when there is one, since sectPr
      // comes after the other properties written here. Otherwise it points just behind the opening
      // p tag, and the pPr is supplied with the insertion.
      body_.insert(sectionMarkAt_,
                   paragraphHasProperties_ ? properties : "<w:pPr>" + properties + "</w:pPr>");
    } else {
      body_ += "<w:p><w:pPr>" + properties + "</w:pPr></w:p>";
    }
    // The insertion moved the end of the paragraph, so the old offset no longer holds; 0 means no
    // paragraph to reuse.
    paragraphEnd_ = 0;
  }
  section_ = geometry;
}

std::string DocxWriter::SectionProperties(const PageGeometry& g) {
  // A landscape page is stated as such: Word takes the orientation from the
  // attribute, not from the sizes.
  return "<w:sectPr><w:pgSz w:w=\"" + Twips(g.width) + "\" w:h=\"" + Twips(g.height) + "\"" +
         (g.Landscape() ? " w:orient=\"landscape\"" : "") + "/><w:pgMar w:top=\"" +
         Twips(g.marginTop) + "\" w:right=\"" + Twips(g.marginRight) + "\" w:bottom=\"" +
         Twips(g.marginBottom) + "\" w:left=\"" + Twips(g.marginLeft) +
         "\" w:header=\"720\" w:footer=\"720\" w:gutter=\"0\"/>" +
         (g.columns > 1 ? "<w:cols w:num=\"" + Int(g.columns) + "\" w:space=\"" +
                              Twips(std::max(0.0, g.columnGap)) + "\"/>"
                        : std::string()) +
         "</w:sectPr>";
}

void DocxWriter::BeginParagraph() {
  // Closes a paragraph still open, so its text is not lost when the buffers are cleared.
  EndParagraph();
  paragraphOpen_ = true;
  runs_.clear();
  properties_.clear();
  style_.clear();
}

// Does nothing when no paragraph is open, so callers use it freely before they write to body_
// directly.
void DocxWriter::EndParagraph() {
  if (!paragraphOpen_) return;
  // The first paragraph of a page starts the page itself; breaks with no
  // paragraph between them keep a paragraph of their own each.
  const bool breakBefore = pendingPageBreaks_ > 0;
  // Of two pending breaks, the first becomes a paragraph of its own and the last a pageBreakBefore
  // on this paragraph, which spares an empty line at the top of the page.
  if (breakBefore) {
    --pendingPageBreaks_;
    FlushPageBreaks();
  }
  body_ += "<w:p>";
  // Right for a paragraph without properties; moved further on below when there are some.
  sectionMarkAt_ = body_.size();
  paragraphHasProperties_ = !style_.empty() || !properties_.empty() || breakBefore;
  if (paragraphHasProperties_) {
    body_ += "<w:pPr>";
    // The schema fixes the order: style, page break, then the numbering, direction, spacing,
    // indent and alignment collected in properties_.
    if (!style_.empty()) body_ += "<w:pStyle w:val=\"" + EscapeXml(style_) + "\"/>";
    if (breakBefore) body_ += "<w:pageBreakBefore/>";
    body_ += properties_;
    sectionMarkAt_ = body_.size();
    body_ += "</w:pPr>";
  }
  body_ += pendingBookmarks_;  // the first paragraph of a page internal links lead to
  pendingBookmarks_.clear();
  body_ += runs_;
  body_ += "</w:p>";
  paragraphEnd_ = body_.size();
  paragraphOpen_ = false;
  // Keeps a heading's style from affecting runs written before the next paragraph is opened.
  style_.clear();
}

// Left alignment writes nothing and leaves the default in force. Call it after the other
// properties, because jc follows spacing and ind in the schema.
void DocxWriter::SetAlignment(Alignment alignment) {
  const char* value = alignment == Alignment::kCenter      ? "center"
                      : alignment == Alignment::kRight     ? "right"
                      : alignment == Alignment::kJustified ? "both"
                                                           : nullptr;
  if (value) properties_ += std::string("<w:jc w:val=\"") + value + "\"/>";
}

void DocxWriter::AppendRun(const std::string& run) {
  // Runs written with no paragraph open get a plain one, so they cannot land directly in the body.
  if (!paragraphOpen_) BeginParagraph();
  runs_ += run;
}

void DocxWriter::UseFont(const std::string& font, int32_t descriptorFlags) {
  if (font.empty()) return;
  auto [it, added] = fonts_.emplace(font, descriptorFlags);
  if (!added && it->second < 0) it->second = descriptorFlags;
}

std::string DocxWriter::RenderFontTableXml() const {
  std::map<std::string, int32_t> fonts = fonts_;
  // The fonts the styles part names.
  for (const char* font : {"Calibri", "Calibri Light"}) fonts.emplace(font, -1);
  for (const ListDefinition& list : lists_) {
    if (list.numFmt == "bullet") fonts.emplace(list.font.empty() ? "Calibri" : list.font, -1);
  }
  return docx::RenderFontTableXml(fonts);
}

std::string DocxWriter::RunProperties(const std::string& font, double size, uint32_t flags,
                                      Colour colour, bool hyperlink) {
  UseFont(font);
  // In the order the schema's run-property sequence gives: fonts, bold,
  // italic, small caps, colour, size, underline, vertical alignment.
  const StyleRunDefaults style = RunDefaultsOf(style_);
  std::string p = "<w:rPr>";
  if (hyperlink) p += "<w:rStyle w:val=\"Hyperlink\"/>";
  p += Fonts(font);
  if (flags & kBold) {
    p += "<w:b/><w:bCs/>";
  } else if (style.bold) {
    p += "<w:b w:val=\"0\"/><w:bCs w:val=\"0\"/>";
  }
  if (flags & kItalic) {
    p += "<w:i/><w:iCs/>";
  } else if (style.italic) {
    p += "<w:i w:val=\"0\"/><w:iCs w:val=\"0\"/>";
  }
  if (hyperlink) {
    p += "<w:color w:val=\"" + (IsBlack(colour) ? std::string("0563C1") : Hex(colour)) + "\"/>";
    p += Size(size) + "<w:u w:val=\"single\"/>";
  } else {
    if (flags & kSmallCaps) p += "<w:smallCaps/>";
    if (!IsBlack(colour) || style.coloured) p += "<w:color w:val=\"" + Hex(colour) + "\"/>";
    p += Size(size);
    if (flags & kSuperscript) p += "<w:vertAlign w:val=\"superscript\"/>";
    if (flags & kSubscript) p += "<w:vertAlign w:val=\"subscript\"/>";
  }
  if (!runShading_.empty() && runShading_ != blockShading_) {
    // After the size and underline, before the vertical alignment.
    const size_t at = p.find("<w:vertAlign");
    p.insert(at == std::string::npos ? p.size() : at, Shading(runShading_));
  }
  if (flags & kRightToLeft) p += "<w:rtl/>";
  return p + "</w:rPr>";
}

void DocxWriter::WriteRun(const std::string& text, const std::string& font, double size,
                          uint32_t flags, Colour colour) {
  // Returning before AppendRun means that empty text does not open a paragraph.
  if (text.empty()) return;
  // Without the preserve attribute Word drops blanks at the ends of the text, among them the
  // single blank WriteLines puts between lines.
  AppendRun("<w:r>" + RunProperties(font, size, flags, colour, false) +
            "<w:t xml:space=\"preserve\">" + EscapeXml(text) + "</w:t></w:r>");
}

void DocxWriter::WriteHyperlinkRun(const std::string& uri, const std::string& text,
                                   const std::string& font, double size, uint32_t flags,
                                   Colour colour) {
  // An external target cannot stand in the body; the run refers to a relationship by id. Each call
  // makes a new one, even for an address used before.
  const std::string id = "rId" + Int(NextId());
  // The address is first encoded as a URI and then escaped for the attribute, where a plain & in a
  // query would break the XML.
  relationships_ += "<Relationship Id=\"" + id + "\" Type=\"" + kRelType + "hyperlink\" Target=\"" +
                    EscapeXml(EncodeUri(uri)) + "\" TargetMode=\"External\"/>";
  AppendRun("<w:hyperlink r:id=\"" + id + "\" w:history=\"1\"><w:r>" +
            RunProperties(font, size, flags, colour, true) + "<w:t xml:space=\"preserve\">" +
            EscapeXml(text) + "</w:t></w:r></w:hyperlink>");
}

void DocxWriter::WriteInternalLinkRun(const std::string& anchor, const std::string& text,
                                      const std::string& font, double size, uint32_t flags,
                                      Colour colour) {
  // The anchor names a bookmark in this document, so no relationship is needed. It must be spelt
  // as PageBookmark spells it.
  AppendRun("<w:hyperlink w:anchor=\"" + EscapeXml(anchor) + "\" w:history=\"1\"><w:r>" +
            RunProperties(font, size, flags, colour, true) + "<w:t xml:space=\"preserve\">" +
            EscapeXml(text) + "</w:t></w:r></w:hyperlink>");
}

std::string DocxWriter::PageBookmark(int32_t pageIndex) {
  // Page index 0 gives _Page1. Word treats bookmarks with a leading underscore as hidden. Widening
  // before the addition keeps the largest index from overflowing.
  return "_Page" + Int(static_cast<long long>(pageIndex) + 1);
}

void DocxWriter::NoteLinkTargets(const DocumentModel& document) {
  if (linkTargetsNoted_) return;
  linkTargetsNoted_ = true;
  linkTarget_.assign(document.pages.size(), false);
  targetPlaces_.assign(document.pages.size(), {});
  for (const PageModel& page : document.pages) {
    for (const LinkItem& link : page.links) {
      if (link.uri.empty() && link.destPage >= 0 &&
          static_cast<size_t>(link.destPage) < linkTarget_.size()) {
        linkTarget_[static_cast<size_t>(link.destPage)] = true;
        if (std::isfinite(link.destTop)) {
          targetPlaces_[static_cast<size_t>(link.destPage)].push_back(PlaceOf(link));
        }
      }
    }
  }
  for (std::vector<std::pair<double, double>>& places : targetPlaces_) {
    std::sort(places.begin(), places.end());
    places.erase(std::unique(places.begin(), places.end()), places.end());
  }
}

std::string DocxWriter::PlaceBookmark(int32_t pageIndex, const LinkItem& link) const {
  if (pageIndex < 0 || static_cast<size_t>(pageIndex) >= targetPlaces_.size() ||
      !std::isfinite(link.destTop)) {
    return {};
  }
  const std::vector<std::pair<double, double>>& places =
      targetPlaces_[static_cast<size_t>(pageIndex)];
  const std::pair<double, double> place = PlaceOf(link);
  const auto it = std::lower_bound(places.begin(), places.end(), place);
  if (it == places.end() || *it != place) return {};
  return "_Place" + Int(static_cast<long long>(pageIndex) + 1) + "_" + Int(it - places.begin() + 1);
}

void DocxWriter::PlacePageTargets(const PageModel& page) {
  blockBookmarks_.clear();
  if (page.pageIndex < 0 || static_cast<size_t>(page.pageIndex) >= targetPlaces_.size()) return;
  // Paragraphs that are written: not running heads, not empty.
  std::vector<size_t> written;
  for (size_t b = 0; b < page.blocks.size(); ++b) {
    const Block& block = page.blocks[b];
    if (block.kind != BlockKind::kParagraph) continue;
    const Paragraph& p = block.paragraph;
    if (p.kind == kRunningHeader || p.kind == kRunningFooter || p.kind == kPageNumber) continue;
    bool hasText = false;
    for (const Line& line : p.lines) {
      for (const Span& span : line.spans) hasText = hasText || !span.text.empty();
    }
    if (hasText) written.push_back(b);
  }
  if (written.empty()) return;
  // A view's top lies a little above the heading it shows, its left edge
  // a little left of it.
  constexpr double kAboveTop = 2;
  constexpr double kLeftOf = 6;
  for (const auto& [top, left] : targetPlaces_[static_cast<size_t>(page.pageIndex)]) {
    // The nearest paragraph below the top; of those in the column the left
    // edge lies in, when it is given and there is one.
    size_t best = written.front();
    double nearest = std::numeric_limits<double>::infinity();
    bool inColumn = false;
    for (size_t b : written) {
      const Box& box = page.blocks[b].box;
      const double below = top - box.y1;
      if (below < -kAboveTop) continue;
      const bool here = std::isfinite(left) && box.x0 - kLeftOf <= left && left <= box.x1;
      if ((here && !inColumn) || (here == inColumn && below < nearest)) {
        nearest = below;
        best = b;
        inColumn = here;
      }
    }
    LinkItem place;
    place.destTop = top;
    place.destLeft = left;
    const std::string id = Int(nextBookmarkId_++);
    blockBookmarks_[best] += "<w:bookmarkStart w:id=\"" + id + "\" w:name=\"" +
                             PlaceBookmark(page.pageIndex, place) + "\"/><w:bookmarkEnd w:id=\"" +
                             id + "\"/>";
  }
}

void DocxWriter::BookmarkPageStart(const PageModel& page) {
  if (page.pageIndex <= bookmarkedUpTo_) return;
  bookmarkedUpTo_ = page.pageIndex;
  PlacePageTargets(page);
  const auto at = static_cast<size_t>(page.pageIndex);
  if (page.pageIndex < 0 || at >= linkTarget_.size() || !linkTarget_[at]) return;
  const std::string id = Int(page.pageIndex);
  pendingBookmarks_ += "<w:bookmarkStart w:id=\"" + id + "\" w:name=\"" +
                       PageBookmark(page.pageIndex) + "\"/><w:bookmarkEnd w:id=\"" + id + "\"/>";
}

void DocxWriter::WriteSpan(const Span& span, const PageModel& page, const DocumentModel& document) {
  NoteLinkTargets(document);
  std::string font = span.family.empty() ? document.defaultFont : span.family.str();
  // A bullet in a symbol font would show as whatever that font has there.
  if (IsSymbolFont(font) && span.text.find("\xE2\x80\xA2") != std::string::npos) {
    font = TextFont(nullptr, document);
  }
  if (const auto known = document.fontFlags.find(font); known != document.fontFlags.end()) {
    UseFont(font, known->second);
  }
  const double size = span.size > 0 ? span.size : document.bodySize;
  const Colour colour{span.r, span.g, span.b};
  runShading_ = page.fills.empty() ? std::string() : SpanFill(span, page);
  for (const LinkedText& piece : SplitAtLinks(span, page.links)) {
    const LinkItem* link = piece.link;
    if (link && !link->uri.empty()) {
      WriteHyperlinkRun(link->uri, piece.text, font, size, span.flags, colour);
    } else if (link && link->destPage >= 0 &&
               static_cast<size_t>(link->destPage) < linkTarget_.size()) {
      // To the place on the page the link shows when it says where, else
      // to the page's start.
      std::string anchor = PlaceBookmark(link->destPage, *link);
      if (anchor.empty()) anchor = PageBookmark(link->destPage);
      WriteInternalLinkRun(anchor, piece.text, font, size, span.flags, colour);
    } else {
      WriteRun(piece.text, font, size, span.flags, colour);
    }
  }
  runShading_.clear();
}

void DocxWriter::WriteLines(const std::vector<Line>& lines, const PageModel& page,
                            const DocumentModel& document) {
  for (size_t i = 0; i < lines.size(); ++i) {
    const Line& line = lines[i];
    for (const Span& span : line.spans) WriteSpan(span, page, document);
    if (i + 1 == lines.size() || line.hyphenated) continue;
    if (line.spans.empty()) {
      WriteRun(" ", document.defaultFont, document.bodySize, 0, {});
      continue;
    }
    const Span& last = line.spans.back();
    const char end = last.text.empty() ? '\0' : last.text.back();
    if (end == ' ' || end == '\t' || end == '\n') continue;
    // The space between two lines on a fill is on it too.
    runShading_ = page.fills.empty() ? std::string() : SpanFill(last, page);
    WriteRun(" ", last.family.empty() ? document.defaultFont : last.family.str(),
             last.size > 0 ? last.size : document.bodySize, last.flags, {last.r, last.g, last.b});
    runShading_.clear();
  }
}

void DocxWriter::WriteBlock(const Block& block, const PageModel& page,
                            const DocumentModel& document, ListState& lists) {
  NoteLinkTargets(document);
  BookmarkPageStart(page);
  if (block.kind == BlockKind::kTable) {
    lists.orderedNumId = -1;
    EndBulletLists(lists);
    if (block.table) WriteTable(*block.table, page, document);
    return;
  }
  if (block.kind == BlockKind::kImage) {
    lists.orderedNumId = -1;
    EndBulletLists(lists);
    WriteImage(block, page);
    return;
  }
  const Paragraph& p = block.paragraph;
  if (p.kind == kRunningHeader || p.kind == kRunningFooter || p.kind == kPageNumber) return;
  bool hasText = false;
  for (const Line& line : p.lines) {
    for (const Span& span : line.spans) hasText = hasText || !span.text.empty();
  }
  if (!hasText) return;
  BeginParagraph();
  // The bookmarks of places links lead to that start with this paragraph.
  const std::less<const Block*> before;
  if (!page.blocks.empty() && !before(&block, page.blocks.data()) &&
      before(&block, page.blocks.data() + page.blocks.size())) {
    const auto placed = blockBookmarks_.find(static_cast<size_t>(&block - page.blocks.data()));
    if (placed != blockBookmarks_.end()) pendingBookmarks_ += placed->second;
  }
  if (p.kind >= 1 && p.kind <= 6) style_ = kHeadingStyles[p.kind - 1];
  if (p.kind == kCaption) style_ = "Caption";
  if (p.kind == kListItem) {
    WriteListItem(p, document, lists);
  } else if (++lists.paragraphsSinceItem > 1) {
    EndBulletLists(lists);
  }
  // Paragraph properties in the schema's order: numbering, shading,
  // direction, spacing, indent, alignment.
  blockShading_ = CommonFill({p}, page);
  if (!blockShading_.empty()) properties_ += Shading(blockShading_);
  if (ReadsRightToLeft(p)) properties_ += "<w:bidi/>";
  if (p.linePitch > 0) {
    properties_ += "<w:spacing w:before=\"" + Twips(std::max(0.0, p.spaceBefore)) +
                   "\" w:after=\"0\" w:line=\"" + Twips(p.linePitch) + "\" w:lineRule=\"" +
                   (HoldsExactPitch(p) ? "exact" : "atLeast") + "\"/>";
  }
  // Lines set wider than the section's text area (a slide's text running
  // nearly to the page's edges) reach as far into the margins as they do on
  // the page: held to the text area, every line would wrap and the page
  // would run over.
  double intoLeft = 0, intoRight = 0;
  const double overhang = section_.columns == 1 ? p.box.Width() - section_.TextWidth() : 0;
  if (p.kind != kListItem && std::isfinite(overhang) && overhang > kLeastOverhang &&
      std::isfinite(p.box.x0)) {
    const double wanted = overhang + kOverhangSlack;
    intoLeft = std::clamp(section_.marginLeft - p.box.x0, 0.0, wanted);
    intoRight = std::clamp(wanted - intoLeft, 0.0, section_.marginRight);
  }
  const double left = p.leftIndent - intoLeft;
  if (p.kind != kListItem && (left != 0 || intoRight > 0 || p.firstLineIndent != 0)) {
    std::string ind = "<w:ind";
    if (left != 0) ind += " w:left=\"" + Twips(left) + "\"";
    if (intoRight > 0) ind += " w:right=\"" + Twips(-intoRight) + "\"";
    if (p.firstLineIndent > 0) ind += " w:firstLine=\"" + Twips(p.firstLineIndent) + "\"";
    if (p.firstLineIndent < 0) ind += " w:hanging=\"" + Twips(-p.firstLineIndent) + "\"";
    properties_ += ind + "/>";
  }
  SetAlignment(p.alignment);
  WriteLines(p.lines, page, document);
  EndParagraph();
  blockShading_.clear();
}

// Finds the running list with the same number format and label, or registers a new one, and ties
// the paragraph to it. Called right after BeginParagraph, so that numPr comes first in
// properties_.
void DocxWriter::WriteListItem(const Paragraph& p, const DocumentModel& document,
                               ListState& lists) {
  const bool known = !p.listFormat.empty();  // the marker's format and number
  const std::string numFmt = known ? p.listFormat : p.ordered ? "decimal" : "bullet";
  const bool bullet = numFmt == "bullet";
  // %1 stands for the item's number, so numbers without a label of their own read 1., 2. and so
  // on.
  const std::string lvlText = !p.listLabel.empty() ? p.listLabel : bullet ? "\xE2\x80\xA2" : "%1.";
  ListState::Running* running = nullptr;
  for (ListState::Running& r : lists.running) {
    if (r.numFmt == numFmt && r.lvlText == lvlText) running = &r;
  }
  // A number read from the marker is used as it is. An item known just to be ordered counts on
  // from its list, or starts at 1.
  const int32_t value = bullet ? 0 : known ? p.listValue : running ? running->lastValue + 1 : 1;
  // A numbered item goes on with its list when it has the next number;
  // any other number starts a list of its own, from that number.
  if (!running || (!bullet && value != running->lastValue + 1)) {
    // After item 3 an item 4 keeps the list's id, while an item 1 gets a new id that starts at 1.
    // Bullets do not count, so they register with 1.
    const int32_t id =
        RegisterList(numFmt, lvlText, bullet ? 1 : value, bullet ? TextFont(&p, document) : "");
    // The pointer is taken anew from emplace_back, which may move the elements. When a list was
    // found its entry is overwritten, which keeps one entry for each format and label.
    if (!running) running = &lists.running.emplace_back();
    *running = {numFmt, lvlText, id, value};
  }
  running->lastValue = value;
  (bullet ? lists.bulletNumId : lists.orderedNumId) = running->numId;
  lists.paragraphsSinceItem = 0;
  // The level is not part of the match, so items of different depth can share a list. It has to
  // lie between 0 and 8, the levels RenderNumberingXml defines.
  properties_ += "<w:numPr><w:ilvl w:val=\"" + Int(p.level) + "\"/><w:numId w:val=\"" +
                 Int(running->numId) + "\"/></w:numPr>";
}

void DocxWriter::WriteTable(const TableModel& table, const PageModel& page,
                            const DocumentModel& document) {
  if (table.rows.empty() || table.columnX.size() < 2) return;
  std::vector<double> widths;
  double sum = 0;
  for (size_t i = 0; i + 1 < table.columnX.size(); ++i) {
    widths.push_back(std::max(6.0, table.columnX[i + 1] - table.columnX[i]));
    sum += widths.back();
  }
  const double available = TextWidth();
  if (available > 0 && sum > available) {
    for (double& w : widths) w *= available / sum;
  }
  EndParagraph();
  FlushPageBreaks();  // a table cannot carry them, and its cells must not
  SeparateAdjacentTable();
  // A table that reads from its right is written in its reading order,
  // first column first, and shown with that column on the right.
  if (table.rightToLeft) std::reverse(widths.begin(), widths.end());
  long long total = 0;
  std::string grid = "<w:tblGrid>";
  for (double w : widths) {
    const long long tw = Round(w * 20);
    total += tw;
    grid += "<w:gridCol w:w=\"" + Int(tw) + "\"/>";
  }
  grid += "</w:tblGrid>";
  body_ += "<w:tbl><w:tblPr>";
  if (table.rightToLeft) body_ += "<w:bidiVisual/>";
  body_ += total > 0 ? "<w:tblW w:w=\"" + Int(total) + "\" w:type=\"dxa\"/>"
                     : std::string("<w:tblW w:w=\"0\" w:type=\"auto\"/>");
  body_ += "<w:tblBorders>";
  for (const char* side : {"top", "left", "bottom", "right", "insideH", "insideV"}) {
    body_ +=
        std::string("<w:") + side + " w:val=\"single\" w:sz=\"4\" w:space=\"0\" w:color=\"auto\"/>";
  }
  body_ += "</w:tblBorders></w:tblPr>" + grid;
  for (const TableRow& row : table.rows) {
    body_ += "<w:tr>";
    std::vector<const TableCell*> cells;
    for (const TableCell& cell : row.cells) cells.push_back(&cell);
    if (table.rightToLeft) std::reverse(cells.begin(), cells.end());
    size_t column = 0;  // the cell's first grid column, in the order written
    for (const TableCell* c : cells) {
      const TableCell& cell = *c;
      const size_t span = static_cast<size_t>(std::max<int32_t>(1, cell.gridSpan));
      double cellWidth = 0;
      for (size_t k = column; k < column + span && k < widths.size(); ++k) cellWidth += widths[k];
      column += span;
      const size_t cellStart = body_.size();
      blockShading_ = CommonFill(cell.paragraphs, page);
      const std::string cellProperties = CellProperties(cell, blockShading_);
      body_ += "<w:tc>" + cellProperties;
      for (const Paragraph& p : cell.paragraphs) {
        BeginParagraph();
        if (ReadsRightToLeft(p)) properties_ += "<w:bidi/>";
        // A cell's lines set as tightly as the table shows them, not with the
        // document's space after every paragraph.
        properties_ += "<w:spacing w:after=\"0\" w:line=\"240\" w:lineRule=\"auto\"/>";
        SetAlignment(p.alignment);
        for (size_t i = 0; i < p.lines.size(); ++i) {
          if (i > 0) AppendRun("<w:r><w:br/></w:r>");
          for (const Span& span : p.lines[i].spans) WriteSpan(span, page, document);
        }
        EndParagraph();
      }
      // The cell's pictures after its text, each in a paragraph of its own,
      // fitted into the cell within its default margins.
      for (const ImageItem& picture : cell.pictures) {
        double w = picture.box.Width(), h = picture.box.Height();
        if (picture.png.empty() || !(w > 0) || !(h > 0)) continue;
        FitInto(std::max(6.0, cellWidth - 2 * kCellMargin), section_.TextHeight(), &w, &h);
        const std::string run = DrawingRun(picture, w, h);
        BeginParagraph();
        properties_ += "<w:spacing w:after=\"0\" w:line=\"240\" w:lineRule=\"auto\"/>";
        SetAlignment(Alignment::kCenter);
        AppendRun(run);
        EndParagraph();
      }
      EndParagraph();
      blockShading_.clear();
      if (body_.compare(cellStart, std::string::npos, "<w:tc>" + cellProperties) == 0) {
        body_ += "<w:p/>";
      }
      body_ += "</w:tc>";
    }
    body_ += "</w:tr>";
  }
  EndParagraph();
  body_ += "</w:tbl>";
  tableEnd_ = body_.size();
}

// Word merges two tables with nothing between them and wants a paragraph
// after a table that ends the body; elsewhere a table needs none.
void DocxWriter::SeparateAdjacentTable() {
  if (tableEnd_ > 0 && tableEnd_ == body_.size()) body_ += "<w:p/>";
}

void DocxWriter::WriteImage(const Block& block, const PageModel& page) {
  const ImageItem& image = *block.image;
  double w = block.box.Width(), h = block.box.Height();
  if (image.png.empty() || !(w > 0) || !(h > 0)) return;
  if (image.behindText) {
    WriteImageBehindText(block, page);
    return;
  }
  // Fitted into the section's text area, keeping its aspect: a word
  // processor squeezes a picture taller than the page into a sliver.
  const double left = section_.marginLeft, right = section_.width - section_.marginRight;
  FitInto(TextWidth(), section_.TextHeight(), &w, &h);
  const std::string run = DrawingRun(image, w, h);
  BeginParagraph();
  // Single spacing and nothing after: the document's default spacing sets a
  // picture's line 8 % taller than the picture, with 8 pt after it, and a
  // picture that fills the text area would push its page's end onto a page
  // of its own.
  properties_ += "<w:spacing w:before=\"0\" w:after=\"0\" w:line=\"240\" w:lineRule=\"auto\"/>";
  SetAlignment(PictureAlignment(block.box.x0, block.box.x1, left, right));
  AppendRun(run);
  EndParagraph();
}

// The picture at its place on the page, behind the text, in a paragraph
// about a point high: the text around it flows as it would without it.
void DocxWriter::WriteImageBehindText(const Block& block, const PageModel& page) {
  const ImageItem& image = *block.image;
  double w = block.box.Width(), h = block.box.Height();
  const double pageWidth = page.width > 0 ? page.width : section_.width;
  const double pageHeight = page.height > 0 ? page.height : section_.height;
  FitInto(pageWidth, pageHeight, &w, &h);
  const double x = std::clamp(block.box.x0, 0.0, std::max(0.0, pageWidth - w));
  const double y = std::clamp(pageHeight - block.box.y1, 0.0, std::max(0.0, pageHeight - h));
  const std::string rel = RegisterPicture(image);
  const std::string cx = Int(std::max<long long>(1, Emu(w)));
  const std::string cy = Int(std::max<long long>(1, Emu(h)));
  const std::string id = Int(NextId());
  BeginParagraph();
  properties_ += "<w:spacing w:before=\"0\" w:after=\"0\" w:line=\"20\" w:lineRule=\"exact\"/>";
  AppendRun(std::string("<w:r><w:drawing><wp:anchor distT=\"0\" distB=\"0\" distL=\"0\" "
                        "distR=\"0\" simplePos=\"0\" relativeHeight=\"0\" behindDoc=\"1\" "
                        "locked=\"0\" layoutInCell=\"1\" allowOverlap=\"1\" xmlns:wp=\"") +
            kNsWp + "\" xmlns:a=\"" + kNsA + "\" xmlns:pic=\"" + kNsPic + "\">" +
            "<wp:simplePos x=\"0\" y=\"0\"/>" +
            "<wp:positionH relativeFrom=\"page\"><wp:posOffset>" + Int(Emu(x)) +
            "</wp:posOffset></wp:positionH>" +
            "<wp:positionV relativeFrom=\"page\"><wp:posOffset>" + Int(Emu(y)) +
            "</wp:posOffset></wp:positionV>" + "<wp:extent cx=\"" + cx + "\" cy=\"" + cy + "\"/>" +
            "<wp:effectExtent l=\"0\" t=\"0\" r=\"0\" b=\"0\"/><wp:wrapNone/>" +
            PictureGraphic(id, rel, image.crop, cx, cy) + "</wp:anchor></w:drawing></w:r>");
  EndParagraph();
}

void DocxWriter::FitInto(double width, double height, double* w, double* h) {
  if (width > 0 && *w > width) {
    *h *= width / *w;
    *w = width;
  }
  if (height > 0 && *h > height) {
    *w *= height / *h;
    *h = height;
  }
}

std::string DocxWriter::DrawingRun(const ImageItem& image, double w, double h) {
  const std::string rel = RegisterPicture(image);
  const std::string cx = Int(std::max<long long>(1, Emu(w)));
  const std::string cy = Int(std::max<long long>(1, Emu(h)));
  const std::string id = Int(NextId());
  return std::string(
             "<w:r><w:drawing><wp:inline distT=\"0\" distB=\"0\" distL=\"0\" "
             "distR=\"0\" xmlns:wp=\"") +
         kNsWp + "\" xmlns:a=\"" + kNsA + "\" xmlns:pic=\"" + kNsPic + "\">" + "<wp:extent cx=\"" +
         cx + "\" cy=\"" + cy + "\"/>" + "<wp:effectExtent l=\"0\" t=\"0\" r=\"0\" b=\"0\"/>" +
         PictureGraphic(id, rel, image.crop, cx, cy) + "</wp:inline></w:drawing></w:r>";
}

// Every draw of one picture refers to the one media part made for it.
std::string DocxWriter::RegisterPicture(const ImageItem& image) {
  if (image.pictureId != 0) {
    const auto known = pictureRelationships_.find(image.pictureId);
    if (known != pictureRelationships_.end()) return known->second;
  }
  const std::string rel = RegisterMedia(image.png, image.format.empty() ? "png" : image.format);
  if (image.pictureId != 0) pictureRelationships_.emplace(image.pictureId, rel);
  return rel;
}

std::string DocxWriter::RegisterMedia(const SharedBytes& bytes, const std::string& extension) {
  const std::string name =
      "image" + Int(static_cast<long long>(media_.size()) + 1) + "." + extension;
  media_.emplace_back(name, bytes);
  mediaExtensions_.push_back(extension);
  const std::string id = "rId" + Int(NextId());
  relationships_ += "<Relationship Id=\"" + id + "\" Type=\"" + kRelType +
                    "image\" Target=\"media/" + name + "\"/>";
  return id;
}

int32_t DocxWriter::RegisterList(const std::string& numFmt, const std::string& lvlText,
                                 int32_t start, const std::string& font) {
  lists_.push_back({numFmt, lvlText, start, font});
  // The size after adding is the number of the list: the first gets 1. Word reads a numId of 0 as
  // no list. RenderNumberingXml relies on the same index plus one.
  return static_cast<int32_t>(lists_.size());
}

// Only counts the break. The next paragraph, table or section, or the end of the document, decides
// how it is written.
void DocxWriter::WritePageBreak() {
  EndParagraph();
  ++pendingPageBreaks_;
}

void DocxWriter::FlushPageBreaks() {
  // An empty paragraph that starts a page and takes one point of it: a
  // break inside a paragraph would need a line of its own first, and after
  // a full page that line alone makes a page.
  for (; pendingPageBreaks_ > 0; --pendingPageBreaks_) body_ += kHeldPageBreak;
}

void DocxWriter::HandOnSettledBody(const std::function<void(std::string_view)>& take) {
  // A section ending with the last paragraph inserts its properties at
  // sectionMarkAt_; everything else written is final.
  const bool lastParagraphEndsBody = paragraphEnd_ > 0 && paragraphEnd_ == body_.size();
  body_.HandOn(lastParagraphEndsBody ? sectionMarkAt_ : body_.size(), take);
}

void DocxWriter::FinishBody() {
  EndParagraph();
  FlushPageBreaks();  // empty last pages
  SeparateAdjacentTable();
}

std::string DocxWriter::DocumentXmlHead() {
  return std::string(kXmlDecl) + "<w:document xmlns:w=\"" + kNsW + "\" xmlns:r=\"" + kNsR +
         "\" xmlns:wp=\"" + kNsWp + "\" xmlns:a=\"" + kNsA + "\" xmlns:pic=\"" + kNsPic +
         "\"><w:body>";
}

std::string DocxWriter::DocumentXmlTail() const {
  return SectionProperties(section_) + "</w:body></w:document>";
}

std::string DocxWriter::RenderDocumentXml() {
  FinishBody();
  return DocumentXmlHead() + body_.Held() + DocumentXmlTail();
}

std::string DocxWriter::RenderNumberingXml() const {
  // Without lists there is no numbering part, and RenderDocumentRels and RenderContentTypes leave
  // out their entries for it on the same condition.
  if (lists_.empty()) return {};
  std::string x = std::string(kXmlDecl) + "<w:numbering xmlns:w=\"" + kNsW + "\">";
  for (size_t i = 0; i < lists_.size(); ++i) {
    const ListDefinition& list = lists_[i];
    const std::string& numFmt = list.numFmt;
    x += "<w:abstractNum w:abstractNumId=\"" + Int(static_cast<long long>(i)) + "\">";
    // Room for the label before the text: "(iii)" or "100." would fill a
    // quarter inch and run into the item's first word.
    const bool wide = numFmt == "lowerRoman" || numFmt == "upperRoman" ||
                      list.lvlText.rfind("(", 0) == 0 || (numFmt == "decimal" && list.start >= 99);
    // Half an inch or a quarter, in twips. Decimal lists count as wide from a start of 99, because
    // the second item already has three digits.
    const std::string hanging = wide ? "720" : "360";
    // Nine levels are as many as Word has.
    for (int level = 0; level < 9; ++level) {
      std::string text = EscapeXml(list.lvlText);
      if (numFmt != "bullet" && level > 0) {
        const size_t at = text.find("%1");
        // The placeholder names the level whose number it shows, so at level 2 the label %1.
        // becomes %3. and shows that level's own count.
        if (at != std::string::npos) text.replace(at, 2, "%" + Int(level + 1));
      }
      // Just the top level takes over the number the list began with; deeper ones count from 1.
      const int32_t start = level == 0 ? list.start : 1;
      x += "<w:lvl w:ilvl=\"" + Int(level) + "\"><w:start w:val=\"" + Int(start) +
           "\"/><w:numFmt w:val=\"" + numFmt + "\"/><w:lvlText w:val=\"" + text +
           "\"/><w:lvlJc w:val=\"left\"/><w:pPr><w:ind w:left=\"" + Int(720 * (level + 1)) +
           "\" w:hanging=\"" + hanging + "\"/></w:pPr>";
      if (numFmt == "bullet") {
        // In a text font: Symbol has no U+2022.
        const std::string font = EscapeXml(list.font.empty() ? "Calibri" : list.font);
        x += "<w:rPr><w:rFonts w:ascii=\"" + font + "\" w:hAnsi=\"" + font + "\" w:cs=\"" + font +
             "\" w:hint=\"default\"/></w:rPr>";
      }
      x += "</w:lvl>";
    }
    x += "</w:abstractNum>";
  }
  // A second loop, because the schema wants the abstract definitions ahead of the num elements
  // that refer to them.
  for (size_t i = 0; i < lists_.size(); ++i) {
    x += "<w:num w:numId=\"" + Int(static_cast<long long>(i) + 1) + "\"><w:abstractNumId w:val=\"" +
         Int(static_cast<long long>(i)) + "\"/></w:num>";
  }
  return x + "</w:numbering>";
}

std::string DocxWriter::RenderDocumentRels() const {
  std::string x =
      std::string(kXmlDecl) + "<Relationships xmlns=\"" + kNsPackageRels + "\">" +
      "<Relationship Id=\"rId1\" Type=\"" + kRelType + "styles\" Target=\"styles.xml\"/>" +
      "<Relationship Id=\"rId2\" Type=\"" + kRelType + "settings\" Target=\"settings.xml\"/>" +
      "<Relationship Id=\"rId4\" Type=\"" + kRelType + "fontTable\" Target=\"fontTable.xml\"/>";
  if (!lists_.empty()) {
    x += "<Relationship Id=\"rId3\" Type=\"" + kRelType + "numbering\" Target=\"numbering.xml\"/>";
  }
  return x + relationships_ + "</Relationships>";
}

std::string DocxWriter::RenderContentTypes() const {
  auto has = [&](const char* ext) {
    for (const std::string& e : mediaExtensions_) {
      if (e == ext) return true;
    }
    return false;
  };
  std::string x = std::string(kXmlDecl) + "<Types xmlns=\"" + kNsContentTypes + "\">" +
                  "<Default Extension=\"rels\" "
                  "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>" +
                  "<Default Extension=\"xml\" ContentType=\"application/xml\"/>";
  if (has("png")) x += "<Default Extension=\"png\" ContentType=\"image/png\"/>";
  if (has("jpg")) x += "<Default Extension=\"jpg\" ContentType=\"image/jpeg\"/>";
  if (has("jpeg")) x += "<Default Extension=\"jpeg\" ContentType=\"image/jpeg\"/>";
  const std::string main = "application/vnd.openxmlformats-officedocument.wordprocessingml.";
  x += "<Override PartName=\"/word/document.xml\" ContentType=\"" + main + "document.main+xml\"/>";
  x += "<Override PartName=\"/word/styles.xml\" ContentType=\"" + main + "styles+xml\"/>";
  x += "<Override PartName=\"/word/settings.xml\" ContentType=\"" + main + "settings+xml\"/>";
  x += "<Override PartName=\"/word/fontTable.xml\" ContentType=\"" + main + "fontTable+xml\"/>";
  if (!lists_.empty()) {
    x += "<Override PartName=\"/word/numbering.xml\" ContentType=\"" + main + "numbering+xml\"/>";
  }
  return x + "</Types>";
}

// The entry point of the package: Word finds the main document through this relationship.
std::string DocxWriter::PackageRels() {
  return std::string(kXmlDecl) + "<Relationships xmlns=\"" + kNsPackageRels + "\">" +
         "<Relationship Id=\"rId1\" Type=\"" + kRelType +
         "officeDocument\" Target=\"word/document.xml\"/></Relationships>";
}

// Tab stops stand half an inch apart. Compatibility mode 15 keeps Word from opening the document
// in its compatibility mode for older formats.
std::string DocxWriter::SettingsXml() {
  return std::string(kXmlDecl) + "<w:settings xmlns:w=\"" + kNsW + "\">" +
         "<w:defaultTabStop w:val=\"720\"/><w:characterSpacingControl w:val=\"doNotCompress\"/>" +
         "<w:compat><w:compatSetting w:name=\"compatibilityMode\" "
         "w:uri=\"http://schemas.microsoft.com/office/word\" w:val=\"15\"/></w:compat>" +
         "</w:settings>";
}

namespace {

// The size is in half-points, as in HeadingStyle. The elements follow the same schema order as in
// RunProperties.
std::string RunStyle(const char* font, bool bold, bool italic, const char* colour, int size) {
  std::string r = "<w:rPr>";
  if (font) r += std::string("<w:rFonts w:ascii=\"") + font + "\" w:hAnsi=\"" + font + "\"/>";
  if (bold) r += "<w:b/><w:bCs/>";
  if (italic) r += "<w:i/><w:iCs/>";
  r += std::string("<w:color w:val=\"") + colour + "\"/>";
  r += "<w:sz w:val=\"" + std::to_string(size) + "\"/><w:szCs w:val=\"" + std::to_string(size) +
       "\"/>";
  return r + "</w:rPr>";
}

}  // namespace

std::string DocxWriter::StylesXml() {
  // The defaults are 11 point text, 8 points after a paragraph and a line spacing of 259/240,
  // about 1.08. Paragraphs with a known pitch and those in table cells override the spacing.
  std::string x = std::string(kXmlDecl) + "<w:styles xmlns:w=\"" + kNsW + "\">" +
                  "<w:docDefaults><w:rPrDefault><w:rPr><w:rFonts w:ascii=\"Calibri\" "
                  "w:hAnsi=\"Calibri\" w:cs=\"Calibri\"/><w:sz w:val=\"22\"/><w:szCs w:val=\"22\"/>"
                  "</w:rPr></w:rPrDefault><w:pPrDefault><w:pPr><w:spacing w:before=\"0\" "
                  "w:after=\"160\" w:line=\"259\" w:lineRule=\"auto\"/></w:pPr></w:pPrDefault>"
                  "</w:docDefaults>" +
                  "<w:style w:type=\"paragraph\" w:default=\"1\" w:styleId=\"Normal\"><w:name "
                  "w:val=\"Normal\"/><w:qFormat/></w:style>";
  // Written from the table RunDefaultsOf reads, so a change to a heading there reaches both.
  // keepNext holds a heading on the page of the text it introduces.
  for (const HeadingStyle& h : kHeadings) {
    x += std::string("<w:style w:type=\"paragraph\" w:styleId=\"") + h.id + "\"><w:name w:val=\"" +
         h.name +
         "\"/><w:basedOn w:val=\"Normal\"/><w:next w:val=\"Normal\"/><w:uiPriority "
         "w:val=\"9\"/><w:qFormat/><w:pPr><w:keepNext/><w:keepLines/><w:spacing w:before=\"" +
         std::to_string(h.before) + "\" w:after=\"" + std::to_string(h.after) +
         "\"/><w:outlineLvl w:val=\"" + std::to_string(h.outline) + "\"/></w:pPr>" +
         RunStyle(h.font, h.bold, h.italic, h.colour, h.size) + "</w:style>";
  }
  // Italic and coloured, as RunDefaultsOf states for Caption; 18 half-points are 9 points.
  x += "<w:style w:type=\"paragraph\" w:styleId=\"Caption\"><w:name w:val=\"caption\"/><w:basedOn "
       "w:val=\"Normal\"/><w:next w:val=\"Normal\"/><w:uiPriority w:val=\"35\"/><w:semiHidden/>"
       "<w:unhideWhenUsed/><w:qFormat/><w:pPr><w:spacing w:after=\"200\"/></w:pPr>" +
       RunStyle(nullptr, false, true, "44546A", 18) + "</w:style>";
  // The blue is the one RunProperties gives to black links, so change both together.
  x += "<w:style w:type=\"character\" w:styleId=\"Hyperlink\"><w:name w:val=\"Hyperlink\"/>"
       "<w:uiPriority w:val=\"99\"/><w:rPr><w:color w:val=\"0563C1\"/><w:u w:val=\"single\"/>"
       "</w:rPr></w:style>";
  return x + "</w:styles>";
}

}  // namespace vorlan::docx
