/*
 * Writes out the text of an identity ToUnicode CMap in a loop and keeps it for the life of the
 * process.
 */
#include "content/to_unicode_cmap.h"

#include <algorithm>
#include <cstdio>

namespace vorlan {
namespace {

std::string Build() {
  std::string text =
      "/CIDInit /ProcSet findresource begin\n"
      "12 dict begin\n"
      "begincmap\n"
      "/CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >> def\n"
      "/CMapName /Adobe-Identity-UCS2 def\n"
      "/CMapType 1 def\n"
      "1 begincodespacerange\n"
      "<0000> <FFFF>\n"
      "endcodespacerange\n";
  // Gives blocks of 100, 100 and 56 rows; each block states its own count, which must match the
  // rows that follow.
  constexpr int kRows = 256, kBlock = 100;
  for (int first = 0; first < kRows; first += kBlock) {
    const int count = std::min(kBlock, kRows - first);
    text += std::to_string(count) + " beginbfrange\n";
    for (int row = first; row < first + count; ++row) {
      char line[64];
      // Row 0x41 becomes <4100> <41FF> <4100>, so code 4142 maps to 4142.
      std::snprintf(line, sizeof line, "<%02X00> <%02XFF> <%02X00>\n", row, row, row);
      text += line;
    }
    text += "endbfrange\n";
  }
  text +=
      "endcmap\n"
      "CMapName currentdict /CMap defineresource pop\n"
      "end\n"
      "end\n";
  return text;
}

}  // namespace

const std::string& IdentityToUnicodeCMap() {
  // Built on the first call; later calls return the same string, so the reference stays valid.
  static const std::string text = Build();
  return text;
}

}  // namespace vorlan
