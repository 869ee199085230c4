// Converting documents and reading them back for tests: the words of a DOCX body in
// document order (libxml2 parses the part), the words the engine extracts
// from a PDF, and an in-order word-level F1 score between the two.
#ifndef VORLAN_TESTS_SUPPORT_DOCX_TEXT_H_
#define VORLAN_TESTS_SUPPORT_DOCX_TEXT_H_

#include <optional>
#include <string>
#include <vector>

#include "vorlan.h"

namespace vorlan::testing {

// Words of word/document.xml: the text of every paragraph (body and table
// cells, text boxes included, alternate-content fallbacks skipped), split at
// white space. Nothing when the XML is not well-formed.
std::optional<std::vector<std::string>> DocxBodyWords(const std::string& documentXml);

// How a table's cells are read: row by row, as a DOCX holds them, or
// column by column, as plain-text extractors read a table from a PDF.
enum class TableReading { kRowByRow, kColumnByColumn };

// The words a reader sees in the body: DocxBodyWords with each numbered
// paragraph's label in front, as Word draws it from word/numbering.xml
// (bullets, "3.", "(b)", "iv."). An empty numbering part gives no labels.
std::optional<std::vector<std::string>> DocxVisibleWords(
    const std::string& documentXml, const std::string& numberingXml,
    TableReading tables = TableReading::kRowByRow);

// The values of an XPath expression over word/document.xml (prefix "w" bound
// to WordprocessingML): node texts, or for a count() expression one number.
std::vector<std::string> DocxXPath(const std::string& documentXml, const std::string& xpath);
double DocxXPathNumber(const std::string& documentXml, const std::string& xpath);

// Every page's text as the engine extracts it, split at white space.
std::vector<std::string> EngineWords(const std::string& pdfPath);

// 2PR / (P + R), with precision and recall from the longest common
// subsequence of the two word lists (words must also be in order).
double WordF1(const std::vector<std::string>& expected, const std::vector<std::string>& actual);

// The word/document.xml entry of a DOCX file, empty when it has none.
std::string DocumentXmlOf(const std::string& docxPath);

// Opens the PDF file through the library and converts it; true when the
// DOCX was written.
bool ConvertPdfFileToDocx(const std::string& pdfPath, const std::string& docxPath,
                          ConvertProgressCallback progress = nullptr);

}  // namespace vorlan::testing

#endif  // VORLAN_TESTS_SUPPORT_DOCX_TEXT_H_
