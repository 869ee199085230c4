// Font programs: their kind, the script class of font keys, the cmap reader
// (on hand-made tables, cut and corrupted copies of them, and real fonts)
// and the CIDToGIDMap built from it.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "content/font_cmap.h"
#include "content/font_kind.h"
#include "content/to_unicode_cmap.h"
#include "fuzz/font_fuzz_entry.h"
#include "support/pdf_builder.h"
#include "support/test_env.h"

namespace vorlan {
namespace {

using Bytes = std::vector<uint8_t>;

// Appends the low 16 bits of the value, high byte first, as font tables store their numbers.
void U16(Bytes& b, uint32_t v) {
  b.push_back(static_cast<uint8_t>(v >> 8));
  b.push_back(static_cast<uint8_t>(v));
}
void U32(Bytes& b, uint32_t v) {
  U16(b, v >> 16);
  U16(b, v & 0xFFFF);
}

// Format 4: A..C -> 10..12 by delta; P -> 20 and Q -> nothing through the
// glyph array; the closing 0xFFFF segment.
Bytes Format4() {
  // Seven header words: the format, length, language, twice the segment count (6 for three
  // segments) and three search hints. Length and hints stay 0, yet the tests expect glyphs from
  // this table, so the reader must not rely on them.
  Bytes t;
  U16(t, 4), U16(t, 0), U16(t, 0), U16(t, 6), U16(t, 0), U16(t, 0), U16(t, 0);
  for (uint32_t end : {0x43u, 0x51u, 0xFFFFu}) U16(t, end);
  U16(t, 0);
  for (uint32_t start : {0x41u, 0x50u, 0xFFFFu}) U16(t, start);
  // Deltas are added modulo 65536. The first is 0xFFC9, and 0x41 + 0xFFC9 = 0x1000A, which leaves
  // glyph 10 for A. The closing segment's 1 turns 0xFFFF into glyph 0.
  for (uint32_t delta : {(10u - 0x41u) & 0xFFFF, 0u, 1u}) U16(t, delta);
  // A range offset counts in bytes from its own position. The middle 4 steps over itself and the
  // third offset, landing on the first word of the glyph array: 20 for P (0x50), then 0 for Q.
  for (uint32_t range : {0u, 4u, 0u}) U16(t, range);
  U16(t, 20), U16(t, 0);
  return t;
}

// Format 12: A..B -> 100..101 and U+1F600.. (beyond 16 bits) -> 200..
Bytes Format12() {
  Bytes t;
  // The length is 16 header bytes plus two groups of 12. Each group holds its first code, last
  // code and the first code's glyph, so B gets 100 + 1.
  U16(t, 12), U16(t, 0), U32(t, 16 + 24), U32(t, 0), U32(t, 2);
  U32(t, 0x41), U32(t, 0x42), U32(t, 100);
  U32(t, 0x1F600), U32(t, 0x1F601), U32(t, 200);
  return t;
}

struct Subtable {
  uint16_t platform, encoding;
  Bytes bytes;
};

// A program holding only a table directory and a cmap with the subtables.
Bytes FontWith(const std::vector<Subtable>& subtables) {
  Bytes cmap;
  U16(cmap, 0), U16(cmap, static_cast<uint32_t>(subtables.size()));
  // Subtable offsets count from the start of the cmap: 4 header bytes, then 8 per record. With two
  // subtables the first begins at 20, and the second follows directly after the first one's bytes.
  uint32_t offset = 4 + 8 * static_cast<uint32_t>(subtables.size());
  for (const Subtable& s : subtables) {
    U16(cmap, s.platform), U16(cmap, s.encoding), U32(cmap, offset);
    offset += static_cast<uint32_t>(s.bytes.size());
  }
  for (const Subtable& s : subtables) cmap.insert(cmap.end(), s.bytes.begin(), s.bytes.end());
  Bytes font;
  U32(font, 0x00010000), U16(font, 1), U16(font, 0), U16(font, 0), U16(font, 0);
  font.insert(font.end(), {'c', 'm', 'a', 'p'});
  // Checksum, offset and length of the single table. The offset is 28 because the 12-byte header
  // and one 16-byte record come before it; the corruption test patches these fields by their byte
  // positions.
  U32(font, 0), U32(font, 28), U32(font, static_cast<uint32_t>(cmap.size()));
  font.insert(font.end(), cmap.begin(), cmap.end());
  return font;
}

// Reads one big-endian glyph number, two bytes per code. There is no bounds check, so the map must
// reach past code * 2 + 1; callers use it on full-size maps.
uint16_t MapEntry(const Bytes& map, uint32_t code) {
  return static_cast<uint16_t>((map[code * 2] << 8) | map[code * 2 + 1]);
}

TEST(FontKind, SignaturesThenKeyExtensions) {
  // The signature decides first; the key's extension counts only when no signature matches. It
  // matches in any case and also in the middle of the key, as in a.otf.bak. A head shorter than
  // four bytes must work too, and the binary signature needs an explicit length because it
  // contains zero bytes.
  struct Case {
    std::string head, key;
    int kind;
  } cases[] = {
      {std::string("\0\1\0\0", 4), "x", kFontTrueType},
      {"OTTO", "x", kFontTrueType},
      {"true", "x", kFontTrueType},
      {"ttcf", "x", kFontTrueType},
      {"%!PS", "Font.TTF", kFontTrueType},
      {"%!PS", "a.otf.bak", kFontTrueType},
      {"%!PS", "Font.pfb", kFontType1},
      {"", "Font.ttf", kFontTrueType},
      {"abc", "Font", kFontType1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DetectFontType(reinterpret_cast<const uint8_t*>(c.head.data()), c.head.size(), c.key),
              c.kind)
        << c.head << " " << c.key;
  }
}

TEST(FontKind, WoffProgramsAreRefusedWithTheirLines) {
  const std::string woff2 = "wOF2xxxx", woff = "wOFFxxxx";
  ::testing::internal::CaptureStderr();
  // The .ttf key would mean TrueType on its own, so this shows that the WOFF signature wins over
  // the extension.
  EXPECT_EQ(DetectFontType(reinterpret_cast<const uint8_t*>(woff2.data()), 8, "K.ttf"), -1);
  EXPECT_EQ(DetectFontType(reinterpret_cast<const uint8_t*>(woff.data()), 8, "W"), -1);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "DetectFontType: WOFF2 format detected for key='K.ttf' \xE2\x80\x94 PDFium cannot use "
            "WOFF2\n"
            "DetectFontType: WOFF format detected for key='W' \xE2\x80\x94 PDFium cannot use "
            "WOFF\n");
}

TEST(FontKind, ScriptClassOfKeys) {
  // Script names are found anywhere in the key, whatever the case, and in full paths as well.
  for (const char* complex : {"NotoSans-Regular", "NotoNaskhArabic", "/usr/x/Lohit-Devanagari.ttf",
                              "MyHEBREWfont", "Kufi", "NotoSerifThai"}) {
    EXPECT_TRUE(IsComplexScriptKey(complex)) << complex;
  }
  for (const char* simple :
       {"NotoSansCJK-Regular", "NotoSerifJP", "NotoSansTC", "Arial", "DejaVuSans.ttf", ""}) {
    EXPECT_FALSE(IsComplexScriptKey(simple)) << simple;
  }
}

TEST(FontCmap, Format12FirstThenFormat4OnlyWhenItGivesNothing) {
  const Bytes font = FontWith({{3, 1, Format4()}, {3, 10, Format12()}});
  // C is missing from format 12 but present in format 4, and A is asked twice. The result has just
  // A and B: the fallback works for the whole request, not for single units, and units without a
  // glyph are left out.
  const uint16_t units[] = {'A', 'B', 'C', 0, 'A'};
  const auto glyphs = LookupGlyphs(font, units);
  EXPECT_EQ(glyphs, (std::map<uint16_t, uint16_t>{{'A', 100}, {'B', 101}}));
  // Nothing in format 12: format 4 answers, its glyph array included.
  const uint16_t others[] = {'C', 'P', 'Q', 'Z'};
  // Q reaches a 0 in the glyph array and Z lies in no segment; both are absent from the result
  // instead of mapping to 0.
  EXPECT_EQ(LookupGlyphs(font, others), (std::map<uint16_t, uint16_t>{{'C', 12}, {'P', 20}}));

  const Bytes only4 = FontWith({{0, 3, Format4()}});
  const Bytes map4 = BuildCidToGidMap(only4);
  // Must be fatal, since MapEntry would read past a shorter map.
  ASSERT_EQ(map4.size(), kCidToGidMapSize);
  EXPECT_EQ(MapEntry(map4, 'A'), 10);
  EXPECT_EQ(MapEntry(map4, 'C'), 12);
  EXPECT_EQ(MapEntry(map4, 'P'), 20);
  EXPECT_EQ(MapEntry(map4, 'Q'), 0);
  EXPECT_EQ(MapEntry(map4, 0xFFFF), 0);
  const Bytes map12 = BuildCidToGidMap(font);
  EXPECT_EQ(MapEntry(map12, 'A'), 100);
  EXPECT_EQ(MapEntry(map12, 'C'), 0);  // format 12 wins wholly
  // A format 4 subtable under (3, 0) is not the Unicode one.
  EXPECT_TRUE(LookupGlyphs(FontWith({{3, 0, Format4()}}), others).empty());
}

TEST(FontCmap, CutAndCorruptedProgramsReadNothingOutside) {
  const Bytes font = FontWith({{3, 1, Format4()}, {3, 10, Format12()}});
  const uint16_t units[] = {'A', 'P'};
  // Every prefix, read under the sanitizers: only within its own bytes.
  for (size_t n = 0; n < font.size(); ++n) {
    const Bytes cut(font.begin(), font.begin() + static_cast<std::ptrdiff_t>(n));
    LookupGlyphs(cut, units);
    // Even a program without a readable cmap gives a map of full size.
    EXPECT_EQ(BuildCidToGidMap(cut).size(), kCidToGidMapSize);
    fuzz::FontProgramOne(cut.data(), cut.size());
  }
  // The fuzz target's entry on single-byte changes of every byte.
  for (size_t i = 0; i < font.size(); ++i) {
    Bytes changed = font;
    // XOR with a nonzero value changes the byte whatever it held.
    changed[i] ^= 0xA5;
    fuzz::FontProgramOne(changed.data(), changed.size());
  }
  // Eleven bytes are one short of the 12-byte header that opens the program.
  EXPECT_TRUE(LookupGlyphs(Bytes(font.begin(), font.begin() + 11), units).empty());
  // Offsets pointing far outside: the cmap, a subtable, a glyph array.
  Bytes badCmap = font;
  // Byte 20 is the high byte of the cmap's offset in the table record, which becomes 0x7F00001C.
  badCmap[20] = 0x7F;
  EXPECT_TRUE(LookupGlyphs(badCmap, units).empty());
  Bytes badSub = font;
  badSub[28 + 8] = 0x7F;  // the first subtable's offset
  // Only the format 4 record is broken, so format 12 still answers for A. P was reachable through
  // format 4 alone and drops out.
  EXPECT_EQ(LookupGlyphs(badSub, units), (std::map<uint16_t, uint16_t>{{'A', 100}}));
  Bytes zeroCmap = font;
  // An offset of 0 would point back at the program's own header; it has to count as no cmap.
  for (int i = 20; i < 24; ++i) zeroCmap[i] = 0;
  EXPECT_TRUE(LookupGlyphs(zeroCmap, units).empty());
}

TEST(FontCmap, RealFontsAgreeWithAnIndependentReader) {
  struct Case {
    const char* path;
    std::u16string text;
  } cases[] = {
      {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", u"Hello, w\u00f6rld \u20ac"},
      {"/usr/share/fonts/truetype/noto/NotoNaskhArabic-Regular.ttf",
       u"\u0645\u0631\u062d\u0628\u0627"},
      {"/usr/share/fonts/truetype/noto/NotoSansDevanagari-Regular.ttf",
       u"\u0928\u092e\u0938\u094d\u0924\u0947"},
  };
  for (const Case& c : cases) {
    const std::string bytes = testing::ReadFileBytes(c.path);
    // The skip leaves the whole test, so fonts later in the list are not checked either.
    if (bytes.empty()) GTEST_SKIP() << c.path << " is not installed";
    const Bytes program(bytes.begin(), bytes.end());
    const auto reference = testing::TrueTypeFont::FromBytes(bytes, "F");
    const std::vector<uint16_t> units(c.text.begin(), c.text.end());
    const auto glyphs = LookupGlyphs(program, units);
    const Bytes map = BuildCidToGidMap(program);
    for (uint16_t unit : units) {
      const uint16_t expected = reference->Glyph(unit);
      // Makes sure the font really has the character; otherwise a 0 in the map would agree with a
      // 0 from the reference and prove nothing.
      ASSERT_NE(expected, 0) << c.path << " " << unit;
      EXPECT_EQ(glyphs.at(unit), expected) << c.path << " " << unit;
      EXPECT_EQ(MapEntry(map, unit), expected) << c.path << " " << unit;
    }
  }
}

TEST(FontCmap, CollectionsAreReadThroughTheirFirstFont) {
  const std::string bytes =
      testing::ReadFileBytes("/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc");
  if (bytes.empty()) GTEST_SKIP() << "fonts-noto-cjk is not installed";
  const Bytes program(bytes.begin(), bytes.end());
  const uint16_t units[] = {0x4F60, 0x597D, 'A'};
  const auto glyphs = LookupGlyphs(program, units);
  // Nothing independent reads the collection here, so the lookup and the map are compared with
  // each other. The size check first ensures that all three units were found, which the at() calls
  // below need.
  ASSERT_EQ(glyphs.size(), 3u);
  const Bytes map = BuildCidToGidMap(program);
  for (uint16_t unit : units) EXPECT_EQ(MapEntry(map, unit), glyphs.at(unit));
}

TEST(ToUnicodeCMap, MapsEveryTwoByteCodeToItselfInRangesOfOneHighByte) {
  const std::string& text = IdentityToUnicodeCMap();
  EXPECT_EQ(text.rfind("/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n", 0), 0u);
  EXPECT_NE(text.find("\n1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n"
                      "100 beginbfrange\n<0000> <00FF> <0000>\n<0100> <01FF> <0100>\n"),
            std::string::npos);
  // A bfrange block may hold at most 100 entries, so the 256 ranges are split 100 + 100 + 56. The
  // first block ends with high byte 0x63 (99), and the last starts at 0xC8 (200).
  EXPECT_NE(text.find("\n<6300> <63FF> <6300>\nendbfrange\n100 beginbfrange\n<6400> <64FF> "
                      "<6400>\n"),
            std::string::npos);
  EXPECT_NE(text.find("56 beginbfrange\n<C800> <C8FF> <C800>\n"), std::string::npos);
  const std::string tail =
      "<FF00> <FFFF> <FF00>\nendbfrange\nendcmap\nCMapName currentdict /CMap defineresource "
      "pop\nend\nend\n";
  EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
  size_t ranges = 0;
  // Each range line contains this pattern once, between its end code and its target. The codespace
  // line ends right after <FFFF>, so it is not counted.
  for (size_t at = text.find("FF> <"); at != std::string::npos; at = text.find("FF> <", at + 1)) {
    ++ranges;
  }
  EXPECT_EQ(ranges, 256u);
}

}  // namespace
}  // namespace vorlan
