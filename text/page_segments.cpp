#include "text/page_segments.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "core/engine_handles.h"
#include "core/engine_lock.h"
#include "core/utf.h"
#include "fpdf_edit.h"
#include "fpdf_vorlan_ext.h"
#include "text/word_breaks.h"

namespace vorlan::text {
namespace {

// A UTF-16 text read with the engine's length protocol (byte length with
// the terminator, asked first with no buffer).
template <typename Read>
std::u16string ReadUtf16(Read read) {
  const unsigned long length = read(nullptr, 0);
  if (length < 2) return {};
  std::vector<uint16_t> units(length / 2 + 1, 0);
  const unsigned long written = read(units.data(), length);
  if (written < 2) return {};
  // Never past what was allocated, should the second answer differ.
  const unsigned long usable = written < length ? written : length;
  const size_t count = usable / 2 - 1;
  return std::u16string(units.begin(), units.begin() + static_cast<std::ptrdiff_t>(count));
}

// The object's own text: FPDFTextObj_GetText without a text page answers
// with it (the engine extension). It has only the blanks the content holds.
std::u16string OwnText(FPDF_PAGEOBJECT object) {
  return ReadUtf16([object](uint16_t* buffer, unsigned long length) {
    return FPDFTextObj_GetText(object, nullptr, buffer, length);
  });
}

// The object's text read by the text page's rules without building one
// (FPDFText_LoadPageObjectTexts): with the word breaks found in kerning
// gaps and in the character spacing of short justified pieces, and the
// break after an object followed by another of its line after a gap.
std::u16string TextPageText(FPDF_OBJECTTEXTS texts, FPDF_PAGEOBJECT object) {
  return ReadUtf16([texts, object](uint16_t* buffer, unsigned long length) {
    return FPDFText_GetObjectText(texts, object, buffer, length);
  });
}

// The text a marked-content span around the object gives for it
// (ActualText), the innermost one first; empty without one. Shaped text
// carries its text as written there when its glyphs alone do not read back
// in order.
std::u16string ActualText(FPDF_PAGEOBJECT object) {
  for (int i = FPDFPageObj_CountMarks(object) - 1; i >= 0; --i) {
    FPDF_PAGEOBJECTMARK mark = FPDFPageObj_GetMark(object, static_cast<unsigned long>(i));
    unsigned long length = 0;
    if (!mark || !FPDFPageObjMark_GetParamBlobValue(mark, "ActualText", nullptr, 0, &length) ||
        length == 0) {
      continue;
    }
    // The string's bytes as stored: a PDF text string, UTF-16BE after its
    // byte order mark, else one byte a character (PDFDocEncoding, read as
    // Latin-1 outside its few differing codes).
    std::vector<unsigned char> bytes(length);
    unsigned long got = 0;
    if (!FPDFPageObjMark_GetParamBlobValue(mark, "ActualText", bytes.data(), length, &got))
      continue;
    bytes.resize(std::min(got, length));
    std::u16string text;
    if (bytes.size() >= 2 && bytes[0] == 0xFE && bytes[1] == 0xFF) {
      for (size_t k = 2; k + 1 < bytes.size(); k += 2) {
        text.push_back(static_cast<char16_t>((bytes[k] << 8) | bytes[k + 1]));
      }
    } else {
      for (unsigned char b : bytes) text.push_back(static_cast<char16_t>(b));
    }
    if (!text.empty()) return text;
  }
  return {};
}

std::string ToUtf8(const std::u16string& text) {
  return Utf16ToUtf8(reinterpret_cast<const uint16_t*>(text.data()), static_cast<int>(text.size()));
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
  ScopedFPDFObjectTexts texts(FPDFText_LoadPageObjectTexts(page));
  for (int i = 0; i < n; ++i) {
    FPDF_PAGEOBJECT object = FPDFPage_GetObject(page, i);
    if (!object || FPDFPageObj_GetType(object) != FPDF_PAGEOBJ_TEXT) continue;
    TextPiece piece;
    piece.objectIndex = i;
    // An object whose box or size the engine cannot give keeps zeros.
    FPDFPageObj_GetBounds(object, &piece.left, &piece.bottom, &piece.right, &piece.top);
    FPDFTextObj_GetFontSize(object, &piece.fontSize);
    FS_MATRIX m{};
    if (FPDFPageObj_GetMatrix(object, &m)) {
      // The size the text is drawn at: producers that set a font size of 1
      // and scale the text matrix would otherwise have every gap judged
      // against one unit.
      const float scale = std::sqrt(m.a * m.a + m.b * m.b);
      if (scale > 0 && std::isfinite(scale)) piece.fontSize *= scale;
      if (m.b == 0 && m.c == 0 && m.a > 0 && m.d > 0) {
        piece.hasBaseline = true;
        piece.baseline = m.f;
      }
    }
    std::u16string own = OwnText(object);
    const std::u16string actual = ActualText(object);
    if (!actual.empty()) {
      piece.text = ToUtf8(actual);
      piece.breakAfter = texts && WithWordBreaks(own, TextPageText(texts.get(), object)).breakAfter;
    } else if (texts) {
      const ReadText read = WithWordBreaks(own, TextPageText(texts.get(), object));
      piece.text = ToUtf8(read.text);
      piece.breakAfter = read.breakAfter;
    } else {
      piece.text = ToUtf8(own);
    }
    pieces.push_back(std::move(piece));
  }
  return pieces;
}

TextSegmentList* NewSegmentList(const std::vector<Segment>& segments) {
  auto* list = static_cast<TextSegmentList*>(std::calloc(1, sizeof(TextSegmentList)));
  if (!list) return nullptr;
  // No segments is a valid result, with count 0 and a null array, distinct from the null returned
  // when memory runs out.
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
    // MergeIntoSegments puts at least one index in each segment, so the size is above 0. For size
    // 0 malloc may return null, which the check below would take for a failure.
    r.objectIndices = static_cast<int32_t*>(std::malloc(s.objectIndices.size() * sizeof(int32_t)));
    if (!r.text || !r.objectIndices) {
      // The count includes the current record, where one of the two allocations may have
      // succeeded; free ignores the null one.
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
