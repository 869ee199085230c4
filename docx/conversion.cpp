#include "docx/conversion.h"

#include <map>
#include <string>
#include <string_view>

#include "core/engine_lock.h"
#include "core/pages.h"
#include "cpp/fpdf_scopers.h"
#include "docx/content_extraction.h"
#include "docx/cut_paragraphs.h"
#include "docx/deflated_part.h"
#include "docx/document_model.h"
#include "docx/docx_writer.h"
#include "docx/family_name.h"
#include "docx/hyperlinks.h"
#include "docx/layout.h"
#include "docx/package_writer.h"
#include "docx/page_orientation.h"
#include "docx/page_source.h"
#include "docx/paragraph_spacing.h"
#include "docx/running_pictures.h"
#include "docx/scanned_pages.h"
#include "docx/sections.h"
#include "docx/tables.h"

namespace vorlan::docx {
namespace {

// The paragraphs of every page wait for the whole document's analysis:
// they keep no room to grow.
void Compact(std::vector<Paragraph>& paragraphs) {
  paragraphs.shrink_to_fit();
  for (Paragraph& p : paragraphs) {
    p.lines.shrink_to_fit();
    for (Line& line : p.lines) line.spans.shrink_to_fit();
  }
}

// Whether the first body block of `page` is a heading.
bool OpensWithHeading(const PageModel& page) {
  for (const Block& block : page.blocks) {
    if (block.kind != BlockKind::kParagraph) return false;
    const uint8_t kind = block.paragraph.kind;
    if (kind == kRunningHeader || kind == kRunningFooter || kind == kPageNumber) continue;
    return kind >= 1 && kind <= 6;
  }
  return false;
}

}  // namespace

bool ConvertDocument(FPDF_DOCUMENT document, const std::string& outputPath,
                     const Progress& progress, const CopyBytes& copyBytes,
                     const CopyPolicy& copyPolicy) {
  VORLAN_REQUIRE_ENGINE_LOCK();
  // Every span of a family, on every page, holds the one name.
  FamilyNamePool familyNames;
  // Edits still pending on pages the application holds open go into their
  // content first, as a save does: the pages are read from the content.
  RegenerateModifiedPages(document, ContentRule::kAsMarked);
  const int count = FPDF_GetPageCount(document);
  if (count <= 0) {
    DocxWriter empty;
    return WritePackage(empty, outputPath);
  }
  std::vector<PageContent> contents(static_cast<size_t>(count));
  std::vector<std::vector<Paragraph>> paragraphs(static_cast<size_t>(count));
  std::vector<std::vector<TableModel>> tables(static_cast<size_t>(count));
  PictureStore pictures;  // each distinct picture of the document once
  TurnedPictures turnedPictures;
  std::vector<std::vector<FillArea>> fills(static_cast<size_t>(count));
  std::map<std::string, int32_t> fontFlags;  // each family's descriptor flags
  LinkTargets linkTargets;                   // each named destination looked up once
  PageSource source(document, count, copyBytes, copyPolicy);
  for (int i = 0; i < count; ++i) {
    FPDF_DOCUMENT from = source.DocumentFor(i);
    // One engine page at a time, closed before the next is loaded.
    if (ScopedFPDFPage page{FPDF_LoadPage(from, i)}) {
      ExtractPageContent(from, page.get(), i, &contents[i], &pictures, &linkTargets);
      turnedPictures.Turn(&contents[i], ShowUpright(&contents[i], ReadPageFrame(page.get())));
      if (contents[i].textLayer) EvenTextLayerSizes(&contents[i].runs);
      DetectedTables detected = DetectTables(contents[i]);
      const std::optional<TurnedText> turned = TakeTurnedText(contents[i], &detected);
      tables[i] = std::move(detected.tables);
      const std::vector<Column> columns = DetectColumns(contents[i], detected.claimed);
      std::vector<Line> lines = BuildLines(contents[i], columns);
      fills[i] = CollectFills(contents[i]);
      for (Line& line : lines) {
        MarkScripts(line);
        MergeSpans(line, &fills[i]);
      }
      paragraphs[i] = BuildParagraphs(contents[i], columns, lines);
      if (contents[i].textLayer) RemoveHangingIndents(&paragraphs[i]);
      if (turned) {
        TurnedReading reading = ReadTurnedText(*turned);
        InsertTurnedParagraphs(&paragraphs[i], std::move(reading.paragraphs), turned->frame.box);
        for (TableModel& table : reading.tables) tables[i].push_back(std::move(table));
      }
      for (LinkItem& link : WholeEntryLinks(paragraphs[i], contents[i].links)) {
        contents[i].links.push_back(std::move(link));
      }
      Compact(paragraphs[i]);
      for (const TextRun& run : contents[i].runs) {
        if (!run.family.empty() && run.fontFlags >= 0) fontFlags.emplace(run.family, run.fontFlags);
      }
      // The runs live on in the paragraphs, the paths in the tables and the
      // fills: what a page keeps from here on is small.
      std::vector<TextRun>().swap(contents[i].runs);
      std::vector<PathBox>().swap(contents[i].paths);
    }
    if (progress) progress(i + 1, count);
  }
  source.Finish();
  // Every picture the pages draw is held by their records now; the store's
  // own copies of the others (drawn nowhere that is kept) can go.
  pictures = PictureStore{};
  turnedPictures = TurnedPictures{};
  // The model takes the paragraphs over.
  DocumentModel model = BuildDocumentModel(std::move(paragraphs), contents);
  std::vector<std::vector<Paragraph>>().swap(paragraphs);
  model.fontFlags = std::move(fontFlags);
  for (size_t i = 0; i < model.pages.size(); ++i) {
    AddTablesAndImages(model.pages[i], std::move(tables[i]), contents[i]);
    model.pages[i].fills = std::move(fills[i]);
    contents[i] = PageContent{};  // its pictures are the model's now
  }
  AnchorRunningPictures(model.pages);
  SetParagraphSpacing(model);
  DocxWriter writer;
  // The document part is deflated page by page as the pages are written:
  // only its compressed bytes stay in memory until the package is written.
  DeflatedPart documentPart;
  documentPart.Append(DocxWriter::DocumentXmlHead());
  const auto handOn = [&documentPart](std::string_view text) { documentPart.Append(text); };
  const std::vector<Section> sections = GroupIntoSections(model.pages);
  size_t nextSection = 0;
  const PageGeometry* geometry = nullptr;  // the section being written, as measured
  // One list state for the whole document: lists go on across page breaks.
  ListState lists;
  for (size_t i = 0; i < model.pages.size(); ++i) {
    if (nextSection < sections.size() && sections[nextSection].firstPage == i) {
      geometry = &sections[nextSection].geometry;
      writer.StartSection(WithRoomBelow(sections[nextSection++].geometry));
    }
    const bool last = i + 1 >= model.pages.size();
    // A page whose body fills its text area ends where the word processor
    // breaks it anyway; the next page's body follows without a hard break,
    // so that a full page set a line longer spills a line, not a page. An
    // empty next page and a new section keep their break, and so does a
    // page opening with a heading after a page that stacks no taller than
    // the text area's room takes: a chapter that starts a page in the PDF
    // starts one in the print.
    bool breakAfter = !last;
    if (!last && geometry && FillsTextArea(model.pages[i], *geometry)) {
      const PageModel& next = model.pages[i + 1];
      const bool sectionStarts =
          nextSection < sections.size() && sections[nextSection].firstPage == i + 1;
      breakAfter = !(BodyExtentOf(next).weight > 0) || sectionStarts ||
                   (OpensWithHeading(next) && !OverfillsTextArea(model.pages[i], *geometry));
    }
    // Flowing on, a paragraph the page end cut is one paragraph again.
    if (!last && !breakAfter) JoinCutParagraph(model.pages[i], model.pages[i + 1]);
    for (const Block& block : model.pages[i].blocks) {
      writer.WriteBlock(block, model.pages[i], model, lists);
    }
    // Written: the page's blocks are the writer's XML and media now.
    std::vector<Block>().swap(model.pages[i].blocks);
    if (breakAfter) writer.WritePageBreak();
    writer.HandOnSettledBody(handOn);
  }
  return WritePackage(writer, documentPart, outputPath);
}

}  // namespace vorlan::docx
