// WordprocessingML writer: the document model, block by block, into the XML
// parts of a DOCX package, by plain string concatenation.
#ifndef VORLAN_DOCX_DOCX_WRITER_H_
#define VORLAN_DOCX_DOCX_WRITER_H_

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "docx/body_text.h"
#include "docx/document_model.h"
#include "docx/sections.h"

namespace vorlan::docx {

// The lists of the document as the driver writes it, page after page.
struct ListState {
  // The list the last numbered / bulleted item went to, -1 when none or
  // when a table or picture came after it.
  int32_t orderedNumId = -1;
  int32_t bulletNumId = -1;
  // Lists that may go on, one per format and label: a numbered list goes on
  // wherever its next number comes (over pages, paragraphs and tables, as
  // the PDF numbers it), a bulleted one over at most one other paragraph.
  struct Running {
    std::string numFmt, lvlText;
    int32_t numId = -1;
    int32_t lastValue = 0;
  };
  std::vector<Running> running;
  int32_t paragraphsSinceItem = 0;
};

// A numbering definition: format, label, first number, and for bullets the
// font the bullet is set in.
struct ListDefinition {
  std::string numFmt, lvlText;
  int32_t start = 1;
  std::string font;
};

struct Colour {
  uint8_t r = 0, g = 0, b = 0;
};

std::string EscapeXml(const std::string& text);

class DocxWriter {
 public:
  int32_t NextId() { return nextId_++; }

  void BeginParagraph();
  void EndParagraph();
  void SetAlignment(Alignment alignment);

  void WriteRun(const std::string& text, const std::string& font, double size, uint32_t flags,
                Colour colour);
  void WriteHyperlinkRun(const std::string& uri, const std::string& text, const std::string& font,
                         double size, uint32_t flags, Colour colour);
  void WriteSpan(const Span& span, const PageModel& page, const DocumentModel& document);
  void WriteLines(const std::vector<Line>& lines, const PageModel& page,
                  const DocumentModel& document);
  void WriteBlock(const Block& block, const PageModel& page, const DocumentModel& document,
                  ListState& lists);
  void WriteTable(const TableModel& table, const PageModel& page, const DocumentModel& document);
  void WriteImage(const Block& image, const PageModel& page);
  void WriteImageBehindText(const Block& image, const PageModel& page);
  // The run drawing `image` at w x h points (its media registered).
  std::string DrawingRun(const ImageItem& image, double w, double h);
  // Scales w x h down, keeping its aspect, to at most width x height (a
  // bound that is not above 0 is none).
  static void FitInto(double width, double height, double* w, double* h);
  std::string RegisterMedia(const SharedBytes& bytes, const std::string& extension);
  // The relationship of the media part of the picture (registered with its
  // first draw).
  std::string RegisterPicture(const ImageItem& image);
  int32_t RegisterList(const std::string& numFmt, const std::string& lvlText, int32_t start = 1,
                       const std::string& font = "");
  // A link to a bookmark of the document (w:anchor), no relationship.
  void WriteInternalLinkRun(const std::string& anchor, const std::string& text,
                            const std::string& font, double size, uint32_t flags, Colour colour);
  // The bookmark internal links to page `pageIndex` (zero-based) point at.
  static std::string PageBookmark(int32_t pageIndex);
  void WritePageBreak();
  // Paragraphs, one per page break still waiting, each empty and starting
  // its page.
  void FlushPageBreaks();
  // A paragraph after a table that nothing else follows yet.
  void SeparateAdjacentTable();

  // The geometry of the section being written.
  void SetPage(double width, double height, double left, double right, double top, double bottom);
  // Ends the section being written, if anything was written, and starts one
  // with `geometry` on a new page: the section break takes the place of the
  // page break before it. The ended section's properties go into its last
  // paragraph (one is added when it ends in a table or holds none).
  void StartSection(const PageGeometry& geometry);
  const PageGeometry& Geometry() const { return section_; }
  // Pictures and tables are fitted into this width: a column of the
  // section's, since Word lays every page of a section out alike.
  double TextWidth() const { return section_.ColumnWidth(); }

  // The whole document part; only while no body was handed on.
  std::string RenderDocumentXml();
  // The document part in pieces, so that a large body is written out as it
  // grows: the head, the body handed on page by page (HandOnSettledBody),
  // then FinishBody, the rest (Body()) and the tail.
  void FinishBody();
  // Passes the body written so far to `take` and lets it go, all but what a
  // later call may still change: the properties of the last paragraph, into
  // which a section ending with it puts its own.
  void HandOnSettledBody(const std::function<void(std::string_view)>& take);
  static std::string DocumentXmlHead();
  std::string DocumentXmlTail() const;
  // The font table: every font a run, a bullet or a style names.
  std::string RenderFontTableXml() const;
  std::string RenderNumberingXml() const;
  std::string RenderDocumentRels() const;
  std::string RenderContentTypes() const;
  static std::string StylesXml();
  static std::string SettingsXml();
  static std::string PackageRels();

  // The media parts share the pictures' bytes: nothing is copied.
  const std::vector<std::pair<std::string, SharedBytes>>& Media() const { return media_; }
  // The body not yet handed on: all of it unless HandOnSettledBody was called.
  const std::string& Body() const { return body_.Held(); }

 private:
  std::string RunProperties(const std::string& font, double size, uint32_t flags, Colour colour,
                            bool hyperlink);
  // Notes a font for the font table, with its descriptor flags when known.
  void UseFont(const std::string& font, int32_t descriptorFlags = -1);
  void AppendRun(const std::string& run);
  static std::string SectionProperties(const PageGeometry& geometry);
  void WriteListItem(const Paragraph& p, const DocumentModel& document, ListState& lists);
  void NoteLinkTargets(const DocumentModel& document);
  void BookmarkPageStart(const PageModel& page);
  // The bookmark of the place on page `pageIndex` a link leads to (the top
  // and left edge of its view), for links that say where on their page they
  // lead; empty when no link leads there.
  std::string PlaceBookmark(int32_t pageIndex, const LinkItem& link) const;
  // Bookmarks of the places links lead to on `page`, each at the paragraph
  // that starts there (the first below the place's top, or the page's
  // first paragraph): paragraph block index -> bookmark XML.
  void PlacePageTargets(const PageModel& page);

  BodyText body_;
  std::string relationships_;
  std::vector<std::pair<std::string, SharedBytes>> media_;
  std::vector<std::string> mediaExtensions_;
  std::vector<ListDefinition> lists_;
  PageGeometry section_;
  // Where the last body-level paragraph ended in body_, and where the
  // properties of a section ending with it would go (inside its w:pPr, or
  // after its "<w:p>" when it has none).
  size_t paragraphEnd_ = 0;
  size_t sectionMarkAt_ = 0;
  bool paragraphHasProperties_ = false;
  // Pages internal links lead to, found on the first block written; the
  // bookmark of such a page waits for its first paragraph.
  bool linkTargetsNoted_ = false;
  std::vector<bool> linkTarget_;
  int32_t bookmarkedUpTo_ = -1;  // pages before this one have their turn behind them
  std::string pendingBookmarks_;
  // Per page, the distinct places links lead to (top, left edge; -inf for
  // an edge not given), ascending.
  std::vector<std::vector<std::pair<double, double>>> targetPlaces_;
  // The current page's place bookmarks by paragraph block index.
  std::map<size_t, std::string> blockBookmarks_;
  int32_t nextBookmarkId_ = 1 << 20;                      // ids after the pages' bookmarks
  std::map<uint32_t, std::string> pictureRelationships_;  // picture id -> relationship
  int32_t nextId_ = 100;
  bool paragraphOpen_ = false;
  // Page breaks waiting for the next paragraph (w:pageBreakBefore).
  int pendingPageBreaks_ = 0;
  // Where the last table ended in body_ (0: none yet).
  size_t tableEnd_ = 0;
  std::map<std::string, int32_t> fonts_;  // font -> descriptor flags, -1 unknown
  // The fill under the runs being written, and the one the paragraph or cell
  // they stand in is shaded with (its runs need none of their own); hex
  // colours, empty when none.
  std::string runShading_;
  std::string blockShading_;
  std::string runs_;
  std::string properties_;
  std::string style_;
};

}  // namespace vorlan::docx

#endif  // VORLAN_DOCX_DOCX_WRITER_H_
