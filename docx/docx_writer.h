// WordprocessingML writer: the document model, block by block, into the XML
// parts of a DOCX package, by plain string concatenation.
#ifndef VORLAN_DOCX_DOCX_WRITER_H_
#define VORLAN_DOCX_DOCX_WRITER_H_

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "docx/document_model.h"

namespace vorlan::docx {

// Lists running on a page: numbering ids, -1 when none of the type runs.
struct ListState {
  int32_t orderedNumId = -1;
  int32_t bulletNumId = -1;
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
  void SetStyle(const std::string& styleId) { style_ = styleId; }
  void AddProperty(const std::string& element) { properties_ += element; }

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
  std::string RegisterMedia(const std::vector<uint8_t>& bytes, const std::string& extension);
  // The relationship of the media part of the picture (registered with its
  // first draw).
  std::string RegisterPicture(const ImageItem& image);
  int32_t RegisterList(const std::string& numFmt, const std::string& lvlText);
  void WritePageBreak();
  // Paragraphs, one per page break still waiting, each holding that break.
  void FlushPageBreaks();
  // A paragraph after a table that nothing else follows yet.
  void SeparateAdjacentTable();

  void SetPage(double width, double height, double left, double right, double top, double bottom);

  std::string RenderDocumentXml();
  std::string RenderNumberingXml() const;
  std::string RenderDocumentRels() const;
  std::string RenderContentTypes() const;
  static std::string StylesXml();
  static std::string SettingsXml();
  static std::string PackageRels();

  const std::vector<std::pair<std::string, std::vector<uint8_t>>>& Media() const { return media_; }
  const std::string& Body() const { return body_; }

 private:
  std::string RunProperties(const std::string& font, double size, uint32_t flags, Colour colour,
                            bool hyperlink) const;
  void AppendRun(const std::string& run);

  std::string body_;
  std::string relationships_;
  std::vector<std::pair<std::string, std::vector<uint8_t>>> media_;
  std::vector<std::string> mediaExtensions_;
  std::map<uint32_t, std::string> pictureRelationships_;  // picture id -> relationship
  std::vector<std::pair<std::string, std::string>> lists_;
  double pageWidth_ = 612, pageHeight_ = 792;
  double marginLeft_ = 72, marginRight_ = 72, marginTop_ = 72, marginBottom_ = 72;
  int32_t nextId_ = 100;
  bool paragraphOpen_ = false;
  // Page breaks waiting for the next paragraph (w:pageBreakBefore).
  int pendingPageBreaks_ = 0;
  // Where the last table ended in body_ (0: none yet).
  size_t tableEnd_ = 0;
  std::string runs_;
  std::string properties_;
  std::string style_;
};

}  // namespace vorlan::docx

#endif  // VORLAN_DOCX_DOCX_WRITER_H_
