// The text of every text object of a page from one scan of its text page.
//
// FPDFTextObj_GetText(object, text_page) walks all of the text page's
// characters for the one object it is asked about, so asking for each object
// in turn costs the page's characters times its objects. The walk keeps a
// small state per object (whether its previous character was the last one
// seen, whether a foreign non-blank character came since, the baseline of
// its current line); between two characters of an object only three facts
// of the characters in between matter: whether there are any, whether the
// first is a blank, and whether any is not. With the count of non-blank
// characters before each index, one scan gives every object's state and
// text exactly as the per-object walk does.
#include <cmath>
#include <cstddef>
#include <memory>
#include <unordered_map>
#include <vector>

#include "core/fpdfapi/page/cpdf_textobject.h"
#include "core/fpdftext/cpdf_textpage.h"
#include "core/fxcrt/widestring.h"
#include "fpdf_vorlan_ext.h"
#include "fpdfsdk/cpdfsdk_helpers.h"
#include "object_texts.h"

namespace {

struct ObjectState {
  size_t last = 0;  // index of the object's latest character
  bool seen = false;
  float lineY = 0;
  WideString text;
};

}  // namespace

FPDF_EXPORT FPDF_OBJECTTEXTS FPDF_CALLCONV FPDFText_LoadObjectTexts(FPDF_TEXTPAGE text_page) {
  const CPDF_TextPage* textPage = CPDFTextPageFromFPDFTextPage(text_page);
  if (!textPage) return nullptr;
  const int count = textPage->CountChars();
  const size_t n = count > 0 ? static_cast<size_t>(count) : 0;

  // nonBlank[i]: characters before index i whose code point is not a space.
  std::vector<size_t> nonBlank(n + 1, 0);
  for (size_t i = 0; i < n; ++i) {
    nonBlank[i + 1] = nonBlank[i] + (textPage->GetCharInfo(i).unicode() != L' ' ? 1 : 0);
  }
  auto anyNonBlank = [&nonBlank](size_t from, size_t to) { return nonBlank[to] > nonBlank[from]; };

  std::unordered_map<const CPDF_TextObject*, ObjectState> states;
  for (size_t i = 0; i < n; ++i) {
    const CPDF_TextPage::CharInfo& info = textPage->GetCharInfo(i);
    const CPDF_TextObject* object = info.text_object();
    if (!object) continue;  // matches no object
    ObjectState& state = states[object];
    // The per-object walk's two flags as they stand when it reaches `i`:
    // right after one of the object's characters with nothing in between,
    // "previous is ours" and no line feed pending; a blank right after the
    // object's character is taken into its text; any non-blank character in
    // between makes a line feed pending.
    bool previousIsOurs = false;
    bool lineFeedPending = false;
    if (!state.seen) {
      lineFeedPending = anyNonBlank(0, i);
    } else if (state.last + 1 == i) {
      previousIsOurs = true;
    } else {
      if (textPage->GetCharInfo(state.last + 1).unicode() == L' ') state.text += L' ';
      lineFeedPending = anyNonBlank(state.last + 1, i);
    }
    if (fabs(state.lineY - info.origin().y) > 0 && !previousIsOurs && lineFeedPending) {
      state.lineY = info.origin().y;
      if (!state.text.IsEmpty()) state.text += L"\r\n";
    }
    if (info.unicode()) state.text += info.unicode();
    state.seen = true;
    state.last = i;
  }

  auto result = std::make_unique<fpdf_objecttexts_t__>();
  result->texts.reserve(states.size());
  for (auto& [object, state] : states) {
    // A blank right after the object's last character ends its text.
    if (state.last + 1 < n && textPage->GetCharInfo(state.last + 1).unicode() == L' ') {
      state.text += L' ';
    }
    result->texts.emplace(object, std::move(state.text));
  }
  return result.release();  // the caller closes it with FPDFText_CloseObjectTexts
}

FPDF_EXPORT unsigned long FPDF_CALLCONV FPDFText_GetObjectText(FPDF_OBJECTTEXTS texts,
                                                               FPDF_PAGEOBJECT text_object,
                                                               FPDF_WCHAR* buffer,
                                                               unsigned long length) {
  if (!texts) return 0;
  CPDF_PageObject* pageObject = CPDFPageObjectFromFPDFPageObject(text_object);
  const CPDF_TextObject* object = pageObject ? pageObject->AsText() : nullptr;
  if (!object) return 0;
  const auto it = texts->texts.find(object);
  const WideString text = it != texts->texts.end() ? it->second : WideString();
  // SAFETY: required from the caller, as for FPDFTextObj_GetText.
  return Utf16EncodeMaybeCopyAndReturnLength(text,
                                             UNSAFE_BUFFERS(SpanFromFPDFApiArgs(buffer, length)));
}

namespace {

const std::vector<ObjectTextPiece>* PiecesOf(FPDF_OBJECTTEXTS texts, FPDF_PAGEOBJECT text_object) {
  if (!texts) return nullptr;
  CPDF_PageObject* pageObject = CPDFPageObjectFromFPDFPageObject(text_object);
  const CPDF_TextObject* object = pageObject ? pageObject->AsText() : nullptr;
  if (!object) return nullptr;
  const auto it = texts->pieces.find(object);
  return it != texts->pieces.end() ? &it->second : nullptr;
}

}  // namespace

FPDF_EXPORT int FPDF_CALLCONV FPDFText_CountObjectPieces(FPDF_OBJECTTEXTS texts,
                                                         FPDF_PAGEOBJECT text_object) {
  const std::vector<ObjectTextPiece>* pieces = PiecesOf(texts, text_object);
  return pieces ? static_cast<int>(pieces->size()) : 0;
}

FPDF_EXPORT unsigned long FPDF_CALLCONV FPDFText_GetObjectPiece(FPDF_OBJECTTEXTS texts,
                                                                FPDF_PAGEOBJECT text_object,
                                                                int index, float* left,
                                                                float* right, FPDF_WCHAR* buffer,
                                                                unsigned long length) {
  const std::vector<ObjectTextPiece>* pieces = PiecesOf(texts, text_object);
  if (!pieces || index < 0 || static_cast<size_t>(index) >= pieces->size()) return 0;
  const ObjectTextPiece& piece = (*pieces)[static_cast<size_t>(index)];
  if (left) *left = piece.left;
  if (right) *right = piece.right;
  // SAFETY: required from the caller, as for FPDFTextObj_GetText.
  return Utf16EncodeMaybeCopyAndReturnLength(piece.text,
                                             UNSAFE_BUFFERS(SpanFromFPDFApiArgs(buffer, length)));
}

FPDF_EXPORT void FPDF_CALLCONV FPDFText_CloseObjectTexts(FPDF_OBJECTTEXTS texts) {
  std::unique_ptr<fpdf_objecttexts_t__> owned(texts);
}
