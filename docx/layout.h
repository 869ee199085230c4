// Layout analysis of one page: columns, lines, styled spans, paragraphs.
// Pure functions of the page's records.
#ifndef VORLAN_DOCX_LAYOUT_H_
#define VORLAN_DOCX_LAYOUT_H_

#include <vector>

#include "docx/fills.h"
#include "docx/layout_records.h"
#include "docx/page_content.h"

namespace vorlan::docx {

// A run's text, style and box as a span.
Span SpanOf(const TextRun& run);

// The page's free runs as columns in reading order: band by band from the
// top (bands lie between lines and pictures that cross the page's gutters),
// each band's columns left to right. `claimed` has one entry per run of the
// page (true: in a table); it may be shorter, missing entries counting as
// free.
std::vector<Column> DetectColumns(const PageContent& page, const std::vector<bool>& claimed);
std::vector<Line> BuildLines(const PageContent& page, const std::vector<Column>& columns);
void MarkScripts(Line& line);
void MergeSpans(Line& line, const std::vector<FillArea>* fills = nullptr);
std::vector<Paragraph> BuildParagraphs(const PageContent& page, const std::vector<Column>& columns,
                                       const std::vector<Line>& lines);
// Box, alignment and indentation of a paragraph within its column.
void FinishParagraph(Paragraph& paragraph, const Column& column);

}  // namespace vorlan::docx

#endif  // VORLAN_DOCX_LAYOUT_H_
