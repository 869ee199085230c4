#include "docx/font_names.h"

#include <cctype>
#include <map>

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
};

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

}  // namespace

NormalizedFont NormalizeFontName(const std::string& input) {
  std::string name = input;
  if (name.size() > 7 && name[6] == '+') {
    bool prefix = true;
    for (int i = 0; i < 6; ++i) prefix = prefix && name[i] >= 'A' && name[i] <= 'Z';
    if (prefix) name.erase(0, 7);
  }
  NormalizedFont result;
  result.flags = StripStyleSuffixes(name);
  if (EndsWith(name, "PSMT")) {
    name.resize(name.size() - 4);
  } else if (EndsWith(name, "PS") || EndsWith(name, "MT")) {
    name.resize(name.size() - 2);
  }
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

}  // namespace vorlan::docx
