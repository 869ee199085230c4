// Check boxes and radio groups on forms that other producers made: the
// LaTeX project's form-field manuals as Debian ships them
// (texlive-latex-recommended-doc), and a tax form's filing-status group of
// five check boxes under one name, written by ReportLab (python3-reportlab)
// at test time. Each is filled through the library and through `vorlan fill`;
// qpdf reads every field's value and each widget's appearance state back,
// and checks the written file.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#include "support/qpdf_json.h"
#include "support/test_env.h"
#include "test_paths.h"
#include "vorlan.h"

namespace vorlan::testing {
namespace {

const std::string kManuals = "/usr/share/doc/texlive-doc/latex/pdfmanagement-testphase/";

#define REQUIRE_FILE(path)                                                             \
  do {                                                                                 \
    VORLAN_REQUIRE_HOST_TOOLS();                                                       \
    if (!std::filesystem::exists(path)) GTEST_SKIP() << (path) << " is not installed"; \
  } while (0)

std::u16string U16(const std::string& utf8) {
  std::u16string out;
  for (size_t i = 0; i < utf8.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(utf8[i]);
    // The values here are ASCII or Latin-1 letters written in UTF-8.
    if (c >= 0xC0 && i + 1 < utf8.size()) {
      out.push_back(static_cast<char16_t>(((c & 0x1F) << 6) | (utf8[++i] & 0x3F)));
    } else {
      out.push_back(c);
    }
  }
  return out;
}

void IgnoreRepaint(VorlanPage, double, double, double, double) {}

// A document with a form environment and its first page loaded.
class FormDoc {
 public:
  explicit FormDoc(const std::string& path) : doc_(LoadDocument(path.c_str(), nullptr)) {
    form_ = doc_ ? InitFormFillEnvironment(doc_, IgnoreRepaint) : nullptr;
    page_ = doc_ ? LoadPage(doc_, 0) : nullptr;
    if (form_ && page_) FormOnAfterLoadPage(form_, page_);
  }
  ~FormDoc() {
    ClosePage(page_);
    CloseDocument(doc_);
  }
  bool Ok() const { return form_ && page_; }
  VorlanDocument doc() const { return doc_; }
  VorlanPage page() const { return page_; }

  bool Set(int widget, const std::string& value) const {
    const std::u16string text = U16(value);
    return SetFormFieldValue(form_, page_, widget, reinterpret_cast<const uint16_t*>(text.c_str()));
  }
  std::u16string Value(int widget) const {
    const uint32_t bytes = GetFormFieldValue(form_, page_, widget, nullptr, 0);
    if (bytes < 2) return u"<none>";
    std::u16string text(bytes / 2, u'\0');
    GetFormFieldValue(form_, page_, widget, reinterpret_cast<uint16_t*>(text.data()), bytes);
    text.pop_back();
    return text;
  }

 private:
  VorlanDocument doc_;
  VorlanFormHandle form_ = nullptr;
  VorlanPage page_ = nullptr;
};

// "name value state" of every button widget qpdf reports, in its order
// (push buttons, which have neither, are left out).
std::vector<std::string> ButtonStates(const std::string& path) {
  const QpdfJson json(path);
  std::vector<std::string> out;
  if (!json.Ok()) return {"<qpdf cannot read " + path + ">"};
  for (const JsonValue& f : json.Root()["acroform"]["fields"].items) {
    const int pushButton = 1 << 16;
    if (f["fieldtype"].text != "/Btn" || (static_cast<int>(f["fieldflags"].number) & pushButton)) {
      continue;
    }
    out.push_back(QpdfText(f["fullname"]) + " " + f["value"].text + " " +
                  f["annotation"]["appearancestate"].text);
  }
  return out;
}

int QpdfCheck(const std::string& path) {
  return RunCommand("qpdf --check '" + path + "' >/dev/null 2>&1").exitCode;
}

int QpdfPages(const std::string& path) {
  const CommandResult r = RunCommand("qpdf --show-npages '" + path + "' 2>/dev/null");
  return r.exitCode == 0 ? std::atoi(r.output.c_str()) : -1;
}

CommandResult Fill(const std::string& in, const std::string& out, const std::string& fields) {
  return RunCommand(std::string("'") + VORLAN_TOOL + "' fill '" + in + "' '" + out + "' " + fields +
                    " 2>&1");
}

// A step of filling: the widget and value given, then every button's state.
struct Step {
  int widget;
  std::string value;
  std::vector<std::string> states;
};

// Runs the steps on one open document, saving after each; every saved copy
// must check with qpdf and keep the file's pages.
void RunSteps(const std::string& in, const std::vector<Step>& steps, const std::string& tag) {
  FormDoc d(in);
  ASSERT_TRUE(d.Ok()) << in;
  const int pages = QpdfPages(in);
  int n = 0;
  for (const Step& step : steps) {
    SCOPED_TRACE(tag + ": widget " + std::to_string(step.widget) + " = " + step.value);
    EXPECT_TRUE(d.Set(step.widget, step.value));
    const std::string out = ScratchPath(tag + "_" + std::to_string(n++) + ".pdf");
    ASSERT_TRUE(SaveDocument(d.doc(), out.c_str()));
    EXPECT_EQ(ButtonStates(out), step.states);
    EXPECT_EQ(QpdfCheck(out), 0);
    EXPECT_EQ(QpdfPages(out), pages);
  }
}

// Two check boxes, A and B, each its own field with the on state Yes, beside
// two push buttons (the manual of the fields' actions, 12 pages).
TEST(RealButtonForms, CheckBoxesOfTheLatexManualTakeYesAndOff) {
  const std::string in = kManuals + "l3pdffield-action.pdf";
  REQUIRE_FILE(in);
  ASSERT_EQ(ButtonStates(in), (std::vector<std::string>{"A /Off /Off", "B /Off /Off"}));
  RunSteps(in,
           {
               {0, "Yes", {"A /Yes /Yes", "B /Off /Off"}},
               {1, "Yes", {"A /Yes /Yes", "B /Yes /Yes"}},  // another name: A stays on
               {0, "Yes", {"A /Yes /Yes", "B /Yes /Yes"}},  // again: no toggle
               {0, "Off", {"A /Off /Off", "B /Yes /Yes"}},
               {1, "Off", {"A /Off /Off", "B /Off /Off"}},
           },
           "action");

  // The tool: by name, then both changed in one run.
  const std::string one = ScratchPath("action_tool_1.pdf");
  const CommandResult first = Fill(in, one, "A=Yes");
  ASSERT_EQ(first.exitCode, 0) << first.output;
  EXPECT_EQ(ButtonStates(one), (std::vector<std::string>{"A /Yes /Yes", "B /Off /Off"}));
  EXPECT_EQ(QpdfCheck(one), 0);
  const std::string two = ScratchPath("action_tool_2.pdf");
  const CommandResult second = Fill(one, two, "A=Off B=Yes");
  ASSERT_EQ(second.exitCode, 0) << second.output;
  EXPECT_EQ(ButtonStates(two), (std::vector<std::string>{"A /Off /Off", "B /Yes /Yes"}));
  EXPECT_EQ(QpdfCheck(two), 0);
  EXPECT_EQ(QpdfPages(two), 12);

  // The check box manual's single box "bear".
  const std::string bear = kManuals + "l3pdffield-checkbox.pdf";
  if (!std::filesystem::exists(bear)) return;
  RunSteps(bear, {{0, "Yes", {"bear /Yes /Yes"}}, {0, "Off", {"bear /Off /Off"}}}, "bear");
}

// The value of each radio group of the manual and which of its six buttons
// show it ("100100": the first and the fourth).
std::vector<std::string> RadioStates(char a, const std::string& aOn, char c,
                                     const std::string& cOn) {
  std::vector<std::string> out;
  for (const auto& [name, value, on] : {std::tuple{"A", a, aOn}, std::tuple{"C", c, cOn}}) {
    for (char button : on) {
      out.push_back(std::string(name) + " /" + value + " " +
                    (button == '1' ? std::string("/") + value : "/Off"));
    }
  }
  return out;
}

// Two radio groups of six buttons whose export values come from /Opt (Bär,
// Sieglinde, Duck, twice over). A's on states are 0 1 2 0 1 2 and its
// buttons turn on in unison; C's are 0 to 5, one on at a time.
TEST(RealButtonForms, RadioGroupsOfTheLatexManualSelectOneState) {
  const std::string in = kManuals + "l3pdffield-radiobutton.pdf";
  REQUIRE_FILE(in);
  // As shipped: A is 0 (its first and fourth buttons), C is 1.
  ASSERT_EQ(ButtonStates(in), RadioStates('0', "100100", '1', "010000"));
  {
    FormDoc d(in);
    ASSERT_TRUE(d.Ok());
    EXPECT_EQ(d.Value(0), u"B\u00e4r");
    EXPECT_EQ(d.Value(6), u"Sieglinde");
  }
  RunSteps(in,
           {
               {2, "Duck", RadioStates('2', "001001", '1', "010000")},        // with its twin
               {10, "Sieglinde", RadioStates('2', "001001", '4', "000010")},  // C's fifth alone
               {0, "B\xc3\xa4r", RadioStates('0', "100100", '4', "000010")},
               {0, "B\xc3\xa4r", RadioStates('0', "100100", '4', "000010")},  // again: kept
               {7, "Sieglinde", RadioStates('0', "100100", '1', "010000")},
           },
           "radio");

  // The tool selects by export value, in UTF-8 on the command line.
  const std::string out = ScratchPath("radio_tool.pdf");
  const CommandResult fill = Fill(in, out, "A=Duck 'C=B\xc3\xa4r'");
  ASSERT_EQ(fill.exitCode, 0) << fill.output;
  EXPECT_EQ(ButtonStates(out), RadioStates('2', "001001", '0', "100000"));
  EXPECT_EQ(QpdfCheck(out), 0);
  FormDoc filled(out);
  ASSERT_TRUE(filled.Ok());
  EXPECT_EQ(filled.Value(0), u"Duck");
  EXPECT_EQ(filled.Value(6), u"B\u00e4r");
}

// Selecting A's fifth button (on state 1, shared with the second) gives the
// field the value 1, the state its buttons show, and not the button's place
// among the field's widgets (4), which names no state.
TEST(RealButtonForms, ARadioButtonInUnisonGivesTheFieldItsOnState) {
  const std::string in = kManuals + "l3pdffield-radiobutton.pdf";
  REQUIRE_FILE(in);
  RunSteps(in, {{4, "Sieglinde", RadioStates('1', "010010", '1', "010000")}}, "unison");
  FormDoc d(in);
  ASSERT_TRUE(d.Ok());
  ASSERT_TRUE(d.Set(4, "Sieglinde"));
  const std::string out = ScratchPath("unison.pdf");
  ASSERT_TRUE(SaveDocument(d.doc(), out.c_str()));
  FormDoc reopened(out);
  ASSERT_TRUE(reopened.Ok());
  for (int w : {1, 4}) EXPECT_EQ(reopened.Value(w), u"Sieglinde") << w;
}

// ReportLab's picture of a tax form's filing status: one field "status"
// (a button field without the radio flag, so its widgets are check boxes)
// whose five widgets have the on states S, MJ, MS, HoH and QW.
const char kReportlabGroup[] = R"py(import sys
from reportlab.pdfgen import canvas
c = canvas.Canvas(sys.argv[1], pagesize=(612, 792))
c.setFont("Helvetica", 11)
c.drawString(72, 740, "Filing status (check only one box)")
boxes = [("S", "Single"), ("MJ", "Married filing jointly"),
         ("MS", "Married filing separately"), ("HoH", "Head of household"),
         ("QW", "Qualifying surviving spouse")]
for i, (state, label) in enumerate(boxes):
    y = 700 - 30 * i
    c.acroForm.radio(name="status", value=state, fieldFlags="", buttonStyle="check",
                     shape="square", size=14, x=72, y=y, tooltip="Filing status")
    c.drawString(94, y + 3, label)
c.showPage()
c.save()
)py";

std::string ReportlabGroup() {
  const std::string script = ScratchPath("filing_status.py");
  const std::string pdf = ScratchPath("filing_status.pdf");
  WriteFileBytes(script, kReportlabGroup);
  for (const char* python : {"/usr/bin/python3", "python3"}) {
    const CommandResult r =
        RunCommand(std::string(python) + " '" + script + "' '" + pdf + "' 2>&1");
    if (r.exitCode == 0) return pdf;
  }
  return "";
}

std::vector<std::string> StatusStates(const std::string& on) {
  std::vector<std::string> out;
  for (const char* state : {"S", "MJ", "MS", "HoH", "QW"}) {
    const std::string value = on.empty() ? "/Off" : "/" + on;
    out.push_back("status " + value + " " + (on == state ? "/" + on : "/Off"));
  }
  return out;
}

TEST(ReportlabForms, AFilingStatusGroupTakesTheStateItIsGiven) {
  VORLAN_REQUIRE_HOST_TOOLS();
  const std::string in = ReportlabGroup();
  if (in.empty()) GTEST_SKIP() << "python3-reportlab is not installed";
  // ReportLab leaves the group without a value.
  const std::vector<std::string> fresh(5, "status  /Off");
  ASSERT_EQ(ButtonStates(in), fresh);
  {
    FormDoc d(in);
    ASSERT_TRUE(d.Ok());
    for (int w = 0; w < 5; ++w) EXPECT_EQ(d.Value(w), u"Off") << w;
  }
  RunSteps(in,
           {
               {0, "MJ", StatusStates("MJ")},  // asked on S's widget
               {1, "MJ", StatusStates("MJ")},  // again: no toggle
               {4, "HoH", StatusStates("HoH")},
               {3, "QW", StatusStates("QW")},
               {2, "Off", StatusStates("")},
               {2, "S", StatusStates("S")},
           },
           "status");

  // The tool: MJ, then Off.
  const std::string mj = ScratchPath("status_tool_mj.pdf");
  const CommandResult fill = Fill(in, mj, "status=MJ");
  ASSERT_EQ(fill.exitCode, 0) << fill.output;
  EXPECT_EQ(ButtonStates(mj), StatusStates("MJ"));
  EXPECT_EQ(QpdfCheck(mj), 0);
  const std::string off = ScratchPath("status_tool_off.pdf");
  const CommandResult clear = Fill(mj, off, "status=Off");
  ASSERT_EQ(clear.exitCode, 0) << clear.output;
  EXPECT_EQ(ButtonStates(off), StatusStates(""));
  EXPECT_EQ(QpdfCheck(off), 0);
}

}  // namespace
}  // namespace vorlan::testing
