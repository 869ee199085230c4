// Reading a DOCX body back as words, as the fidelity tests and the
// real-document report do.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/docx_text.h"

namespace vorlan::testing {
namespace {

std::string Cell(const std::string& text) {
  return "<w:tc><w:p><w:r><w:t>" + text + "</w:t></w:r></w:p></w:tc>";
}

// A paragraph, a table of two rows (the second one cell short) and a
// paragraph after it.
const std::string kDocument =
    "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\">"
    "<w:body><w:p><w:r><w:t>before</w:t></w:r></w:p><w:tbl>"
    "<w:tr>" +
    Cell("a1") + Cell("b1") + Cell("c1") +
    "</w:tr>"
    "<w:tr>" +
    Cell("a2") + Cell("b2") +
    "</w:tr>"
    "</w:tbl><w:p><w:r><w:t>after</w:t></w:r></w:p></w:body></w:document>";

TEST(DocxWords, TablesReadRowByRowOrColumnByColumn) {
  const auto rows = DocxVisibleWords(kDocument, "");
  ASSERT_TRUE(rows.has_value());
  EXPECT_EQ(*rows, (std::vector<std::string>{"before", "a1", "b1", "c1", "a2", "b2", "after"}));
  const auto columns = DocxVisibleWords(kDocument, "", TableReading::kColumnByColumn);
  ASSERT_TRUE(columns.has_value());
  EXPECT_EQ(*columns, (std::vector<std::string>{"before", "a1", "a2", "b1", "b2", "c1", "after"}));
}

}  // namespace
}  // namespace vorlan::testing
