// What a redaction must take out of the document besides the page's
// content: the field tree entries, values and appearances of removed
// widgets, the popups of removed annotations, the alternate texts of
// removed marked content and of its structure elements, the page's
// thumbnail and private data, XFA packets, document information and XMP.
#include <algorithm>
#include <memory>
#include <set>
#include <vector>

#include "core/fpdfapi/page/cpdf_contentmarkitem.h"
#include "core/fpdfapi/page/cpdf_contentmarks.h"
#include "core/fpdfapi/page/cpdf_form.h"
#include "core/fpdfapi/page/cpdf_formobject.h"
#include "core/fpdfapi/page/cpdf_page.h"
#include "core/fpdfapi/page/cpdf_pageobject.h"
#include "core/fpdfapi/parser/cpdf_array.h"
#include "core/fpdfapi/parser/cpdf_boolean.h"
#include "core/fpdfapi/parser/cpdf_dictionary.h"
#include "core/fpdfapi/parser/cpdf_document.h"
#include "core/fpdfapi/parser/cpdf_name.h"
#include "core/fpdfapi/parser/cpdf_number.h"
#include "core/fpdfapi/parser/cpdf_reference.h"
#include "core/fpdfapi/parser/cpdf_stream.h"
#include "core/fpdfapi/parser/cpdf_stream_acc.h"
#include "core/fpdfapi/parser/cpdf_string.h"
#include "fpdf_vorlan_ext.h"
#include "fpdfsdk/cpdfsdk_helpers.h"

namespace {

// Field trees, structure trees and number trees nest as deep as a file
// makes them; real ones stay far below this.
constexpr int kMaxDepth = 64;

constexpr const char* kAlternateTextKeys[] = {"ActualText", "Alt", "E"};

void DropAlternateTexts(CPDF_Dictionary* dict) {
  if (!dict) return;
  for (const char* key : kAlternateTextKeys) dict->RemoveFor(key);
}

// Removes every entry of `array` that is `item` (directly or through a
// reference); true when one was removed.
bool RemoveFromArray(CPDF_Array* array, const CPDF_Object* item) {
  if (!array || !item) return false;
  bool removed = false;
  for (size_t i = array->size(); i-- > 0;) {
    if (array->GetDirectObjectAt(i).Get() == item) {
      array->RemoveAt(i);
      removed = true;
    }
  }
  return removed;
}

bool IsEmptyArray(const CPDF_Dictionary* dict, const char* key) {
  RetainPtr<const CPDF_Array> array = dict->GetArrayFor(key);
  return !array || array->IsEmpty();
}

// The value stored under `key` in the number tree `node`; every node is
// visited once, however a file links them.
RetainPtr<CPDF_Object> LookupNumberTree(CPDF_Dictionary* node, int key,
                                        std::set<const CPDF_Dictionary*>& visited, int depth = 0) {
  if (!node || depth > kMaxDepth || !visited.insert(node).second) return nullptr;
  if (RetainPtr<CPDF_Array> nums = node->GetMutableArrayFor("Nums")) {
    for (size_t i = 0; i + 1 < nums->size(); i += 2) {
      if (nums->GetIntegerAt(i) == key) return nums->GetMutableDirectObjectAt(i + 1);
    }
  }
  RetainPtr<CPDF_Array> kids = node->GetMutableArrayFor("Kids");
  if (!kids) return nullptr;
  for (size_t i = 0; i < kids->size(); ++i) {
    RetainPtr<CPDF_Dictionary> kid = kids->GetMutableDictAt(i);
    if (!kid) continue;
    RetainPtr<const CPDF_Array> limits = kid->GetArrayFor("Limits");
    if (limits && limits->size() >= 2 &&
        (key < limits->GetIntegerAt(0) || key > limits->GetIntegerAt(1))) {
      continue;
    }
    if (RetainPtr<CPDF_Object> found = LookupNumberTree(kid.Get(), key, visited, depth + 1)) {
      return found;
    }
  }
  return nullptr;
}

RetainPtr<CPDF_Object> LookupNumberTree(CPDF_Dictionary* root, int key) {
  std::set<const CPDF_Dictionary*> visited;
  return LookupNumberTree(root, key, visited);
}

RetainPtr<CPDF_Dictionary> StructParentTree(CPDF_Document* doc) {
  RetainPtr<CPDF_Dictionary> root = doc ? doc->GetMutableRoot() : nullptr;
  RetainPtr<CPDF_Dictionary> tree = root ? root->GetMutableDictFor("StructTreeRoot") : nullptr;
  return tree ? tree->GetMutableDictFor("ParentTree") : nullptr;
}

// A structure element whose content went loses its alternate texts, and so
// do the elements above it, whose alternate texts cover their descendants'
// content as well.
void DropElementAlternateTexts(RetainPtr<CPDF_Dictionary> element) {
  for (int depth = 0; element && depth < kMaxDepth; ++depth) {
    if (element->GetNameFor("Type") == "StructTreeRoot") return;
    DropAlternateTexts(element.Get());
    element = element->GetMutableDictFor("P");
  }
}

// Alternate texts of the structure elements that own the marked content
// `mcids` of a page or form stream whose /StructParents is `key`; an empty
// `mcids` takes all of them.
void DropStructureTexts(CPDF_Document* doc, int key, const std::set<int>& mcids) {
  RetainPtr<CPDF_Object> entry = LookupNumberTree(StructParentTree(doc).Get(), key);
  CPDF_Array* elements = entry ? entry->AsMutableArray() : nullptr;
  if (!elements) return;
  for (size_t i = 0; i < elements->size(); ++i) {
    if (!mcids.empty() && mcids.count(static_cast<int>(i)) == 0) continue;
    DropElementAlternateTexts(elements->GetMutableDictAt(i));
  }
}

bool Overlaps(const CFX_FloatRect& box, const FS_RECTF* rects, int count) {
  for (int i = 0; i < count; ++i) {
    // SAFETY: the caller passes `count` rectangles.
    const FS_RECTF& r = UNSAFE_BUFFERS(rects[i]);
    if (box.left <= r.right && r.left <= box.right && box.bottom <= r.top && r.bottom <= box.top) {
      return true;
    }
  }
  return false;
}

}  // namespace

// What the marked content under a redaction's rectangles describes, noted
// before the pass edits the page: the marks' property dictionaries (which
// the kept parts of a cut text object share with it), the page's
// marked-content ids and the structure parent keys of the forms met.
struct fpdf_redaction_scrub_t__ {
  std::vector<RetainPtr<CPDF_Dictionary>> markParams;
  std::set<int> mcids;
  std::set<int> formKeys;
};

namespace {

// Notes the marked content of `object` (and, for a form, of everything it
// draws); the page's marked-content ids only at top level.
void NoteObjectMarks(CPDF_PageObject* object, fpdf_redaction_scrub_t__* plan, int depth) {
  CPDF_ContentMarks* marks = object->GetContentMarks();
  for (size_t i = 0; i < marks->CountItems(); ++i) {
    RetainPtr<CPDF_Dictionary> param = marks->GetItem(i)->GetParam();
    if (!param) continue;
    if (depth == 0 && param->KeyExist("MCID")) plan->mcids.insert(param->GetIntegerFor("MCID"));
    plan->markParams.push_back(std::move(param));
  }
  CPDF_FormObject* form = object->AsForm();
  if (!form || depth >= kMaxDepth) return;
  // The marked content of a form stream belongs to the form's own entry of
  // the structure parent tree.
  RetainPtr<const CPDF_Dictionary> formDict = form->form()->GetDict();
  if (formDict && formDict->KeyExist("StructParents")) {
    plan->formKeys.insert(formDict->GetIntegerFor("StructParents"));
  }
  for (auto& child : *form->form()) NoteObjectMarks(child.get(), plan, depth + 1);
}

// Everything of the annotation dictionary but what says what it was goes,
// so that nothing still referring to it (a reply, a structure element)
// brings its content along.
void EmptyAnnotation(CPDF_Dictionary* annot) {
  for (const ByteString& key : annot->GetKeys()) {
    if (key != "Type" && key != "Subtype" && key != "Rect") annot->RemoveFor(key.AsStringView());
  }
}

RetainPtr<CPDF_Dictionary> AcroFormOf(CPDF_Document* doc) {
  RetainPtr<CPDF_Dictionary> root = doc ? doc->GetMutableRoot() : nullptr;
  return root ? root->GetMutableDictFor("AcroForm") : nullptr;
}

ByteString InheritedFieldType(const CPDF_Dictionary* field) {
  RetainPtr<const CPDF_Dictionary> node(field);
  for (int depth = 0; node && depth < kMaxDepth; ++depth) {
    if (node->KeyExist("FT")) return node->GetNameFor("FT");
    node = node->GetDictFor("Parent");
  }
  return ByteString();
}

// The field of widget `widget` loses its value (on the field and on the
// fields above it, which hand theirs down), and the widget its place in the
// field tree; a field left without widgets or kids leaves the tree too. The
// field's other widgets lose the appearances that show the value (a button
// is turned off).
void ScrubWidgetField(CPDF_Document* doc, RetainPtr<CPDF_Dictionary> widget) {
  RetainPtr<CPDF_Dictionary> field = widget;
  if (!widget->KeyExist("T")) {
    if (RetainPtr<CPDF_Dictionary> parent = widget->GetMutableDictFor("Parent")) field = parent;
  }
  const ByteString type = InheritedFieldType(field.Get());
  RetainPtr<CPDF_Dictionary> node = field;
  for (int depth = 0; node && depth < kMaxDepth; ++depth) {
    for (const char* key : {"V", "DV", "RV"}) node->RemoveFor(key);
    node = node->GetMutableDictFor("Parent");
  }
  RetainPtr<CPDF_Dictionary> acroform = AcroFormOf(doc);
  if (field != widget) {
    RetainPtr<CPDF_Array> kids = field->GetMutableArrayFor("Kids");
    RemoveFromArray(kids.Get(), widget.Get());
    for (size_t i = 0; kids && i < kids->size(); ++i) {
      RetainPtr<CPDF_Dictionary> other = kids->GetMutableDictAt(i);
      if (!other || other->KeyExist("T")) continue;
      if (type == "Btn") {
        other->SetNewFor<CPDF_Name>("AS", "Off");
      } else {
        other->RemoveFor("AP");
      }
    }
    if (acroform && kids && !kids->IsEmpty() && type != "Btn") {
      acroform->SetNewFor<CPDF_Boolean>("NeedAppearances", true);
    }
  }
  if (acroform) RemoveFromArray(acroform->GetMutableArrayFor("CO").Get(), field.Get());
  // Up the tree from the field while nodes are left empty.
  node = (field == widget || IsEmptyArray(field.Get(), "Kids")) ? field : nullptr;
  for (int depth = 0; node && depth < kMaxDepth; ++depth) {
    RetainPtr<CPDF_Dictionary> parent = node->GetMutableDictFor("Parent");
    if (parent) {
      RemoveFromArray(parent->GetMutableArrayFor("Kids").Get(), node.Get());
    } else if (acroform) {
      RemoveFromArray(acroform->GetMutableArrayFor("Fields").Get(), node.Get());
    }
    if (acroform) RemoveFromArray(acroform->GetMutableArrayFor("CO").Get(), node.Get());
    node = parent && IsEmptyArray(parent.Get(), "Kids") ? parent : nullptr;
  }
}

// The structure element of annotation `annot` (its /StructParent entry)
// loses its object reference to it and its alternate texts.
void ScrubAnnotationStructure(CPDF_Document* doc, const CPDF_Dictionary* annot) {
  if (!annot->KeyExist("StructParent")) return;
  RetainPtr<CPDF_Object> entry =
      LookupNumberTree(StructParentTree(doc).Get(), annot->GetIntegerFor("StructParent"));
  CPDF_Dictionary* element = entry ? entry->AsMutableDictionary() : nullptr;
  if (!element) return;
  RetainPtr<CPDF_Object> kids = element->GetMutableDirectObjectFor("K");
  auto refersToAnnot = [annot](const CPDF_Dictionary* kid) {
    return kid && kid->GetNameFor("Type") == "OBJR" && kid->GetDictFor("Obj").Get() == annot;
  };
  if (CPDF_Array* array = kids ? kids->AsMutableArray() : nullptr) {
    for (size_t i = array->size(); i-- > 0;) {
      if (refersToAnnot(array->GetDictAt(i).Get())) array->RemoveAt(i);
    }
  } else if (kids && refersToAnnot(kids->AsDictionary())) {
    element->RemoveFor("K");
  }
  DropElementAlternateTexts(pdfium::WrapRetain(element));
}

void RemoveXfa(CPDF_Document* doc) {
  RetainPtr<CPDF_Dictionary> root = doc->GetMutableRoot();
  if (!root) return;
  root->RemoveFor("NeedsRendering");
  if (RetainPtr<CPDF_Dictionary> acroform = root->GetMutableDictFor("AcroForm")) {
    acroform->RemoveFor("XFA");
  }
}

}  // namespace

FPDF_EXPORT FPDF_BOOL FPDF_CALLCONV FPDFPage_RemoveAnnotForRedaction(FPDF_PAGE page, int index) {
  CPDF_Page* pdfPage = CPDFPageFromFPDFPage(page);
  if (!pdfPage || index < 0) return false;
  RetainPtr<CPDF_Array> annots = pdfPage->GetMutableAnnotsArray();
  if (!annots || static_cast<size_t>(index) >= annots->size()) return false;
  RetainPtr<CPDF_Dictionary> annot = annots->GetMutableDictAt(index);
  annots->RemoveAt(index);
  if (!annot) return true;
  CPDF_Document* doc = pdfPage->GetDocument();

  // The popups of the annotation go with it.
  std::vector<RetainPtr<CPDF_Dictionary>> gone = {annot};
  if (RetainPtr<CPDF_Dictionary> popup = annot->GetMutableDictFor("Popup")) gone.push_back(popup);
  for (size_t i = annots->size(); i-- > 0;) {
    RetainPtr<CPDF_Dictionary> other = annots->GetMutableDictAt(i);
    if (!other) continue;
    const bool listed = std::find(gone.begin(), gone.end(), other) != gone.end();
    const bool popupOfAnnot =
        other->GetNameFor("Subtype") == "Popup" && other->GetDictFor("Parent").Get() == annot.Get();
    if (listed || popupOfAnnot) {
      if (!listed) gone.push_back(other);
      annots->RemoveAt(i);
    }
  }
  if (annot->GetNameFor("Subtype") == "Widget") ScrubWidgetField(doc, annot);
  for (const RetainPtr<CPDF_Dictionary>& dict : gone) {
    ScrubAnnotationStructure(doc, dict.Get());
    EmptyAnnotation(dict.Get());
  }
  return true;
}

FPDF_EXPORT FPDF_REDACTIONSCRUB FPDF_CALLCONV FPDFPage_PlanRedactionScrub(FPDF_PAGE page,
                                                                          const FS_RECTF* rects,
                                                                          int count) {
  CPDF_Page* pdfPage = CPDFPageFromFPDFPage(page);
  if (!pdfPage || !pdfPage->GetDocument() || count < 0 || (count > 0 && !rects)) return nullptr;
  auto plan = std::make_unique<fpdf_redaction_scrub_t__>();
  for (auto& object : *pdfPage) {
    if (Overlaps(object->GetRect(), rects, count)) NoteObjectMarks(object.get(), plan.get(), 0);
  }
  return plan.release();  // freed by FPDFPage_DestroyRedactionScrub
}

FPDF_EXPORT FPDF_BOOL FPDF_CALLCONV FPDFPage_ApplyRedactionScrub(FPDF_PAGE page,
                                                                 FPDF_REDACTIONSCRUB plan) {
  CPDF_Page* pdfPage = CPDFPageFromFPDFPage(page);
  CPDF_Document* doc = pdfPage ? pdfPage->GetDocument() : nullptr;
  if (!doc || !plan) return false;
  for (const RetainPtr<CPDF_Dictionary>& param : plan->markParams) DropAlternateTexts(param.Get());
  for (int key : plan->formKeys) DropStructureTexts(doc, key, {});
  RetainPtr<CPDF_Dictionary> pageDict = pdfPage->GetMutableDict();
  if (!plan->mcids.empty() && pageDict->KeyExist("StructParents")) {
    DropStructureTexts(doc, pageDict->GetIntegerFor("StructParents"), plan->mcids);
  }
  // A thumbnail shows the page as it was; private application data and the
  // page's metadata may hold its old content.
  for (const char* key : {"Thumb", "PieceInfo", "Metadata"}) pageDict->RemoveFor(key);
  RemoveXfa(doc);
  return true;
}

FPDF_EXPORT void FPDF_CALLCONV FPDFPage_DestroyRedactionScrub(FPDF_REDACTIONSCRUB plan) {
  std::unique_ptr<fpdf_redaction_scrub_t__> owned(plan);
}

FPDF_EXPORT FPDF_BOOL FPDF_CALLCONV FPDF_ScrubRedactedDocument(FPDF_DOCUMENT document) {
  CPDF_Document* doc = CPDFDocumentFromFPDFDocument(document);
  if (!doc) return false;
  RemoveXfa(doc);
  if (RetainPtr<CPDF_Dictionary> info = doc->GetInfo()) {
    for (const ByteString& key : info->GetKeys()) {
      if (key == "CreationDate" || key == "ModDate") continue;
      RetainPtr<const CPDF_Object> value = info->GetDirectObjectFor(key.AsStringView());
      if (value && value->IsString()) info->SetNewFor<CPDF_String>(key, ByteString());
    }
  }
  // A packet in its <?xpacket?> wrapper is written decoded and blanked in
  // the saved bytes, keeping its length; anything else (metadata that is no
  // packet or does not decode) is replaced by an empty packet.
  RetainPtr<CPDF_Dictionary> root = doc->GetMutableRoot();
  RetainPtr<const CPDF_Stream> metadata = root ? root->GetStreamFor("Metadata") : nullptr;
  bool wrapped = false;
  if (metadata) {
    auto acc = pdfium::MakeRetain<CPDF_StreamAcc>(metadata);
    acc->LoadAllDataFiltered();
    const ByteString data(ByteStringView(acc->GetSpan()));
    wrapped = metadata->GetDict()->GetNameFor("Type") == "Metadata" &&
              metadata->GetDict()->GetNameFor("Subtype") == "XML" &&
              data.Find("<?xpacket begin=").has_value() &&
              data.Find("<?xpacket end=").has_value() && acc->GetImageDecoder().IsEmpty();
  }
  if (root && root->KeyExist("Metadata") && !wrapped) {
    static constexpr char kBlankPacket[] =
        "<?xpacket begin=\"\xEF\xBB\xBF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>\n"
        "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"/>\n<?xpacket end=\"w\"?>";
    auto dict = pdfium::MakeRetain<CPDF_Dictionary>();
    dict->SetNewFor<CPDF_Name>("Type", "Metadata");
    dict->SetNewFor<CPDF_Name>("Subtype", "XML");
    auto stream = doc->NewIndirect<CPDF_Stream>(std::move(dict));
    stream->SetData(pdfium::as_byte_span(kBlankPacket).first(sizeof(kBlankPacket) - 1));
    root->SetNewFor<CPDF_Reference>("Metadata", doc, stream->GetObjNum());
  }
  return true;
}
