// Interactive forms through the exports: widget counting and reading, filling
// every field type and reading the values back after a save (through the
// library and through qpdf), building forms from nothing, drawing widgets
// with a live form handle, repaint requests, and environments that end.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "support/pdf_builder.h"
#include "support/qpdf_json.h"
#include "support/test_env.h"
#include "test_paths.h"
#include "vorlan.h"

namespace vorlan::testing {
namespace {

// Widens each character to one UTF-16 unit and appends the 0 that ends the string for the library,
// so "Ada" becomes four units. This works for ASCII only: the bytes of a multi-byte UTF-8
// character would each become a unit of their own.
std::vector<uint16_t> U16(const std::string& ascii) {
  std::vector<uint16_t> out(ascii.begin(), ascii.end());
  out.push_back(0);
  return out;
}

// A text read with the engine's length protocol, as ASCII.
template <typename Getter>
std::string ReadText(Getter get) {
  // The first call passes no buffer and asks for the size in bytes, terminator included; the
  // second fills a buffer of that size. "Ada" takes 8 bytes: four units, the last of them 0.
  const uint32_t bytes = get(nullptr, 0);
  if (bytes < 2) return "<none>";
  std::vector<uint16_t> buffer(bytes / 2);
  get(buffer.data(), bytes);
  // Drops the terminator and narrows each unit to a char, which is lossless only while the text is
  // ASCII.
  return std::string(buffer.begin(), buffer.end() - 1);
}

// A page of widgets made by hand, after a text note (so annotation and widget
// indices differ): a text field "name", a radio group "choice" of three kid
// buttons (on states One, Two, Three), and with `more` a check box
// "member", a combo box "colour" (editable) and a list box "fruit".
std::string FormFixture(const std::string& file, bool more) {
  // Object number n is written in o[n - 1], so "16 0 R" means o[15]. Moving an entry means
  // renumbering every reference to it.
  std::vector<std::string> o(17);
  const std::string box = "/Type /XObject /Subtype /Form /BBox [0 0 20 20]";
  const std::string on = PdfStream(box, "0 g 5 5 10 10 re f");
  const std::string off = PdfStream(box, "0 G 0 0 20 20 re S");
  // Builds one kid of the radio field, object 9. The key beside /Off in /N is the button's on
  // state and the only difference between kids besides the position; all of them share the two
  // appearance streams, objects 16 and 17.
  auto button = [](const std::string& state, int y) {
    return "<< /Type /Annot /Subtype /Widget /Parent 9 0 R /F 4 /AS /Off /Rect [150 " +
           std::to_string(y) + " 170 " + std::to_string(y + 20) + "] /AP << /N << /" + state +
           " 16 0 R /Off 17 0 R >> >> >>";
  };
  o[0] = "<< /Type /Catalog /Pages 2 0 R /AcroForm 4 0 R >>";
  o[1] = "<< /Type /Pages /Kids [3 0 R] /Count 1 >>";
  // The note, object 8, comes first in /Annots, so widget w is annotation w + 1. /Fields lists the
  // radio field, object 9, and not its kids, which are reached through /Kids.
  std::string annots = "8 0 R 7 0 R 10 0 R 11 0 R 12 0 R", fields = "7 0 R 9 0 R";
  // Without `more`, objects 13 to 15 are still written but nothing refers to them, which keeps the
  // numbers of the appearance streams the same in both fixtures.
  if (more) annots += " 13 0 R 14 0 R 15 0 R", fields += " 13 0 R 14 0 R 15 0 R";
  o[2] =
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 5 0 R /Resources << "
      "/Font << /Helv 6 0 R >> >> /Annots [" +
      annots + "] >>";
  o[3] = "<< /Fields [" + fields + "] /DR << /Font << /Helv 6 0 R >> >> /DA (/Helv 0 Tf 0 g) >>";
  o[4] = PdfStream("", "BT /Helv 12 Tf 72 705 Td (Name:) Tj ET\n");
  o[5] = "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>";
  o[6] =
      "<< /Type /Annot /Subtype /Widget /FT /Tx /T (name) /V (Ada) /F 4 /P 3 0 R "
      "/Rect [150 700 400 720] /DA (/Helv 12 Tf 0 g) >>";
  o[7] = "<< /Type /Annot /Subtype /Text /Rect [20 20 40 40] /Contents (note) >>";
  // 49152 is 32768 (Radio) plus 16384 (NoToggleToOff). The name, type and flags stand here once,
  // and the three kids inherit them through /Parent.
  o[8] = "<< /FT /Btn /Ff 49152 /T (choice) /V /Off /Kids [10 0 R 11 0 R 12 0 R] >>";
  o[9] = button("One", 660);
  o[10] = button("Two", 630);
  o[11] = button("Three", 600);
  o[12] =
      "<< /Type /Annot /Subtype /Widget /FT /Btn /T (member) /V /Off /AS /Off /F 4 "
      "/Rect [150 560 170 580] /AP << /N << /Yes 16 0 R /Off 17 0 R >> >> >>";
  // 393216 is 131072 (Combo) plus 262144 (Edit): a drop-down that also takes typed text.
  o[13] =
      "<< /Type /Annot /Subtype /Widget /FT /Ch /Ff 393216 /T (colour) /V (Red) /F 4 "
      "/Opt [(Red) (Green) (Blue)] /Rect [150 520 300 540] /DA (/Helv 12 Tf 0 g) >>";
  // /I holds zero-based option indices, so [1] is Pear and agrees with /V. The test that clears
  // this field looks at both.
  o[14] =
      "<< /Type /Annot /Subtype /Widget /FT /Ch /T (fruit) /V (Pear) /I [1] /F 4 "
      "/Opt [(Apple) (Pear) (Plum)] /Rect [150 440 300 500] /DA (/Helv 12 Tf 0 g) >>";
  o[15] = on;
  o[16] = off;
  const std::string path = ScratchPath(file);
  WriteFileBytes(path, PdfFromObjects(o, 1));
  return path;
}

// Passed where repaints don't matter. It is not the same as passing no callback, since the library
// then writes a line to stderr for a repaint.
void IgnoreRepaint(VorlanPage, double, double, double, double) {}

// A document with a live form environment and its first page loaded.
class FormDoc {
 public:
  // The order matters: the environment needs the document, and FormOnAfterLoadPage needs both the
  // environment and the page. A failed load leaves null handles instead of stopping the test, so
  // tests check form() and page() before they go on.
  explicit FormDoc(const std::string& path, FormInvalidateCallback callback = IgnoreRepaint)
      : doc_(LoadDocument(path.c_str(), nullptr)) {
    form_ = doc_ ? InitFormFillEnvironment(doc_, callback) : nullptr;
    page_ = doc_ ? LoadPage(doc_, 0) : nullptr;
    if (form_ && page_) FormOnAfterLoadPage(form_, page_);
  }
  // The page is closed before its document. The form environment needs no call of its own, because
  // closing the document ends it.
  ~FormDoc() {
    ClosePage(page_);
    CloseDocument(doc_);
  }
  VorlanDocument doc() const { return doc_; }
  VorlanPage page() const { return page_; }
  VorlanFormHandle form() const { return form_; }

  std::string Name(int w) const {
    return ReadText(
        [&](uint16_t* b, uint32_t n) { return GetFormFieldName(form_, page_, w, b, n); });
  }
  std::string Value(int w) const {
    return ReadText(
        [&](uint16_t* b, uint32_t n) { return GetFormFieldValue(form_, page_, w, b, n); });
  }
  std::string Export(int w) const {
    return ReadText(
        [&](uint16_t* b, uint32_t n) { return GetFormFieldExportValue(form_, page_, w, b, n); });
  }
  // The vector made by U16 lives until the end of the full expression, so the pointer stays valid
  // for the whole call. Only a return of exactly 1 counts as success.
  bool Set(int w, const std::string& value) const {
    return SetFormFieldValue(form_, page_, w, U16(value).data()) == 1;
  }
  // Returns -1 when the widget can't be read. That value has all bits set, so a test expecting a
  // bit to be clear fails instead of passing by accident.
  int Flags(int w) const {
    FormFieldInfo info{};
    return GetFormField(form_, page_, w, &info) ? info.fieldFlags : -1;
  }

 private:
  VorlanDocument doc_;
  VorlanFormHandle form_ = nullptr;
  VorlanPage page_ = nullptr;
};

// The acroform fields qpdf reports, by full name (the first widget's entry).
std::map<std::string, const JsonValue*> QpdfFields(const QpdfJson& json) {
  std::map<std::string, const JsonValue*> out;
  for (const JsonValue& f : json.Root()["acroform"]["fields"].items) {
    out.emplace(QpdfText(f["fullname"]), &f);
  }
  return out;
}

// Checks every widget of the fixture by index, then the same calls with indices and pointers that
// must be refused.
TEST(FormFields, CountTypesAndFlagsOfEachWidget) {
  FormDoc small(FormFixture("form_small.pdf", false));
  ASSERT_TRUE(small.form() && small.page());
  // One text field and three radio buttons. The note is an annotation but no widget, so it is not
  // counted.
  EXPECT_EQ(GetFormFieldCount(small.page()), 4);

  FormDoc d(FormFixture("form_full.pdf", true));
  ASSERT_TRUE(d.form() && d.page());
  ASSERT_EQ(GetFormFieldCount(d.page()), 7);
  struct Case {
    const char* name;
    int type;
    int flags;
    double left, top;
  };
  // `left` and `top` come from the fixture's rectangles: the button made with y = 660 is 20 high,
  // so its top is 680. The three buttons report the name, type and flags of the field they share.
  const Case cases[] = {{"name", 6, 0, 150, 720},       {"choice", 3, 49152, 150, 680},
                        {"choice", 3, 49152, 150, 650}, {"choice", 3, 49152, 150, 620},
                        {"member", 2, 0, 150, 580},     {"colour", 4, 393216, 150, 540},
                        {"fruit", 5, 0, 150, 500}};
  for (int w = 0; w < 7; ++w) {
    SCOPED_TRACE(w);
    FormFieldInfo info{};
    // Filled with a nonzero value beforehand, so the check below proves that the library writes
    // the member and not merely that it started out as 0.
    info.reserved = 99;
    ASSERT_TRUE(GetFormField(d.form(), d.page(), w, &info));
    EXPECT_EQ(info.reserved, 0);
    EXPECT_EQ(info.widgetIndex, w);
    EXPECT_EQ(info.fieldType, cases[w].type);
    EXPECT_EQ(info.fieldFlags, cases[w].flags);
    EXPECT_DOUBLE_EQ(info.rect.left, cases[w].left);
    EXPECT_DOUBLE_EQ(info.rect.top, cases[w].top);
    EXPECT_EQ(d.Name(w), cases[w].name);
    // Without a form handle: the rectangle, but type and flags 0.
    FormFieldInfo bare{};
    ASSERT_TRUE(GetFormField(nullptr, d.page(), w, &bare));
    EXPECT_EQ(bare.fieldType, 0);
    EXPECT_EQ(bare.fieldFlags, 0);
    EXPECT_DOUBLE_EQ(bare.rect.left, cases[w].left);
  }
  EXPECT_EQ(d.Value(0), "Ada");
  // Widget 0 is the text field, so widget 2 is the second button, whose on state is Two.
  EXPECT_EQ(d.Export(2), "Two");
  EXPECT_EQ(GetFormFieldOptionCount(d.form(), d.page(), 5), 3);
  // Widget and option indices both start at 0: option 2 of the list box is the third of Apple,
  // Pear and Plum.
  EXPECT_EQ(ReadText([&](uint16_t* b, uint32_t n) {
              return GetFormFieldOptionLabel(d.form(), d.page(), 6, 2, b, n);
            }),
            "Plum");

  // No such widget, null arguments.
  FormFieldInfo info{};
  // 7 is the first index past the last widget, which is 6.
  EXPECT_FALSE(GetFormField(d.form(), d.page(), 7, &info));
  EXPECT_FALSE(GetFormField(d.form(), d.page(), -1, &info));
  EXPECT_FALSE(GetFormField(d.form(), nullptr, 0, &info));
  EXPECT_FALSE(GetFormField(d.form(), d.page(), 0, nullptr));
  // Failure is -1 because 0 is a real answer: a choice field whose options were all removed.
  EXPECT_EQ(GetFormFieldOptionCount(d.form(), d.page(), 9), -1);
  EXPECT_EQ(GetFormFieldName(nullptr, d.page(), 0, nullptr, 0), 0u);
  EXPECT_EQ(GetFormFieldCount(nullptr), 0);
}

// Fills and saves in one session, then reads the file in a second session and through qpdf. Each
// FormDoc has a scope of its own, so the first document is closed before its output is opened and
// the values can only come from the file.
TEST(FormFields, FilledValuesSurviveSaveForLibraryAndQpdf) {
  VORLAN_REQUIRE_HOST_TOOLS();
  const std::string out = ScratchPath("form_filled.pdf");
  const std::string out2 = ScratchPath("form_filled2.pdf");
  {
    FormDoc d(FormFixture("form_fill.pdf", true));
    ASSERT_TRUE(d.form() && d.page());
    EXPECT_TRUE(d.Set(0, "Grace Hopper"));
    EXPECT_EQ(d.Value(0), "Grace Hopper");
    // For a radio button the widget index makes the choice and the text is not used. The result is
    // read through widget 1, as all three buttons report the value of their common field.
    EXPECT_TRUE(d.Set(2, "ignored"));  // selects the second button
    EXPECT_EQ(d.Value(1), "Two");
    // A check box takes the state it is given; a value that is no state of
    // it toggles it, as a click does.
    EXPECT_TRUE(d.Set(4, "Yes"));
    // Setting the state the box already has must leave it alone. Toggling on each call would turn
    // the second "Yes" into "Off".
    EXPECT_EQ(d.Value(4), "Yes");
    EXPECT_TRUE(d.Set(4, "Yes"));
    EXPECT_EQ(d.Value(4), "Yes");
    EXPECT_TRUE(d.Set(4, "Off"));
    EXPECT_EQ(d.Value(4), "Off");
    EXPECT_TRUE(d.Set(4, "ignored"));
    EXPECT_EQ(d.Value(4), "Yes");
    // A known option, then a typed value, which clears the Edit flag.
    EXPECT_TRUE(d.Set(5, "Green"));
    EXPECT_EQ(d.Value(5), "Green");
    EXPECT_TRUE(d.Set(5, "Purple"));
    EXPECT_EQ(d.Value(5), "Purple");
    // The flags started as 0x60000. With Edit (0x40000) cleared, 0x20000 remains, so the field is
    // still a combo box.
    EXPECT_EQ(d.Flags(5) & 0x40000, 0);
    EXPECT_NE(d.Flags(5) & 0x20000, 0);
    EXPECT_TRUE(d.Set(6, "Plum"));
    EXPECT_EQ(d.Value(6), "Plum");
    ASSERT_TRUE(SaveDocument(d.doc(), out.c_str()));
  }
  {
    FormDoc d(out);
    ASSERT_TRUE(d.form() && d.page());
    EXPECT_EQ(d.Value(0), "Grace Hopper");
    EXPECT_EQ(d.Value(1), "Two");
    EXPECT_EQ(d.Value(4), "Yes");
    EXPECT_EQ(d.Value(5), "Purple");
    EXPECT_EQ(d.Value(6), "Plum");
    // An empty value deselects every option without writing a value.
    EXPECT_TRUE(d.Set(6, ""));
    EXPECT_EQ(d.Value(6), "");
    ASSERT_TRUE(SaveDocument(d.doc(), out2.c_str()));
  }
  const QpdfJson json(out);
  ASSERT_TRUE(json.Ok());
  auto fields = QpdfFields(json);
  // Asserted before the lookups below, since operator[] on a missing name would insert a null
  // pointer and the next step would follow it.
  ASSERT_EQ(fields.count("name") + fields.count("choice") + fields.count("member") +
                fields.count("colour") + fields.count("fruit"),
            5u);
  EXPECT_EQ(QpdfText((*fields["name"])["value"]), "Grace Hopper");
  // A button's value is a PDF name, so it is compared raw with its slash. The text and choice
  // values are PDF strings and go through QpdfText.
  EXPECT_EQ((*fields["choice"])["value"].text, "/Two");
  EXPECT_EQ((*fields["member"])["value"].text, "/Yes");
  EXPECT_EQ(QpdfText((*fields["colour"])["value"]), "Purple");
  EXPECT_EQ(QpdfText((*fields["fruit"])["value"]), "Plum");
  // The widgets show the values: their appearances were written anew.
  const std::string streams = UncompressedWithQpdf(ReadFileBytes(out));
  // A viewer that draws the stored appearance would show the old text if only /V had changed, so
  // the new text must also appear as a drawing operator in some stream.
  for (const char* shown : {"(Grace Hopper) Tj", "(Purple) Tj"}) {
    EXPECT_NE(streams.find(shown), std::string::npos) << shown;
  }

  const QpdfJson cleared(out2);
  ASSERT_TRUE(cleared.Ok());
  // The map is a temporary, but the pointer taken from it leads into `cleared`, which lives to the
  // end of the test.
  const JsonValue& fruit = cleared.Object((*QpdfFields(cleared)["fruit"])["object"].text);
  // The fixture had /I [1]. Once nothing is selected the key may be missing or empty; an index
  // left in it would still mark an option as chosen.
  EXPECT_FALSE(fruit.Has("/I") && !fruit["/I"].items.empty());
}

// BGRA pixels of a whole page at 1 pixel per point (612 x 792).
struct Pixels {
  std::vector<uint8_t> bgra = std::vector<uint8_t>(612 * 792 * 4);
  // The pixel at page point (x, y) as r, g, b.
  std::vector<int> At(double x, double y) const {
    // Page y grows upwards and bitmap rows run downwards, so the row is 792 - y. Point (103, 683)
    // is row 109, column 103, and its bytes start at (109 * 612 + 103) * 4 = 267244. y must be
    // above 0, as y = 0 would give row 792, one past the last.
    const size_t i = (static_cast<size_t>(792 - y) * 612 + static_cast<size_t>(x)) * 4;
    return {bgra[i + 2], bgra[i + 1], bgra[i]};
  }
};

// The buffer starts out zeroed and has the same size for every call, so two renders can be
// compared pixel by pixel.
Pixels Render(VorlanPage page, VorlanFormHandle form) {
  Pixels p;
  RenderPageBitmap(page, 612, 792, p.bgra.data(), 612 * 4, 0, form);
  return p;
}

// A P6 image written by pdftoppm, as rows of RGB.
struct Ppm {
  int width = 0, height = 0;
  std::string rgb;
  // Takes image coordinates with y downwards, unlike Pixels::At; callers convert a page point with
  // 792 - y.
  std::vector<int> At(int x, int y) const {
    const size_t i = (static_cast<size_t>(y) * width + x) * 3;
    // char may be signed, so a byte such as 253 has to pass through uint8_t to come out as 253 and
    // not as -3.
    return {static_cast<uint8_t>(rgb[i]), static_cast<uint8_t>(rgb[i + 1]),
            static_cast<uint8_t>(rgb[i + 2])};
  }
};

Ppm ReadPpm(const std::string& path) {
  Ppm out;
  const std::string bytes = ReadFileBytes(path);
  int maxValue = 0, consumed = 0;
  // %n stores how many characters were read and is not counted in the result, hence 3. For "P6,
  // 612 792, 255" on three lines it is 14; one whitespace byte follows, so the pixels start at 15.
  // A header that doesn't match or too few bytes leave `rgb` empty.
  if (std::sscanf(bytes.c_str(), "P6 %d %d %d%n", &out.width, &out.height, &maxValue, &consumed) ==
          3 &&
      bytes.size() >= consumed + 1 + static_cast<size_t>(out.width) * out.height * 3) {
    out.rgb = bytes.substr(consumed + 1);
  }
  return out;
}

// The background the created widgets are expected to have, used below as the sign that a widget
// was drawn at a point.
const std::vector<int> kLightBlue = {201, 226, 253};

// Allows each channel to differ by 3, so red may be 198 to 204, because two different renderers
// are compared with one colour. White is 54 away in red and can't pass.
bool NearLightBlue(const std::vector<int>& rgb) {
  for (int i = 0; i < 3; ++i) {
    if (std::abs(rgb[i] - kLightBlue[i]) > 3) return false;
  }
  return true;
}

// A page with one line of text and no form, so the first field created on it has to bring the
// document's form into being.
std::string BlankPage(const std::string& name) {
  PdfBuilder b;
  b.AddPage().Text(72, 760, 12, "Application form");
  return FixtureFile(name, b);
}

// Builds a form from nothing, changes it, fills it and saves it, then checks the file three ways:
// its structure with qpdf, its drawing with poppler, and its drawing with the library after a
// reload.
TEST(FormAuthoring, CreatedFieldsAreRealAcroFormFields) {
  VORLAN_REQUIRE_HOST_TOOLS();
  const std::string out = ScratchPath("form_built.pdf");
  // Only its address is used. The calls that take it need a pointer that is not null, as the
  // refused call with nullptr below shows.
  int ctx = 0;
  {
    FormDoc d(BlankPage("form_blank.pdf"));
    ASSERT_TRUE(d.form() && d.page());
    // A note first: annotation indices run one ahead of widget indices.
    ASSERT_TRUE(Vorlan_AddStickyNote(d.page(), 500, 20, "note", nullptr, 255, 255, 0, 255));
    struct Field {
      int type;
      const char* name;
      float l, t, r, b;
    };
    // Rectangles are left, top, right, bottom in page coordinates, so top is the larger y. The
    // last entry repeats "name" on purpose: the second field must become "name_1" instead of
    // merging with the first.
    const Field fields[] = {{1, "push", 100, 740, 200, 720},  {2, "agree", 100, 700, 120, 680},
                            {3, "size", 100, 660, 120, 640},  {4, "colour", 100, 600, 250, 580},
                            {5, "fruit", 100, 560, 250, 500}, {6, "name", 100, 480, 300, 460},
                            {7, "sign", 100, 440, 300, 400},  {6, "name", 320, 480, 500, 460}};
    // With the note at annotation 0, field i sits at annotation i + 1, which is the number
    // expected back.
    for (int i = 0; i < 8; ++i) {
      const Field& f = fields[i];
      EXPECT_EQ(
          Vorlan_CreateFormField(d.form(), d.page(), d.doc(), f.type, f.name, f.l, f.t, f.r, f.b),
          i + 1)
          << f.name;
    }
    // The first call has a good rectangle and an unknown type; the second has a good type and a
    // rectangle of no width, as left and right are both 5.
    EXPECT_EQ(Vorlan_CreateFormField(d.form(), d.page(), d.doc(), 9, "bad", 0, 10, 10, 0), -1);
    EXPECT_EQ(Vorlan_CreateFormField(d.form(), d.page(), d.doc(), 6, "flat", 5, 10, 5, 0), -1);
    // Two more buttons for the radio group (widget 2).
    EXPECT_EQ(Vorlan_AddRadioButtonWidget(d.page(), &ctx, 2, 140, 660, 160, 640), 9);
    EXPECT_EQ(Vorlan_AddRadioButtonWidget(d.page(), &ctx, 2, 180, 660, 200, 640), 10);
    EXPECT_EQ(Vorlan_AddRadioButtonWidget(d.page(), &ctx, 5, 180, 660, 200, 640), -1);  // text
    EXPECT_EQ(Vorlan_AddRadioButtonWidget(d.page(), &ctx, 40, 180, 660, 200, 640), -1);
    EXPECT_EQ(Vorlan_AddRadioButtonWidget(d.page(), nullptr, 2, 180, 660, 200, 640), -1);
    // Eight fields and two added buttons. The five refused calls must not have left a widget
    // behind.
    ASSERT_EQ(GetFormFieldCount(d.page()), 10);

    // Options: appended to the combo box (the preferred text wins), and to
    // the list box, cleared and appended again.
    VorlanAnnotation combo = Vorlan_GetAnnot(d.page(), 4);
    // Vorlan_GetAnnot counts annotations while GetFormFieldOptionCount counts widgets, so the list
    // box is 5 here and 4 below.
    VorlanAnnotation list = Vorlan_GetAnnot(d.page(), 5);
    ASSERT_TRUE(combo && list);
    EXPECT_EQ(Vorlan_GetFormFieldType(d.form(), combo), 4);
    EXPECT_TRUE(Vorlan_Annot_AddOption(d.form(), combo, "Red", nullptr, 0));
    EXPECT_TRUE(Vorlan_Annot_AddOption(d.form(), combo, "Green", nullptr, 4));
    EXPECT_TRUE(Vorlan_Annot_AddOption(d.form(), combo, "ignored", "Blue", 0));
    EXPECT_FALSE(Vorlan_Annot_AddOption(d.form(), combo, nullptr, nullptr, 0));
    for (const char* o : {"Apple", "Pear", "Plum"}) {
      EXPECT_TRUE(Vorlan_Annot_AddOption(d.form(), list, o, nullptr, 5));
    }
    EXPECT_EQ(GetFormFieldOptionCount(d.form(), d.page(), 4), 3);
    EXPECT_TRUE(Vorlan_Annot_ClearOptions(list));
    // 0 and not -1: the field is still a list box, only without options.
    EXPECT_EQ(GetFormFieldOptionCount(d.form(), d.page(), 4), 0);
    EXPECT_TRUE(Vorlan_Annot_AddOption(d.form(), list, "Kiwi", nullptr, 0));
    Vorlan_Annot_Close(combo);
    Vorlan_Annot_Close(list);

    // The second text field moves; the push button goes.
    EXPECT_TRUE(Vorlan_UpdateFormFieldRect(d.page(), &ctx, 7, 320, 380, 500, 360));
    // Done after the move, because deleting widget 0 shifts every later index down by one. The
    // moved text field was 7 until here and is 6 from now on.
    EXPECT_TRUE(Vorlan_DeleteFormField(d.page(), &ctx, 0));
    EXPECT_FALSE(Vorlan_DeleteFormField(d.page(), &ctx, 40));
    ASSERT_EQ(GetFormFieldCount(d.page()), 9);
    // The creation order without the push button, followed by the two added radio buttons at 7 and
    // 8.
    const int types[] = {2, 3, 4, 5, 6, 7, 6, 3, 3};
    for (int w = 0; w < 9; ++w) {
      FormFieldInfo info{};
      ASSERT_TRUE(GetFormField(d.form(), d.page(), w, &info));
      EXPECT_EQ(info.fieldType, types[w]) << w;
    }
    EXPECT_EQ(d.Name(6), "name_1");
    // Widgets 1, 7 and 8 form the radio group. The added buttons got on states numbered by their
    // place in it, so the third is Choice3.
    EXPECT_EQ(d.Export(8), "Choice3");
    // The created fields fill like any other.
    EXPECT_TRUE(d.Set(4, "typed text"));
    // Selects the second button of the group; the empty text plays no part. The choice is then
    // read back through widget 1.
    EXPECT_TRUE(d.Set(7, ""));
    EXPECT_TRUE(d.Set(2, "Green"));
    EXPECT_EQ(d.Value(1), "Choice2");
    ASSERT_TRUE(SaveDocument(d.doc(), out.c_str()));
  }
  EXPECT_EQ(RunCommand("qpdf --check '" + out + "' >/dev/null 2>&1").exitCode, 0);
  const QpdfJson json(out);
  ASSERT_TRUE(json.Ok());
  // qpdf lists one entry per widget, so counting by name gives 3 for the radio group. The same
  // comparison shows that "push" is gone and "name_1" is separate.
  std::map<std::string, int> widgets;
  for (const JsonValue& f : json.Root()["acroform"]["fields"].items) {
    ++widgets[QpdfText(f["fullname"])];
  }
  EXPECT_EQ(widgets, (std::map<std::string, int>{{"agree", 1},
                                                 {"colour", 1},
                                                 {"fruit", 1},
                                                 {"name", 1},
                                                 {"name_1", 1},
                                                 {"sign", 1},
                                                 {"size", 3}}));
  auto fields = QpdfFields(json);
  struct Expect {
    const char* name;
    const char* type;
    int flags;
    std::vector<std::string> choices;
  };
  // 131072 is Combo without Edit: a created combo box offers its options only, unlike the one in
  // the fixture. "fruit" has just Kiwi, added after the list was cleared.
  const Expect expected[] = {{"agree", "/Btn", 0, {}},
                             {"size", "/Btn", 49152, {}},
                             {"colour", "/Ch", 131072, {"Red", "Green", "Blue"}},
                             {"fruit", "/Ch", 0, {"Kiwi"}},
                             {"name", "/Tx", 0, {}},
                             {"sign", "/Sig", 0, {}}};
  for (const Expect& e : expected) {
    SCOPED_TRACE(e.name);
    const JsonValue& f = *fields[e.name];
    EXPECT_EQ(f["fieldtype"].text, e.type);
    EXPECT_EQ(f["fieldflags"].number, e.flags);
    std::vector<std::string> choices;
    for (const JsonValue& c : f["choices"].items) choices.push_back(QpdfText(c));
    EXPECT_EQ(choices, e.choices);
  }
  EXPECT_EQ(QpdfText((*fields["name"])["value"]), "typed text");
  EXPECT_EQ((*fields["size"])["value"].text, "/Choice2");
  EXPECT_EQ(QpdfText((*fields["colour"])["value"]), "Green");
  // The moved widget's rectangle.
  const JsonValue& moved = json.Object((*fields["name_1"])["annotation"]["object"].text);
  // The file stores a rectangle as left, bottom, right, top, while the update took left, top,
  // right, bottom. So 320, 380, 500, 360 comes back as 320, 360, 500, 380.
  std::vector<double> rect;
  for (const JsonValue& v : moved["/Rect"].items) rect.push_back(v.number);
  EXPECT_EQ(rect, (std::vector<double>{320, 360, 500, 380}));

  // Every widget shows, with its own appearance, in poppler's rendering
  // (which draws the appearances as written) and in the library's with a
  // form handle.
  ASSERT_EQ(RunCommand("pdftoppm -r 72 -f 1 -l 1 '" + out + "' '" + ScratchPath("built") + "' 2>&1")
                .exitCode,
            0);
  // pdftoppm adds the page number to the prefix it is given. At 72 dpi one pixel is one point, so
  // the same page points can be looked up in both renderings.
  const Ppm ppm = ReadPpm(ScratchPath("built-1.ppm"));
  ASSERT_EQ(ppm.width, 612);
  FormDoc reloaded(out);
  const Pixels ours = Render(reloaded.page(), reloaded.form());
  // Each point lies 3 pt in from the lower left corner of a widget: the check box at (100, 680)
  // gives (103, 683). That is inside the border and clear of marks in the middle.
  const double corners[][2] = {{103, 683}, {103, 643}, {143, 643}, {183, 643}, {103, 583},
                               {103, 503}, {103, 463}, {103, 403}, {323, 363}};
  for (const auto& c : corners) {
    SCOPED_TRACE(::testing::Message() << c[0] << "," << c[1]);
    EXPECT_TRUE(NearLightBlue(ppm.At(static_cast<int>(c[0]), static_cast<int>(792 - c[1]))));
    EXPECT_TRUE(NearLightBlue(ours.At(c[0], c[1])));
  }
  // Where the push button was, and where the moved field was, is blank.
  EXPECT_FALSE(NearLightBlue(ppm.At(103, 792 - 723)));
  EXPECT_FALSE(NearLightBlue(ours.At(323, 463)));
}

struct Repaint {
  VorlanPage page;
  double left, top, right, bottom;
};
// The repaint callback receives no user data, so the calls are gathered in one static list. A test
// that reads it must clear it first.
std::vector<Repaint>& Repaints() {
  static std::vector<Repaint> calls;
  return calls;
}
void RecordRepaint(VorlanPage page, double l, double t, double r, double b) {
  Repaints().push_back({page, l, t, r, b});
}

// Compares one pixel per point, starting 1 pt inside the left and bottom edges and stopping before
// the right and top ones, so what is drawn along a neighbour's edge doesn't count.
bool SameArea(const Pixels& a, const Pixels& b, double l, double bottom, double r, double t) {
  for (double y = bottom + 1; y < t; ++y) {
    for (double x = l + 1; x < r; ++x) {
      if (a.At(x, y) != b.At(x, y)) return false;
    }
  }
  return true;
}

// Types into a field without committing and checks that the text shows while it is being edited,
// in the full render, the plain tile and the progressive tile.
TEST(FormEnvironment, TypingRepaintsAndShowsInTheNextRender) {
  Repaints().clear();
  FormDoc d(FormFixture("form_typing.pdf", false), RecordRepaint);
  ASSERT_TRUE(d.form() && d.page());
  const Pixels before = Render(d.page(), d.form());
  std::vector<uint8_t> tileBefore(256 * 256 * 4), tileAfter(256 * 256 * 4),
      progressive(256 * 256 * 4), bare(256 * 256 * 4);
  // Tile (0, 0) at scale 1 covers x 0..256, y 536..792: the text field.
  RenderPageTile(d.page(), 256, 0, 0, 1.0, tileBefore.data(), 256 * 4, d.form());

  // (200, 710) is inside the text field, which spans 150 to 400 by 700 to 720. The click puts the
  // focus and the caret there; without it the characters would have no field to go to.
  FormOnLButtonDown(d.form(), d.page(), 0, 200, 710);
  FormOnLButtonUp(d.form(), d.page(), 0, 200, 710);
  FormOnChar(d.form(), d.page(), 0, 'W');
  FormOnChar(d.form(), d.page(), 0, 'W');
  ASSERT_FALSE(Repaints().empty());
  for (const Repaint& r : Repaints()) {
    EXPECT_EQ(r.page, d.page());
    EXPECT_LT(r.left, r.right);
  }
  const Pixels after = Render(d.page(), d.form());
  // The first area is the text field and must change; the second covers the radio buttons below it
  // and must not.
  EXPECT_FALSE(SameArea(before, after, 150, 700, 400, 720));
  EXPECT_TRUE(SameArea(before, after, 150, 600, 400, 690));
  RenderPageTile(d.page(), 256, 0, 0, 1.0, tileAfter.data(), 256 * 4, d.form());
  EXPECT_NE(tileBefore, tileAfter);
  EXPECT_EQ(RenderPageTileProgressive(d.page(), 256, 0, 0, 1.0, progressive.data(), 256 * 4,
                                      d.form(), 5, nullptr),
            1);
  // The progressive render must match the plain tile byte for byte, live text included.
  EXPECT_EQ(progressive, tileAfter);
  // Without the form handle the field is drawn as it was saved.
  RenderPageTile(d.page(), 256, 0, 0, 1.0, bare.data(), 256 * 4, nullptr);
  EXPECT_NE(bare, tileAfter);

  // Committed when the focus leaves, at the caret the click placed.
  Vorlan_Form_ForceToKillFocus(d.form());
  const std::string typed = d.Value(0);
  // "Ada" plus two typed characters. Where the caret lands depends on the click, so the test looks
  // for "WW" anywhere in the value.
  EXPECT_EQ(typed.size(), 5u) << typed;
  EXPECT_NE(typed.find("WW"), std::string::npos) << typed;
}

TEST(FormEnvironment, RepaintWithoutCallbackIsLogged) {
  FormDoc d(FormFixture("form_nocallback.pdf", false), nullptr);
  ASSERT_TRUE(d.form() && d.page());
  // The click comes before the capture starts, so the log checked below holds only what typing one
  // character caused.
  FormOnLButtonDown(d.form(), d.page(), 0, 200, 710);
  FormOnLButtonUp(d.form(), d.page(), 0, 200, 710);
  ::testing::internal::CaptureStderr();
  FormOnChar(d.form(), d.page(), 0, 65);
  const std::string log = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(log.find("FFI_Invalidate: No callback registered\n"), std::string::npos) << log;
  // find_first_not_of takes the message as a set of characters, so the line may occur any number
  // of times, while a character that is not in it fails the test.
  EXPECT_EQ(log.find_first_not_of("FFI_Invalidate: No callback registered\n"), std::string::npos)
      << log;
  // Character 65 arrived as typed, with no modifiers.
  Vorlan_Form_ForceToKillFocus(d.form());
  EXPECT_EQ(d.Value(0).size(), 4u);
  EXPECT_NE(d.Value(0).find('A'), std::string::npos) << d.Value(0);

  ::testing::internal::CaptureStderr();
  FormOnLButtonDown(nullptr, d.page(), 0, 1, 1);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "FormOnLButtonDown: Invalid handle or page\n");
  EXPECT_EQ(InitFormFillEnvironment(nullptr, nullptr), nullptr);
}

// A repaint callback that closes the page being filled, its document and
// the form environment: the engine's form filler would go on with freed
// objects. The closes are refused, with a line each, and the call that
// caused the repaint completes.
struct ClosingTargets {
  // Global because the callback gets no user data. The counter lets the test prove that the
  // callback ran at all.
  VorlanDocument doc = nullptr;
  VorlanPage page = nullptr;
  VorlanFormHandle form = nullptr;
  int repaints = 0;
} g_closing;

// The page is closed twice in a row: a refused close must leave the page as it was, so the second
// attempt has to be refused too.
void CloseFromRepaint(VorlanPage, double, double, double, double) {
  ++g_closing.repaints;
  ClosePage(g_closing.page);
  ClosePage(g_closing.page);
  ExitFormFillEnvironment(g_closing.form);
  const int32_t window[] = {0};
  Vorlan_PreloadPagesBatch(g_closing.doc, window, 1);
  CloseDocument(g_closing.doc);
}

TEST(FormEnvironment, ARepaintCallbackCannotCloseWhatIsBeingFilled) {
  FormDoc d(FormFixture("form_close_in_repaint.pdf", false), CloseFromRepaint);
  ASSERT_TRUE(d.form() && d.page());
  // Set once the document is fully open and before the fill that triggers the repaint, so the
  // callback aims at live handles.
  g_closing = {d.doc(), d.page(), d.form(), 0};
  ::testing::internal::CaptureStderr();
  EXPECT_TRUE(d.Set(0, "typed while closing"));
  const std::string log = ::testing::internal::GetCapturedStderr();
  // Without a repaint no close would have been attempted, and the rest of the test would show
  // nothing.
  EXPECT_GT(g_closing.repaints, 0);
  for (const char* refused :
       {"ClosePage", "ExitFormFillEnvironment", "Vorlan_PreloadPagesBatch", "CloseDocument"}) {
    EXPECT_NE(log.find(std::string(refused) + ": called from a form repaint callback; refused"),
              std::string::npos)
        << refused << "\n"
        << log;
  }
  // Everything is still there and works.
  EXPECT_EQ(d.Value(0), "typed while closing");
  double width = 0, height = 0;
  EXPECT_TRUE(GetPageSize(d.page(), &width, &height));
  EXPECT_EQ(GetPageCount(d.doc()), 1);
  // Forgets the handles before the destructor of `d` closes them for real, outside any callback.
  g_closing = {};
}

// Ends two environments of one document in different ways, the first by its own call and the
// second by closing the document, then makes the same calls with both stale handles.
TEST(FormEnvironment, EndedEnvironmentsIgnoreEveryCall) {
  const std::string path = FormFixture("form_ended.pdf", false);
  FormDoc other(path);  // a live page to pass along with the ended handles
  ASSERT_TRUE(other.page());

  VorlanDocument doc = LoadDocument(path.c_str(), nullptr);
  ASSERT_TRUE(doc);
  VorlanFormHandle first = InitFormFillEnvironment(doc, RecordRepaint);
  VorlanFormHandle second = InitFormFillEnvironment(doc, IgnoreRepaint);
  ASSERT_TRUE(first && second && first != second);
  VorlanPage page = LoadPage(doc, 0);
  ASSERT_TRUE(page);
  // Both environments hold a view of the page.
  FormOnAfterLoadPage(first, page);
  FormOnAfterLoadPage(second, page);
  Pixels p = Render(page, first);
  p = Render(page, second);

  // One ends by itself: ignored from then on, the other still works.
  ExitFormFillEnvironment(first);
  // The second exit on the same handle must do nothing, in particular not end the other
  // environment.
  ExitFormFillEnvironment(first);
  FormFieldInfo info{};
  EXPECT_FALSE(GetFormField(first, page, 0, &info));
  EXPECT_TRUE(GetFormField(second, page, 0, &info));
  EXPECT_EQ(info.fieldType, 6);
  EXPECT_FALSE(SetFormFieldValue(first, page, 0, U16("x").data()));
  FormOnChar(first, page, 0, 'x');
  // A live handle is refused for a page of another document.
  EXPECT_FALSE(GetFormField(second, other.page(), 0, &info));
  EXPECT_FALSE(SetFormFieldValue(second, other.page(), 0, U16("x").data()));
  EXPECT_EQ(GetFormFieldOptionCount(second, other.page(), 0), -1);
  ClosePage(page);
  CloseDocument(doc);

  // Closing the document ended the other one: every call is ignored.
  for (VorlanFormHandle form : {first, second}) {
    Repaints().clear();
    FormOnLButtonDown(form, other.page(), 0, 200, 710);
    FormOnLButtonUp(form, other.page(), 0, 200, 710);
    FormOnMouseMove(form, other.page(), 0, 200, 710);
    FormOnChar(form, other.page(), 0, 'x');
    FormOnAfterLoadPage(form, other.page());
    FormOnBeforeClosePage(form, other.page());
    FormDoDocumentJSAction(form);
    FormDoDocumentOpenAction(form);
    Vorlan_Form_ForceToKillFocus(form);
    EXPECT_FALSE(GetFormField(form, other.page(), 0, &info));
    EXPECT_EQ(GetFormFieldOptionCount(form, other.page(), 0), -1);
    EXPECT_FALSE(SetFormFieldValue(form, other.page(), 0, U16("x").data()));
    Pixels q = Render(other.page(), form);
    ExitFormFillEnvironment(form);
    // `first` was created with RecordRepaint, so a repaint from it would be recorded here.
    EXPECT_TRUE(Repaints().empty());
  }
  // The clicks and characters sent with the ended handles must not have reached the live form
  // either.
  EXPECT_EQ(other.Value(0), "Ada");
}

TEST(FormTool, FieldsListsAndFillFills) {
  VORLAN_REQUIRE_HOST_TOOLS();
  const std::string in = FormFixture("form_tool.pdf", true), out = ScratchPath("form_tool_out.pdf");
  // stderr is merged into the output, so the exact comparisons below also fail on an unexpected
  // message from the tool.
  auto tool = [](const std::string& args) {
    return RunCommand(std::string("'") + VORLAN_TOOL + "' " + args + " 2>&1");
  };
  const CommandResult listed = tool("fields '" + in + "'");
  EXPECT_EQ(listed.exitCode, 0);
  EXPECT_EQ(listed.output,
            "Page 1 field 0: name=name type=text value=Ada\n"
            "Page 1 field 1: name=choice type=radiobutton value=Off export=One\n"
            "Page 1 field 2: name=choice type=radiobutton value=Off export=Two\n"
            "Page 1 field 3: name=choice type=radiobutton value=Off export=Three\n"
            "Page 1 field 4: name=member type=checkbox value=Off export=Yes\n"
            "Page 1 field 5: name=colour type=combobox value=Red options=Red|Green|Blue\n"
            "Page 1 field 6: name=fruit type=listbox value=Pear options=Apple|Pear|Plum\n");

  // The radio button is chosen by its export value, and "yes" in lower case must tick a box whose
  // state is Yes. The name has letters outside ASCII to check that they survive the command line,
  // the file and the listing.
  const CommandResult filled = tool("fill '" + in + "' '" + out +
                                    "' 'name=Zoë Ødegaard' choice=Three member=yes colour=Blue "
                                    "fruit=Apple");
  EXPECT_EQ(filled.exitCode, 0) << filled.output;
  const CommandResult again = tool("fields '" + out + "'");
  EXPECT_EQ(again.output,
            "Page 1 field 0: name=name type=text value=Zoë Ødegaard\n"
            "Page 1 field 1: name=choice type=radiobutton value=Three export=One\n"
            "Page 1 field 2: name=choice type=radiobutton value=Three export=Two\n"
            "Page 1 field 3: name=choice type=radiobutton value=Three export=Three\n"
            "Page 1 field 4: name=member type=checkbox value=Yes export=Yes\n"
            "Page 1 field 5: name=colour type=combobox value=Blue options=Red|Green|Blue\n"
            "Page 1 field 6: name=fruit type=listbox value=Apple options=Apple|Pear|Plum\n");
  EXPECT_EQ(RunCommand("qpdf --check '" + out + "' >/dev/null 2>&1").exitCode, 0);

  // An unknown name writes nothing.
  const std::string none = ScratchPath("form_tool_none.pdf");
  const CommandResult unknown = tool("fill '" + in + "' '" + none + "' nobody=1");
  EXPECT_NE(unknown.exitCode, 0);
  EXPECT_NE(unknown.output.find("no field named 'nobody'"), std::string::npos) << unknown.output;
  EXPECT_EQ(ReadFileBytes(none), "");
}

// Three check boxes sharing the name "status" with the export values S, MJ
// and HoH (a tax form's filing status): one choice.
std::string CheckBoxGroupFixture(const std::string& file) {
  // Objects 1 to 4. The loop adds the widgets as 5 to 7 and the appearances follow as 8 and 9, so
  // the order of the push_back calls fixes the numbers used in the references.
  std::vector<std::string> o = {
      "<< /Type /Catalog /Pages 2 0 R /AcroForm << /Fields [4 0 R] >> >>",
      "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 300] /Annots [5 0 R 6 0 R 7 0 R] >>",
      "<< /FT /Btn /T (status) /V /Off /Kids [5 0 R 6 0 R 7 0 R] >>"};
  const char* states[] = {"S", "MJ", "HoH"};
  for (int i = 0; i < 3; ++i) {
    // The boxes stand at y = 200, 160 and 120. The field has no /Ff, so they are check boxes and
    // not radio buttons, although they share one value.
    const int y = 200 - 40 * i;
    o.push_back("<< /Type /Annot /Subtype /Widget /Parent 4 0 R /F 4 /AS /Off /Rect [50 " +
                std::to_string(y) + " 70 " + std::to_string(y + 20) + "] /AP << /N << /" +
                states[i] + " 8 0 R /Off 9 0 R >> >> >>");
  }
  const std::string box = "/Type /XObject /Subtype /Form /BBox [0 0 20 20]";
  o.push_back(PdfStream(box, "0 g 5 5 10 10 re f"));
  o.push_back(PdfStream(box, "0 G 0 0 20 20 re S"));
  const std::string path = ScratchPath(file);
  WriteFileBytes(path, PdfFromObjects(o, 1));
  return path;
}

// The appearance state of each widget of "status", as qpdf reads the file.
std::vector<std::string> GroupStates(const std::string& path) {
  const QpdfJson json(path);
  std::vector<std::string> states;
  if (!json.Ok()) return states;
  for (const JsonValue& f : json.Root()["acroform"]["fields"].items) {
    states.push_back(f["annotation"]["appearancestate"].text);
  }
  return states;
}

TEST(FormFields, ACheckBoxGroupTakesTheStateItIsGiven) {
  VORLAN_REQUIRE_HOST_TOOLS();
  const std::string in = CheckBoxGroupFixture("group.pdf");
  struct Step {
    int widget;
    const char* value;
    const char* fieldValue;
    std::vector<std::string> states;
  };
  // The steps build on each other: each starts from the state the one before left. Turning one box
  // on must turn the others off, whichever box of the group was addressed.
  const Step steps[] = {
      {0, "MJ", "MJ", {"/Off", "/MJ", "/Off"}},  // asked on another box of the group
      {1, "HoH", "HoH", {"/Off", "/Off", "/HoH"}},
      {2, "HoH", "HoH", {"/Off", "/Off", "/HoH"}},  // again: no toggle
      {0, "Off", "Off", {"/Off", "/Off", "/Off"}},
      {0, "S", "S", {"/S", "/Off", "/Off"}},
  };
  FormDoc d(in);
  ASSERT_TRUE(d.form() && d.page());
  int n = 0;
  for (const Step& step : steps) {
    SCOPED_TRACE(step.value);
    EXPECT_TRUE(d.Set(step.widget, step.value));
    // The value belongs to the shared field, so all three widgets must report it, not just the one
    // that was set.
    for (int w = 0; w < 3; ++w) EXPECT_EQ(d.Value(w), step.fieldValue);
    // Each step saves to a file of its own from the same open document, so qpdf sees the state
    // after exactly that step.
    const std::string out = ScratchPath("group_" + std::to_string(n++) + ".pdf");
    ASSERT_TRUE(SaveDocument(d.doc(), out.c_str()));
    EXPECT_EQ(GroupStates(out), step.states);
  }

  // The tool's fill picks the box by its export value.
  const std::string filled = ScratchPath("group_filled.pdf");
  // Reads the original file, which the steps above never wrote to, so all boxes start out off.
  const CommandResult fill = RunCommand(std::string("'") + VORLAN_TOOL + "' fill '" + in + "' '" +
                                        filled + "' status=MJ 2>&1");
  ASSERT_EQ(fill.exitCode, 0) << fill.output;
  EXPECT_EQ(GroupStates(filled), (std::vector<std::string>{"/Off", "/MJ", "/Off"}));
  EXPECT_EQ(RunCommand("qpdf --check '" + filled + "' >/dev/null 2>&1").exitCode, 0);
}

// Filling from one thread while another renders with the same form handle.
TEST(FormThreads, FillingWhileRenderingWithTheFormHandle) {
  FormDoc d(FormFixture("form_threads.pdf", true));
  ASSERT_TRUE(d.form() && d.page());
  // Atomic because the renderer reads it while this thread writes it; a plain bool would be a data
  // race.
  std::atomic<bool> done{false};
  std::thread renderer([&] {
    std::vector<uint8_t> tile(128 * 128 * 4);
    while (!done) {
      RenderPageTile(d.page(), 128, 1, 0, 1.0, tile.data(), 128 * 4, d.form());
    }
  });
  // The loop uses EXPECT and not ASSERT: an early return would destroy a thread that was never
  // joined, which ends the whole program.
  for (int i = 0; i < 20; ++i) {
    EXPECT_TRUE(d.Set(0, "value " + std::to_string(i)));
    EXPECT_TRUE(d.Set(4, i % 2 ? "Yes" : "Off"));
    EXPECT_TRUE(d.Set(6, i % 2 ? "Apple" : "Plum"));
  }
  done = true;
  // Must come before `d` goes out of scope, as the renderer uses its page and form handle by
  // reference.
  renderer.join();
  // The last pass has i = 19, which is odd, so the final values are "value 19", Yes and Apple.
  EXPECT_EQ(d.Value(0), "value 19");
  EXPECT_EQ(d.Value(4), "Yes");
  EXPECT_EQ(d.Value(6), "Apple");
}

}  // namespace
}  // namespace vorlan::testing
