#include "docx/conversion.h"

#include "cpp/fpdf_scopers.h"
#include "docx/content_extraction.h"
#include "docx/document_model.h"
#include "docx/docx_writer.h"
#include "docx/layout.h"
#include "docx/package_writer.h"
#include "docx/page_orientation.h"
#include "docx/paragraph_spacing.h"
#include "docx/sections.h"
#include "docx/tables.h"

namespace vorlan::docx {

bool ConvertDocument(FPDF_DOCUMENT document, const std::string& outputPath,
                     const Progress& progress) {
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
  LinkTargets linkTargets;  // each named destination looked up once
  for (int i = 0; i < count; ++i) {
    // One engine page at a time, closed before the next is loaded.
    if (ScopedFPDFPage page{FPDF_LoadPage(document, i)}) {
      ExtractPageContent(document, page.get(), i, &contents[i], &pictures, &linkTargets);
      turnedPictures.Turn(&contents[i], ShowUpright(&contents[i], ReadPageFrame(page.get())));
      DetectedTables detected = DetectTables(contents[i]);
      tables[i] = std::move(detected.tables);
      const std::vector<Column> columns = DetectColumns(contents[i], detected.claimed);
      std::vector<Line> lines = BuildLines(contents[i], columns);
      const std::vector<FillArea> fills = CollectFills(contents[i]);
      for (Line& line : lines) {
        MarkScripts(line);
        MergeSpans(line, &fills);
      }
      paragraphs[i] = BuildParagraphs(contents[i], columns, lines);
    }
    if (progress) progress(i + 1, count);
  }
  DocumentModel model = BuildDocumentModel(paragraphs, contents);
  for (size_t i = 0; i < model.pages.size(); ++i) {
    AddTablesAndImages(model.pages[i], std::move(tables[i]), contents[i]);
    model.pages[i].fills = CollectFills(contents[i]);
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
    if (i + 1 < model.pages.size()) writer.WritePageBreak();
  }
  return WritePackage(writer, outputPath);
}

}  // namespace vorlan::docx
