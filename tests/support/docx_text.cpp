#include "support/docx_text.h"

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xpath.h>
#include <libxml/xpathInternals.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "core/utf.h"
#include "cpp/fpdf_scopers.h"
#include "fpdf_text.h"
#include "support/zip_reader.h"

namespace vorlan::testing {
namespace {

constexpr const char* kWordNs = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";
constexpr const char* kCompatNs = "http://schemas.openxmlformats.org/markup-compatibility/2006";

struct XmlDocFree {
  void operator()(xmlDoc* doc) const { xmlFreeDoc(doc); }
};
using XmlDocPtr = std::unique_ptr<xmlDoc, XmlDocFree>;

XmlDocPtr Parse(const std::string& xml) {
  return XmlDocPtr(xmlReadMemory(xml.data(), static_cast<int>(xml.size()), "document.xml", nullptr,
                                 XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING));
}

bool Is(const xmlNode* node, const char* ns, const char* name) {
  return node->ns && std::strcmp(reinterpret_cast<const char*>(node->ns->href), ns) == 0 &&
         std::strcmp(reinterpret_cast<const char*>(node->name), name) == 0;
}

void CollectText(const xmlNode* node, std::string* text) {
  for (; node; node = node->next) {
    if (node->type != XML_ELEMENT_NODE) continue;
    if (Is(node, kCompatNs, "Fallback")) continue;  // the same text again, for older readers
    if (Is(node, kWordNs, "t")) {
      if (xmlChar* content = xmlNodeGetContent(node)) {
        *text += reinterpret_cast<const char*>(content);
        xmlFree(content);
      }
      continue;
    }
    if (Is(node, kWordNs, "tab") || Is(node, kWordNs, "br") || Is(node, kWordNs, "cr")) {
      *text += ' ';
      continue;
    }
    CollectText(node->children, text);
    if (Is(node, kWordNs, "p")) *text += '\n';
  }
}

std::vector<std::string> SplitWords(const std::string& text) {
  std::vector<std::string> words;
  std::string word;
  for (char c : text) {
    if (c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f') {
      if (!word.empty()) words.push_back(std::move(word));
      word.clear();
    } else {
      word += c;
    }
  }
  if (!word.empty()) words.push_back(std::move(word));
  return words;
}

struct XPathResult {
  XmlDocPtr doc;
  std::unique_ptr<xmlXPathContext, decltype(&xmlXPathFreeContext)> context{nullptr,
                                                                           xmlXPathFreeContext};
  std::unique_ptr<xmlXPathObject, decltype(&xmlXPathFreeObject)> value{nullptr, xmlXPathFreeObject};
};

XPathResult Evaluate(const std::string& xml, const std::string& xpath) {
  XPathResult r;
  r.doc = Parse(xml);
  if (!r.doc) return r;
  r.context.reset(xmlXPathNewContext(r.doc.get()));
  xmlXPathRegisterNs(r.context.get(), BAD_CAST "w", BAD_CAST kWordNs);
  xmlXPathRegisterNs(r.context.get(), BAD_CAST "r",
                     BAD_CAST
                     "http://schemas.openxmlformats.org/officeDocument/2006/relationships");
  r.value.reset(xmlXPathEvalExpression(BAD_CAST xpath.c_str(), r.context.get()));
  return r;
}

}  // namespace

std::optional<std::vector<std::string>> DocxBodyWords(const std::string& documentXml) {
  XmlDocPtr doc = Parse(documentXml);
  if (!doc) return std::nullopt;
  std::string text;
  CollectText(xmlDocGetRootElement(doc.get()), &text);
  return SplitWords(text);
}

std::vector<std::string> DocxXPath(const std::string& documentXml, const std::string& xpath) {
  std::vector<std::string> values;
  XPathResult r = Evaluate(documentXml, xpath);
  if (!r.value || r.value->type != XPATH_NODESET || !r.value->nodesetval) return values;
  const xmlNodeSet* nodes = r.value->nodesetval;
  for (int i = 0; i < nodes->nodeNr; ++i) {
    xmlChar* content = xmlNodeGetContent(nodes->nodeTab[i]);
    values.emplace_back(content ? reinterpret_cast<const char*>(content) : "");
    xmlFree(content);
  }
  return values;
}

double DocxXPathNumber(const std::string& documentXml, const std::string& xpath) {
  XPathResult r = Evaluate(documentXml, xpath);
  if (!r.value || r.value->type != XPATH_NUMBER) return -1;
  return r.value->floatval;
}

std::vector<std::string> EngineWords(const std::string& pdfPath) {
  std::string text;
  ScopedFPDFDocument doc(FPDF_LoadDocument(pdfPath.c_str(), nullptr));
  const int pages = doc ? FPDF_GetPageCount(doc.get()) : 0;
  for (int i = 0; i < pages; ++i) {
    ScopedFPDFPage page(FPDF_LoadPage(doc.get(), i));
    if (!page) continue;
    ScopedFPDFTextPage textPage(FPDFText_LoadPage(page.get()));
    const int chars = textPage ? FPDFText_CountChars(textPage.get()) : 0;
    if (chars <= 0) continue;
    std::vector<uint16_t> units(static_cast<size_t>(chars) + 1);
    const int written = FPDFText_GetText(textPage.get(), 0, chars, units.data());
    units.resize(static_cast<size_t>(std::max(0, written - 1)));
    // A hyphen that breaks a word at a line's end comes as U+FFFE, the word
    // already joined: it reads as the whole word.
    std::erase(units, static_cast<uint16_t>(0xFFFE));
    text += vorlan::Utf16ToUtf8(units.data(), static_cast<int>(units.size()));
    text += '\n';
  }
  return SplitWords(text);
}

double WordF1(const std::vector<std::string>& expected, const std::vector<std::string>& actual) {
  if (expected.empty() || actual.empty()) return expected.empty() && actual.empty() ? 1.0 : 0.0;
  // Longest common subsequence, two rows at a time.
  std::vector<int> previous(actual.size() + 1, 0), current(actual.size() + 1, 0);
  for (const std::string& word : expected) {
    for (size_t j = 1; j <= actual.size(); ++j) {
      current[j] =
          word == actual[j - 1] ? previous[j - 1] + 1 : std::max(previous[j], current[j - 1]);
    }
    std::swap(previous, current);
  }
  const double common = previous[actual.size()];
  const double precision = common / static_cast<double>(actual.size());
  const double recall = common / static_cast<double>(expected.size());
  return common == 0 ? 0.0 : 2 * precision * recall / (precision + recall);
}

std::string DocumentXmlOf(const std::string& docxPath) {
  return ZipEntry(docxPath, "word/document.xml");
}

bool ConvertPdfFileToDocx(const std::string& pdfPath, const std::string& docxPath,
                          ConvertProgressCallback progress) {
  VorlanDocument doc = LoadDocument(pdfPath.c_str(), nullptr);
  if (!doc) return false;
  const bool ok = ConvertPdfToDocx(doc, docxPath.c_str(), progress) == 1;
  CloseDocument(doc);
  return ok;
}

}  // namespace vorlan::testing
