/*
 * Classifies a font family and writes the result as the font table's XML. RenderFontTableXml takes
 * each named map entry through DescribeFont, which stops at the first source that answers: an
 * exact row of kKnownFonts, then words inside the lowercased name, then the descriptor flags. Only
 * a table row fills in PANOSE, alternate name and charset; the other two sources settle the
 * generic family and pitch and leave the rest at the defaults of FontDescription.
 */
#include "docx/font_table.h"

#include <cctype>

#include "docx/docx_writer.h"

namespace vorlan::docx {
namespace {

// One row of constants. A row is found by its full name, and an empty altName or panose makes the
// renderer leave out that element.
struct KnownFont {
  const char* name;
  const char* genericFamily;
  bool fixedPitch;
  const char* panose;  // "" when not given
  const char* altName;
  const char* charset;
};

// The families the font-name mapping leads to, with the faces that share
// their metrics on systems without them.
constexpr KnownFont kKnownFonts[] = {
    {"Times New Roman", "roman", false, "02020603050405020304", "Liberation Serif", "00"},
    {"Arial", "swiss", false, "020B0604020202020204", "Liberation Sans", "00"},
    {"Arial Narrow", "swiss", false, "", "Liberation Sans Narrow", "00"},
    {"Courier New", "modern", true, "02070309020205020404", "Liberation Mono", "00"},
    {"Calibri", "swiss", false, "020F0502020204030204", "Carlito", "00"},
    {"Calibri Light", "swiss", false, "020F0302020204030204", "Carlito", "00"},
    {"Cambria", "roman", false, "02040503050406030204", "Caladea", "00"},
    {"Cambria Math", "roman", false, "02040503050406030204", "", "00"},
    {"Georgia", "roman", false, "02040502050405020303", "Gelasio", "00"},
    {"Verdana", "swiss", false, "020B0604030504040204", "DejaVu Sans", "00"},
    {"Tahoma", "swiss", false, "020B0604030504040204", "DejaVu Sans", "00"},
    {"Trebuchet MS", "swiss", false, "020B0603020202020204", "", "00"},
    {"Segoe UI", "swiss", false, "", "", "00"},
    {"Consolas", "modern", true, "020B0609020204030204", "DejaVu Sans Mono", "00"},
    {"Lucida Console", "modern", true, "020B0609040504020204", "DejaVu Sans Mono", "00"},
    {"Palatino Linotype", "roman", false, "02040502050505030304", "TeX Gyre Pagella", "00"},
    {"Book Antiqua", "roman", false, "", "TeX Gyre Pagella", "00"},
    {"Bookman Old Style", "roman", false, "", "TeX Gyre Bonum", "00"},
    {"Century Schoolbook", "roman", false, "", "TeX Gyre Schola", "00"},
    {"Century Gothic", "swiss", false, "", "TeX Gyre Adventor", "00"},
    {"Monotype Corsiva", "script", false, "", "TeX Gyre Chorus", "00"},
    {"Linux Libertine O", "roman", false, "", "Linux Libertine G", "00"},
    {"Linux Biolinum O", "swiss", false, "", "Linux Biolinum G", "00"},
    {"Symbol", "roman", false, "05050102010706020507", "", "02"},
    {"Wingdings", "auto", false, "05000000000000000000", "", "02"},
};

// Works byte by byte; the cast to unsigned char is needed because std::tolower is undefined for
// negative values other than EOF, which bytes of non-ASCII names can be.
std::string Lower(const std::string& s) {
  std::string out = s;
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// Substring test, so the words must be lower case and match anywhere: "code" is found in "source
// code pro".
bool Contains(const std::string& lower, std::initializer_list<const char*> words) {
  for (const char* word : words) {
    if (lower.find(word) != std::string::npos) return true;
  }
  return false;
}

}  // namespace

FontDescription DescribeFont(const std::string& name, int32_t descriptorFlags) {
  FontDescription d;
  for (const KnownFont& known : kKnownFonts) {
    // The comparison is case-sensitive: "Arial" gets its whole row, while "arial" falls through to
    // the word lists and comes back as swiss with no PANOSE or alternate.
    if (name == known.name) {
      d.genericFamily = known.genericFamily;
      d.fixedPitch = known.fixedPitch;
      d.panose = known.panose;
      d.altName = known.altName;
      d.charset = known.charset;
      return d;
    }
  }
  const std::string lower = Lower(name);
  // Checked in this order: "Sans Mono" is monospaced, "Sans Serif" sans.
  if (Contains(lower, {"mono", "courier", "typewriter", "code", "console", "fixed"})) {
    d.genericFamily = "modern";
    d.fixedPitch = true;
    return d;
  }
  if (Contains(lower, {"sans", "gothic", "grotesk", "grotesque", "helvet", "arial", "biolinum"})) {
    d.genericFamily = "swiss";
    return d;
  }
  if (Contains(lower, {"serif", "roman", "times", "garamond", "antiqua", "minion", "libertine",
                       "palatino", "baskerville", "caslon", "bodoni", "book"})) {
    d.genericFamily = "roman";
    return d;
  }
  if (Contains(lower, {"script", "hand", "brush", "chancery"})) {
    d.genericFamily = "script";
    return d;
  }
  // Must come before the bit tests: -1 has every bit set, so it would pass for a fixed-pitch font.
  // Returning here leaves the family at auto with variable pitch.
  if (descriptorFlags < 0) return d;
  // The first set bit in this order decides: 0x22 carries serif and nonsymbolic and gives roman,
  // 0x20 alone gives swiss, and a value with none of the four bits keeps auto.
  if (descriptorFlags & kFixedPitchFont) {
    d.genericFamily = "modern";
    d.fixedPitch = true;
  } else if (descriptorFlags & kScriptFont) {
    d.genericFamily = "script";
  } else if (descriptorFlags & kSerifFont) {
    d.genericFamily = "roman";
  } else if (descriptorFlags & kNonSymbolicFont) {
    // A text font that does not say it has serifs.
    d.genericFamily = "swiss";
  }
  return d;
}

std::string RenderFontTableXml(const std::map<std::string, int32_t>& fonts) {
  std::string x =
      "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
      "<w:fonts xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\">";
  for (const auto& [name, flags] : fonts) {
    if (name.empty()) continue;
    const FontDescription d = DescribeFont(name, flags);
    // In the schema's order: alternate, PANOSE, character set, family, pitch.
    x += "<w:font w:name=\"" + EscapeXml(name) + "\">";
    if (!d.altName.empty()) x += "<w:altName w:val=\"" + EscapeXml(d.altName) + "\"/>";
    // PANOSE, charset and family come from literals, not from the document, so they go in
    // unescaped.
    if (!d.panose.empty()) x += "<w:panose1 w:val=\"" + d.panose + "\"/>";
    x += "<w:charset w:val=\"" + d.charset + "\"/>";
    x += "<w:family w:val=\"" + d.genericFamily + "\"/>";
    // The std::string is needed since two char pointers cannot be added.
    x += std::string("<w:pitch w:val=\"") + (d.fixedPitch ? "fixed" : "variable") + "\"/>";
    x += "</w:font>";
  }
  return x + "</w:fonts>";
}

}  // namespace vorlan::docx
