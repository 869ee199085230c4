// The font table of a DOCX package: for every font the document names, the
// kind of face it is (generic family, pitch) and, for the well-known
// families, their PANOSE numbers and metric-compatible alternates, so that a
// word processor without the font falls back to a face of the same kind.
#ifndef VORLAN_DOCX_FONT_TABLE_H_
#define VORLAN_DOCX_FONT_TABLE_H_

#include <cstdint>
#include <map>
#include <string>

namespace vorlan::docx {

struct FontDescription {
  std::string genericFamily = "auto";  // roman, swiss, modern, script, decorative, auto
  bool fixedPitch = false;
  std::string panose;   // 20 hex digits; empty when not known
  std::string altName;  // empty when none
  std::string charset = "00";
};

// PDF font-descriptor flags (bit 1 fixed pitch, 2 serif, 4 symbolic,
// 8 script, 32 nonsymbolic); -1 when the PDF gave none.
constexpr int32_t kFixedPitchFont = 0x1;
constexpr int32_t kSerifFont = 0x2;
constexpr int32_t kScriptFont = 0x8;
constexpr int32_t kNonSymbolicFont = 0x20;

// What is known of the family `name`: the table of well-known families
// first, then what the name says ("Sans", "Mono", "Serif", ...), then the
// PDF's descriptor flags.
FontDescription DescribeFont(const std::string& name, int32_t descriptorFlags);

// The font table part (word/fontTable.xml) for `fonts`: family name ->
// descriptor flags (-1 when not known), in name order.
std::string RenderFontTableXml(const std::map<std::string, int32_t>& fonts);

}  // namespace vorlan::docx

#endif  // VORLAN_DOCX_FONT_TABLE_H_
