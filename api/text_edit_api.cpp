// Text modification exports: placement, render modes, colour, spacing,
// content and size by flat index; replacing and splitting by object id.
#include <span>

#include "content/text_edits.h"
#include "core/export_call.h"
#include "core/log.h"
#include "core/registry.h"
#include "vorlan.h"

using namespace vorlan;

extern "C" {

// The six values follow PDF's matrix order, with the shift in `e` and `f`: 1, 0, 0, 1, 10, 20
// keeps size and angle and stands for a move by 10 and 20.
VORLAN_API VorlanBool TransformTextObject(VorlanPage page, int32_t index, double a, double b,
                                          double c, double d, double e, double f) {
  return ExportCall("TransformTextObject", VorlanBool{0}).Page(page).Run([&] {
    const Matrix m = Matrix::FromDoubles(a, b, c, d, e, f);
    return TransformObjectAt(page, index, m) ? 1 : 0;
  });
}

// Neither `index` nor `mode` is checked here; both go to SetTextRenderModeAt, whose refusal comes
// back as 0.
VORLAN_API VorlanBool SetTextRenderMode(VorlanPage page, int32_t index, int32_t mode) {
  return ExportCall("SetTextRenderMode", VorlanBool{0}).Page(page).Run([&] {
    return SetTextRenderModeAt(page, index, mode) ? 1 : 0;
  });
}

// Applies one mode to a list of flat indices in a single call. An empty list is refused with 0.
VORLAN_API VorlanBool SetTextRenderModes(VorlanPage page, const int32_t* indices, int32_t count,
                                         int32_t mode) {
  return ExportCall("SetTextRenderModes", VorlanBool{0})
      .Page(page)
      .Require(indices && count > 0)
      .Run([&] {
        // The cast relies on the `count > 0` test above: a count of -1 would turn into a huge
        // length.
        SetTextRenderModesAt(page, std::span<const int32_t>(indices, static_cast<size_t>(count)),
                             mode);
        // Says that the list was accepted and passed on, not that each index was changed.
        return 1;
      });
}

// The colour parts are passed on as given, with no clamping here.
VORLAN_API VorlanBool VorlanSetTextColor(VorlanPage page, int32_t index, uint32_t red,
                                         uint32_t green, uint32_t blue, uint32_t alpha) {
  return ExportCall("VorlanSetTextColor", VorlanBool{0}).Page(page).Run([&] {
    return SetTextFillColorAt(page, index, red, green, blue, alpha) ? 1 : 0;
  });
}

// The spacing goes on unchanged, and no sign or range is ruled out here.
VORLAN_API VorlanBool VorlanSetCharSpacing(VorlanPage page, int32_t index, float spacing) {
  return ExportCall("VorlanSetCharSpacing", VorlanBool{0}).Page(page).Run([&] {
    return SetCharSpacingAt(page, index, spacing) ? 1 : 0;
  });
}

// Changes content and size in one call, addressed by flat index, unlike Vorlan_TextObjReplaceText,
// which takes an object id.
VORLAN_API VorlanBool UpdateTextObject(VorlanPage page, int32_t index, const char* text,
                                       double fontSize) {
  return ExportCall("UpdateTextObject", VorlanBool{0}).Page(page, stale::PageClosed).Run([&] {
    const std::optional<PageInfo> info = LookupPage(page);
    // The edit goes ahead only for a page whose record names its document; otherwise the result is
    // 0 without a log line from here.
    if (!info || !info->document) return 0;
    return UpdateTextAt(page, index, text, fontSize) ? 1 : 0;
  });
}

// `length` must be at least 1, so this export can't be used to empty a text object. `objectId`
// isn't a flat index, and the two must not be mixed.
VORLAN_API VorlanBool Vorlan_TextObjReplaceText(VorlanPage page, int32_t objectId,
                                                const uint16_t* text, int32_t length) {
  return ExportCall("Vorlan_TextObjReplaceText", VorlanBool{0})
      .Page(page)
      .Require(text && length >= 1)
      .Run([&] { return ReplaceTextById(page, objectId, text, length) ? 1 : 0; });
}

// Index 0 passes the test here, and the upper limit is left to SplitTextById, as the glyph count
// isn't known at this point. Read the two ids only after a result of 1.
VORLAN_API VorlanBool Vorlan_TextObjSplitAt(VorlanPage page, int32_t objectId, int32_t glyphIndex,
                                            int32_t* firstId, int32_t* secondId) {
  return ExportCall("Vorlan_TextObjSplitAt", VorlanBool{0})
      .Page(page)
      .Require(glyphIndex >= 0)
      .Run([&] { return SplitTextById(page, objectId, glyphIndex, firstId, secondId) ? 1 : 0; });
}

}  // extern "C"
