// Page-object extensions: object ids, exact bounds, detaching an object from
// its form object and marking enclosing forms for regeneration.
//
// Ids live in a table keyed by the object's address, filled when an id is
// first asked for. Ids come from one process-wide counter, so no two live
// objects ever share one. Destroying an object (FPDFPageObj_Destroy) or
// closing its page (FPDF_ClosePage) forgets the ids of the objects freed:
// our code is linked with --wrap for both, so a later object at a reused
// address starts without an id.
#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <mutex>
#include <sstream>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/fpdfapi/edit/cpdf_contentstream_write_utils.h"
#include "core/fpdfapi/edit/cpdf_pagecontentgenerator.h"
#include "core/fpdfapi/font/cpdf_font.h"
#include "core/fpdfapi/page/cpdf_form.h"
#include "core/fpdfapi/page/cpdf_formobject.h"
#include "core/fpdfapi/page/cpdf_imageobject.h"
#include "core/fpdfapi/page/cpdf_page.h"
#include "core/fpdfapi/page/cpdf_pageobject.h"
#include "core/fpdfapi/page/cpdf_pathobject.h"
#include "core/fpdfapi/page/cpdf_textobject.h"
#include "core/fpdfapi/parser/cpdf_array.h"
#include "core/fpdfapi/parser/cpdf_dictionary.h"
#include "core/fpdfapi/parser/cpdf_document.h"
#include "core/fpdfapi/parser/cpdf_stream.h"
#include "core/fpdfapi/parser/cpdf_stream_acc.h"
#include "core/fpdfapi/parser/object_tree_traversal_util.h"
#include "core/fxcrt/containers/contains.h"
#include "core/fxcrt/fx_string_wrappers.h"
#include "core/fxge/cfx_font.h"
#include "core/fxge/cfx_path.h"
#include "core/fxge/text_char_pos.h"
#include "fpdf_edit.h"
#include "fpdf_vorlan_ext.h"
#include "fpdfsdk/cpdfsdk_helpers.h"
#include "object_ids.h"
#include "page_object_clone.h"

namespace {

// Form XObjects nest at most this deep in what the content parser builds; a
// deeper tree is not walked further.
constexpr int kMaxFormDepth = 64;

struct ObjectTables {
  std::mutex mutex;
  std::unordered_map<const CPDF_PageObject*, int32_t> ids;
  int32_t nextId = 1;
  // Objects detached from their forms, kept until their document closes.
  std::unordered_map<const CPDF_Document*, std::vector<std::unique_ptr<CPDF_PageObject>>> detached;
};

ObjectTables& Tables() {
  static ObjectTables tables;
  return tables;
}

template <typename Fn>
void ForEachInTree(const CPDF_PageObjectHolder& holder, int depth, Fn&& fn) {
  for (const auto& object : holder) {
    fn(object.get());
    if (const CPDF_FormObject* form = object->AsForm(); form && depth < kMaxFormDepth) {
      ForEachInTree(*form->form(), depth + 1, fn);
    }
  }
}

// Caller holds the tables' mutex.
void ForgetIdsLocked(ObjectTables& tables, const CPDF_PageObject* object) {
  if (tables.ids.empty()) return;
  tables.ids.erase(object);
  if (const CPDF_FormObject* form = object->AsForm()) {
    ForEachInTree(*form->form(), 1, [&](const CPDF_PageObject* child) { tables.ids.erase(child); });
  }
}

// ---- Exact bounds ----------------------------------------------------------

// A box grown point by point; empty until the first point.
struct Extent {
  float left = std::numeric_limits<float>::max();
  float bottom = std::numeric_limits<float>::max();
  float right = std::numeric_limits<float>::lowest();
  float top = std::numeric_limits<float>::lowest();

  bool Empty() const { return left > right || bottom > top; }
  void Add(const CFX_PointF& p) {
    left = std::min(left, p.x);
    right = std::max(right, p.x);
    bottom = std::min(bottom, p.y);
    top = std::max(top, p.y);
  }
  void Add(const Extent& other) {
    if (other.Empty()) return;
    Add(CFX_PointF(other.left, other.bottom));
    Add(CFX_PointF(other.right, other.top));
  }
};

// The parameters in (0, 1) where one coordinate of the cubic p0..p3 has a
// turning point.
std::vector<float> CubicExtremes(float p0, float p1, float p2, float p3) {
  // B'(t)/3 = a t^2 + b t + c
  const double a = -p0 + 3.0 * p1 - 3.0 * p2 + p3;
  const double b = 2.0 * (p0 - 2.0 * p1 + p2);
  const double c = p1 - p0;
  std::vector<float> ts;
  auto keep = [&](double t) {
    if (t > 0 && t < 1) ts.push_back(static_cast<float>(t));
  };
  if (std::fabs(a) < 1e-12) {
    if (std::fabs(b) > 1e-12) keep(-c / b);
    return ts;
  }
  const double disc = b * b - 4 * a * c;
  if (disc < 0) return ts;
  const double root = std::sqrt(disc);
  keep((-b + root) / (2 * a));
  keep((-b - root) / (2 * a));
  return ts;
}

CFX_PointF CubicAt(const CFX_PointF& p0, const CFX_PointF& p1, const CFX_PointF& p2,
                   const CFX_PointF& p3, float t) {
  const float u = 1 - t;
  const float w0 = u * u * u, w1 = 3 * u * u * t, w2 = 3 * u * t * t, w3 = t * t * t;
  return CFX_PointF(w0 * p0.x + w1 * p1.x + w2 * p2.x + w3 * p3.x,
                    w0 * p0.y + w1 * p1.y + w2 * p2.y + w3 * p3.y);
}

// The tight box of the outline the path's segments trace, after `matrix`:
// curves by their turning points rather than their control points, and a
// lone move (a point no segment starts from) left out, since it draws
// nothing.
Extent PathExtent(const std::vector<CFX_Path::Point>& points, const CFX_Matrix& matrix) {
  Extent extent;
  CFX_PointF current;
  bool pending = false;  // `current` is a move no segment has used yet
  for (size_t i = 0; i < points.size(); ++i) {
    const CFX_Path::Point& point = points[i];
    const CFX_PointF p = matrix.Transform(point.point_);
    switch (point.type_) {
      case CFX_Path::Point::Type::kMove:
        current = p;
        pending = true;
        break;
      case CFX_Path::Point::Type::kLine:
        if (pending) extent.Add(current);
        pending = false;
        extent.Add(p);
        current = p;
        break;
      case CFX_Path::Point::Type::kBezier: {
        if (i + 2 >= points.size()) return extent;  // a truncated curve
        const CFX_PointF c1 = p;
        const CFX_PointF c2 = matrix.Transform(points[i + 1].point_);
        const CFX_PointF end = matrix.Transform(points[i + 2].point_);
        if (pending) extent.Add(current);
        pending = false;
        extent.Add(end);
        // Turning points are found after the transformation: an affine map
        // keeps the curve a cubic with the transformed control points.
        for (float t : CubicExtremes(current.x, c1.x, c2.x, end.x)) {
          extent.Add(CubicAt(current, c1, c2, end, t));
        }
        for (float t : CubicExtremes(current.y, c1.y, c2.y, end.y)) {
          extent.Add(CubicAt(current, c1, c2, end, t));
        }
        current = end;
        i += 2;
        break;
      }
    }
  }
  return extent;
}

// The union of the glyph outlines, placed as the renderer places them.
Extent TextExtent(CPDF_TextObject* text, const CFX_Matrix& toParent) {
  Extent extent;
  RetainPtr<CPDF_Font> font = text->GetFont();
  if (!font || font->IsType3Font()) return extent;
  const std::vector<uint32_t>& codes = text->GetCharCodes();
  const std::vector<float>& positions = text->GetCharPositions();
  if (codes.empty() || positions.size() + 1 < codes.size()) return extent;
  const float size = text->GetFontSize();
  const CFX_Matrix textToParent = text->GetTextMatrix() * toParent;
  const std::vector<TextCharPos> glyphs = font->GetCharPosList(codes, positions, size);
  for (const TextCharPos& glyph : glyphs) {
    CFX_Font* face = glyph.fallback_font_position_ == -1
                         ? font->GetFont()
                         : font->GetFontFallback(glyph.fallback_font_position_);
    if (!face) continue;
    const CFX_Path* outline = face->LoadGlyphPath(glyph.glyph_index_, glyph.font_char_width_);
    if (!outline) continue;
    CFX_Matrix m =
        glyph.GetEffectiveMatrix(CFX_Matrix(size, 0, 0, size, glyph.origin_.x, glyph.origin_.y));
    m.Concat(textToParent);
    extent.Add(PathExtent(outline->GetPoints(), m));
  }
  return extent;
}

Extent ObjectExtent(CPDF_PageObject* object, const CFX_Matrix& toParent, int depth) {
  if (CPDF_TextObject* text = object->AsText()) return TextExtent(text, toParent);
  if (CPDF_PathObject* path = object->AsPath()) {
    return PathExtent(path->path().GetPoints(), path->matrix() * toParent);
  }
  if (CPDF_ImageObject* image = object->AsImage()) {
    // An image fills the unit square of its matrix.
    const CFX_Matrix m = image->matrix() * toParent;
    Extent extent;
    for (const CFX_PointF& corner :
         {CFX_PointF(0, 0), CFX_PointF(1, 0), CFX_PointF(1, 1), CFX_PointF(0, 1)}) {
      extent.Add(m.Transform(corner));
    }
    return extent;
  }
  if (CPDF_FormObject* form = object->AsForm()) {
    Extent extent;
    if (depth >= kMaxFormDepth) return extent;
    const CFX_Matrix childToParent = form->form_matrix() * toParent;
    for (const auto& child : *form->form()) {
      if (child->IsActive()) extent.Add(ObjectExtent(child.get(), childToParent, depth + 1));
    }
    return extent;
  }
  // A shading: the engine's box is all there is.
  Extent extent;
  const CFX_FloatRect rect = toParent.TransformRect(object->GetRect());
  extent.Add(CFX_PointF(rect.left, rect.bottom));
  extent.Add(CFX_PointF(rect.right, rect.top));
  return extent;
}

// Grows the /BBox of the form to cover `box`, given in the space its objects
// are placed in (the form's /Matrix applied). A form without a /BBox clips
// nothing and is left alone.
bool GrowFormBBox(CPDF_Form* holder, const Extent& box) {
  if (box.Empty()) return true;
  RetainPtr<CPDF_Dictionary> dict = holder->GetMutableDict();
  if (!dict) return false;
  RetainPtr<const CPDF_Array> bbox = dict->GetArrayFor("BBox");
  if (!bbox) return true;
  const CFX_Matrix formMatrix = dict->GetMatrixFor("Matrix");
  // A form placed by a flat /Matrix draws nothing: there is nothing to show.
  if (formMatrix.a * formMatrix.d - formMatrix.b * formMatrix.c == 0) return true;
  CFX_FloatRect wanted = formMatrix.GetInverse().TransformRect(
      CFX_FloatRect(box.left, box.bottom, box.right, box.top));
  CFX_FloatRect current = bbox->GetRect();
  current.Normalize();
  if (current.Contains(wanted)) return true;
  wanted.Union(current);
  if (!std::isfinite(wanted.left) || !std::isfinite(wanted.bottom) ||
      !std::isfinite(wanted.right) || !std::isfinite(wanted.top)) {
    return false;
  }
  dict->SetRectFor("BBox", wanted);
  return true;
}

// The chain of form objects from `form` down to the one holding `target`
// (`form` first), or empty when `target` is not inside `form`.
bool FindFormChain(CPDF_FormObject* form, const CPDF_PageObject* target, int depth,
                   std::vector<CPDF_FormObject*>& chain) {
  if (depth >= kMaxFormDepth) return false;
  chain.push_back(form);
  for (const auto& child : *form->form()) {
    if (child.get() == target) return true;
    if (CPDF_FormObject* inner = child->AsForm();
        inner && FindFormChain(inner, target, depth + 1, chain)) {
      return true;
    }
  }
  chain.pop_back();
  return false;
}

// Writes the form's changed objects into its own stream now. The engine's
// content generator, run on a form, leaves the new content in a /Contents
// entry of the form's dictionary (as it would for a page), where no reader
// looks; and the page's generator leaves it there too when it meets a
// changed form. So the generated stream's data moves into the form stream
// itself, /Contents goes, and the form has nothing left pending.
bool RegenerateFormContent(CPDF_Form* holder) {
  bool pending = holder->HasDirtyStreams();
  for (const auto& object : *holder) pending = pending || object->IsDirty();
  if (!pending) return true;
  CPDF_Document* doc = holder->GetDocument();
  RetainPtr<const CPDF_Stream> formStream = holder->GetStream();
  if (!doc || !formStream || formStream->GetObjNum() == 0) return false;
  RetainPtr<CPDF_Stream> target = ToStream(doc->GetMutableIndirectObject(formStream->GetObjNum()));
  RetainPtr<CPDF_Dictionary> dict = holder->GetMutableDict();
  if (!target || !dict || dict->KeyExist("Contents")) return false;
  {
    CPDF_PageContentGenerator generator(holder);
    generator.GenerateContent();
  }
  RetainPtr<CPDF_Object> contents = dict->RemoveFor("Contents");
  std::vector<RetainPtr<const CPDF_Stream>> generated;
  if (RetainPtr<const CPDF_Object> direct = contents ? contents->GetDirect() : nullptr) {
    if (const CPDF_Array* array = direct->AsArray()) {
      for (size_t i = 0; i < array->size(); ++i) {
        if (RetainPtr<const CPDF_Stream> stream = array->GetStreamAt(i)) {
          generated.push_back(std::move(stream));
        }
      }
    } else if (RetainPtr<const CPDF_Stream> stream = ToStream(direct)) {
      generated.push_back(std::move(stream));
    }
  }
  // No stream written means every object of the form is gone or hidden.
  DataVector<uint8_t> data;
  // The generator writes the objects' matrices, which include the form's
  // /Matrix, for a stream that starts from the identity; a form's content
  // starts with its /Matrix in force, so it is undone first.
  const CFX_Matrix formMatrix = dict->GetMatrixFor("Matrix");
  const bool undoMatrix = !generated.empty() && !formMatrix.IsIdentity() &&
                          formMatrix.a * formMatrix.d - formMatrix.b * formMatrix.c != 0;
  auto append = [&data](std::string_view text) {
    data.insert(data.end(), text.begin(), text.end());
  };
  if (undoMatrix) {
    fxcrt::ostringstream prefix;
    prefix << "q ";
    WriteMatrix(prefix, formMatrix.GetInverse()) << " cm\n";
    append(prefix.str());
  }
  for (const auto& stream : generated) {
    auto access = pdfium::MakeRetain<CPDF_StreamAcc>(stream);
    access->LoadAllDataFiltered();
    const pdfium::span<const uint8_t> bytes = access->GetSpan();
    data.insert(data.end(), bytes.begin(), bytes.end());
    if (stream->GetObjNum() != 0) doc->DeleteIndirectObject(stream->GetObjNum());
  }
  if (undoMatrix) append("\nQ\n");
  target->SetDataAndRemoveFilter(data);
  return true;
}

}  // namespace

void vorlan::engine::ForgetObjectIds(const CPDF_PageObject* object) {
  if (!object) return;
  ObjectTables& tables = Tables();
  std::lock_guard<std::mutex> lock(tables.mutex);
  ForgetIdsLocked(tables, object);
}

extern "C" {

void __real_FPDFPageObj_Destroy(FPDF_PAGEOBJECT page_object);
void __real_FPDF_ClosePage(FPDF_PAGE page);

void __wrap_FPDFPageObj_Destroy(FPDF_PAGEOBJECT page_object) {
  if (CPDF_PageObject* object = CPDFPageObjectFromFPDFPageObject(page_object)) {
    ObjectTables& tables = Tables();
    std::lock_guard<std::mutex> lock(tables.mutex);
    ForgetIdsLocked(tables, object);
  }
  __real_FPDFPageObj_Destroy(page_object);
}

void __wrap_FPDF_ClosePage(FPDF_PAGE page) {
  if (CPDF_Page* p = CPDFPageFromFPDFPage(page)) {
    ObjectTables& tables = Tables();
    std::lock_guard<std::mutex> lock(tables.mutex);
    if (!tables.ids.empty()) {
      ForEachInTree(*p, 0, [&](const CPDF_PageObject* object) { tables.ids.erase(object); });
    }
  }
  __real_FPDF_ClosePage(page);
}

}  // extern "C"

FPDF_EXPORT int FPDF_CALLCONV FPDFPageObj_GetId(FPDF_PAGEOBJECT page_object) {
  CPDF_PageObject* object = CPDFPageObjectFromFPDFPageObject(page_object);
  if (!object) return -1;
  ObjectTables& tables = Tables();
  std::lock_guard<std::mutex> lock(tables.mutex);
  auto [it, added] = tables.ids.try_emplace(object, tables.nextId);
  if (added) {
    if (tables.nextId == std::numeric_limits<int32_t>::max()) {
      tables.ids.erase(it);  // every id handed out: none left
      return -1;
    }
    ++tables.nextId;
  }
  return it->second;
}

FPDF_EXPORT FPDF_PAGEOBJECT FPDF_CALLCONV FPDFPage_GetObjectById(FPDF_PAGE page, int id) {
  CPDF_Page* p = CPDFPageFromFPDFPage(page);
  if (!p || id < 0) return nullptr;
  ObjectTables& tables = Tables();
  std::lock_guard<std::mutex> lock(tables.mutex);
  CPDF_PageObject* found = nullptr;
  ForEachInTree(*p, 0, [&](const CPDF_PageObject* object) {
    if (found) return;
    auto it = tables.ids.find(object);
    if (it != tables.ids.end() && it->second == id) found = const_cast<CPDF_PageObject*>(object);
  });
  return FPDFPageObjectFromCPDFPageObject(found);
}

FPDF_EXPORT FPDF_BOOL FPDF_CALLCONV FPDFPageObj_GetExactBounds(FPDF_PAGEOBJECT page_object,
                                                               float* left, float* bottom,
                                                               float* right, float* top) {
  CPDF_PageObject* object = CPDFPageObjectFromFPDFPageObject(page_object);
  if (!object || !left || !bottom || !right || !top) return false;
  const Extent extent = ObjectExtent(object, CFX_Matrix(), 0);
  if (extent.Empty() || !std::isfinite(extent.left) || !std::isfinite(extent.right) ||
      !std::isfinite(extent.bottom) || !std::isfinite(extent.top)) {
    return false;
  }
  *left = extent.left;
  *bottom = extent.bottom;
  *right = extent.right;
  *top = extent.top;
  return true;
}

FPDF_EXPORT FPDF_BOOL FPDF_CALLCONV FPDFFormObj_RemoveObjectSafe(FPDF_PAGEOBJECT form_object,
                                                                 FPDF_PAGEOBJECT page_object,
                                                                 int flags) {
  CPDF_PageObject* formPageObject = CPDFPageObjectFromFPDFPageObject(form_object);
  CPDF_FormObject* form = formPageObject ? formPageObject->AsForm() : nullptr;
  CPDF_PageObject* object = CPDFPageObjectFromFPDFPageObject(page_object);
  if (!form || !object || (flags & ~FPDF_REMOVE_OBJECT_DESTROY) != 0) return false;
  // Removal marks the object's stream of the form for regeneration.
  std::unique_ptr<CPDF_PageObject> removed = form->form()->RemovePageObject(object);
  if (!removed) return false;
  formPageObject->SetDirty(true);
  ObjectTables& tables = Tables();
  std::lock_guard<std::mutex> lock(tables.mutex);
  if (flags & FPDF_REMOVE_OBJECT_DESTROY) {
    ForgetIdsLocked(tables, removed.get());
    return true;  // `removed` frees it here
  }
  tables.detached[form->form()->GetDocument()].push_back(std::move(removed));
  return true;
}

FPDF_EXPORT FPDF_BOOL FPDF_CALLCONV FPDFFormObj_BubbleDirty(FPDF_PAGEOBJECT form_object,
                                                            FPDF_PAGEOBJECT first_child) {
  CPDF_PageObject* formPageObject = CPDFPageObjectFromFPDFPageObject(form_object);
  CPDF_FormObject* form = formPageObject ? formPageObject->AsForm() : nullptr;
  if (!form) return false;
  CPDF_Form* holder = form->form();
  CPDF_PageObject* child = CPDFPageObjectFromFPDFPageObject(first_child);
  if (child) {
    // The holder marks a stream for regeneration only when an object leaves
    // it: take the child out and put it back in its place.
    size_t index = 0;
    for (const auto& object : *holder) {
      if (object.get() == child) break;
      ++index;
    }
    if (index == holder->GetPageObjectCount()) return false;
    std::unique_ptr<CPDF_PageObject> owned = holder->RemovePageObject(child);
    if (!owned) return false;
    holder->InsertPageObjectAtIndex(index, std::move(owned));
  }
  if (!RegenerateFormContent(holder)) return false;
  // The enclosing holder writes this form again with its own content.
  formPageObject->SetDirty(true);
  return true;
}

FPDF_EXPORT FPDF_BOOL FPDF_CALLCONV FPDFFormObj_CoverObject(FPDF_PAGEOBJECT form_object,
                                                            FPDF_PAGEOBJECT page_object) {
  CPDF_PageObject* formPageObject = CPDFPageObjectFromFPDFPageObject(form_object);
  CPDF_FormObject* form = formPageObject ? formPageObject->AsForm() : nullptr;
  CPDF_PageObject* object = CPDFPageObjectFromFPDFPageObject(page_object);
  if (!form || !object) return false;
  std::vector<CPDF_FormObject*> chain;
  if (!FindFormChain(form, object, 0, chain)) return false;
  // Innermost form first: `toLevel` maps the object's parent space to the
  // content space of the form at that level.
  CFX_Matrix toLevel;
  bool grown = true;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    Extent box = ObjectExtent(object, toLevel, 0);
    // The engine's own box counts what the outline leaves out (a stroke's
    // width, a glyph's ink beyond its outline).
    const CFX_FloatRect rect = toLevel.TransformRect(object->GetRect());
    box.Add(CFX_PointF(rect.left, rect.bottom));
    box.Add(CFX_PointF(rect.right, rect.top));
    grown = GrowFormBBox((*it)->form(), box) && grown;
    (*it)->CalcBoundingBox();
    toLevel = toLevel * (*it)->form_matrix();
  }
  return grown;
}

namespace {

// The holder (the page or a form) whose own list holds `target`, or null.
CPDF_PageObjectHolder* HolderOf(CPDF_PageObjectHolder* holder, const CPDF_PageObject* target,
                                int depth) {
  for (const auto& object : *holder) {
    if (object.get() == target) return holder;
    if (CPDF_FormObject* form = object->AsForm(); form && depth < kMaxFormDepth) {
      if (CPDF_PageObjectHolder* found = HolderOf(form->form(), target, depth + 1)) return found;
    }
  }
  return nullptr;
}

// Whether the stream of `form` is drawn by anything else: another form
// object on the page, or a second reference in the document (another page,
// another resource name, an appearance stream).
bool FormStreamShared(CPDF_Page* page, const CPDF_FormObject* form) {
  RetainPtr<const CPDF_Stream> stream = form->form()->GetStream();
  int placements = 0;
  ForEachInTree(*page, 0, [&](const CPDF_PageObject* object) {
    const CPDF_FormObject* other = object->AsForm();
    if (other && other->form()->GetStream() == stream) ++placements;
  });
  if (placements > 1) return true;
  const uint32_t objnum = stream->GetObjNum();
  if (objnum == 0) return false;
  return pdfium::Contains(GetObjectsWithMultipleReferences(page->GetDocument()), objnum);
}

}  // namespace

FPDF_EXPORT FPDF_PAGEOBJECT FPDF_CALLCONV FPDFFormObj_TakeOwnStream(FPDF_PAGE page,
                                                                    FPDF_PAGEOBJECT form_object,
                                                                    FPDF_BOOL always) {
  CPDF_Page* p = CPDFPageFromFPDFPage(page);
  CPDF_PageObject* formPageObject = CPDFPageObjectFromFPDFPageObject(form_object);
  CPDF_FormObject* form = formPageObject ? formPageObject->AsForm() : nullptr;
  if (!p || !form) return nullptr;
  CPDF_PageObjectHolder* holder = HolderOf(p, form, 0);
  if (!holder) return nullptr;
  if (!always && !FormStreamShared(p, form)) return form_object;
  size_t index = 0;
  for (const auto& object : *holder) {
    if (object.get() == form) break;
    ++index;
  }
  std::unique_ptr<CPDF_FormObject> own =
      vorlan::engine::MoveToOwnFormStream(*form, p->GetDocument());
  if (!own) return nullptr;
  CPDF_FormObject* result = own.get();
  std::unique_ptr<CPDF_PageObject> old = holder->RemovePageObject(form);
  if (!old || !holder->InsertPageObjectAtIndex(index, std::move(own))) return nullptr;
  ObjectTables& tables = Tables();
  std::lock_guard<std::mutex> lock(tables.mutex);
  // The new object takes the old one's id; the old one, now empty, is kept
  // until the document closes, as text pages may still point at it.
  if (auto it = tables.ids.find(old.get()); it != tables.ids.end()) {
    const int32_t id = it->second;
    tables.ids.erase(it);
    tables.ids[result] = id;
  }
  tables.detached[p->GetDocument()].push_back(std::move(old));
  return FPDFPageObjectFromCPDFPageObject(result);
}

FPDF_EXPORT int FPDF_CALLCONV FPDFPage_GetObjects(FPDF_PAGE page, FPDF_PAGEOBJECT* objects,
                                                  int capacity) {
  CPDF_Page* p = CPDFPageFromFPDFPage(page);
  if (!p || capacity < 0 || (capacity > 0 && !objects)) return -1;
  const size_t count = p->GetPageObjectCount();
  if (count > static_cast<size_t>(std::numeric_limits<int>::max())) return -1;
  // SAFETY: the caller passes `capacity` elements.
  const auto out = UNSAFE_BUFFERS(pdfium::span(objects, static_cast<size_t>(capacity)));
  size_t i = 0;
  for (const auto& object : *p) {
    if (i >= out.size()) break;
    out[i++] = FPDFPageObjectFromCPDFPageObject(object.get());
  }
  return static_cast<int>(count);
}

FPDF_EXPORT FPDF_BOOL FPDF_CALLCONV FPDFPageObj_ResetContentStream(FPDF_PAGEOBJECT page_object) {
  CPDF_PageObject* object = CPDFPageObjectFromFPDFPageObject(page_object);
  if (!object) return false;
  object->SetContentStream(CPDF_PageObject::kNoContentStream);
  object->SetDirty(true);
  return true;
}

FPDF_EXPORT void FPDF_CALLCONV FPDF_ReleaseDetachedObjects(FPDF_DOCUMENT document) {
  CPDF_Document* doc = CPDFDocumentFromFPDFDocument(document);
  if (!doc) return;
  std::vector<std::unique_ptr<CPDF_PageObject>> objects;
  ObjectTables& tables = Tables();
  {
    std::lock_guard<std::mutex> lock(tables.mutex);
    auto it = tables.detached.find(doc);
    if (it == tables.detached.end()) return;
    objects = std::move(it->second);
    tables.detached.erase(it);
    for (const auto& object : objects) ForgetIdsLocked(tables, object.get());
  }
  // `objects` frees them here, while the document (whose fonts they hold) is
  // still open.
}
