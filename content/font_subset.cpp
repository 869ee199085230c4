/*
 * Reads a font program held in memory as a HarfBuzz face, fills in a subset input and copies the
 * resulting program into a vector. Both subsetting functions take the same path: FaceOf checks the
 * bytes, the function itself sets up the input, and Subset runs it. They differ in what they keep:
 * one a given set of glyphs, the other the full glyph range of one collection face. An empty
 * vector is the sole sign of failure, and no state outlives a call.
 */
#include "content/font_subset.h"

#include <hb-subset.h>
#include <hb.h>

#include <memory>

namespace vorlan {
namespace {

struct BlobDeleter {
  void operator()(hb_blob_t* blob) const { hb_blob_destroy(blob); }
};
struct FaceDeleter {
  void operator()(hb_face_t* face) const { hb_face_destroy(face); }
};
struct InputDeleter {
  void operator()(hb_subset_input_t* input) const { hb_subset_input_destroy(input); }
};
using Blob = std::unique_ptr<hb_blob_t, BlobDeleter>;
using Face = std::unique_ptr<hb_face_t, FaceDeleter>;
using Input = std::unique_ptr<hb_subset_input_t, InputDeleter>;

// The blob is a read-only view of the caller's bytes, not a copy, so they must stay in place until
// the face is gone. The face holds its own reference to the blob, which lets the local one go on
// return.
Face FaceOf(const uint8_t* data, size_t size, unsigned int index) {
  if (!data || size == 0 || size > 0x7fffffff) return nullptr;
  Blob blob(hb_blob_create(reinterpret_cast<const char*>(data), static_cast<unsigned int>(size),
                           HB_MEMORY_MODE_READONLY, nullptr, nullptr));
  Face face(hb_face_create(blob.get(), index));
  // HarfBuzz answers unusable data with an empty face rather than null, so the glyph count is what
  // tells. A non-zero count also keeps the `count - 1` in CollectionFace from wrapping.
  if (!face || hb_face_get_glyph_count(face.get()) == 0) return nullptr;
  return face;
}

std::vector<uint8_t> Subset(hb_face_t* face, hb_subset_input_t* input) {
  Face subset(hb_subset_or_fail(face, input));
  if (!subset) return {};
  Blob blob(hb_face_reference_blob(subset.get()));
  unsigned int length = 0;
  const char* bytes = hb_blob_get_data(blob.get(), &length);
  if (!bytes || length == 0) return {};
  // Copied because `bytes` belongs to the blob, which is released on return.
  return std::vector<uint8_t>(bytes, bytes + length);
}

}  // namespace

std::vector<uint8_t> SubsetTrueTypeGlyphs(const uint8_t* data, size_t size,
                                          const std::set<unsigned int>& glyphs) {
  Face face = FaceOf(data, size, 0);
  Input input(hb_subset_input_create_or_fail());
  if (!face || !input) return {};
  hb_set_t* kept = hb_subset_input_glyph_set(input.get());
  const unsigned int count = hb_face_get_glyph_count(face.get());
  for (unsigned int glyph : glyphs) {
    // An index the font does not have is skipped rather than failing the call.
    if (glyph < count) hb_set_add(kept, glyph);
  }
  // Codes reach glyphs through the PDF's own maps: the program's layout
  // tables only pull in glyphs no text draws.
  hb_set_t* dropped = hb_subset_input_set(input.get(), HB_SUBSET_SETS_DROP_TABLE_TAG);
  for (hb_tag_t tag :
       {HB_TAG('G', 'S', 'U', 'B'), HB_TAG('G', 'P', 'O', 'S'), HB_TAG('G', 'D', 'E', 'F'),
        HB_TAG('m', 'o', 'r', 'x'), HB_TAG('k', 'e', 'r', 'x'), HB_TAG('D', 'S', 'I', 'G')}) {
    hb_set_add(dropped, tag);
  }
  hb_subset_input_set_flags(input.get(), HB_SUBSET_FLAGS_RETAIN_GIDS);
  return Subset(face.get(), input.get());
}

bool IsFontCollection(const std::vector<uint8_t>& program) {
  return program.size() >= 12 && program[0] == 't' && program[1] == 't' && program[2] == 'c' &&
         program[3] == 'f';
}

std::vector<uint8_t> CollectionFace(const std::vector<uint8_t>& collection, unsigned int index) {
  if (!IsFontCollection(collection)) return {};
  Face face = FaceOf(collection.data(), collection.size(), index);
  Input input(hb_subset_input_create_or_fail());
  if (!face || !input) return {};
  // The range includes both ends, so a face of 100 glyphs gives 0 to 99.
  hb_set_add_range(hb_subset_input_glyph_set(input.get()), 0,
                   hb_face_get_glyph_count(face.get()) - 1);
  hb_face_collect_unicodes(face.get(), hb_subset_input_unicode_set(input.get()));
  hb_set_clear(hb_subset_input_set(input.get(), HB_SUBSET_SETS_DROP_TABLE_TAG));
  hb_set_invert(hb_subset_input_set(input.get(), HB_SUBSET_SETS_NAME_ID));
  hb_set_invert(hb_subset_input_set(input.get(), HB_SUBSET_SETS_NAME_LANG_ID));
  hb_subset_input_set_flags(input.get(), HB_SUBSET_FLAGS_RETAIN_GIDS | HB_SUBSET_FLAGS_NAME_LEGACY |
                                             HB_SUBSET_FLAGS_NOTDEF_OUTLINE |
                                             HB_SUBSET_FLAGS_GLYPH_NAMES |
                                             HB_SUBSET_FLAGS_PASSTHROUGH_UNRECOGNIZED |
                                             HB_SUBSET_FLAGS_NO_PRUNE_UNICODE_RANGES);
  return Subset(face.get(), input.get());
}

}  // namespace vorlan
