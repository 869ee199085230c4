// Image object exports: adding from pixels or an encoded file, replacing
// the picture, lifting out of forms, hiding and showing.
#include "content/image_flatten.h"
#include "content/image_insertion.h"
#include "content/image_replacement.h"
#include "content/object_visibility.h"
#include "core/export_call.h"
#include "core/log.h"
#include "core/registry.h"
#include "vorlan.h"

using namespace vorlan;

namespace {

// The page's owning document, or null when its entry is gone or holds none.
FPDF_DOCUMENT OwningDocument(FPDF_PAGE page) {
  const std::optional<PageInfo> info = LookupPage(page);
  // Both cases become one null, so callers need a single test.
  return info ? info->document : nullptr;
}

}  // namespace

extern "C" {

VORLAN_API int32_t AddImageObject(VorlanPage page, const uint8_t* rgbaPixels, int32_t length,
                                  int32_t pixelWidth, int32_t pixelHeight, int32_t stride, double x,
                                  double y, double width, double height, int32_t referenceIndex) {
  // The product is widened to 64 bits before it meets the limit: 70000 x 70000 is 4,900,000,000,
  // which does not fit in an int32_t. Both sides are tested for being positive as well, because
  // -10 x -10 would otherwise pass as 100.
  return ExportCall("AddImageObject", int32_t{-1})
      .Require(page && rgbaPixels && length > 0,
               [] { LogLine("AddImageObject Error: Invalid parameters"); })
      .Require(pixelWidth > 0 && pixelHeight > 0 &&
                   int64_t{pixelWidth} * pixelHeight <= kMaxRawImagePixels,
               [] { LogLine("AddImageObject Error: Invalid dimensions (too large or negative)"); })
      .Page(page, stale::PageClosed)
      .Run([&] {
        // Needed although Page has accepted the handle, since an entry can hold no document and
        // AddRawImage takes both.
        FPDF_DOCUMENT document = OwningDocument(page);
        if (!document) {
          LogLine("AddImageObject Error: Fragment document not found for page");
          return -1;
        }
        // Whether stride and length fit the dimensions is not judged here; all of them travel on
        // together. For example, 100 x 50 pixels packed without gaps have a stride of 400 and a
        // length of 20000, at four bytes a pixel.
        const RawRgba raw{rgbaPixels, length, pixelWidth, pixelHeight, stride};
        return AddRawImage(page, document, raw, {x, y, width, height, referenceIndex});
      });
}

VORLAN_API int32_t AddImageObjectWithData(VorlanPage page, const uint8_t* data, int32_t length,
                                          double x, double y, double width, double height,
                                          int32_t referenceIndex) {
  // There is no dimension check as in AddImageObject, because the caller passes no pixel size: it
  // is known only once the data is decoded.
  return ExportCall("AddImageObjectWithData", int32_t{-1})
      .Require(page && data && length > 0,
               [] { LogLine("AddImageObjectWithData Error: Invalid parameters"); })
      .Page(page)
      .Run([&] {
        FPDF_DOCUMENT document = OwningDocument(page);
        if (!document) {
          LogLine("AddImageObjectWithData Error: Fragment document not found for page");
          return -1;
        }
        // The length is positive by now, so the cast keeps its value; a negative one would become
        // a huge size.
        return AddEncodedImage(page, document, data, static_cast<size_t>(length),
                               {x, y, width, height, referenceIndex});
      });
}

VORLAN_API VorlanBool ReplaceImageObjectData(VorlanPage page, int32_t index, const uint8_t* data,
                                             int32_t length) {
  // The page is checked through its owning document: a closed page has none
  // and gets that line, not a silent failure.
  return ExportCall("ReplaceImageObjectData", VorlanBool{0})
      .Require(page && data && length > 0,
               [] { LogLine("ReplaceImageObjectData Error: Invalid parameters"); })
      .Run([&] {
        // The document serves only as the test; ReplaceImagePixels works from the page alone.
        if (!OwningDocument(page)) {
          LogLine("ReplaceImageObjectData Error: Fragment document not found for page");
          return 0;
        }
        return ReplaceImagePixels(page, index, data, static_cast<size_t>(length)) ? 1 : 0;
      });
}

VORLAN_API int32_t FlattenImageObject(VorlanPage page, int32_t index) {
  return ExportCall("FlattenImageObject", int32_t{-1}).Page(page).Run([&] {
    FPDF_DOCUMENT document = OwningDocument(page);
    // Fails without a log line of its own, unlike the adding exports above.
    if (!document) return -1;
    return FlattenNestedImage(page, document, index);
  });
}

VORLAN_API VorlanBool SetImageVisible(VorlanPage page, int32_t index, VorlanBool visible) {
  return ExportCall("SetImageVisible", VorlanBool{0}).Page(page).Run([&] {
    // Every nonzero value shows the object, not just 1.
    return SetObjectVisible(page, index, visible != 0) ? 1 : 0;
  });
}

VORLAN_API VorlanBool SetImagesVisible(VorlanPage page, const int32_t* indices, int32_t count,
                                       VorlanBool visible) {
  // An empty list is a failure: without the count check the loop would not run, and the flag would
  // still be true at the end.
  return ExportCall("SetImagesVisible", VorlanBool{0})
      .Page(page)
      .Require(indices && count >= 1)
      .Run([&] {
        bool all = true;
        for (int32_t i = 0; i < count; ++i) {
          // Calls the single export from inside this one, so ExportCall has to allow nesting on
          // one thread. A failure does not stop the loop: with indices {0, 99, 2}, if only 99
          // fails, 0 and 2 are still changed and the result is 0. Nothing is rolled back.
          if (!SetImageVisible(page, indices[i], visible)) all = false;
        }
        return all ? 1 : 0;
      });
}

}  // extern "C"
