#include "content/text_shaping.h"

#include <hb.h>
// ICU is linked statically on Windows: its functions are no DLL imports.
#if defined(_WIN32) && !defined(U_STATIC_IMPLEMENTATION)
#define U_STATIC_IMPLEMENTATION
#endif
#include <unicode/ubidi.h>

#include <iterator>
#include <map>
#include <memory>

namespace vorlan {
namespace {

struct BlobCloser {
  void operator()(hb_blob_t* blob) const { hb_blob_destroy(blob); }
};
struct FaceCloser {
  void operator()(hb_face_t* face) const { hb_face_destroy(face); }
};
struct FontCloser {
  void operator()(hb_font_t* font) const { hb_font_destroy(font); }
};
struct BufferCloser {
  void operator()(hb_buffer_t* buffer) const { hb_buffer_destroy(buffer); }
};
struct BidiCloser {
  void operator()(UBiDi* bidi) const { ubidi_close(bidi); }
};

bool InShapedBlock(uint32_t u) {
  return (u >= 0x0590 && u <= 0x08FF) ||  // Hebrew, Arabic, Syriac, Thaana, NKo, ...
         (u >= 0x0900 && u <= 0x0DFF) ||  // Devanagari to Sinhala
         (u >= 0x0E00 && u <= 0x0FFF) ||  // Thai, Lao, Tibetan
         (u >= 0x1000 && u <= 0x109F) ||  // Myanmar
         (u >= 0x1780 && u <= 0x17FF) ||  // Khmer
         (u >= 0xA8E0 && u <= 0xA8FF) ||  // Devanagari extended
         (u >= 0xFB1D && u <= 0xFDFF) ||  // Hebrew and Arabic presentation forms A
         (u >= 0xFE70 && u <= 0xFEFF);    // Arabic presentation forms B
}

// A stretch of one direction and one script, in logical positions.
struct Run {
  int32_t start = 0, length = 0;
  bool rightToLeft = false;
};

// The bidi runs of the text in visual order, each cut where the script
// changes (characters of no script of their own join their neighbours).
std::vector<Run> VisualRuns(std::span<const uint16_t> units) {
  std::vector<Run> runs;
  UErrorCode status = U_ZERO_ERROR;
  const int32_t length = static_cast<int32_t>(units.size());
  std::unique_ptr<UBiDi, BidiCloser> bidi(ubidi_openSized(length, 0, &status));
  if (U_FAILURE(status) || !bidi) return runs;
  ubidi_setPara(bidi.get(), reinterpret_cast<const UChar*>(units.data()), length, UBIDI_DEFAULT_LTR,
                nullptr, &status);
  if (U_FAILURE(status)) return runs;
  const int32_t count = ubidi_countRuns(bidi.get(), &status);
  if (U_FAILURE(status)) return runs;
  hb_unicode_funcs_t* unicode = hb_unicode_funcs_get_default();
  for (int32_t i = 0; i < count; ++i) {
    int32_t start = 0, runLength = 0;
    const bool rtl = ubidi_getVisualRun(bidi.get(), i, &start, &runLength) == UBIDI_RTL;
    // Script pieces in logical order, then laid out in the run's direction.
    std::vector<Run> pieces;
    hb_script_t current = HB_SCRIPT_INVALID;
    for (int32_t k = start; k < start + runLength; ++k) {
      uint32_t cp = units[static_cast<size_t>(k)];
      const bool lead = cp >= 0xD800 && cp <= 0xDBFF && k + 1 < start + runLength;
      if (lead) {
        const uint32_t trail = units[static_cast<size_t>(k) + 1];
        if (trail >= 0xDC00 && trail <= 0xDFFF)
          cp = 0x10000 + ((cp - 0xD800) << 10) + (trail - 0xDC00);
      }
      const hb_script_t script = hb_unicode_script(unicode, cp);
      const bool neutral = script == HB_SCRIPT_COMMON || script == HB_SCRIPT_INHERITED ||
                           script == HB_SCRIPT_UNKNOWN;
      if (pieces.empty() || (!neutral && current != HB_SCRIPT_INVALID && script != current)) {
        pieces.push_back({k, 0, rtl});
      }
      if (!neutral) current = script;
      const int32_t step = cp > 0xFFFF ? 2 : 1;
      pieces.back().length += step;
      k += step - 1;
    }
    if (rtl) {
      runs.insert(runs.end(), pieces.rbegin(), pieces.rend());
    } else {
      runs.insert(runs.end(), pieces.begin(), pieces.end());
    }
  }
  return runs;
}

}  // namespace

bool NeedsShaping(std::span<const uint16_t> units) {
  for (uint16_t u : units) {
    if (InShapedBlock(u)) return true;
  }
  return false;
}

ShapedText ShapeText(std::span<const uint8_t> program, std::span<const uint16_t> units) {
  ShapedText shaped;
  if (program.empty() || units.empty() || program.size() > 0x7FFFFFFF) return shaped;
  std::unique_ptr<hb_blob_t, BlobCloser> blob(hb_blob_create(
      reinterpret_cast<const char*>(program.data()), static_cast<unsigned>(program.size()),
      HB_MEMORY_MODE_READONLY, nullptr, nullptr));
  std::unique_ptr<hb_face_t, FaceCloser> face(hb_face_create(blob.get(), 0));
  const unsigned upem = hb_face_get_upem(face.get());
  if (hb_face_get_glyph_count(face.get()) == 0 || upem == 0) return shaped;
  std::unique_ptr<hb_font_t, FontCloser> font(hb_font_create(face.get()));
  const float toThousandths = 1000.0f / static_cast<float>(upem);

  float pen = 0;
  for (const Run& run : VisualRuns(units)) {
    std::unique_ptr<hb_buffer_t, BufferCloser> buffer(hb_buffer_create());
    // The whole text is the context, so that joining sees across runs.
    hb_buffer_add_utf16(buffer.get(), units.data(), static_cast<int>(units.size()),
                        static_cast<unsigned>(run.start), run.length);
    hb_buffer_set_direction(buffer.get(), run.rightToLeft ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
    hb_buffer_guess_segment_properties(buffer.get());
    // Marks keep clusters of their own, so that each maps to its character.
    hb_buffer_set_cluster_level(buffer.get(), HB_BUFFER_CLUSTER_LEVEL_MONOTONE_CHARACTERS);
    hb_shape(font.get(), buffer.get(), nullptr, 0);
    unsigned count = 0;
    const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer.get(), &count);
    const hb_glyph_position_t* position = hb_buffer_get_glyph_positions(buffer.get(), &count);
    // Each cluster's stretch of the text runs to the next cluster's start.
    std::map<uint32_t, int> glyphsOfCluster;
    for (unsigned g = 0; g < count; ++g) ++glyphsOfCluster[info[g].cluster];
    const uint32_t runEnd = static_cast<uint32_t>(run.start + run.length);
    // HarfBuzz gives the glyphs of either direction in visual order.
    for (unsigned g = 0; g < count; ++g) {
      if (info[g].codepoint == 0) return ShapedText{};  // a character without a glyph
      shaped.glyphs.push_back(info[g].codepoint);
      shaped.positions.push_back(pen + static_cast<float>(position[g].x_offset) * toThousandths);
      pen += static_cast<float>(position[g].x_advance) * toThousandths;
      const auto cluster = glyphsOfCluster.find(info[g].cluster);
      const auto next = std::next(cluster);
      const uint32_t end = next == glyphsOfCluster.end() ? runEnd : next->first;
      if (cluster->second == 1 && cluster->first < end && end <= units.size()) {
        shaped.texts.emplace_back(reinterpret_cast<const char16_t*>(units.data()) + cluster->first,
                                  end - cluster->first);
      } else {
        shaped.texts.emplace_back();
        shaped.sharedClusters = true;
      }
    }
  }
  shaped.advance = pen;
  if (shaped.glyphs.empty()) return ShapedText{};
  return shaped;
}

}  // namespace vorlan
