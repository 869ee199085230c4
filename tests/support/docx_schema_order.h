// Checks the child order of WordprocessingML elements against the sequences
// of the schema (ECMA-376, transitional): Word validates many of these
// sequences and refuses a file whose properties come in another order, even
// where LibreOffice reads it.
#ifndef VORLAN_TESTS_SUPPORT_DOCX_SCHEMA_ORDER_H_
#define VORLAN_TESTS_SUPPORT_DOCX_SCHEMA_ORDER_H_

#include <string>
#include <vector>

namespace vorlan::testing {

// One line per element whose children break its parent's sequence, or that
// the parent's sequence does not have ("w:pPr: w:jc before w:ind"). Empty
// when every checked parent is in order; one line when the XML does not
// parse.
std::vector<std::string> SchemaOrderViolations(const std::string& xml);

}  // namespace vorlan::testing

#endif  // VORLAN_TESTS_SUPPORT_DOCX_SCHEMA_ORDER_H_
