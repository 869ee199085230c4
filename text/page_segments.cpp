#include "text/page_segments.h"

#include <cstdlib>
#include <cstring>

#include "core/engine_lock.h"
#include "core/utf.h"
#include "fpdf_edit.h"

namespace vorlan::text {
namespace {

// The object's own text: FPDFTextObj_GetText without a text page answers
// with it (the engine extension), in the usual length protocol.
std::string OwnText(FPDF_PAGEOBJECT object) {
  const unsigned long length = FPDFTextObj_GetText(object, nullptr, nullptr, 0);
  if (length == 0) return {};
  std::vector<uint16_t> units(length / 2 + 1, 0);
  const unsigned long written = FPDFTextObj_GetText(object, nullptr, units.data(), length);
  if (written == 0) return {};
  // Never past what was allocated, should the second answer differ.
  const unsigned long usable = written < length ? written : length;
  const int count = static_cast<int>(usable / 2) - 1;
  return Utf16ToUtf8(units.data(), count);
}

void FreeSegmentContents(TextSegment* segments, int count) {
  for (int i = 0; i < count; ++i) {
    std::free(segments[i].text);
    std::free(segments[i].objectIndices);
  }
}

}  // namespace

std::vector<TextPiece> CollectTextPieces(FPDF_PAGE page) {
  VORLAN_REQUIRE_ENGINE_LOCK();
  const int n = FPDFPage_CountObjects(page);
  std::vector<TextPiece> pieces;
  if (n <= 0) return pieces;
  pieces.reserve(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    FPDF_PAGEOBJECT object = FPDFPage_GetObject(page, i);
    if (!object || FPDFPageObj_GetType(object) != FPDF_PAGEOBJ_TEXT) continue;
    TextPiece piece;
    piece.objectIndex = i;
    // An object whose box or size the engine cannot give keeps zeros.
    FPDFPageObj_GetBounds(object, &piece.left, &piece.bottom, &piece.right, &piece.top);
    FPDFTextObj_GetFontSize(object, &piece.fontSize);
    piece.text = OwnText(object);
    pieces.push_back(std::move(piece));
  }
  return pieces;
}

TextSegmentList* NewSegmentList(const std::vector<Segment>& segments) {
  auto* list = static_cast<TextSegmentList*>(std::calloc(1, sizeof(TextSegmentList)));
  if (!list) return nullptr;
  if (segments.empty()) return list;
  auto* records = static_cast<TextSegment*>(std::calloc(segments.size(), sizeof(TextSegment)));
  if (!records) {
    std::free(list);
    return nullptr;
  }
  list->segments = records;
  for (size_t i = 0; i < segments.size(); ++i) {
    const Segment& s = segments[i];
    TextSegment& r = records[i];
    r.x = s.left;
    r.y = s.bottom;
    r.width = s.right - s.left;
    r.height = s.top - s.bottom;
    r.text = static_cast<char*>(std::malloc(s.text.size() + 1));
    r.objectIndices = static_cast<int32_t*>(std::malloc(s.objectIndices.size() * sizeof(int32_t)));
    if (!r.text || !r.objectIndices) {
      FreeSegmentContents(records, static_cast<int>(i) + 1);
      std::free(records);
      std::free(list);
      return nullptr;
    }
    std::memcpy(r.text, s.text.c_str(), s.text.size() + 1);
    std::memcpy(r.objectIndices, s.objectIndices.data(), s.objectIndices.size() * sizeof(int32_t));
    r.objectCount = static_cast<int32_t>(s.objectIndices.size());
  }
  list->count = static_cast<int32_t>(segments.size());
  return list;
}

void FreeSegmentList(TextSegmentList* list) {
  if (!list) return;
  if (list->segments) {
    FreeSegmentContents(list->segments, list->count);
    std::free(list->segments);
  }
  std::free(list);
}

}  // namespace vorlan::text
