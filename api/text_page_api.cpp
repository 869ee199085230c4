// Text page and search exports: the engine's text-page functions under the
// EngineLock. Text pages and search handles are the caller's and are not
// looked up in any registry.
#include "core/engine_lock.h"
#include "core/registry.h"
#include "core/utf.h"
#include "fpdf_text.h"
#include "fpdf_vorlan_ext.h"
#include "vorlan.h"

using namespace vorlan;

extern "C" {

// The only function here that takes a page handle, and so the only one that can check the
// registry. The text page it returns is owned by the caller, who ends it with
// VorlanText_ClosePage.
VORLAN_API VorlanTextPage VorlanText_LoadPage(VorlanPage page) {
  if (!page) return nullptr;
  EngineLockGuard lock;
  if (!IsPageLive(page)) return nullptr;
  return FPDFText_LoadPage(page);
}

// Null is ignored; any other handle must be open, because a second close cannot be detected here.
// Searches started on the text page should be closed first.
VORLAN_API void VorlanText_ClosePage(VorlanTextPage textPage) {
  if (!textPage) return;
  EngineLockGuard lock;
  FPDFText_ClosePage(textPage);
}

VORLAN_API int32_t VorlanText_CountChars(VorlanTextPage textPage) {
  if (!textPage) return 0;
  EngineLockGuard lock;
  return FPDFText_CountChars(textPage);
}

// The engine ends the text with a zero unit, so the buffer needs room for count + 1 units: a
// request for 10 characters needs 11.
VORLAN_API int32_t VorlanText_GetText(VorlanTextPage textPage, int32_t startIndex, int32_t count,
                                      uint16_t* buffer) {
  if (!textPage) return 0;
  EngineLockGuard lock;
  return FPDFText_GetText(textPage, startIndex, count, buffer);
}

VORLAN_API VorlanTextSearch VorlanText_FindStart(VorlanTextPage textPage, const char* term,
                                                 uint32_t flags, int32_t startIndex) {
  if (!textPage || !term) return nullptr;
  // The conversion does not touch the engine, so it runs before the lock is taken and keeps the
  // locked stretch short. The call below passes no length; the end of the term is marked by a zero
  // unit.
  const std::vector<uint16_t> units = Utf8ToUtf16(term);
  EngineLockGuard lock;
  // Unit by unit, as the text page holds characters outside the basic plane.
  return FPDFText_FindStartUnits(textPage, reinterpret_cast<FPDF_WIDESTRING>(units.data()), flags,
                                 startIndex);
}

// A fresh search stands on no match: this call or VorlanText_FindPrev must return 1 before the
// result index and count describe anything. Both move the same handle, so they change what those
// two report.
VORLAN_API VorlanBool VorlanText_FindNext(VorlanTextSearch search) {
  if (!search) return 0;
  EngineLockGuard lock;
  return FPDFText_FindNext(search) ? 1 : 0;
}

VORLAN_API VorlanBool VorlanText_FindPrev(VorlanTextSearch search) {
  if (!search) return 0;
  EngineLockGuard lock;
  return FPDFText_FindPrev(search) ? 1 : 0;
}

// Null gives -1 rather than 0, since 0 is a valid character index.
VORLAN_API int32_t VorlanText_GetSchResultIndex(VorlanTextSearch search) {
  if (!search) return -1;
  EngineLockGuard lock;
  return FPDFText_GetSchResultIndex(search);
}

// The length of the current match in characters. Together with the result index it forms the range
// to pass to VorlanText_CountRects: index 12 and count 5 cover characters 12 to 16.
VORLAN_API int32_t VorlanText_GetSchCount(VorlanTextSearch search) {
  if (!search) return 0;
  EngineLockGuard lock;
  return FPDFText_GetSchCount(search);
}

VORLAN_API void VorlanText_FindClose(VorlanTextSearch search) {
  if (!search) return;
  EngineLockGuard lock;
  FPDFText_FindClose(search);
}

// Also prepares the rectangles: the engine keeps them in the text page for VorlanText_GetRect to
// read by index. This call must therefore come first, and a call with another range replaces the
// earlier set.
VORLAN_API int32_t VorlanText_CountRects(VorlanTextPage textPage, int32_t startIndex,
                                         int32_t count) {
  if (!textPage) return 0;
  EngineLockGuard lock;
  return FPDFText_CountRects(textPage, startIndex, count);
}

VORLAN_API VorlanBool VorlanText_GetRect(VorlanTextPage textPage, int32_t rectIndex, double* left,
                                         double* top, double* right, double* bottom) {
  // The engine writes through all four pointers without looking at them.
  if (!textPage || !left || !top || !right || !bottom) return 0;
  EngineLockGuard lock;
  return FPDFText_GetRect(textPage, rectIndex, left, top, right, bottom) ? 1 : 0;
}

VORLAN_API int32_t VorlanText_GetCharIndexAtPos(VorlanTextPage textPage, double x, double y,
                                                double xTolerance, double yTolerance) {
  if (!textPage) return -1;
  // This lookup takes the lock through the priority lane; the other functions here use the default
  // one.
  EngineLockGuard lock(Lane::kPriority);
  return FPDFText_GetCharIndexAtPos(textPage, x, y, xTolerance, yTolerance);
}

}  // extern "C"
