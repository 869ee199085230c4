#include "docx/conversion.h"

#include <map>
#include <string>

#include "core/engine_lock.h"
#include "cpp/fpdf_scopers.h"
#include "docx/content_extraction.h"
#include "docx/document_model.h"
#include "docx/docx_writer.h"
#include "docx/hyperlinks.h"
#include "docx/layout.h"
#include "docx/package_writer.h"
#include "docx/page_orientation.h"
#include "docx/paragraph_spacing.h"
#include "docx/sections.h"
#include "docx/tables.h"

namespace vorlan::docx {

bool ConvertDocument(FPDF_DOCUMENT document, const std::string& outputPath,
                     const Progress& progress) {
  VORLAN_REQUIRE_ENGINE_LOCK();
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
  for (int i = 0; i < count; ++i) {
    // One engine page at a time, closed before the next is loaded.
    if (ScopedFPDFPage page{FPDF_LoadPage(document, i)}) {
      ExtractPageContent(document, page.get(), i, &contents[i], &pictures, &linkTargets);
      turnedPictures.Turn(&contents[i], ShowUpright(&contents[i], ReadPageFrame(page.get())));
      DetectedTables detected = DetectTables(contents[i]);
      tables[i] = std::move(detected.tables);
      const std::vector<Column> columns = DetectColumns(contents[i], detected.claimed);
      std::vector<Line> lines = BuildLines(contents[i], columns);
      fills[i] = CollectFills(contents[i]);
      for (Line& line : lines) {
        MarkScripts(line);
        MergeSpans(line, &fills[i]);
      }
      paragraphs[i] = BuildParagraphs(contents[i], columns, lines);
      for (LinkItem& link : WholeEntryLinks(paragraphs[i], contents[i].links)) {
        contents[i].links.push_back(std::move(link));
      }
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
  DocumentModel model = BuildDocumentModel(paragraphs, contents);
  std::vector<std::vector<Paragraph>>().swap(paragraphs);  // the model holds them now
  model.fontFlags = std::move(fontFlags);
  for (size_t i = 0; i < model.pages.size(); ++i) {
    AddTablesAndImages(model.pages[i], std::move(tables[i]), contents[i]);
    model.pages[i].fills = std::move(fills[i]);
    contents[i] = PageContent{};  // its pictures are the model's now
  }
  SetParagraphSpacing(model);
  DocxWriter writer;
  const std::vector<Section> sections = GroupIntoSections(model.pages);
  size_t nextSection = 0;
  // One list state for the whole document: lists go on across page breaks.
  ListState lists;
  for (size_t i = 0; i < model.pages.size(); ++i) {
    if (nextSection < sections.size() && sections[nextSection].firstPage == i) {
      writer.StartSection(WithRoomBelow(sections[nextSection++].geometry));
    }
    for (const Block& block : model.pages[i].blocks) {
      writer.WriteBlock(block, model.pages[i], model, lists);
    }
    // Written: the page's blocks are the writer's XML and media now.
    std::vector<Block>().swap(model.pages[i].blocks);
    if (i + 1 < model.pages.size()) writer.WritePageBreak();
  }
  return WritePackage(writer, outputPath);
}

}  // namespace vorlan::docx
