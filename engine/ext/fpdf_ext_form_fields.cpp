// Form authoring: fields of every type created with their widget, entered in
// the document's /AcroForm /Fields (created with a default appearance and a
// font resource when missing); further widgets of a radio group; the option
// list of choice fields. Every widget gets an appearance stream, so a reader
// that does not build appearances itself shows it.
#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <utility>

#include "core/fpdfapi/page/cpdf_annotcontext.h"
#include "core/fpdfapi/page/cpdf_page.h"
#include "core/fpdfapi/parser/cpdf_array.h"
#include "core/fpdfapi/parser/cpdf_dictionary.h"
#include "core/fpdfapi/parser/cpdf_document.h"
#include "core/fpdfapi/parser/cpdf_name.h"
#include "core/fpdfapi/parser/cpdf_number.h"
#include "core/fpdfapi/parser/cpdf_reference.h"
#include "core/fpdfapi/parser/cpdf_stream.h"
#include "core/fpdfapi/parser/cpdf_string.h"
#include "core/fpdfdoc/cpdf_formfield.h"
#include "core/fpdfdoc/cpdf_generateap.h"
#include "fpdf_formfill.h"
#include "fpdf_vorlan_ext.h"
#include "fpdfsdk/cpdfsdk_helpers.h"

namespace {

// Creates form fields with their widgets and edits the options, appearance and value of existing
// ones, by writing the PDF dictionaries directly. A creating call checks its arguments, then makes
// the widget through a shared helper that also enters it in the page's annotations, links it to
// its field and builds its appearance last, because the appearance is derived from entries set
// before. Buttons and signatures get streams composed here, while text and choice widgets go
// through CPDF_GenerateAP. Field attributes are looked up with inheritance, since a radio button
// keeps its type and flags on its parent.
constexpr int kFlagNoToggleToOff = 1 << 14;
// The PDF standard counts flag bits from 1, so 1 << 15 is its bit 16 for radio, followed by 17 for
// push button and 18 for combo box.
constexpr int kFlagRadio = 1 << 15;
constexpr int kFlagPushButton = 1 << 16;
constexpr int kFlagCombo = 1 << 17;
// Annotation flag bit 3; without it a widget shows on screen but is left out of printed pages.
constexpr int kAnnotFlagPrint = 4;
// Bounds the search for a free ChoiceN name in FPDFAnnot_AddWidget.
constexpr int kMaxRadioStates = 100000;
constexpr const char kFontName[] = "Helv";
// A font size of 0 asks for automatic sizing to the field, and "0 g" is black text. The font name
// must match kFontName, the key under which the font resource is entered.
constexpr const char kDefaultAppearance[] = "/Helv 0 Tf 0 g";

// Content streams need a point as the decimal separator. The classic locale gives one, and no
// digit grouping, whatever the global C++ locale is.
std::string Num(float v) {
  std::ostringstream out;
  out.imbue(std::locale::classic());
  out << v;
  return out.str();
}

// The document's /AcroForm, created when missing; a default appearance and a
// /Helv font resource are added when absent.
RetainPtr<CPDF_Dictionary> EnsureAcroForm(CPDF_Document* doc) {
  RetainPtr<CPDF_Dictionary> root = doc->GetMutableRoot();
  if (!root) return nullptr;
  RetainPtr<CPDF_Dictionary> form = root->GetMutableDictFor("AcroForm");
  if (!form) {
    // Made as an indirect object because the catalog refers to it by object number.
    form = doc->NewIndirect<CPDF_Dictionary>();
    root->SetNewFor<CPDF_Reference>("AcroForm", doc, form->GetObjNum());
  }
  form->GetOrCreateArrayFor("Fields");
  // An existing /DA or /Helv entry is kept, so a form made by another program does not change its
  // look. Repeated calls therefore add nothing new.
  if (!form->KeyExist("DA")) form->SetNewFor<CPDF_String>("DA", kDefaultAppearance);
  RetainPtr<CPDF_Dictionary> fonts = form->GetOrCreateDictFor("DR")->GetOrCreateDictFor("Font");
  if (!fonts->KeyExist(kFontName)) {
    auto font = doc->NewIndirect<CPDF_Dictionary>();
    font->SetNewFor<CPDF_Name>("Type", "Font");
    font->SetNewFor<CPDF_Name>("Subtype", "Type1");
    font->SetNewFor<CPDF_Name>("BaseFont", "Helvetica");
    font->SetNewFor<CPDF_Name>("Encoding", "WinAnsiEncoding");
    fonts->SetNewFor<CPDF_Reference>(kFontName, doc, font->GetObjNum());
  }
  return form;
}

// Gathers the full names of the fields and of everything below them through /Kids. A widget kid
// without a name of its own yields its parent's name again, which the set absorbs. The depth limit
// stops the recursion when damaged /Kids arrays refer back to an ancestor.
void CollectNames(const CPDF_Array* fields, std::set<WideString>* names, int depth) {
  if (!fields || depth > 32) return;
  for (size_t i = 0; i < fields->size(); ++i) {
    RetainPtr<const CPDF_Dictionary> field = fields->GetDictAt(i);
    if (!field) continue;
    names->insert(CPDF_FormField::GetFullNameForDict(field.Get()));
    CollectNames(field->GetArrayFor("Kids").Get(), names, depth + 1);
  }
}

// `wanted`, or wanted_1, wanted_2, ... : the first full name no field has.
WideString UniqueName(const CPDF_Dictionary* form, WideString wanted) {
  // A missing name arrives here as an empty string and becomes "Field".
  if (wanted.IsEmpty()) wanted = L"Field";
  std::set<WideString> names;
  CollectNames(form->GetArrayFor("Fields").Get(), &names, 0);
  if (!names.count(wanted)) return wanted;
  // With "Name" and "Name_1" taken, the result is "Name_2". The loop ends because the set of names
  // is finite.
  for (int n = 1;; ++n) {
    WideString candidate = wanted + L"_" + WideString::FormatInteger(n);
    if (!names.count(candidate)) return candidate;
  }
}

// Sorts the corners, so callers may pass them in either order: left 10, top 80, right 60, bottom
// 20 and the same call with top and bottom exchanged both give [10 20 60 80].
RetainPtr<CPDF_Array> RectArray(float left, float top, float right, float bottom) {
  auto rect = pdfium::MakeRetain<CPDF_Array>();
  rect->AppendNew<CPDF_Number>(std::min(left, right));
  rect->AppendNew<CPDF_Number>(std::min(top, bottom));
  rect->AppendNew<CPDF_Number>(std::max(left, right));
  rect->AppendNew<CPDF_Number>(std::max(top, bottom));
  return rect;
}

// Refuses NaN, infinities and rectangles without area. The order of the edges is free, because
// RectArray sorts them.
bool ValidRect(float left, float top, float right, float bottom) {
  return std::isfinite(left) && std::isfinite(top) && std::isfinite(right) &&
         std::isfinite(bottom) && left != right && top != bottom;
}

// Replaces any array already stored under the key.
RetainPtr<CPDF_Array> NumberArray(CPDF_Dictionary* dict, const char* key,
                                  std::initializer_list<float> values) {
  RetainPtr<CPDF_Array> array = dict->SetNewFor<CPDF_Array>(key);
  for (float v : values) array->AppendNew<CPDF_Number>(v);
  return array;
}

// The widget's look: a light blue box with a black border of width 1, for
// widget readers (/MK, /BS) and annotation readers (/IC, /C, /Border).
void SetWidgetLook(CPDF_Dictionary* widget) {
  NumberArray(widget, "IC", {201 / 255.f, 226 / 255.f, 253 / 255.f});
  NumberArray(widget, "C", {0, 0, 0});
  NumberArray(widget, "Border", {0, 0, 1});
  RetainPtr<CPDF_Dictionary> mk = widget->GetOrCreateDictFor("MK");
  // The same colour as /IC above: 201, 226 and 253 over 255 are 0.788, 0.886 and 0.992, the
  // rounded values BoxContent paints. A change of colour has to be made in all three places.
  RetainPtr<CPDF_Array> bg = mk->SetNewFor<CPDF_Array>("BG");
  bg->AppendNew<CPDF_Number>(201 / 255.f);
  bg->AppendNew<CPDF_Number>(226 / 255.f);
  bg->AppendNew<CPDF_Number>(253 / 255.f);
  RetainPtr<CPDF_Array> bc = mk->SetNewFor<CPDF_Array>("BC");
  for (int i = 0; i < 3; ++i) bc->AppendNew<CPDF_Number>(0);
  RetainPtr<CPDF_Dictionary> bs = widget->SetNewFor<CPDF_Dictionary>("BS");
  bs->SetNewFor<CPDF_Number>("W", 1);
  // The style name S stands for a solid border.
  bs->SetNewFor<CPDF_Name>("S", "S");
}

// The box starts at the origin and has the widget's size, so content is written in widget-local
// coordinates and is not scaled when it is fitted to /Rect. The stream is indirect, as PDF demands
// of streams, and callers refer to it by its object number.
RetainPtr<CPDF_Stream> FormStream(CPDF_Document* doc, float width, float height,
                                  const std::string& content) {
  auto dict = doc->New<CPDF_Dictionary>();
  dict->SetNewFor<CPDF_Name>("Type", "XObject");
  dict->SetNewFor<CPDF_Name>("Subtype", "Form");
  RetainPtr<CPDF_Array> box = dict->SetNewFor<CPDF_Array>("BBox");
  box->AppendNew<CPDF_Number>(0);
  box->AppendNew<CPDF_Number>(0);
  box->AppendNew<CPDF_Number>(width);
  box->AppendNew<CPDF_Number>(height);
  auto stream = doc->NewIndirect<CPDF_Stream>(std::move(dict));
  stream->SetData(pdfium::as_byte_span(content));
  return stream;
}

// Background and border of a w x h box.
std::string BoxContent(float w, float h) {
  // The stroke is centred on its path, so the border is inset by half its width of 1. For a 100 x
  // 20 box the path runs from 0.5 0.5 over 99 x 19, and the line ends exactly on the edges of the
  // box. Each part sits in q and Q, so colour and line width do not leak into the mark that
  // follows.
  return "q 0.788 0.886 0.992 rg 0 0 " + Num(w) + " " + Num(h) + " re f Q\nq 0 G 1 w 0.5 0.5 " +
         Num(w - 1) + " " + Num(h - 1) + " re S Q\n";
}

// A mark inside the box: a tick for check boxes, a dot for radio buttons.
std::string MarkContent(bool dot, float w, float h) {
  const float s = std::min(w, h);
  const float cx = w / 2, cy = h / 2;
  if (dot) {
    // Four Bezier curves approximate the circle, with 0.5523 of the radius as the distance of the
    // control points. In a 20 x 20 box the centre is (10, 10), r is 5 and k about 2.76; the path
    // starts at (15, 10) and runs counterclockwise back to it.
    const float r = s / 4, k = r * 0.5523f;
    return "q 0 g " + Num(cx + r) + " " + Num(cy) + " m " + Num(cx + r) + " " + Num(cy + k) + " " +
           Num(cx + k) + " " + Num(cy + r) + " " + Num(cx) + " " + Num(cy + r) + " c " +
           Num(cx - k) + " " + Num(cy + r) + " " + Num(cx - r) + " " + Num(cy + k) + " " +
           Num(cx - r) + " " + Num(cy) + " c " + Num(cx - r) + " " + Num(cy - k) + " " +
           Num(cx - k) + " " + Num(cy - r) + " " + Num(cx) + " " + Num(cy - r) + " c " +
           Num(cx + k) + " " + Num(cy - r) + " " + Num(cx + r) + " " + Num(cy - k) + " " +
           Num(cx + r) + " " + Num(cy) + " c f Q\n";
  }
  // The tick scales with the shorter side but its line never gets thinner than 1. In a 20 x 20 box
  // it is 2 wide and runs from (4, 10) down to (8.4, 5) and up to (16, 15.6).
  return "q 0 G " + Num(std::max(1.f, s / 10)) + " w " + Num(cx - s * 0.3f) + " " + Num(cy) +
         " m " + Num(cx - s * 0.08f) + " " + Num(cy - s * 0.25f) + " l " + Num(cx + s * 0.3f) +
         " " + Num(cy + s * 0.28f) + " l S Q\n";
}

// Normal appearances of a button widget: the on state `onState` (or one
// plain state for a push button) and /Off.
void SetButtonAppearance(CPDF_Document* doc, CPDF_Dictionary* widget, const ByteString& onState,
                         bool dot, bool push) {
  // /Rect must be set before this call, since it gives the size of the streams. A widget at 50 700
  // 70 720 gets 20 x 20 forms.
  CFX_FloatRect rect = widget->GetRectFor("Rect");
  rect.Normalize();
  const float w = rect.Width(), h = rect.Height();
  RetainPtr<CPDF_Dictionary> ap = widget->SetNewFor<CPDF_Dictionary>("AP");
  if (push) {
    // A push button has no states, so /N is the stream itself and not a dictionary of states;
    // onState and dot are not used here.
    ap->SetNewFor<CPDF_Reference>("N", doc, FormStream(doc, w, h, BoxContent(w, h))->GetObjNum());
    return;
  }
  RetainPtr<CPDF_Dictionary> normal = ap->SetNewFor<CPDF_Dictionary>("N");
  normal->SetNewFor<CPDF_Reference>(
      onState, doc, FormStream(doc, w, h, BoxContent(w, h) + MarkContent(dot, w, h))->GetObjNum());
  normal->SetNewFor<CPDF_Reference>("Off", doc,
                                    FormStream(doc, w, h, BoxContent(w, h))->GetObjNum());
  // /AS picks the stream in /N that is shown. A new widget starts as off, while a state already
  // present is kept.
  if (!widget->KeyExist("AS")) widget->SetNewFor<CPDF_Name>("AS", "Off");
  // The caption characters are ZapfDingbats codes, "l" for a filled circle and "4" for a tick, for
  // readers that draw the mark themselves.
  widget->GetOrCreateDictFor("MK")->SetNewFor<CPDF_String>("CA", dot ? "l" : "4");
}

// The field dictionary of a widget: the widget itself when it is merged
// with its field, else its parent.
RetainPtr<CPDF_Dictionary> FieldOf(RetainPtr<CPDF_Dictionary> widget) {
  // A radio button created here carries neither /T nor /FT, so its parent is returned. A widget
  // with neither key and no parent stands for itself.
  if (widget->KeyExist("T") || widget->KeyExist("FT")) return widget;
  RetainPtr<CPDF_Dictionary> parent = widget->GetMutableDictFor("Parent");
  return parent ? parent : widget;
}

// Regenerates the appearance of a text or choice widget from its field.
void RegenerateAppearance(CPDF_Document* doc, CPDF_Dictionary* widget) {
  // The lookup follows /Parent, so a widget whose type is stated on its field is handled too.
  // Types other than Tx and Ch are left as they are.
  RetainPtr<const CPDF_Object> ft = CPDF_FormField::GetFieldAttrForDict(widget, "FT");
  if (!ft) return;
  const ByteString type = ft->GetString();
  if (type == "Tx") {
    CPDF_GenerateAP::GenerateFormAP(doc, widget, CPDF_GenerateAP::kTextField);
  } else if (type == "Ch") {
    RetainPtr<const CPDF_Object> ff = CPDF_FormField::GetFieldAttrForDict(widget, "Ff");
    // Combo boxes and list boxes share the type Ch and differ only in this flag; missing flags
    // mean a list box.
    const bool combo = ff && (ff->GetInteger() & kFlagCombo);
    CPDF_GenerateAP::GenerateFormAP(doc, widget,
                                    combo ? CPDF_GenerateAP::kComboBox : CPDF_GenerateAP::kListBox);
  }
}

// Every widget of the field (its kids, or the field itself).
template <typename Fn>
void ForEachWidget(const RetainPtr<CPDF_Dictionary>& field, Fn fn) {
  RetainPtr<CPDF_Array> kids = field->GetMutableArrayFor("Kids");
  if (!kids) {
    fn(field.Get());
    return;
  }
  // Goes one level down only and skips entries that are not dictionaries. An empty /Kids array
  // calls fn for nothing, not for the field itself.
  for (size_t i = 0; i < kids->size(); ++i) {
    if (RetainPtr<CPDF_Dictionary> kid = kids->GetMutableDictAt(i)) fn(kid.Get());
  }
}

// Wraps the widget in an annotation handle. release() ends the unique_ptr's ownership, so the
// caller has to close the handle.
FPDF_ANNOTATION HandOut(RetainPtr<CPDF_Dictionary> widget, FPDF_PAGE page) {
  auto context = std::make_unique<CPDF_AnnotContext>(std::move(widget), IPDFPageFromFPDFPage(page));
  return FPDFAnnotationFromCPDFAnnotContext(context.release());
}

// Creates the parts common to all widgets and appends the widget to the page's /Annots. Callers
// validate their input first, because from here on the document has changed. The field entries and
// /AP are left to the caller.
RetainPtr<CPDF_Dictionary> NewWidget(CPDF_Document* doc, CPDF_Page* page, float left, float top,
                                     float right, float bottom) {
  auto widget = doc->NewIndirect<CPDF_Dictionary>();
  widget->SetNewFor<CPDF_Name>("Type", "Annot");
  widget->SetNewFor<CPDF_Name>("Subtype", "Widget");
  widget->SetFor("Rect", RectArray(left, top, right, bottom));
  widget->SetNewFor<CPDF_Number>("F", kAnnotFlagPrint);
  // A reference needs an object number, so /P is written only when the page dictionary is an
  // indirect object.
  if (page->GetDict()->GetObjNum()) {
    widget->SetNewFor<CPDF_Reference>("P", doc, page->GetDict()->GetObjNum());
  }
  SetWidgetLook(widget.Get());
  page->GetOrCreateAnnotsArray()->AppendNew<CPDF_Reference>(doc, widget->GetObjNum());
  return widget;
}

}  // namespace

// Returns null, with the document unchanged, when the page belongs to another document, the type
// is out of range or the rectangle is not usable. A name already taken gets a number appended, so
// the field's actual name can differ from the one passed in. On success the caller owns the
// returned handle.
FPDF_EXPORT FPDF_ANNOTATION FPDF_CALLCONV FPDFPage_CreateFormField(FPDF_PAGE page,
                                                                   FPDF_DOCUMENT document, int type,
                                                                   FPDF_BYTESTRING name, float left,
                                                                   float top, float right,
                                                                   float bottom) {
  CPDF_Document* doc = CPDFDocumentFromFPDFDocument(document);
  CPDF_Page* pdfPage = CPDFPageFromFPDFPage(page);
  if (!doc || !pdfPage || pdfPage->GetDocument() != doc) return nullptr;
  if (type < FPDF_FORMFIELD_PUSHBUTTON || type > FPDF_FORMFIELD_SIGNATURE) return nullptr;
  if (!ValidRect(left, top, right, bottom)) return nullptr;
  RetainPtr<CPDF_Dictionary> form = EnsureAcroForm(doc);
  if (!form) return nullptr;

  // Computed before the new field enters /Fields, so the field cannot collide with its own name.
  const WideString fullName = UniqueName(form.Get(), WideString::FromUTF8(name ? name : ""));
  RetainPtr<CPDF_Dictionary> widget = NewWidget(doc, pdfPage, left, top, right, bottom);
  // A radio group is a field whose kids are its buttons; every other field
  // shares its dictionary with its one widget.
  RetainPtr<CPDF_Dictionary> field = widget;
  if (type == FPDF_FORMFIELD_RADIOBUTTON) {
    field = doc->NewIndirect<CPDF_Dictionary>();
    // The link is needed both ways: /Kids lets ForEachWidget find the buttons, and /Parent lets a
    // button inherit its type, flags and value.
    field->SetNewFor<CPDF_Array>("Kids")->AppendNew<CPDF_Reference>(doc, widget->GetObjNum());
    widget->SetNewFor<CPDF_Reference>("Parent", doc, field->GetObjNum());
  }
  field->SetNewFor<CPDF_String>("T", fullName.AsStringView());
  int flags = 0;
  switch (type) {
    case FPDF_FORMFIELD_PUSHBUTTON:
      field->SetNewFor<CPDF_Name>("FT", "Btn");
      flags = kFlagPushButton;
      break;
    case FPDF_FORMFIELD_CHECKBOX:
      field->SetNewFor<CPDF_Name>("FT", "Btn");
      field->SetNewFor<CPDF_Name>("V", "Off");
      break;
    case FPDF_FORMFIELD_RADIOBUTTON:
      field->SetNewFor<CPDF_Name>("FT", "Btn");
      field->SetNewFor<CPDF_Name>("V", "Off");
      // NoToggleToOff keeps a click on the selected button from clearing the whole group.
      flags = kFlagRadio | kFlagNoToggleToOff;
      break;
    case FPDF_FORMFIELD_COMBOBOX:
      field->SetNewFor<CPDF_Name>("FT", "Ch");
      flags = kFlagCombo;
      break;
    case FPDF_FORMFIELD_LISTBOX:
      field->SetNewFor<CPDF_Name>("FT", "Ch");
      break;
    case FPDF_FORMFIELD_TEXTFIELD:
      field->SetNewFor<CPDF_Name>("FT", "Tx");
      break;
    default:
      // The range check at the top leaves only the signature type for this branch.
      field->SetNewFor<CPDF_Name>("FT", "Sig");
      break;
  }
  if (flags) field->SetNewFor<CPDF_Number>("Ff", flags);
  // Relies on the combo box, list box and text field constants being consecutive. These three draw
  // text, so they get a default appearance; the other types do not.
  if (type >= FPDF_FORMFIELD_COMBOBOX && type <= FPDF_FORMFIELD_TEXTFIELD) {
    widget->SetNewFor<CPDF_String>("DA", kDefaultAppearance);
  }
  form->GetOrCreateArrayFor("Fields")->AppendNew<CPDF_Reference>(doc, field->GetObjNum());

  switch (type) {
    case FPDF_FORMFIELD_CHECKBOX:
      // "Yes" becomes the name of the on state, the key beside /Off in /AP /N.
      SetButtonAppearance(doc, widget.Get(), "Yes", false, false);
      break;
    case FPDF_FORMFIELD_RADIOBUTTON:
      // Choice1 opens the series that FPDFAnnot_AddWidget continues with Choice2.
      SetButtonAppearance(doc, widget.Get(), "Choice1", true, false);
      break;
    case FPDF_FORMFIELD_PUSHBUTTON:
    case FPDF_FORMFIELD_SIGNATURE:
      SetButtonAppearance(doc, widget.Get(), "", false, true);
      break;
    default:
      // Must follow the writing of /FT, /Ff and /DA, because the generator is chosen by type and
      // flags.
      RegenerateAppearance(doc, widget.Get());
      break;
  }
  return HandOut(std::move(widget), page);
}

// Adds a button to the radio group that annot belongs to. It returns null for any other kind of
// field, and for a group without a /Parent that has /Kids. The new widget gets no /T, /FT or /Ff
// of its own and inherits them.
FPDF_EXPORT FPDF_ANNOTATION FPDF_CALLCONV FPDFAnnot_AddWidget(FPDF_ANNOTATION annot, FPDF_PAGE page,
                                                              float left, float top, float right,
                                                              float bottom) {
  CPDF_AnnotContext* context = CPDFAnnotContextFromFPDFAnnotation(annot);
  CPDF_Page* pdfPage = CPDFPageFromFPDFPage(page);
  if (!context || !pdfPage || !ValidRect(left, top, right, bottom)) return nullptr;
  CPDF_Document* doc = pdfPage->GetDocument();
  RetainPtr<CPDF_Dictionary> group = context->GetMutableAnnotDict();
  if (!group || group->GetNameFor("Subtype") != "Widget") return nullptr;
  // Only a radio group whose buttons are kids of one field takes more.
  RetainPtr<CPDF_Dictionary> field = group->GetMutableDictFor("Parent");
  if (!field || !field->GetArrayFor("Kids")) return nullptr;
  RetainPtr<const CPDF_Object> ft = CPDF_FormField::GetFieldAttrForDict(group.Get(), "FT");
  RetainPtr<const CPDF_Object> ff = CPDF_FormField::GetFieldAttrForDict(group.Get(), "Ff");
  if (!ft || ft->GetString() != "Btn" || !ff || !(ff->GetInteger() & kFlagRadio) ||
      (ff->GetInteger() & kFlagPushButton)) {
    return nullptr;
  }
  // Each button has its own on state: the first ChoiceN no button uses.
  std::set<ByteString> used;
  // The states in use are the keys of each kid's /AP /N. "Off" is collected as well, which does no
  // harm because no ChoiceN equals it. With Choice1 and Choice3 taken, the new button becomes
  // Choice2.
  ForEachWidget(field, [&](CPDF_Dictionary* kid) {
    RetainPtr<const CPDF_Dictionary> ap = kid->GetDictFor("AP");
    RetainPtr<const CPDF_Dictionary> normal = ap ? ap->GetDictFor("N") : nullptr;
    if (!normal) return;
    CPDF_DictionaryLocker locker(normal);
    for (const auto& entry : locker) used.insert(entry.first);
  });
  ByteString state;
  for (int n = 1; n <= kMaxRadioStates; ++n) {
    state = "Choice" + ByteString::FormatInteger(n);
    if (!used.count(state)) break;
  }
  // True only when the loop ran out with its last name also taken. Leaving here keeps the document
  // unchanged.
  if (used.count(state)) return nullptr;

  RetainPtr<CPDF_Dictionary> widget = NewWidget(doc, pdfPage, left, top, right, bottom);
  widget->SetNewFor<CPDF_Reference>("Parent", doc, field->GetObjNum());
  field->GetMutableArrayFor("Kids")->AppendNew<CPDF_Reference>(doc, widget->GetObjNum());
  // Comes after /Parent and /Kids are set; the button starts as off, so the group's current
  // selection stays.
  SetButtonAppearance(doc, widget.Get(), state, true, false);
  return HandOut(std::move(widget), page);
}

// Appends one option to the end of the list, without a check for duplicates, and redraws the
// field's widgets. Returns false for a null option or a field that is not a choice field.
FPDF_EXPORT FPDF_BOOL FPDF_CALLCONV FPDFAnnot_AddOption(FPDF_ANNOTATION annot,
                                                        FPDF_BYTESTRING option) {
  CPDF_AnnotContext* context = CPDFAnnotContextFromFPDFAnnotation(annot);
  if (!context || !option) return false;
  RetainPtr<CPDF_Dictionary> widget = context->GetMutableAnnotDict();
  if (!widget) return false;
  RetainPtr<const CPDF_Object> ft = CPDF_FormField::GetFieldAttrForDict(widget.Get(), "FT");
  if (!ft || ft->GetString() != "Ch") return false;
  // The type may be inherited, so the options go to the dictionary that holds the field, where all
  // its widgets share them.
  RetainPtr<CPDF_Dictionary> field = FieldOf(widget);
  const WideString text = WideString::FromUTF8(option);
  field->GetOrCreateArrayFor("Opt")->AppendNew<CPDF_String>(text.AsStringView());
  CPDF_Document* doc = context->GetPage()->AsPDFPage()->GetDocument();
  ForEachWidget(field, [&](CPDF_Dictionary* w) { RegenerateAppearance(doc, w); });
  return true;
}

// Succeeds on a field that has no options as well. The value in /V is not touched.
FPDF_EXPORT FPDF_BOOL FPDF_CALLCONV FPDFAnnot_ClearOptions(FPDF_ANNOTATION annot) {
  CPDF_AnnotContext* context = CPDFAnnotContextFromFPDFAnnotation(annot);
  if (!context) return false;
  RetainPtr<CPDF_Dictionary> widget = context->GetMutableAnnotDict();
  if (!widget) return false;
  RetainPtr<const CPDF_Object> ft = CPDF_FormField::GetFieldAttrForDict(widget.Get(), "FT");
  if (!ft || ft->GetString() != "Ch") return false;
  RetainPtr<CPDF_Dictionary> field = FieldOf(widget);
  field->RemoveFor("Opt");
  // Selections point into the options that are gone.
  field->RemoveFor("I");
  CPDF_Document* doc = context->GetPage()->AsPDFPage()->GetDocument();
  // Redrawn after both removals, so that the new appearance reflects the emptied list.
  ForEachWidget(field, [&](CPDF_Dictionary* w) { RegenerateAppearance(doc, w); });
  return true;
}

// For use after the caller has changed the field's value or look. Redraws this one widget, not the
// others of the field. Buttons are refused, since their appearances are fixed streams, one for
// each state.
FPDF_EXPORT FPDF_BOOL FPDF_CALLCONV FPDFAnnot_UpdateFieldAppearance(FPDF_ANNOTATION annot) {
  CPDF_AnnotContext* context = CPDFAnnotContextFromFPDFAnnotation(annot);
  if (!context || !context->GetPage() || !context->GetPage()->AsPDFPage()) return false;
  RetainPtr<CPDF_Dictionary> widget = context->GetMutableAnnotDict();
  if (!widget || widget->GetNameFor("Subtype") != "Widget") return false;
  RetainPtr<const CPDF_Object> ft = CPDF_FormField::GetFieldAttrForDict(widget.Get(), "FT");
  if (!ft || (ft->GetString() != "Tx" && ft->GetString() != "Ch")) return false;
  RegenerateAppearance(context->GetPage()->AsPDFPage()->GetDocument(), widget.Get());
  return true;
}

// Copies the widget's shown state into the field's value: with /AS Choice2 and /V Off, /V becomes
// Choice2. It does not change /AS on this widget or on the group's other buttons.
FPDF_EXPORT FPDF_BOOL FPDF_CALLCONV FPDFAnnot_SetButtonValueToOnState(FPDF_ANNOTATION annot) {
  CPDF_AnnotContext* context = CPDFAnnotContextFromFPDFAnnotation(annot);
  if (!context) return false;
  RetainPtr<CPDF_Dictionary> widget = context->GetMutableAnnotDict();
  if (!widget || widget->GetNameFor("Subtype") != "Widget") return false;
  RetainPtr<const CPDF_Object> ft = CPDF_FormField::GetFieldAttrForDict(widget.Get(), "FT");
  if (!ft || ft->GetString() != "Btn") return false;
  const ByteString state = widget->GetNameFor("AS");
  // An unselected button must not overwrite the value of its group. Push buttons created here have
  // no /AS and end here too.
  if (state.IsEmpty() || state == "Off") return false;
  // The field is the widget itself when it carries the name, else its parent.
  RetainPtr<CPDF_Dictionary> field =
      widget->KeyExist("T") ? widget : widget->GetMutableDictFor("Parent");
  // A nameless widget without a parent has no field to hold the value.
  if (!field) return false;
  if (field->GetNameFor("V") != state) field->SetNewFor<CPDF_Name>("V", state);
  return true;
}
