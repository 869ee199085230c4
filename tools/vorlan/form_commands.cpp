// vorlan fields FILE.pdf: the form fields of each page (name, type, value,
// options). vorlan fill IN.pdf OUT.pdf NAME=VALUE...: the named fields set
// and the result saved. Pages are numbered from 1.
#include <cstdio>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "cli.h"

namespace cli {
namespace {

// The position in the table is the library's type number, so the order matters. RunFields and
// RunFill compare with 2 (check box) and 3 (radio button) directly.
const char* TypeName(int type) {
  static const char* const kNames[] = {"unknown",  "pushbutton", "checkbox", "radiobutton",
                                       "combobox", "listbox",    "text",     "signature"};
  return type >= 0 && type <= 7 ? kNames[type] : "unknown";
}

// Decodes to UTF-16 for SetFormFieldValue. A stray continuation byte or a sequence cut off by the
// end of the text gives U+FFFD and moves on by one byte, so the loop always advances.
std::u16string FromUtf8(const std::string& text) {
  std::u16string out;
  for (size_t i = 0; i < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    // The number of continuation bytes that the lead byte announces; -1 marks 0x80 to 0xBF, which
    // cannot start a character.
    const int extra = c < 0x80 ? 0 : c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : -1;
    const bool truncated = extra > 0 && i + extra >= text.size();
    if (extra < 0 || truncated) {
      out.push_back(u'\uFFFD');
      ++i;
      continue;
    }
    // The mask keeps the lead byte's payload: 0x1F, 0x0F or 0x07 for 1, 2 or 3 further bytes. C3
    // A9 gives 3, then 3 << 6 | 0x29 = U+00E9.
    uint32_t cp = extra == 0 ? c : c & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k)
      cp = (cp << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    i += extra + 1;
    if (cp >= 0x10000) {
      // A surrogate pair carries the 20 bits left after subtracting 0x10000: U+1F600 leaves
      // 0xF600, which splits into D83D and DE00.
      cp -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(cp));
    }
  }
  return out;
}

std::string ToUtf8(const std::vector<uint16_t>& units) {
  std::string out;
  // Stops at the first zero unit, so the terminator and the spare space in Read's buffer never
  // reach the output.
  for (size_t i = 0; i < units.size() && units[i]; ++i) {
    uint32_t cp = units[i];
    if (cp >= 0xD800 && cp < 0xDC00 && i + 1 < units.size() && units[i + 1] >= 0xDC00 &&
        units[i + 1] < 0xE000) {
      // The increment inside the expression consumes the low half, so the loop does not see it
      // again. D83D DE00 gives 0x10000 + 0xF400 + 0x200 = U+1F600.
      cp = 0x10000 + ((cp - 0xD800) << 10) + (units[++i] - 0xDC00);
    } else if (cp >= 0xD800 && cp < 0xE000) {
      // A surrogate without its partner has no UTF-8 form and becomes U+FFFD.
      cp = 0xFFFD;
    }
    if (cp < 0x80) {
      out += static_cast<char>(cp);
    } else if (cp < 0x800) {
      out += static_cast<char>(0xC0 | (cp >> 6));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
      out += static_cast<char>(0xE0 | (cp >> 12));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (cp >> 18));
      out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    }
  }
  return out;
}

// A text the library reports with its length protocol.
template <typename Getter>
std::string Read(Getter get) {
  // The first call passes no buffer and returns the size in bytes, not units; under 2 bytes there
  // is not even one unit.
  const uint32_t bytes = get(nullptr, 0);
  if (bytes < 2) return "";
  // One zeroed unit more than reported, so that ToUtf8 finds an end even if the text comes without
  // a terminator: 6 bytes give 4 units.
  std::vector<uint16_t> buffer(bytes / 2 + 1, 0);
  get(buffer.data(), bytes);
  return ToUtf8(buffer);
}

// A copy of what the library reports about one widget, with its texts in UTF-8, so it stays valid
// after the page is closed.
struct Widget {
  std::string name, value, exportValue;
  int type = 0;
  std::vector<std::string> options;
};

Widget Describe(VorlanFormHandle form, VorlanPage page, int w) {
  Widget out;
  FormFieldInfo info{};
  // When the lookup fails the type stays 0, which TypeName prints as "unknown".
  if (GetFormField(form, page, w, &info)) out.type = info.fieldType;
  out.name = Read([&](uint16_t* b, uint32_t n) { return GetFormFieldName(form, page, w, b, n); });
  out.value = Read([&](uint16_t* b, uint32_t n) { return GetFormFieldValue(form, page, w, b, n); });
  out.exportValue =
      Read([&](uint16_t* b, uint32_t n) { return GetFormFieldExportValue(form, page, w, b, n); });
  const int options = GetFormFieldOptionCount(form, page, w);
  for (int i = 0; i < options; ++i) {
    out.options.push_back(Read(
        [&](uint16_t* b, uint32_t n) { return GetFormFieldOptionLabel(form, page, w, i, b, n); }));
  }
  return out;
}

// Runs `visit(page, pageNumber, form)` for every page, with the page known
// to the form environment.
template <typename Visit>
bool ForEachPage(VorlanDocument doc, VorlanFormHandle form, Visit visit) {
  const int pages = GetPageCount(doc);
  for (int p = 0; p < pages; ++p) {
    VorlanPage page = LoadPage(doc, p);
    // Stops at the first page that cannot be loaded; visits already made are not undone.
    if (!page) return false;
    FormOnAfterLoadPage(form, page);
    visit(page, p + 1);
    // The page handle ends here, so a visitor must not keep it.
    ClosePage(page);
  }
  return true;
}

// Filling repaints nothing on screen.
void IgnoreRepaint(VorlanPage, double, double, double, double) {}

// Matches these exact spellings only; the comparison is case-sensitive.
bool Unchecked(const std::string& value) {
  return value.empty() || value == "Off" || value == "off" || value == "no" || value == "false" ||
         value == "0";
}

}  // namespace

int RunFields(int argc, char** argv) {
  Args args;
  if (!ParseArgs(argc, argv, {}, {"--password"}, &args)) return kExitUsage;
  if (args.help) {
    std::puts(
        "usage: vorlan fields FILE.pdf [--password PW]\n"
        "Lists the form fields of each page: one line per widget with its name, type,\n"
        "value, export value (buttons) and options (choice fields).");
    return kExitOk;
  }
  if (args.positional.size() != 1) return Fail(kExitUsage, "fields: expected one FILE.pdf");
  int code = kExitOk;
  VorlanDocument doc = OpenInput(args.positional[0], args, &code);
  if (!doc) return code;
  VorlanFormHandle form = InitFormFillEnvironment(doc, nullptr);
  // A null form ends the expression before any page is loaded and leads to the failure message.
  // Pages are printed from 1, fields from 0, the index the library takes.
  const bool ok = form && ForEachPage(doc, form, [&](VorlanPage page, int number) {
                    const int count = GetFormFieldCount(page);
                    for (int w = 0; w < count; ++w) {
                      const Widget d = Describe(form, page, w);
                      std::printf("Page %d field %d: name=%s type=%s value=%s", number, w,
                                  d.name.c_str(), TypeName(d.type), d.value.c_str());
                      // Only check boxes and radio buttons have their export value printed.
                      if (d.type == 2 || d.type == 3)
                        std::printf(" export=%s", d.exportValue.c_str());
                      if (!d.options.empty()) {
                        std::printf(" options=");
                        for (size_t i = 0; i < d.options.size(); ++i) {
                          std::printf("%s%s", i ? "|" : "", d.options[i].c_str());
                        }
                      }
                      std::fputc('\n', stdout);
                    }
                  });
  CloseDocument(doc);
  return ok ? kExitOk
            : Fail(kExitFailure, "fields: the form of %s cannot be read",
                   args.positional[0].c_str());
}

int RunFill(int argc, char** argv) {
  Args args;
  if (!ParseArgs(argc, argv, {}, {"--password"}, &args)) return kExitUsage;
  if (args.help) {
    std::puts(
        "usage: vorlan fill IN.pdf OUT.pdf NAME=VALUE... [--password PW]\n"
        "Sets each named field and saves the result. Text and choice fields take the\n"
        "value; a check box is checked unless the value is empty, Off, no, false or 0,\n"
        "and of check boxes sharing a name, the one whose export value is VALUE is\n"
        "checked and the others cleared; a radio group selects the button whose export\n"
        "value is VALUE.");
    return kExitOk;
  }
  if (args.positional.size() < 3) {
    return Fail(kExitUsage, "fill: expected IN.pdf OUT.pdf NAME=VALUE...");
  }
  std::map<std::string, std::string> wanted;
  for (size_t i = 2; i < args.positional.size(); ++i) {
    const std::string& a = args.positional[i];
    // Splits at the first '=', so a value may contain more of them: "a=b=c" sets a to "b=c".
    // "NAME=" is valid and gives an empty value, while "=x" is refused for lack of a name.
    const size_t eq = a.find('=');
    if (eq == std::string::npos || eq == 0) {
      return Fail(kExitUsage, "fill: '%s' is not NAME=VALUE", a.c_str());
    }
    // A name given twice keeps the last value.
    wanted[a.substr(0, eq)] = a.substr(eq + 1);
  }
  // The output's folder before any work.
  if (!CheckOutputPath("fill", args.positional[1])) return kExitFailure;
  int code = kExitOk;
  VorlanDocument doc = OpenInput(args.positional[0], args, &code);
  if (!doc) return code;
  VorlanFormHandle form = InitFormFillEnvironment(doc, IgnoreRepaint);
  std::map<std::string, bool> found;
  bool failed = !form;
  // The export values of each check box field's widgets: check boxes that
  // share a name are one choice, and a value that is one of their export
  // values picks that box.
  // (Those of the pages seen so far: a group is read before it is set.)
  std::map<std::string, std::set<std::string>> checkBoxStates;
  failed |= !ForEachPage(doc, form, [&](VorlanPage page, int) {
    const int count = GetFormFieldCount(page);
    // A pass of its own before anything is set, because the second loop must know the export
    // values of a whole group on this page to tell a choice from a plain "yes".
    for (int w = 0; w < count; ++w) {
      const Widget d = Describe(form, page, w);
      if (d.type == 2) checkBoxStates[d.name].insert(d.exportValue);
    }
    for (int w = 0; w < count; ++w) {
      const Widget d = Describe(form, page, w);
      auto it = wanted.find(d.name);
      if (it == wanted.end()) continue;
      // Recorded before the skips below, so a field that already has the wanted value still counts
      // as found.
      found[d.name] = true;
      std::string target = it->second;
      if (d.type == 2) {
        // The library sets a check box to the state it is given.
        if (Unchecked(target)) {
          target = "Off";
        } else if (!checkBoxStates[d.name].count(target)) {
          target = d.exportValue;  // "yes": this box on
        }
        if (target == d.value) continue;
      } else if (d.type == 3 && (d.exportValue != target || d.value == target)) {
        continue;
      }
      const std::u16string value = FromUtf8(target);
      // The library reads the value up to its terminator, which c_str() supplies. A failure is
      // noted and the remaining fields are still tried.
      if (!SetFormFieldValue(form, page, w, reinterpret_cast<const uint16_t*>(value.c_str()))) {
        failed = true;
      }
    }
    // Focus is dropped while the page is still loaded; ForEachPage closes it right after this
    // visit.
    Vorlan_Form_ForceToKillFocus(form);
  });
  // Runs before the save, so a single unknown name means that no output is written, even if other
  // fields were already set in memory.
  for (const auto& [name, value] : wanted) {
    if (!found.count(name)) {
      CloseDocument(doc);
      return Fail(kExitFailure, "fill: no field named '%s'", name.c_str());
    }
  }
  if (failed) {
    CloseDocument(doc);
    return Fail(kExitFailure, "fill: the fields cannot be set");
  }
  const bool saved = SaveDocument(doc, args.positional[1].c_str());
  CloseDocument(doc);
  if (!saved) return Fail(kExitFailure, "fill: cannot write %s", args.positional[1].c_str());
  // Counts the distinct names given, not the widgets changed; a name shared by three widgets
  // counts once.
  std::printf("%s: %zu field(s) set\n", args.positional[1].c_str(), wanted.size());
  return kExitOk;
}

}  // namespace cli
