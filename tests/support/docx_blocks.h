// Hand-built blocks for the converter's unit tests.
#ifndef VORLAN_TESTS_SUPPORT_DOCX_BLOCKS_H_
#define VORLAN_TESTS_SUPPORT_DOCX_BLOCKS_H_

#include <memory>
#include <utility>
#include <vector>

#include "docx/document_model.h"

namespace vorlan::testing {

// A table block of one 128 pt cell (x 72 to 200) holding `paragraphs`.
inline docx::Block OneCellTable(std::vector<docx::Paragraph> paragraphs = {}) {
  docx::TableModel table;
  table.columnX = {72, 200};
  table.rows.resize(1);
  table.rows[0].cells.resize(1);
  table.rows[0].cells[0].paragraphs = std::move(paragraphs);
  docx::Block block;
  block.kind = docx::BlockKind::kTable;
  block.table = std::make_shared<docx::TableModel>(std::move(table));
  return block;
}

}  // namespace vorlan::testing

#endif  // VORLAN_TESTS_SUPPORT_DOCX_BLOCKS_H_
