/*
 * Duplicates page objects by their concrete type, and can also move a form object's children onto
 * a form with a stream of its own. ClonePageObject picks the copier for the type, and CloneForm
 * calls it back for each child, so nested forms are copied level by level. CopyBase fills in the
 * state the types have in common. Both form routes start from EmptyFormLike: CloneForm fills that
 * form with copies and keeps the source's stream, while MoveToOwnFormStream clones the stream and
 * hands over the objects themselves.
 */
#include "page_object_clone.h"

#include "core/fpdfapi/page/cpdf_form.h"
#include "core/fpdfapi/page/cpdf_formobject.h"
#include "core/fpdfapi/page/cpdf_image.h"
#include "core/fpdfapi/page/cpdf_imageobject.h"
#include "core/fpdfapi/page/cpdf_pathobject.h"
#include "core/fpdfapi/page/cpdf_shadingobject.h"
#include "core/fpdfapi/page/cpdf_shadingpattern.h"
#include "core/fpdfapi/page/cpdf_textobject.h"
#include "core/fpdfapi/parser/cpdf_dictionary.h"
#include "core/fpdfapi/parser/cpdf_document.h"
#include "core/fpdfapi/parser/cpdf_stream.h"

namespace vorlan::engine {
namespace {

// Copies what every page object carries: graphics states, bounds, marks and
// where it came from.
void CopyBase(const CPDF_PageObject& source, CPDF_PageObject* copy) {
  copy->mutable_clip_path() = source.clip_path();
  copy->mutable_graph_state() = source.graph_state();
  copy->mutable_color_state() = source.color_state();
  copy->mutable_text_state() = source.text_state();
  copy->mutable_general_state() = source.general_state();
  copy->SetRect(source.GetRect());
  copy->SetOriginalRect(source.GetOriginalRect());
  copy->SetContentMarks(*source.GetContentMarks());
  copy->SetContentStream(source.GetContentStream());
  copy->SetResourceName(source.GetResourceName());
  copy->SetIsActive(source.IsActive());
}

std::unique_ptr<CPDF_PageObject> ClonePath(const CPDF_PathObject& source) {
  auto copy = std::make_unique<CPDF_PathObject>(source.GetContentStream());
  CopyBase(source, copy.get());
  copy->path() = source.path();
  copy->set_filltype(source.filltype());
  copy->set_stroke(source.stroke());
  copy->SetPathMatrix(source.matrix());
  // Set again although CopyBase did so: SetPathMatrix recomputes the bounds from the path, and the
  // copy has to keep the source's.
  copy->SetRect(source.GetRect());
  return copy;
}

std::unique_ptr<CPDF_PageObject> CloneImage(const CPDF_ImageObject& source) {
  auto copy = std::make_unique<CPDF_ImageObject>(source.GetContentStream());
  CopyBase(source, copy.get());
  // The image itself is shared by reference, not duplicated; only the placement belongs to the
  // copy.
  copy->SetImage(source.GetImage());
  copy->SetImageMatrix(source.matrix());
  return copy;
}

std::unique_ptr<CPDF_PageObject> CloneShading(const CPDF_ShadingObject& source) {
  // Takes one more reference to the source's pattern, so both objects share it and either may be
  // freed first.
  auto pattern = pdfium::WrapRetain(const_cast<CPDF_ShadingPattern*>(source.pattern()));
  auto copy =
      std::make_unique<CPDF_ShadingObject>(source.GetContentStream(), pattern, source.matrix());
  CopyBase(source, copy.get());
  return copy;
}

// A form over `stream` with the resources of `like`, parsed so that it
// counts as loaded (with the state its content starts in) and then emptied,
// for the caller to fill with objects of its own.
std::unique_ptr<CPDF_Form> EmptyFormLike(const CPDF_Form& like, RetainPtr<CPDF_Stream> stream,
                                         CPDF_Document* document) {
  auto pageResources =
      pdfium::WrapRetain(const_cast<CPDF_Dictionary*>(like.GetPageResources().Get()));
  // Passed as the parent's resources, which the new form falls back on when its stream has none of
  // its own.
  auto resources = pdfium::WrapRetain(const_cast<CPDF_Dictionary*>(like.GetResources().Get()));
  auto form =
      std::make_unique<CPDF_Form>(document, pageResources, std::move(stream), resources.Get());
  form->ParseContent();
  // Erasing from the end leaves the indices of the remaining objects unchanged.
  while (form->GetPageObjectCount() > 0) {
    form->ErasePageObjectAtIndex(form->GetPageObjectCount() - 1);
  }
  return form;
}

std::unique_ptr<CPDF_PageObject> CloneForm(const CPDF_FormObject& source, CPDF_Document* document) {
  const CPDF_Form* form = source.form();
  // Copies of the source's current children in place of what the stream
  // holds.
  auto newForm = EmptyFormLike(
      *form, pdfium::WrapRetain(const_cast<CPDF_Stream*>(form->GetStream().Get())), document);
  for (const auto& child : *form) {
    // A child that cannot be copied is skipped, so the new form may hold fewer objects than the
    // source; the rest keep their order.
    if (auto copy = ClonePageObject(*child, document)) newForm->AppendPageObject(std::move(copy));
  }
  auto copy = std::make_unique<CPDF_FormObject>(source.GetContentStream(), std::move(newForm),
                                                source.form_matrix());
  CopyBase(source, copy.get());
  // Recomputes the bounds from the children, so it has to come after the form is filled and after
  // CopyBase.
  copy->SetFormMatrix(source.form_matrix());
  return copy;
}

}  // namespace

std::unique_ptr<CPDF_PageObject> ClonePageObject(const CPDF_PageObject& source,
                                                 CPDF_Document* document) {
  std::unique_ptr<CPDF_PageObject> copy;
  if (const CPDF_TextObject* text = source.AsText()) {
    std::unique_ptr<CPDF_TextObject> t = text->Clone();
    CopyBase(source, t.get());
    copy = std::move(t);
  } else if (const CPDF_PathObject* path = source.AsPath()) {
    copy = ClonePath(*path);
  } else if (const CPDF_ImageObject* image = source.AsImage()) {
    copy = CloneImage(*image);
  } else if (const CPDF_ShadingObject* shading = source.AsShading()) {
    copy = CloneShading(*shading);
  } else if (const CPDF_FormObject* form = source.AsForm()) {
    copy = CloneForm(*form, document);
  }
  // CopyBase leaves the dirty flag out. Setting it here covers nested children too, as each of
  // them comes through this method.
  if (copy) copy->SetDirty(source.IsDirty());
  return copy;
}

std::unique_ptr<CPDF_FormObject> MoveToOwnFormStream(CPDF_FormObject& source,
                                                     CPDF_Document* document) {
  CPDF_Form* form = source.form();
  RetainPtr<const CPDF_Stream> shared = form->GetStream();
  RetainPtr<CPDF_Stream> stream = ToStream(shared->Clone());
  // Checked before any child is moved, so a failure leaves the source as it was.
  if (!stream) return nullptr;
  document->AddIndirectObject(stream);
  // Given the source's objects themselves in place of what the copy holds:
  // handles to them stay valid.
  auto newForm = EmptyFormLike(*form, std::move(stream), document);
  // Taking the first object and appending it keeps the drawing order: A, B, C arrive as A, B, C.
  while (form->GetPageObjectCount() > 0) {
    std::unique_ptr<CPDF_PageObject> child = form->RemovePageObject(form->GetPageObjectByIndex(0));
    if (!child) break;  // not reached: the object is there
    newForm->AppendPageObject(std::move(child));
  }
  auto copy = std::make_unique<CPDF_FormObject>(source.GetContentStream(), std::move(newForm),
                                                source.form_matrix());
  CopyBase(source, copy.get());
  copy->SetFormMatrix(source.form_matrix());
  // Marked as changed even when the source was not, since the object now stands on a different
  // stream.
  copy->SetDirty(true);
  return copy;
}

}  // namespace vorlan::engine
