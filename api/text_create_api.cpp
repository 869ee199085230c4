// Text creation exports: text in a named font, in a given font program, and
// invisible text layers.
#include "content/text_creation.h"
#include "core/export_call.h"
#include "core/log.h"
#include "core/registry.h"
#include "vorlan.h"

using namespace vorlan;

namespace {

// The live page's document, or null after logging the export's line.
FPDF_DOCUMENT OwningDocument(FPDF_PAGE page, const char* exportName) {
  const std::optional<PageInfo> info = LookupPage(page);
  // A page with no record gives null without a log line here; only a record that lacks its
  // document is logged below.
  if (!info) return nullptr;
  if (!info->document) {
    LogLine("%s Error: Fragment document not found for page", exportName);
    return nullptr;
  }
  return info->document;
}

// Shared by both AddTextObject exports. Fields are set by name because `x`, `y` and `size` are all
// doubles, and the compiler wouldn't notice a swap in a positional list.
NewText Request(const char* text, double x, double y, double size, int32_t reference, uint32_t red,
                uint32_t green, uint32_t blue, uint32_t alpha) {
  NewText request;
  request.text = text;
  request.x = x;
  request.y = y;
  request.size = size;
  request.referenceIndex = reference;
  request.red = red;
  request.green = green;
  request.blue = blue;
  request.alpha = alpha;
  return request;
}

}  // namespace

extern "C" {

// Failures found here return -1, not 0 as in the exports that return a VorlanBool, so callers must
// not test the result as a flag. `fontName` isn't required: null goes on to AddTextWithFontName.
VORLAN_API int32_t AddTextObject(VorlanPage page, const char* text, double x, double y,
                                 double fontSize, int32_t referenceIndex, const char* fontName,
                                 VorlanBool newFont, uint32_t red, uint32_t green, uint32_t blue,
                                 uint32_t alpha) {
  return ExportCall("AddTextObject", int32_t{-1})
      .Page(page, stale::PageClosed)
      .Require(text)
      .Run([&] {
        // The chain checks only the page handle, so the document is looked up here, from the
        // page's record.
        FPDF_DOCUMENT document = OwningDocument(page, "AddTextObject");
        if (!document) return -1;
        return AddTextWithFontName(
            page, document, Request(text, x, y, fontSize, referenceIndex, red, green, blue, alpha),
            fontName, newFont != 0);
      });
}

// Same path as AddTextObject, but the font comes as bytes. These must be present with a size above
// zero, while `fontKey` isn't tested and may reach AddTextWithFontData as null.
VORLAN_API int32_t AddTextObjectWithData(VorlanPage page, const char* text, double x, double y,
                                         double fontSize, int32_t referenceIndex,
                                         const char* fontKey, const uint8_t* fontData,
                                         int32_t fontDataSize, uint32_t red, uint32_t green,
                                         uint32_t blue, uint32_t alpha) {
  return ExportCall("AddTextObjectWithData", int32_t{-1})
      .Page(page, stale::PageClosed)
      .Require(text && fontData && fontDataSize > 0)
      .Run([&] {
        FPDF_DOCUMENT document = OwningDocument(page, "AddTextObjectWithData");
        // OwningDocument has already logged what it logs, so only the failure value is left to
        // return.
        if (!document) return -1;
        return AddTextWithFontData(
            page, document, Request(text, x, y, fontSize, referenceIndex, red, green, blue, alpha),
            fontKey, fontData, fontDataSize);
      });
}

VORLAN_API VorlanBool Vorlan_EmbedText(VorlanDocument document, VorlanPage page,
                                       const uint16_t* text, double x, double y, double fontSize,
                                       double horizontalScale) {
  // The page must be live and the document its own: the font is loaded into
  // the document and the object goes onto the page.
  return ExportCall("Vorlan_EmbedText", VorlanBool{0})
      .Document(document)
      .Page(page)
      .Require(text)
      .Run([&] {
        // The record is read again because the chain doesn't hand on what it found about the page.
        const std::optional<PageInfo> info = LookupPage(page);
        // Document and Page each check one handle on its own. A live document A with a live page
        // of document B passes both, and is turned away here with 0 and no log line.
        if (!info || info->document != document) return 0;
        return AddInvisibleText(document, page, text, x, y, fontSize, horizontalScale) ? 1 : 0;
      });
}

}  // extern "C"
