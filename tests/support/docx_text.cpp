/*
 * Turns documents into word lists and scores one list against another. DOCX parts are parsed with
 * libxml2, walked into one string with a line break after each paragraph, and cut at white space;
 * PDFium's page text goes through the same cutting, so both sides split alike. List labels come
 * from a stateful counter that the walk calls at each paragraph. XPath queries take a separate
 * path, parsing the XML anew on each call.
 */
#include "support/docx_text.h"

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xpath.h>
#include <libxml/xpathInternals.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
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
  // Frees the whole tree, so node pointers taken from a document must not outlive its XmlDocPtr.
  void operator()(xmlDoc* doc) const { xmlFreeDoc(doc); }
};
using XmlDocPtr = std::unique_ptr<xmlDoc, XmlDocFree>;

// Null when the XML is not well-formed. The flags keep libxml2 off the network and silent, so the
// null result is the only sign of failure.
XmlDocPtr Parse(const std::string& xml) {
  return XmlDocPtr(xmlReadMemory(xml.data(), static_cast<int>(xml.size()), "document.xml", nullptr,
                                 XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING));
}

// Compares the namespace URI, not the prefix, so a part may bind any prefix. An element without a
// namespace never matches.
bool Is(const xmlNode* node, const char* ns, const char* name) {
  return node->ns && std::strcmp(reinterpret_cast<const char*>(node->ns->href), ns) == 0 &&
         std::strcmp(reinterpret_cast<const char*>(node->name), name) == 0;
}

// A paragraph's list label as a reader sees it, or nothing.
using Labeler = std::function<std::string(const xmlNode* paragraph)>;

// Declared ahead because this walk and the table reader call each other; the default arguments
// belong to this declaration.
void CollectText(const xmlNode* node, std::string* text, const Labeler* labeler = nullptr,
                 TableReading tables = TableReading::kRowByRow);

// A table's text with its cells read column by column: the first cell of
// every row, then the second, and so on (cells counted as they stand, spans
// not expanded).
void CollectTableByColumn(const xmlNode* table, std::string* text, const Labeler* labeler) {
  std::vector<std::vector<std::string>> rows;
  size_t widest = 0;
  for (const xmlNode* row = table->children; row; row = row->next) {
    if (row->type != XML_ELEMENT_NODE || !Is(row, kWordNs, "tr")) continue;
    std::vector<std::string>& cells = rows.emplace_back();
    for (const xmlNode* cell = row->children; cell; cell = cell->next) {
      if (cell->type != XML_ELEMENT_NODE || !Is(cell, kWordNs, "tc")) continue;
      // The mode is passed on, so a table nested in this cell is read by column too.
      CollectText(cell->children, &cells.emplace_back(), labeler, TableReading::kColumnByColumn);
    }
    widest = std::max(widest, cells.size());
  }
  for (size_t c = 0; c < widest; ++c) {
    for (const std::vector<std::string>& cells : rows) {
      // A row with fewer cells adds nothing for the missing ones: rows (a, b) and (c) read as a,
      // c, b.
      if (c < cells.size()) *text += cells[c] + '\n';
    }
  }
}

// Walks `node` and its following siblings, depth first. Only w:t contributes characters, so white
// space between tags and text held in other elements stay out.
void CollectText(const xmlNode* node, std::string* text, const Labeler* labeler,
                 TableReading tables) {
  for (; node; node = node->next) {
    if (node->type != XML_ELEMENT_NODE) continue;
    if (Is(node, kCompatNs, "Fallback")) continue;  // the same text again, for older readers
    // Tested before the general descent, so a table is caught at whatever depth it stands.
    if (tables == TableReading::kColumnByColumn && Is(node, kWordNs, "tbl")) {
      CollectTableByColumn(node, text, labeler);
      continue;
    }
    if (Is(node, kWordNs, "t")) {
      if (xmlChar* content = xmlNodeGetContent(node)) {
        *text += reinterpret_cast<const char*>(content);
        // xmlNodeGetContent returns an allocated copy that the caller must free.
        xmlFree(content);
      }
      continue;
    }
    // A space keeps the words on both sides apart. Tab stops declared in w:tabs are w:tab elements
    // too; their extra spaces vanish in SplitWords.
    if (Is(node, kWordNs, "tab") || Is(node, kWordNs, "br") || Is(node, kWordNs, "cr")) {
      *text += ' ';
      continue;
    }
    if (labeler && Is(node, kWordNs, "p")) {
      // Each call moves the counters on, so it must happen once per paragraph, and before the
      // children, whose text follows the label.
      const std::string label = (*labeler)(node);
      if (!label.empty()) *text += label + ' ';
    }
    CollectText(node->children, text, labeler, tables);
    // Without this break the last word of one paragraph would join the first word of the next.
    if (Is(node, kWordNs, "p")) *text += '\n';
  }
}

// Splits at ASCII white space only; a no-break space stays inside its word. Runs of separators
// give no empty words.
std::vector<std::string> SplitWords(const std::string& text) {
  std::vector<std::string> words;
  std::string word;
  for (char c : text) {
    if (c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f') {
      if (!word.empty()) words.push_back(std::move(word));
      // The string was moved from and its content is unspecified until cleared.
      word.clear();
    } else {
      word += c;
    }
  }
  if (!word.empty()) words.push_back(std::move(word));
  return words;
}

// Members are destroyed in reverse order: the result, then the context, then the document. The
// result's node set points into the document, so `doc` must stay first.
struct XPathResult {
  XmlDocPtr doc;
  std::unique_ptr<xmlXPathContext, decltype(&xmlXPathFreeContext)> context{nullptr,
                                                                           xmlXPathFreeContext};
  std::unique_ptr<xmlXPathObject, decltype(&xmlXPathFreeObject)> value{nullptr, xmlXPathFreeObject};
};

// `value` stays null when the XML does not parse or the expression cannot be evaluated; callers
// test it before use.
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

// First matching child element. Accepts null and returns null, so lookups can be chained through
// optional elements without checks between them.
const xmlNode* Child(const xmlNode* node, const char* name) {
  for (const xmlNode* c = node ? node->children : nullptr; c; c = c->next) {
    if (c->type == XML_ELEMENT_NODE && Is(c, kWordNs, name)) return c;
  }
  return nullptr;
}

// A null node, a missing attribute and an empty one all read as "".
std::string Attribute(const xmlNode* node, const char* name) {
  if (!node) return {};
  xmlChar* value = xmlGetNsProp(node, BAD_CAST name, BAD_CAST kWordNs);
  std::string result = value ? reinterpret_cast<const char*>(value) : "";
  xmlFree(value);
  return result;
}

// The fallback covers a missing or empty value only; text that is not a number becomes 0 through
// atoi.
int IntAttribute(const xmlNode* node, const char* name, int fallback) {
  const std::string value = Attribute(node, name);
  return value.empty() ? fallback : std::atoi(value.c_str());
}

// Greedy from the largest value down, which needs the table in descending order with the
// subtractive pairs in it: 14 takes "x", then "iv". Zero or less gives "".
std::string Roman(int n) {
  static const std::pair<int, const char*> kDigits[] = {
      {1000, "m"}, {900, "cm"}, {500, "d"}, {400, "cd"}, {100, "c"}, {90, "xc"}, {50, "l"},
      {40, "xl"},  {10, "x"},   {9, "ix"},  {5, "v"},    {4, "iv"},  {1, "i"}};
  std::string out;
  for (const auto& [value, digits] : kDigits) {
    for (; n >= value; n -= value) out += digits;
  }
  return out;
}

std::string Letters(int n) {
  std::string out;
  // There is no zero digit, hence the n - 1: 26 gives "z"; 27 gives "a", leaves 26 / 26 = 1 and
  // puts another "a" in front.
  for (; n > 0; n = (n - 1) / 26) out.insert(out.begin(), static_cast<char>('a' + (n - 1) % 26));
  return out;
}

std::string FormatNumber(const std::string& numFmt, int n) {
  if (numFmt == "lowerRoman" || numFmt == "upperRoman") {
    std::string r = Roman(n);
    if (numFmt == "upperRoman") std::transform(r.begin(), r.end(), r.begin(), ::toupper);
    return r;
  }
  if (numFmt == "lowerLetter" || numFmt == "upperLetter") {
    std::string l = Letters(n);
    if (numFmt == "upperLetter") std::transform(l.begin(), l.end(), l.begin(), ::toupper);
    return l;
  }
  // Decimal, and also the result for a missing or unhandled format.
  return std::to_string(n);
}

// Word's counting of numbered paragraphs, as far as the labels go: a counter
// per list instance and level, started at the level's start (or the
// instance's override) and reset below a level that counts.
class ListLabels {
 public:
  // Indexes the definitions by id. An empty or malformed part leaves both maps empty, and then
  // every paragraph gets an empty label.
  explicit ListLabels(const std::string& numberingXml) : doc_(Parse(numberingXml)) {
    const xmlNode* root = doc_ ? xmlDocGetRootElement(doc_.get()) : nullptr;
    for (const xmlNode* c = root ? root->children : nullptr; c; c = c->next) {
      if (c->type != XML_ELEMENT_NODE) continue;
      if (Is(c, kWordNs, "abstractNum")) abstracts_[Attribute(c, "abstractNumId")] = c;
      if (Is(c, kWordNs, "num")) nums_[Attribute(c, "numId")] = c;
    }
  }

  // Follows numPr to the list instance and from there to its abstract definition; a break in that
  // chain gives no label and leaves the counters alone.
  std::string operator()(const xmlNode* paragraph) {
    const xmlNode* numPr = Child(Child(paragraph, "pPr"), "numPr");
    if (!numPr) return {};
    const std::string numId = Attribute(Child(numPr, "numId"), "val");
    // The clamp keeps the level within the nine entries of `counters` and `levels`, which are
    // indexed without further checks.
    const int ilvl = std::clamp(IntAttribute(Child(numPr, "ilvl"), "val", 0), 0, 8);
    const auto num = nums_.find(numId);
    if (num == nums_.end()) return {};
    const auto abstract = abstracts_.find(Attribute(Child(num->second, "abstractNumId"), "val"));
    if (abstract == abstracts_.end()) return {};
    std::vector<int>& counters = counters_[numId];
    if (counters.empty()) counters.assign(9, 0);
    std::vector<const xmlNode*> levels(9, nullptr);
    for (const xmlNode* c = abstract->second->children; c; c = c->next) {
      if (c->type == XML_ELEMENT_NODE && Is(c, kWordNs, "lvl")) {
        const int at = IntAttribute(c, "ilvl", -1);
        if (at >= 0 && at < 9) levels[static_cast<size_t>(at)] = c;
      }
    }
    // The instance's startOverride wins over the level's own start; with neither, counting starts
    // at 1. An undefined level is null here, which Child accepts.
    auto startOf = [&](int level) {
      for (const xmlNode* c = num->second->children; c; c = c->next) {
        if (c->type == XML_ELEMENT_NODE && Is(c, kWordNs, "lvlOverride") &&
            IntAttribute(c, "ilvl", -1) == level) {
          if (const xmlNode* over = Child(c, "startOverride")) return IntAttribute(over, "val", 1);
        }
      }
      return IntAttribute(Child(levels[static_cast<size_t>(level)], "start"), "val", 1);
    };
    const size_t at = static_cast<size_t>(ilvl);
    // Zero marks a level not yet begun. With starts of 1, paragraphs at levels 0, 1, 1, 0, 1 leave
    // the counters at 1, 1.1, 1.2, 2 and 2.1, since the second top-level item clears the level
    // below it.
    counters[at] = counters[at] == 0 ? startOf(ilvl) : counters[at] + 1;
    for (size_t deeper = at + 1; deeper < counters.size(); ++deeper) counters[deeper] = 0;
    const std::string numFmt = Attribute(Child(levels[at], "numFmt"), "val");
    const std::string pattern = Attribute(Child(levels[at], "lvlText"), "val");
    if (numFmt == "bullet" || numFmt == "none") return numFmt == "none" ? "" : pattern;
    std::string label;
    for (size_t i = 0; i < pattern.size(); ++i) {
      // "%1" names level 0, so "%1.%2" with decimal counters 2 and 3 gives "2.3". A "%" without a
      // digit from 1 to 9 after it is copied as it stands.
      if (pattern[i] == '%' && i + 1 < pattern.size() && pattern[i + 1] >= '1' &&
          pattern[i + 1] <= '9') {
        const size_t level = static_cast<size_t>(pattern[i + 1] - '1');
        const std::string fmt = Attribute(Child(levels[level], "numFmt"), "val");
        // A level above that has not counted yet shows as 1, not 0.
        label += FormatNumber(fmt, std::max(1, counters[level]));
        ++i;
      } else {
        label += pattern[i];
      }
    }
    return label;
  }

 private:
  XmlDocPtr doc_;
  // These point into doc_ and are valid only as long as it lives.
  std::map<std::string, const xmlNode*> abstracts_, nums_;
  std::map<std::string, std::vector<int>> counters_;
};

}  // namespace

std::optional<std::vector<std::string>> DocxVisibleWords(const std::string& documentXml,
                                                         const std::string& numberingXml,
                                                         TableReading tables) {
  XmlDocPtr doc = Parse(documentXml);
  if (!doc) return std::nullopt;
  ListLabels labels(numberingXml);
  // Wrapped by reference: ListLabels holds a unique_ptr and cannot be copied into a std::function,
  // and the counters must persist across the walk.
  const Labeler labeler = [&labels](const xmlNode* p) { return labels(p); };
  std::string text;
  CollectText(xmlDocGetRootElement(doc.get()), &text, &labeler, tables);
  return SplitWords(text);
}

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
  // A failed query and an expression that yields no node set both return an empty list, just like
  // a query without matches.
  if (!r.value || r.value->type != XPATH_NODESET || !r.value->nodesetval) return values;
  const xmlNodeSet* nodes = r.value->nodesetval;
  for (int i = 0; i < nodes->nodeNr; ++i) {
    xmlChar* content = xmlNodeGetContent(nodes->nodeTab[i]);
    values.emplace_back(content ? reinterpret_cast<const char*>(content) : "");
    xmlFree(content);
  }
  return values;
}

// Returns -1 on failure or for a non-numeric result, which a count() can never be.
double DocxXPathNumber(const std::string& documentXml, const std::string& xpath) {
  XPathResult r = Evaluate(documentXml, xpath);
  if (!r.value || r.value->type != XPATH_NUMBER) return -1;
  return r.value->floatval;
}

// PDFium must already be initialised. A file that does not load gives an empty list, and pages
// without text are skipped.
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
    // PDFium writes a terminating zero and counts it in its return value: 5 characters need 6
    // units, return 6 and are cut back to 5.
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
  // Settles empty lists first, so neither division below has a zero divisor.
  if (expected.empty() || actual.empty()) return expected.empty() && actual.empty() ? 1.0 : 0.0;
  // Longest common subsequence, two rows at a time.
  std::vector<int> previous(actual.size() + 1, 0), current(actual.size() + 1, 0);
  for (const std::string& word : expected) {
    for (size_t j = 1; j <= actual.size(); ++j) {
      current[j] =
          word == actual[j - 1] ? previous[j - 1] + 1 : std::max(previous[j], current[j - 1]);
    }
    // After the swap `previous` holds the row just filled, which is why the final length is read
    // from it.
    std::swap(previous, current);
  }
  const double common = previous[actual.size()];
  const double precision = common / static_cast<double>(actual.size());
  const double recall = common / static_cast<double>(expected.size());
  // For expected (a, b, c) and actual (a, c), common is 2, precision 1, recall 2/3 and the score
  // 0.8. With nothing in common the formula would be 0 / 0.
  return common == 0 ? 0.0 : 2 * precision * recall / (precision + recall);
}

std::string DocumentXmlOf(const std::string& docxPath) {
  return ZipEntry(docxPath, "word/document.xml");
}

bool ConvertPdfFileToDocx(const std::string& pdfPath, const std::string& docxPath,
                          ConvertProgressCallback progress) {
  VorlanDocument doc = LoadDocument(pdfPath.c_str(), nullptr);
  if (!doc) return false;
  // The result is kept until the document is closed, so a failed conversion releases it too.
  const bool ok = ConvertPdfToDocx(doc, docxPath.c_str(), progress) == 1;
  CloseDocument(doc);
  return ok;
}

}  // namespace vorlan::testing
