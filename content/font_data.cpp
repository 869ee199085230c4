/*
 * Copies the font program behind a text object into a heap buffer and hands it to the caller,
 * leaving a second copy in the shared font data cache under the font's base name. Name and program
 * are each read in two calls, one for the size and one to fill a buffer. The outputs are written
 * last, after every check has passed.
 */
#include "content/font_data.h"

#include <climits>
#include <memory>
#include <new>
#include <string>

#include "content/object_tree.h"
#include "core/document_state.h"
#include "core/engine_lock.h"
#include "core/log.h"
#include "fpdf_edit.h"

namespace vorlan {
namespace {

std::string BaseFontName(FPDF_FONT font) {
  const size_t length = FPDFFont_GetBaseFontName(font, nullptr, 0);
  // The length counts the terminator, so 1 means an empty name; "Courier" reports 8 and is cut
  // back to 7 below.
  if (length <= 1) return {};
  std::string name(length, '\0');
  if (FPDFFont_GetBaseFontName(font, name.data(), name.size()) != length) return {};
  name.resize(length - 1);  // the terminator
  return name;
}

// The size as %zu would print it (spelled out: not every C runtime the
// library is built for knows %zu).
void LogAllocationFailure(size_t length) {
  LogLine("ExtractFontData: Allocation failed (%s bytes)", std::to_string(length).c_str());
}

}  // namespace

bool ExtractFontProgram(FPDF_PAGE page, int flatIndex, uint8_t** data, int32_t* size) {
  VORLAN_REQUIRE_ENGINE_LOCK();
  const ObjectLookup found = FindObjectByFlatIndex(page, flatIndex, HiddenObjects::kMatch);
  if (!found.found) {
    LogLine("ExtractFontData: Object %d not found", flatIndex);
    return false;
  }
  if (found.type != kTextObject) {
    LogLine("ExtractFontData: Object %d is not a text object", flatIndex);
    return false;
  }
  FPDF_FONT font = FPDFTextObj_GetFont(found.object);
  if (!font) {
    LogLine("ExtractFontData: Could not get font from object %d", flatIndex);
    return false;
  }
  size_t length = 0;
  if (!FPDFFont_GetFontData(font, nullptr, 0, &length) || length == 0) return false;
  // The size is returned as an int32_t, so anything above 2147483647 is turned down before
  // allocating.
  if (length > static_cast<size_t>(INT32_MAX)) {
    LogAllocationFailure(length);
    return false;
  }
  std::unique_ptr<uint8_t[]> buffer(new (std::nothrow) uint8_t[length]);
  if (!buffer) {
    LogAllocationFailure(length);
    return false;
  }
  size_t written = 0;
  if (!FPDFFont_GetFontData(font, buffer.get(), length, &written) || written > length) {
    LogLine("ExtractFontData: FPDFFont_GetFontData failed for object %d", flatIndex);
    return false;
  }
  const std::string name = BaseFontName(font);
  if (!name.empty()) {
    // An existing entry for the name stays as it is. The copy must come before release(), after
    // which buffer.get() is null.
    EmbeddedFontDataCache().try_emplace(name, buffer.get(), buffer.get() + written);
  }
  *data = buffer.release();
  *size = static_cast<int32_t>(written);
  return true;
}

}  // namespace vorlan
