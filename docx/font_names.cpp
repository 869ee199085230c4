#include "docx/font_names.h"

#include <cctype>
#include <iterator>
#include <map>
#include <unordered_map>

namespace vorlan::docx {
namespace {

struct Suffix {
  const char* text;
  uint32_t flags;
};

// Matching order matters: longer, combined styles first.
constexpr Suffix kSuffixes[] = {
    {"BoldItalic", kBold | kItalic},
    {"BoldOblique", kBold | kItalic},
    {"DemiItalic", kBold | kItalic},
    {"DemiBoldItalic", kBold | kItalic},
    {"SemiBoldItalic", kBold | kItalic},
    {"BlackItalic", kBold | kItalic},
    {"HeavyItalic", kBold | kItalic},
    {"Bold", kBold},
    {"Black", kBold},
    {"Heavy", kBold},
    {"DemiBold", kBold},
    {"SemiBold", kBold},
    {"Demi", kBold},
    {"Medium", 0},
    {"Italic", kItalic},
    {"Oblique", kItalic},
    {"Regular", 0},
    {"Roman", 0},
    {"Book", 0},
    {"Light", 0},
    {"Thin", 0},
    // The abbreviations of URW's font names ("NimbusRomNo9L-ReguItal",
    // "URWPalladioL-Roma", "C059-BdIta"); URW's "Medi" is the bold weight.
    {"BdIta", kBold | kItalic},
    {"Regu", 0},
    {"Medi", kBold},
    {"Ital", kItalic},
    {"Obli", kItalic},
    {"Roma", 0},
    {"Ligh", 0},
};

// The TeX fonts' short names: "CMBX12" is Computer Modern, bold extended,
// 12 point; "SFTI1000" and "ECTI1000" its cm-super and EC forms. Computer
// Modern is not on the machines a DOCX is opened on, so each maps to the
// widely installed family of its kind (serif, sans, typewriter, math).
enum class Kind { kSerif, kSans, kMono, kMath };

struct TexCode {
  const char* code;
  Kind kind;
  uint32_t flags;
};

constexpr TexCode kComputerModern[] = {
    {"R", Kind::kSerif, 0},
    {"B", Kind::kSerif, kBold},
    {"BX", Kind::kSerif, kBold},
    {"TI", Kind::kSerif, kItalic},
    {"SL", Kind::kSerif, kItalic},
    {"BXTI", Kind::kSerif, kBold | kItalic},
    {"BXSL", Kind::kSerif, kBold | kItalic},
    {"MI", Kind::kSerif, kItalic},
    {"MIB", Kind::kSerif, kBold | kItalic},
    {"U", Kind::kSerif, kItalic},
    {"CSC", Kind::kSerif, 0},
    {"TCSC", Kind::kSerif, 0},
    {"DUNH", Kind::kSerif, 0},
    {"FIB", Kind::kSerif, 0},
    {"FF", Kind::kSerif, 0},
    {"FI", Kind::kSerif, kItalic},
    {"SS", Kind::kSans, 0},
    {"SSBX", Kind::kSans, kBold},
    {"SSDC", Kind::kSans, kBold},
    {"SSI", Kind::kSans, kItalic},
    {"SSQ", Kind::kSans, 0},
    {"SSQI", Kind::kSans, kItalic},
    {"TT", Kind::kMono, 0},
    {"ITT", Kind::kMono, kItalic},
    {"SLTT", Kind::kMono, kItalic},
    {"VTT", Kind::kMono, 0},
    {"TEX", Kind::kMono, 0},
    {"SY", Kind::kMath, 0},
    {"BSY", Kind::kMath, kBold},
    {"EX", Kind::kMath, 0},
};

constexpr TexCode kCmSuper[] = {
    {"RM", Kind::kSerif, 0},
    {"BX", Kind::kSerif, kBold},
    {"TI", Kind::kSerif, kItalic},
    {"SL", Kind::kSerif, kItalic},
    {"BI", Kind::kSerif, kBold | kItalic},
    {"BL", Kind::kSerif, kBold | kItalic},
    {"CC", Kind::kSerif, 0},
    {"XC", Kind::kSerif, kBold},
    {"UI", Kind::kSerif, kItalic},
    {"SS", Kind::kSans, 0},
    {"SX", Kind::kSans, kBold},
    {"SI", Kind::kSans, kItalic},
    {"SO", Kind::kSans, kBold | kItalic},
    {"TT", Kind::kMono, 0},
    {"IT", Kind::kMono, kItalic},
    {"ST", Kind::kMono, kItalic},
    {"TC", Kind::kMono, 0},
};

const char* FamilyOf(Kind kind) {
  switch (kind) {
    case Kind::kSans:
      return "Arial";
    case Kind::kMono:
      return "Courier New";
    case Kind::kMath:
      return "Cambria Math";
    case Kind::kSerif:
      break;
  }
  return "Times New Roman";
}

std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

bool StartsWith(const std::string& s, const char* head) { return s.rfind(head, 0) == 0; }

// `name` with trailing digits (a design size) cut; false when it has none.
bool CutDigits(std::string& name, size_t minDigits, size_t maxDigits) {
  size_t n = 0;
  while (n < name.size() && std::isdigit(static_cast<unsigned char>(name[name.size() - 1 - n]))) {
    ++n;
  }
  if (n < minDigits || n > maxDigits) return false;
  name.resize(name.size() - n);
  return true;
}

// The family a TeX font stands for, with its style, or false for a name
// that is no TeX font's.
bool TexFamily(const std::string& name, NormalizedFont* out) {
  std::string upper = Upper(name);
  auto lookup = [&](const TexCode* codes, size_t count, const std::string& code) {
    for (size_t i = 0; i < count; ++i) {
      if (code == codes[i].code) {
        out->family = FamilyOf(codes[i].kind);
        out->flags |= codes[i].flags;
        return true;
      }
    }
    return false;
  };
  if (StartsWith(upper, "CM") && CutDigits(upper, 1, 2)) {
    return lookup(kComputerModern, std::size(kComputerModern), upper.substr(2));
  }
  if ((StartsWith(upper, "SF") || StartsWith(upper, "EC") || StartsWith(upper, "TC")) &&
      CutDigits(upper, 4, 4)) {
    return lookup(kCmSuper, std::size(kCmSuper), upper.substr(2));
  }
  // Latin Modern: "LMRoman10", "LMRomanSlant10", "LMSansDemiCond10", "LMMono12".
  std::string lm = upper;
  CutDigits(lm, 0, 2);
  Kind kind;
  if (StartsWith(lm, "LMROMAN")) {
    kind = Kind::kSerif;
  } else if (StartsWith(lm, "LMSANS")) {
    kind = Kind::kSans;
  } else if (StartsWith(lm, "LMMONO")) {
    kind = Kind::kMono;
  } else {
    return false;
  }
  out->family = FamilyOf(kind);
  if (lm.find("SLANT") != std::string::npos || lm.find("UNSL") != std::string::npos ||
      lm.find("OBLIQUE") != std::string::npos) {
    out->flags |= kItalic;
  }
  if (lm.find("DEMI") != std::string::npos || lm.find("BOLD") != std::string::npos) {
    out->flags |= kBold;
  }
  return true;
}

const std::map<std::string, std::string>& Aliases() {
  static const std::map<std::string, std::string> aliases = [] {
    std::map<std::string, std::string> m;
    auto add = [&m](const char* family, std::initializer_list<const char*> keys) {
      for (const char* key : keys) m[key] = family;
    };
    add("Arial", {"helvetica", "helveticaneue", "arial", "arialmt", "liberationsans", "dejavusans",
                  "notosans", "sourcesanspro", "opensans", "roboto"});
    add("Times New Roman", {"timesroman", "timesnewroman", "timesnewromanps", "timesnewromanpsmt",
                            "times", "liberationserif", "dejavuserif", "notoserif", "sourceserif"});
    add("Courier New",
        {"courier", "couriernew", "couriernewps", "liberationmono", "dejavusansmono"});
    add("Consolas", {"consolas", "sourcecodepro", "robotomono"});
    add("Trebuchet MS", {"trebuchet", "trebuchetms"});
    add("Palatino Linotype", {"palatino", "palatinolinotype"});
    add("Symbol", {"symbol"});
    add("Wingdings", {"zapfdingbats"});
    add("Calibri", {"calibri"});
    add("Cambria", {"cambria"});
    add("Verdana", {"verdana"});
    add("Tahoma", {"tahoma"});
    add("Georgia", {"georgia"});
    add("Segoe UI", {"segoeui"});
    add("Lucida Console", {"lucidaconsole"});
    add("Book Antiqua", {"bookantiqua"});
    // URW's and TeX Gyre's clones of the standard PostScript fonts, and the
    // TeX families under their long names.
    // "Roman" is also a style suffix: "NimbusRoman-Bold" and
    // "TimesNewRoman" reach the table as "Nimbus" and "TimesNew".
    add("Times New Roman", {"nimbusromno9l", "nimbusroman", "nimbus", "timesnew", "nimbusromanno9l",
                            "texgyretermes", "latinmodern", "latinmodernroman", "lmroman",
                            "cmuserif", "computermodern", "stixgeneral", "stix", "stixtwotext"});
    add("Arial", {"nimbussanl", "nimbussans", "nimbussan", "texgyreheros", "latinmodernsans",
                  "lmsans", "cmusansserif"});
    add("Arial Narrow", {"nimbussansnarrow"});
    // Bitstream Vera, from which the DejaVu families descend.
    add("Arial", {"bitstreamverasans", "verasans"});
    add("Times New Roman", {"bitstreamveraserif", "veraserif"});
    add("Courier New", {"bitstreamverasansmono", "verasansmono"});
    add("Courier New", {"nimbusmonl", "nimbusmono", "nimbusmonops", "texgyrecursor",
                        "latinmodernmono", "lmmono", "cmutypewritertext"});
    add("Palatino Linotype", {"urwpalladiol", "urwpalladio", "p052", "texgyrepagella"});
    add("Bookman Old Style", {"urwbookmanl", "urwbookman", "texgyrebonum", "bookman"});
    add("Century Schoolbook",
        {"centuryschl", "c059", "texgyreschola", "centuryschoolbook", "newcenturyschlbk"});
    add("Century Gothic", {"urwgothicl", "urwgothic", "texgyreadventor", "avantgarde"});
    add("Monotype Corsiva", {"urwchanceryl", "z003", "texgyrechorus", "zapfchancery"});
    add("Symbol", {"standardsyml", "standardsymbols", "standardsymbolsps"});
    add("Wingdings", {"dingbats", "d050000l"});
    add("Cambria Math", {"latinmodernmath", "lmmath", "texgyretermesmath", "stixmath"});
    return m;
  }();
  return aliases;
}

bool IsSeparator(char c) { return c == '-' || c == ',' || c == ' ' || c == '_'; }

bool EndsWithNoCase(const std::string& s, const std::string& tail) {
  if (tail.size() > s.size()) return false;
  for (size_t i = 0; i < tail.size(); ++i) {
    const auto a = static_cast<unsigned char>(s[s.size() - tail.size() + i]);
    const auto b = static_cast<unsigned char>(tail[i]);
    if (std::tolower(a) != std::tolower(b)) return false;
  }
  return true;
}

bool EndsWith(const std::string& s, const char* tail) {
  const std::string t = tail;
  return s.size() >= t.size() && s.compare(s.size() - t.size(), t.size(), t) == 0;
}

// Cuts style suffixes ("Bold", ",Italic", ...) while one matches; returns
// the flags they carry. Of several matching entries the longest is taken (the
// first in table order among equals), so "SemiBold" is cut whole rather than
// leaving "Semi" behind after "Bold".
uint32_t StripStyleSuffixes(std::string& name) {
  uint32_t flags = 0;
  for (;;) {
    const Suffix* best = nullptr;
    for (const Suffix& suffix : kSuffixes) {
      const std::string tail = suffix.text;
      if (!EndsWithNoCase(name, tail)) continue;
      if (!std::isupper(static_cast<unsigned char>(name[name.size() - tail.size()]))) continue;
      if (!best || tail.size() > std::string(best->text).size()) best = &suffix;
    }
    if (!best) return flags;
    name.erase(name.size() - std::string(best->text).size());
    while (!name.empty() && IsSeparator(name.back())) name.pop_back();
    flags |= best->flags;
  }
}

// "PSMT", "PS" or "MT" at the end of a name: the producer's, not the family's.
void CutProducerTail(std::string& name) {
  if (EndsWith(name, "PSMT")) {
    name.resize(name.size() - 4);
  } else if (EndsWith(name, "PS") || EndsWith(name, "MT")) {
    name.resize(name.size() - 2);
  }
  while (!name.empty() && IsSeparator(name.back())) name.pop_back();
}

// The Linux Libertine and Biolinum fonts name their cuts with a short code
// after the family: "LinLibertineT" (regular), "TB" bold, "TI" italic, "TBI"
// both, "TZ" semibold; the OpenType cuts "O", "OB", "OI", ... and the
// Graphite "G" cuts alike. False for any other name.
bool LibertineFamily(const std::string& name, NormalizedFont* out) {
  std::string code;
  if (StartsWith(name, "LinLibertine")) {
    out->family = "Linux Libertine O";
    code = name.substr(12);
  } else if (StartsWith(name, "LinBiolinum")) {
    out->family = "Linux Biolinum O";
    code = name.substr(11);
  } else {
    return false;
  }
  const std::string upper = Upper(code);
  if (upper.empty()) return true;
  if (upper.size() > 4 || (upper[0] != 'T' && upper[0] != 'O' && upper[0] != 'G')) {
    out->family.clear();
    return false;
  }
  for (size_t i = 1; i < upper.size(); ++i) {
    if (upper[i] == 'B' || upper[i] == 'Z' || upper[i] == 'H') out->flags |= kBold;
    if (upper[i] == 'I' || upper[i] == 'S') out->flags |= kItalic;
  }
  return true;
}

}  // namespace

namespace {

NormalizedFont NormalizeUncached(const std::string& input) {
  std::string name = input;
  // A subset prefix: six letters or digits of any case and '+' (producers
  // write "ABCDEF+", "abcdef+" and "a26c01+" alike).
  if (name.size() > 7 && name[6] == '+') {
    bool prefix = true;
    for (int i = 0; i < 6; ++i)
      prefix = prefix && std::isalnum(static_cast<unsigned char>(name[i]));
    if (prefix) name.erase(0, 7);
  }
  NormalizedFont result;
  // The invisible text of an OCR layer: its words take the document's font.
  if (name == "GlyphLessFont") return result;
  if (LibertineFamily(name, &result)) return result;
  // The producer's tail ("Arial-BoldMT", "TimesNewRomanPS-ItalicMT") comes
  // after the style, so it goes first, then the style, then a tail the
  // style hid ("...PS-Italic").
  CutProducerTail(name);
  result.flags = StripStyleSuffixes(name);
  if (TexFamily(name, &result)) return result;
  CutProducerTail(name);
  if (name.empty()) {
    result.family = "Calibri";
    return result;
  }
  std::string key;
  for (char c : name) {
    if (!IsSeparator(c)) key += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  auto alias = Aliases().find(key);
  result.family = alias != Aliases().end() ? alias->second : name;
  return result;
}

}  // namespace

// Every text run asks for its font's name; a document has few fonts, so the
// answers are kept per thread (bounded, for processes converting many
// documents with many fonts).
NormalizedFont NormalizeFontName(const std::string& input) {
  constexpr size_t kMaxCached = 4096;
  thread_local std::unordered_map<std::string, NormalizedFont> cache;
  if (auto it = cache.find(input); it != cache.end()) return it->second;
  if (cache.size() >= kMaxCached) cache.clear();
  NormalizedFont result = NormalizeUncached(input);
  cache.emplace(input, result);
  return result;
}

}  // namespace vorlan::docx
