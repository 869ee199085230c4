/*
 * Turns a font program's character map into glyph numbers, either for a list of 16-bit units or as
 * a table for all 65536 codes. Both entry points wrap the bytes in a bounds-checked reader and
 * call FindSubtables, which goes from the table directory to the cmap and keeps at most one
 * subtable of each of the two formats. The fixed arrays of a kept subtable are size-checked at
 * that point, which is why later reads of them dereference the optional untested. Glyph 0 stands
 * for "no glyph".
 */
#include "content/font_cmap.h"

#include <algorithm>
#include <optional>

namespace vorlan {
namespace {

class Reader {
 public:
  explicit Reader(std::span<const uint8_t> bytes) : bytes_(bytes) {}

  // Subtracts instead of adding: `offset + length` could wrap for a huge value read from the font,
  // while `size - offset` cannot once the first test has passed.
  bool Fits(size_t offset, size_t length) const {
    return offset <= bytes_.size() && length <= bytes_.size() - offset;
  }
  std::optional<uint16_t> U16(size_t offset) const {
    if (!Fits(offset, 2)) return std::nullopt;
    return static_cast<uint16_t>((bytes_[offset] << 8) | bytes_[offset + 1]);
  }
  std::optional<uint32_t> U32(size_t offset) const {
    if (!Fits(offset, 4)) return std::nullopt;
    return (static_cast<uint32_t>(bytes_[offset]) << 24) |
           (static_cast<uint32_t>(bytes_[offset + 1]) << 16) |
           (static_cast<uint32_t>(bytes_[offset + 2]) << 8) | bytes_[offset + 3];
  }

 private:
  std::span<const uint8_t> bytes_;
};

struct Format12 {
  size_t groups = 0;  // offset of the first group
  uint32_t count = 0;
};

struct Format4 {
  size_t ends = 0, starts = 0, deltas = 0, rangeOffsets = 0;
  uint16_t segments = 0;
};

struct Subtables {
  std::optional<Format12> format12;
  std::optional<Format4> format4;
};

std::optional<Format12> ReadFormat12(const Reader& r, size_t at) {
  // format, reserved, length (32), language (32), group count (32)
  const auto count = r.U32(at + 12);
  // The whole group array must fit, since GroupAt does not test its reads.
  if (!count || !r.Fits(at + 16, static_cast<size_t>(*count) * 12)) return std::nullopt;
  return Format12{at + 16, *count};
}

std::optional<Format4> ReadFormat4(const Reader& r, size_t at) {
  // The font stores twice the segment count, which is also the byte length of each array. With 6
  // stored and `at` = 100 there are 3 segments: ends at 114, starts at 122, deltas at 128, range
  // offsets at 134, and the check covers bytes 114 to 140.
  const auto doubled = r.U16(at + 6);
  if (!doubled) return std::nullopt;
  const uint16_t segments = *doubled / 2;
  const size_t span = static_cast<size_t>(segments) * 2;
  Format4 table;
  table.segments = segments;
  table.ends = at + 14;
  table.starts = table.ends + span + 2;  // after the reserved pad
  table.deltas = table.starts + span;
  table.rangeOffsets = table.deltas + span;
  if (!r.Fits(table.ends, span * 4 + 2)) return std::nullopt;
  return table;
}

// The start of the table directory: the program itself, or the first font
// of a collection.
std::optional<size_t> DirectoryStart(const Reader& r) {
  const auto tag = r.U32(0);
  if (!tag) return std::nullopt;
  if (*tag != 0x74746366) return 0;  // "ttcf"
  const auto first = r.U32(12);
  if (!first) return std::nullopt;
  return static_cast<size_t>(*first);
}

Subtables FindSubtables(const Reader& r) {
  Subtables found;
  const auto base = DirectoryStart(r);
  if (!base || !r.Fits(*base, 12)) return found;
  const auto tables = r.U16(*base + 4);
  if (!tables || !r.Fits(*base + 12, static_cast<size_t>(*tables) * 16)) return found;
  std::optional<size_t> cmap;
  for (size_t i = 0; i < *tables; ++i) {
    const size_t record = *base + 12 + i * 16;
    if (r.U32(record) == 0x636D6170u) {  // "cmap"
      // Table offsets count from the start of the program, not from `*base`, even in a collection.
      cmap = r.U32(record + 8);
      break;
    }
  }
  if (!cmap || *cmap == 0 || !r.Fits(*cmap, 4)) return found;
  const uint16_t count = *r.U16(*cmap + 2);
  for (size_t i = 0; i < count; ++i) {
    const size_t record = *cmap + 4 + i * 8;
    const auto platform = r.U16(record), encoding = r.U16(record + 2);
    const auto offset = r.U32(record + 4);
    if (!platform || !encoding || !offset) break;
    const size_t at = *cmap + *offset;
    const auto format = r.U16(at);
    if (!format) continue;
    // A subtable that fails its size check leaves its slot empty, so a later record can still fill
    // it.
    if (*format == 12 && !found.format12 && (*platform == 3 || *platform == 0)) {
      found.format12 = ReadFormat12(r, at);
    } else if (*format == 4 && !found.format4 &&
               ((*platform == 3 && *encoding == 1) || *platform == 0)) {
      found.format4 = ReadFormat4(r, at);
    }
  }
  return found;
}

struct Group {
  uint32_t start, end, glyph;
};

Group GroupAt(const Reader& r, const Format12& table, size_t i) {
  const size_t at = table.groups + i * 12;  // inside the checked range
  return Group{*r.U32(at), *r.U32(at + 4), *r.U32(at + 8)};
}

// Takes the sum in 64 bits so that it cannot wrap: 0xFFFFFFFF + 2 is refused here, where 32 bits
// would turn it into glyph 1.
std::optional<uint16_t> KeptGlyph(uint64_t glyph) {
  if (glyph >= 1 && glyph <= 65535) return static_cast<uint16_t>(glyph);
  return std::nullopt;
}

// Relies on groups sorted by start: the first one that starts above the unit ends the search. A
// group from 0x41 with glyph 36 gives unit 0x43 glyph 38.
std::optional<uint16_t> Format12Glyph(const Reader& r, const Format12& table, uint16_t unit) {
  for (size_t i = 0; i < table.count; ++i) {
    const Group g = GroupAt(r, table, i);
    if (unit < g.start) return std::nullopt;
    if (g.end >= unit) return KeptGlyph(static_cast<uint64_t>(g.glyph) + (unit - g.start));
  }
  return std::nullopt;
}

// The glyph of `code` in segment `i`, whose range holds it; 0 for none.
uint16_t SegmentGlyph(const Reader& r, const Format4& table, size_t i, uint16_t start,
                      uint16_t code) {
  const uint16_t delta = *r.U16(table.deltas + i * 2);
  const size_t rangeOffsetAt = table.rangeOffsets + i * 2;
  const uint16_t rangeOffset = *r.U16(rangeOffsetAt);
  // The sum is cut to 16 bits, so a large delta acts as a negative one: code 65 with delta 65500
  // gives 65565 - 65536 = 29.
  if (rangeOffset == 0) return static_cast<uint16_t>(code + delta);
  // A range offset counts from its own position in the array. An entry at byte 100 holding 8, for
  // a code 3 past the start, leads to byte 100 + 8 + 6 = 114.
  const size_t at = rangeOffsetAt + rangeOffset + 2 * static_cast<size_t>(code - start);
  // This address can lie beyond the arrays ReadFormat4 checked, so the read is tested. A stored 0
  // means no glyph and gets no delta.
  const auto value = r.U16(at);
  if (!value || *value == 0) return 0;
  return static_cast<uint16_t>(*value + delta);
}

// Takes the first segment whose end reaches the unit, which relies on ascending ends. If that
// segment starts above the unit, the unit lies in a gap.
uint16_t Format4Glyph(const Reader& r, const Format4& table, uint16_t unit) {
  for (size_t i = 0; i < table.segments; ++i) {
    if (*r.U16(table.ends + i * 2) < unit) continue;
    const uint16_t start = *r.U16(table.starts + i * 2);
    if (start > unit) return 0;
    return SegmentGlyph(r, table, i, start, unit);
  }
  return 0;
}

// The index is not checked, so `code` must be at most 0xFFFF. Code 65 with glyph 0x0123 writes
// 0x01 at byte 130 and 0x23 at byte 131.
void Put(std::vector<uint8_t>& map, uint32_t code, uint16_t glyph) {
  map[code * 2] = static_cast<uint8_t>(glyph >> 8);
  map[code * 2 + 1] = static_cast<uint8_t>(glyph & 0xFF);
}

}  // namespace

std::map<uint16_t, uint16_t> LookupGlyphs(std::span<const uint8_t> program,
                                          std::span<const uint16_t> units) {
  std::map<uint16_t, uint16_t> glyphs;
  const Reader r(program);
  const Subtables tables = FindSubtables(r);
  if (tables.format12) {
    for (uint16_t unit : units) {
      if (unit == 0 || glyphs.count(unit)) continue;
      if (auto glyph = Format12Glyph(r, *tables.format12, unit)) glyphs[unit] = *glyph;
    }
  }
  if (glyphs.empty() && tables.format4) {
    for (uint16_t unit : units) {
      if (unit == 0 || glyphs.count(unit)) continue;
      if (uint16_t glyph = Format4Glyph(r, *tables.format4, unit)) glyphs[unit] = glyph;
    }
  }
  return glyphs;
}

std::vector<uint8_t> BuildCidToGidMap(std::span<const uint8_t> program) {
  std::vector<uint8_t> map(kCidToGidMapSize, 0);
  const Reader r(program);
  const Subtables tables = FindSubtables(r);
  if (tables.format12) {
    for (size_t i = 0; i < tables.format12->count; ++i) {
      const Group g = GroupAt(r, *tables.format12, i);
      if (g.start > 0xFFFF) continue;
      const uint32_t last = std::min<uint32_t>(g.end, 0xFFFF);
      // The counter is 32 bits wide, here and in the format 4 loop, so that it can step past
      // 0xFFFF and end the loop; 16 bits would wrap to 0.
      for (uint32_t code = g.start; code <= last; ++code) {
        if (auto glyph = KeptGlyph(static_cast<uint64_t>(g.glyph) + (code - g.start))) {
          Put(map, code, *glyph);
        }
      }
    }
  } else if (tables.format4) {
    const Format4& t = *tables.format4;
    for (size_t i = 0; i < t.segments; ++i) {
      const uint16_t start = *r.U16(t.starts + i * 2);
      const uint16_t end = *r.U16(t.ends + i * 2);
      if (start == 0xFFFF) continue;
      for (uint32_t code = start; code <= end; ++code) {
        if (uint16_t glyph = SegmentGlyph(r, t, i, start, static_cast<uint16_t>(code))) {
          Put(map, code, glyph);
        }
      }
    }
  }
  return map;
}

}  // namespace vorlan
