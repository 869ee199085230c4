// Text creation and text object editing through the exports: real fonts
// embedded, saved, reloaded, rendered and extracted; font resolution and
// font keys; placement on rotated pages; size changes; splitting, spacing
// and replacing text.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "support/pdf_builder.h"
#include "support/test_env.h"
#include "test_paths.h"
#include "vorlan.h"

namespace vorlan::testing {
namespace {

// These absolute paths are used in three ways: FileBytes reads them, AddTextObject gets them as
// its font argument, and the command-line tools get them inside single quotes, so a path with a
// quote in it would break those shell commands.
constexpr char kDejaVu[] = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr char kDejaVuMono[] = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";
constexpr char kNaskh[] = "/usr/share/fonts/truetype/noto/NotoNaskhArabic-Regular.ttf";
constexpr char kDevanagari[] = "/usr/share/fonts/truetype/noto/NotoSansDevanagari-Regular.ttf";
// A collection file (.ttc), where the other four are single fonts; its bytes are handed over
// whole.
constexpr char kCjk[] = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";

// Font files come from Debian packages; a build that cannot read the host's
// files (Windows under Wine) skips the tests that need them.
#define REQUIRE_FONT_BYTES(bytes, path)                                     \
  do {                                                                      \
    if ((bytes).empty()) GTEST_SKIP() << (path) << " is not readable here"; \
  } while (0)

// Callers take an empty vector to mean that the font cannot be read here and skip on it, so this
// must not report a failure of its own.
std::vector<uint8_t> FileBytes(const std::string& path) {
  const std::string bytes = ReadFileBytes(path);
  return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

// A document (from bytes it keeps) with its first page loaded.
class Doc {
 public:
  // The loader gets a pointer into bytes_, not into the argument, so the bytes stay alive as long
  // as the handles do. A failed load leaves both handles null instead of stopping, which is why
  // tests that reopen a file check page before using it.
  explicit Doc(std::string bytes) : bytes_(std::move(bytes)) {
    doc = LoadDocumentFromMemory(bytes_.data(), static_cast<int32_t>(bytes_.size()), nullptr);
    page = doc ? LoadPage(doc, 0) : nullptr;
  }
  // The page is 612 by 792 points, the same numbers as kWidth and kHeight, so Render draws it at
  // one pixel per point. It holds no objects, hence the first one added is expected to get index
  // 0.
  static std::unique_ptr<Doc> Blank(int rotate = 0) {
    PdfBuilder b;
    b.AddPage(612, 792, rotate);
    return std::make_unique<Doc>(b.Build());
  }
  // The page goes before the document it belongs to, and both go before bytes_, which is destroyed
  // after this body has run. A test that closes the page itself must set page to null, or it would
  // be closed twice.
  ~Doc() {
    ClosePage(page);
    CloseDocument(doc);
  }
  // The saved bytes (pending edits included), opened again.
  std::unique_ptr<Doc> Reloaded() const {
    uint8_t* data = nullptr;
    int32_t size = 0;
    // A failed save gives a null pointer, not an empty Doc; callers assert on the pointer before
    // they look at its page.
    if (!SaveDocumentToMemory(doc, &data, &size)) return nullptr;
    // The saved data is copied into a string first, so the export's buffer can be released before
    // the new Doc opens its own copy.
    std::string bytes(reinterpret_cast<char*>(data), static_cast<size_t>(size));
    FreeBuffer(data);
    return std::make_unique<Doc>(std::move(bytes));
  }

  VorlanDocument doc = nullptr;
  VorlanPage page = nullptr;

 private:
  std::string bytes_;
};

// A copy of what a TextObjectInfo reports, with the strings owned, so that it stays usable after
// the list is freed and after the page changes. Tests compare records taken before and after an
// edit.
struct TextRecord {
  int index;
  std::string text, font;
  double size;
  double m[6];
  int color[4];
};

std::vector<TextRecord> Texts(VorlanPage page) {
  std::vector<TextRecord> out;
  ObjectInfoList* list = GetTextObjects(page);
  // A missing list reads as no text objects, so the size checks in the tests are what reports it.
  if (!list) return out;
  for (int i = 0; i < list->count; ++i) {
    // The reference points into the list, so text, font name, matrix and colour have to be copied
    // out before FreeTextPage below.
    const TextObjectInfo& t = static_cast<TextObjectInfo*>(list->items)[i];
    TextRecord r{t.index, t.text, t.fontName, t.fontSize, {}, {}};
    std::copy(t.matrix, t.matrix + 6, r.m);
    std::copy(t.fillColor, t.fillColor + 4, r.color);
    out.push_back(r);
  }
  FreeTextPage(list);
  return out;
}

std::u16string PageText(VorlanPage page) {
  VorlanTextPage text = VorlanText_LoadPage(page);
  // A marker that no expected text equals, so a text page that fails to load is not mistaken for a
  // page without text.
  if (!text) return u"<no text page>";
  const int count = VorlanText_CountChars(text);
  // One unit more than the characters, for the terminating zero, which the returned count
  // includes. For "Hello" the buffer holds 6 units, written is 6 and 5 are kept. With no
  // characters written is set to 1, which gives an empty string.
  std::vector<uint16_t> units(static_cast<size_t>(count) + 1);
  const int written = count > 0 ? VorlanText_GetText(text, 0, count, units.data()) : 1;
  VorlanText_ClosePage(text);
  return std::u16string(units.begin(), units.begin() + std::max(written - 1, 0));
}

constexpr int kWidth = 612, kHeight = 792;

// The buffer starts at zero, which DarkPixels would count as dark, so the counts rest on the
// render call painting the background as well as the text. Rows are packed with no padding: 612 *
// 4 = 2448 bytes.
std::vector<uint8_t> Render(VorlanPage page) {
  std::vector<uint8_t> pixels(static_cast<size_t>(kWidth) * kHeight * 4, 0);
  RenderPageBitmap(page, kWidth, kHeight, pixels.data(), kWidth * 4, 0, nullptr);
  return pixels;
}

// Looks at byte 1 of the four in a pixel, which is green in both BGRA and RGBA order, so the
// channel order does not matter. A strong blue or red counts as dark too, since its green is low.
int DarkPixels(const std::vector<uint8_t>& pixels) {
  int dark = 0;
  for (size_t i = 0; i < pixels.size(); i += 4) dark += pixels[i + 1] < 128;
  return dark;
}

// The largest difference in a single byte, alpha included. A result of 0 means identical images,
// provided both have the same size: bytes past the shorter buffer are not compared, and an empty
// buffer gives 0.
int MaxChannelDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
  int most = 0;
  for (size_t i = 0; i < a.size() && i < b.size(); ++i)
    most = std::max(most, std::abs(a[i] - b[i]));
  return most;
}

// UTF-8 of BMP text, for expectations.
std::string Utf16ToUtf8ForTest(const std::u16string& text) {
  std::string out;
  for (char16_t u : text) {
    if (u < 0x80) {
      out += static_cast<char>(u);
    } else if (u < 0x800) {
      // Two bytes carry 5 and 6 bits. U+00FC: 0xFC >> 6 is 3, giving C3, and the low six bits are
      // 0x3C, giving BC.
      out += static_cast<char>(0xC0 | (u >> 6));
      out += static_cast<char>(0x80 | (u & 0x3F));
    } else {
      // Three bytes carry 4, 6 and 6 bits: U+65E5 becomes E6 97 A5. A surrogate would land here as
      // well and be written on its own, which is why the text must stay within the BMP.
      out += static_cast<char>(0xE0 | (u >> 12));
      out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (u & 0x3F));
    }
  }
  return out;
}

// Splitting and replacing address an object by its id, while the other edits here take its
// position on the page. The id is looked up again after an edit that adds objects, as positions
// behind it move.
int32_t TopLevelId(VorlanPage page, int position) { return Vorlan_PageObjGetId(page, position); }

// The glyph indices hb-shape (HarfBuzz's command-line shaper) gives `text`
// in the font at `path`, in visual order.
std::vector<uint16_t> ShapedGlyphs(const std::string& path, const std::string& text) {
  // The flags leave plain glyph numbers as the only digits in the output; positions, clusters or
  // names would put further digits there and the scan below would take them for glyphs. Neither
  // path nor text may hold a single quote.
  const CommandResult r = RunCommand("hb-shape --no-positions --no-clusters --no-glyph-names '" +
                                     path + "' '" + text + "'");
  EXPECT_EQ(r.exitCode, 0) << r.output;
  std::vector<uint16_t> glyphs;
  for (size_t i = 0; i < r.output.size(); ++i) {
    if (!std::isdigit(static_cast<unsigned char>(r.output[i]))) continue;
    // The run of digits from i up to end is one glyph number. Setting i to end afterwards loses
    // nothing: the loop steps over that character, which is known not to be a digit.
    size_t end = i;
    while (end < r.output.size() && std::isdigit(static_cast<unsigned char>(r.output[end]))) ++end;
    glyphs.push_back(static_cast<uint16_t>(std::stoul(r.output.substr(i, end - i))));
    i = end;
  }
  return glyphs;
}

// The two-byte codes the text objects of a saved file's content draw (the
// hex strings between BT and ET), in order.
std::vector<uint16_t> DrawnGlyphs(const std::string& pdf) {
  // Saved content streams may be compressed, and the search for operators below works on plain
  // text, so qpdf unpacks them first.
  const std::string plain = UncompressedWithQpdf(ReadFileBytes(pdf));
  std::vector<uint16_t> codes;
  size_t at = 0;
  while ((at = plain.find("BT", at)) != std::string::npos) {
    // A BT with no ET after it ends the scan; the codes gathered up to then are still returned.
    const size_t end = plain.find("ET", at);
    if (end == std::string::npos) break;
    // Only text objects that draw hex strings in a Tf-set font.
    const std::string body = plain.substr(at, end - at);
    if (body.find(" Tf") == std::string::npos) {
      at = end;
      continue;
    }
    for (size_t k = 0; k < body.size(); ++k) {
      if (body[k] != '<' || (k + 1 < body.size() && body[k + 1] == '<')) continue;
      const size_t close = body.find('>', k);
      if (close == std::string::npos) break;
      const std::string hex = body.substr(k + 1, close - k - 1);
      // Four hex digits make one code: <00410042> yields 0x0041 and 0x0042. Fewer than four digits
      // left at the end are dropped.
      for (size_t h = 0; h + 4 <= hex.size(); h += 4) {
        codes.push_back(static_cast<uint16_t>(std::stoul(hex.substr(h, 4), nullptr, 16)));
      }
      k = close;
    }
    at = end;
  }
  return codes;
}

// ---- Real fonts ------------------------------------------------------------

TEST(TextCreationRealFonts, EmbeddedTextRendersAndReadsBackAfterSaving) {
  // The cases cover both exports, one loading the font from a path and one from bytes under a key,
  // and both ways of writing codes. For the byte cases, name is also the font key, and it goes
  // into the scratch file's name.
  struct Case {
    const char* name;
    const char* path;
    const char* text;  // UTF-8
    bool byData;       // AddTextObjectWithData (key: name) instead of the path
    bool glyphCodes;   // complex script: codes are the cmap's glyph indices
  } cases[] = {
      {"Latin", kDejaVu, "Hello, w\xC3\xB6rld \xE2\x82\xAC", false, false},
      {"NotoSansCJK-Regular", kCjk, "\xE4\xBD\xA0\xE5\xA5\xBD\xE4\xB8\x96\xE7\x95\x8C", true,
       false},
      {"Arabic", kNaskh, "\xD9\x85\xD8\xB1\xD8\xAD\xD8\xA8\xD8\xA7", false, true},
      {"NotoSansDevanagari-Regular", kDevanagari,
       "\xE0\xA4\xA8\xE0\xA4\xAE\xE0\xA4\xB8\xE0\xA5\x8D\xE0\xA4\xA4\xE0\xA5\x87", true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<uint8_t> program = FileBytes(c.path);
    if (program.empty()) GTEST_SKIP() << c.path << " is not installed";
    const std::string saved = ScratchPath(std::string("real-font-") + c.name + ".pdf");
    {
      // The inner scope closes the document before the file is opened again, so the checks below
      // see what was written and not the state in memory.
      auto d = Doc::Blank();
      const int index =
          c.byData ? AddTextObjectWithData(d->page, c.text, 72, 600, 36, -1, c.name, program.data(),
                                           static_cast<int32_t>(program.size()), 0, 0, 0, 255)
                   : AddTextObject(d->page, c.text, 72, 600, 36, -1, c.path, 0, 0, 0, 0, 255);
      ASSERT_EQ(index, 0);
      ASSERT_EQ(SaveDocument(d->doc, saved.c_str()), 1);
    }
    VorlanDocument doc = LoadDocument(saved.c_str(), nullptr);
    ASSERT_NE(doc, nullptr);
    VorlanPage page = LoadPage(doc, 0);
    ASSERT_NE(page, nullptr);
    // At one pixel per point a few glyphs of 36-point text leave well over 200 dark pixels. A font
    // that was not embedded properly and draws nothing would fall short.
    EXPECT_GT(DarkPixels(Render(page)), 200);
    if (!c.glyphCodes) {
      // Through the Unicode codes and the ToUnicode map.
      const std::vector<uint16_t> expected = [&] {
        std::vector<uint16_t> units;
        const std::string s = c.text;
        for (size_t i = 0; i < s.size();) {
          const unsigned char b = static_cast<unsigned char>(s[i]);
          // The lead byte gives the sequence length n, and 0xFF >> (n + 1) masks its payload bits.
          // For the euro sign, E2 82 AC, n is 3 and the mask 0x0F: 2, then 0x82, then 0x20AC. The
          // result is cut to 16 bits, so cases must stay within the BMP.
          const int n = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
          uint32_t v = n == 1 ? b : b & (0xFF >> (n + 1));
          for (int k = 1; k < n; ++k) v = (v << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
          units.push_back(static_cast<uint16_t>(v));
          i += static_cast<size_t>(n);
        }
        return units;
      }();
      EXPECT_EQ(PageText(page), std::u16string(expected.begin(), expected.end()));
    }
    ClosePage(page);
    CloseDocument(doc);

    // The host tools are asked for this late so that the Latin and CJK cases, and the rendering of
    // the first complex one, are judged before a host without tools skips the test.
    if (c.glyphCodes) {
      VORLAN_REQUIRE_HOST_TOOLS();
      // The content draws the glyphs HarfBuzz's own shaper gives the text.
      EXPECT_EQ(DrawnGlyphs(saved), ShapedGlyphs(c.path, c.text));
    }
  }
}

// The ink (dark pixels) of a page rendered at `scale` pixels per point,
// cropped to its bounding box.
struct Ink {
  // Both stay 0 for a blank page, which callers use to tell that nothing was drawn.
  int width = 0, height = 0;
  std::vector<bool> dark;  // row by row
  // Outside the box counts as not dark. DarkNear and InkDifference rely on this, as they ask for
  // neighbours past the edge and for positions beyond the smaller of two inks.
  bool At(int x, int y) const {
    return x >= 0 && y >= 0 && x < width && y < height &&
           dark[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
  }
};

// Renders the whole page and crops to the dark pixels, so margins and the position of the text
// drop out and two drawings can be compared by shape. At scale 2, a 612 by 792 page is drawn at
// 1224 by 1584 pixels.
Ink InkOf(VorlanPage page, double scale) {
  double w = 0, h = 0;
  EXPECT_TRUE(GetPageSize(page, &w, &h));
  const int width = static_cast<int>(std::ceil(w * scale)),
            height = static_cast<int>(std::ceil(h * scale));
  std::vector<uint8_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0);
  RenderPageBitmap(page, width, height, pixels.data(), width * 4, 0, nullptr);
  // The box starts inside out, so the first dark pixel sets all four sides. If none is found right
  // is still -1, which is the test for a blank page below.
  int left = width, right = -1, top = height, bottom = -1;
  auto darkAt = [&](int x, int y) {
    return pixels[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) *
                      4 +
                  1] < 128;
  };
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      if (!darkAt(x, y)) continue;
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, y);
      bottom = std::max(bottom, y);
    }
  }
  Ink ink;
  if (right < 0) return ink;
  // Both edges belong to the box: dark pixels from column 10 to column 14 make a width of 5.
  ink.width = right - left + 1;
  ink.height = bottom - top + 1;
  // Pushed row after row, left to right, the order in which Ink::At computes its index.
  for (int y = top; y <= bottom; ++y) {
    for (int x = left; x <= right; ++x) ink.dark.push_back(darkAt(x, y));
  }
  return ink;
}

// Searches the 3 by 3 square around the point, so a stroke that the two renderings place one pixel
// apart still matches.
bool DarkNear(const Ink& ink, int x, int y) {
  for (int dy = -1; dy <= 1; ++dy) {
    for (int dx = -1; dx <= 1; ++dx) {
      if (ink.At(x + dx, y + dy)) return true;
    }
  }
  return false;
}

// The share of dark pixels of either ink (the two laid over each other at
// their top left corners) with no dark pixel of the other within one pixel:
// the rasterisers' rounding of edges aside, what one draws and the other
// does not.
double InkDifference(const Ink& a, const Ink& b) {
  // Both directions are counted, so missing strokes and extra strokes weigh alike; a pixel dark in
  // both inks adds two to dark. With 100 dark pixels in each ink and 4 of them unmatched the
  // result is 4 / 200 = 0.02.
  int unmatched = 0, dark = 0;
  for (int y = 0; y < std::max(a.height, b.height); ++y) {
    for (int x = 0; x < std::max(a.width, b.width); ++x) {
      if (a.At(x, y)) {
        ++dark;
        unmatched += !DarkNear(b, x, y);
      }
      if (b.At(x, y)) {
        ++dark;
        unmatched += !DarkNear(a, x, y);
      }
    }
  }
  // Two blank inks give 1.0, the worst score, so a comparison where nothing was drawn cannot pass
  // as a match.
  return dark ? static_cast<double>(unmatched) / dark : 1.0;
}

// HarfBuzz's own rendering (hb-view, through its PDF output) of `text` in
// the font at `path`, 48 units to the em, as ink at one pixel per unit.
Ink HbViewInk(const std::string& path, const std::string& text, const std::string& name) {
  // The name keeps the files apart: the shaping test calls this twice per font, once with the text
  // and once with it reversed, and one PDF must not overwrite the other.
  const std::string pdf = ScratchPath(name + "-hb-view.pdf");
  const CommandResult r = RunCommand("hb-view --font-size=48 --margin=16 --output-format=pdf -o '" +
                                     pdf + "' '" + path + "' '" + text + "'");
  EXPECT_EQ(r.exitCode, 0) << r.output;
  VorlanDocument doc = LoadDocument(pdf.c_str(), nullptr);
  // Empty ink stands for failure; the caller asserts a width above 0 before it compares.
  if (!doc) return Ink{};
  VorlanPage page = LoadPage(doc, 0);
  // One pixel per point makes the em 48 pixels, the same as 24-point text at scale 2, so the two
  // inks can be laid over each other without resizing.
  const Ink ink = page ? InkOf(page, 1) : Ink{};
  ClosePage(page);
  CloseDocument(doc);
  return ink;
}

// `text` (UTF-8) with its characters in reverse order: the order in which
// glyphs looked up one by one, unshaped, would draw right-to-left text.
std::string Reversed(const std::string& text) {
  std::vector<std::string> chars;
  for (size_t i = 0; i < text.size();) {
    // Continuation bytes, 10xxxxxx, stay with their lead byte, so whole code points are reversed
    // and the result is still valid UTF-8: "ab" followed by C3 BC becomes C3 BC followed by "ba".
    // Combining marks are moved as characters of their own.
    size_t n = 1;
    while (i + n < text.size() && (static_cast<unsigned char>(text[i + n]) & 0xC0) == 0x80) ++n;
    chars.push_back(text.substr(i, n));
    i += n;
  }
  std::string out;
  for (auto it = chars.rbegin(); it != chars.rend(); ++it) out += *it;
  return out;
}

// Arabic, Hebrew and Devanagari set in complex-script fonts are shaped:
// drawn as HarfBuzz draws them (joined, right to left, reordered with their
// conjuncts), and read back (by pdftotext, the engine's text page and the
// text segments) in the order they were written, with no presentation
// forms.
TEST(TextCreationShaping, ComplexScriptsDrawAsHarfBuzzAndReadInLogicalOrder) {
  // The engine's reading is checked everywhere; pdftotext's and hb-view's
  // judgement where the host's programs run.
  const bool hostTools =
      VORLAN_HOST_TOOLS && RunCommand("command -v hb-view && command -v pdftotext").exitCode == 0;
  struct Case {
    const char* name;  // the font key: a complex-script key
    const char* path;
    const char* text;
  } cases[] = {
      {"NotoNaskhArabic", kNaskh,
       "\xD9\x85\xD8\xB1\xD8\xAD\xD8\xA8\xD8\xA7 "
       "\xD8\xA8\xD8\xA7\xD9\x84\xD8\xB9\xD8\xA7\xD9\x84\xD9"
       "\x85"},  // "marhaban bil-alam", with a lam-alef ligature
      {"DejaVuSans-hebrew", kDejaVu,
       "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D \xD7\xA2\xD7\x95\xD7\x9C\xD7\x9D"},  // "shalom olam"
      {"NotoSansDevanagari", kDevanagari,
       "\xE0\xA4\xA8\xE0\xA4\xAE\xE0\xA4\xB8\xE0\xA5\x8D\xE0\xA4\xA4\xE0\xA5\x87 "
       "\xE0\xA4\x95\xE0\xA4"
       "\xBF"},  // "namaste ki": a conjunct and a vowel sign drawn before its consonant
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<uint8_t> program = FileBytes(c.path);
    if (program.empty()) GTEST_SKIP() << c.path << " is not installed";
    const std::string saved = ScratchPath(std::string("shaped-") + c.name + ".pdf");
    {
      auto d = Doc::Blank();
      ASSERT_EQ(AddTextObjectWithData(d->page, c.text, 50, 700, 24, -1, c.name, program.data(),
                                      static_cast<int32_t>(program.size()), 0, 0, 0, 255),
                0);
      ASSERT_EQ(SaveDocument(d->doc, saved.c_str()), 1);
    }
    if (hostTools) {
      // pdftotext: the text as written, without the embedding marks it puts
      // around right-to-left lines.
      std::string read = RunCommand("pdftotext -q '" + saved + "' -").output;
      // The first three are U+202A, U+202B and U+202C, the directional embedding marks and the one
      // that ends them. The form feed and line feed are page and line ends that the source text
      // does not have; spaces are left in and must match.
      for (const char* mark : {"\xE2\x80\xAA", "\xE2\x80\xAB", "\xE2\x80\xAC", "\f", "\n"}) {
        for (size_t at; (at = read.find(mark)) != std::string::npos;) read.erase(at, strlen(mark));
      }
      EXPECT_EQ(read, c.text);
      // The rewritten ToUnicode map and the marked span are sound PDF.
      const CommandResult check = RunCommand("qpdf --check '" + saved + "'");
      EXPECT_EQ(check.exitCode, 0) << check.output;
    }
    VorlanDocument doc = LoadDocument(saved.c_str(), nullptr);
    ASSERT_NE(doc, nullptr);
    VorlanPage page = LoadPage(doc, 0);
    ASSERT_NE(page, nullptr);
    const std::u16string engineText = PageText(page);
    EXPECT_EQ(Utf16ToUtf8ForTest(engineText), c.text);
    TextSegmentList* segments = GetTextSegments(page);
    ASSERT_NE(segments, nullptr);
    // The words and the space between them must come back as one segment, since they were added as
    // one text object.
    ASSERT_EQ(segments->count, 1);
    EXPECT_STREQ(segments->segments[0].text, c.text);
    FreeTextSegments(segments);
    for (char16_t u : engineText) {
      // The ranges are the Hebrew and Arabic presentation forms. A shaped glyph such as the
      // lam-alef ligature has a code point of its own there; reading it back as that, instead of
      // as its two letters, would break search and copying.
      EXPECT_FALSE((u >= 0xFB1D && u <= 0xFDFF) || (u >= 0xFE70 && u <= 0xFEFF))
          << std::hex << static_cast<int>(u);
    }
    // 24-point text at 2 pixels per point against hb-view at 48 units to
    // the em: the same ink, and far from the characters drawn in reverse.
    const Ink ours = InkOf(page, 2);
    ClosePage(page);
    CloseDocument(doc);
    // The engine's own checks for this font are done by now; the rest needs hb-view.
    if (!hostTools) continue;
    const Ink theirs = HbViewInk(c.path, c.text, c.name);
    const Ink unshaped = HbViewInk(c.path, Reversed(c.text), std::string(c.name) + "-reversed");
    ASSERT_GT(theirs.width, 0);
    // Width and height are compared first, within 3 pixels, because InkDifference aligns the top
    // left corners and does not search for a better fit.
    EXPECT_NEAR(ours.width, theirs.width, 3);
    EXPECT_NEAR(ours.height, theirs.height, 3);
    const double difference = InkDifference(ours, theirs);
    // The control for the limit below: hb-view draws the same characters in reverse order, and the
    // engine's ink has to be far from that. Without it, a difference below 0.02 would not show
    // that the measure can tell shaped text from unshaped.
    const double fromReversed = InkDifference(ours, unshaped);
    std::printf("%s: ink %dx%d, hb-view %dx%d, difference %.3f (from the reversed text %.3f)\n",
                c.name, ours.width, ours.height, theirs.width, theirs.height, difference,
                fromReversed);
    EXPECT_LT(difference, 0.02);
    EXPECT_GT(fromReversed, 0.3);
  }
  // Skipping comes last so that the engine's checks run on hosts without the tools; a failure
  // among them still makes the test fail.
  if (!hostTools) GTEST_SKIP() << "pdftotext and hb-view (libharfbuzz-bin) not run here";
}

// ---- Fonts -----------------------------------------------------------------

TEST(TextCreationFonts, NamesResolveToStandardFontsAndFallbacks) {
  auto d = Doc::Blank();
  // Names that are not standard fonts are matched by what they contain: "MyTimesSerif" gives
  // Times-Roman and "DejaVuSansMono" Courier. "Calibri" and a null name fall back to Helvetica.
  struct Case {
    const char* name;  // null: no name
    const char* font;
  } cases[] = {
      {"Times-Bold", "Times-Bold"},  {"MyTimesSerif", "Times-Roman"},
      {"DejaVuSansMono", "Courier"}, {"Calibri", "Helvetica"},
      {"Symbol", "Symbol"},          {nullptr, "Helvetica"},
  };
  // Serves as the index the next object must get and as its line number: the third text is
  // expected at index 2 and is placed at y = 700 - 40 = 660.
  int expected = 0;
  for (const Case& c : cases) {
    EXPECT_EQ(
        AddTextObject(d->page, "Text", 72, 700 - 20 * expected, 12, -1, c.name, 0, 0, 0, 0, 255),
        expected);
    ++expected;
  }
  const std::vector<TextRecord> texts = Texts(d->page);
  ASSERT_EQ(texts.size(), std::size(cases));
  for (size_t i = 0; i < texts.size(); ++i) {
    EXPECT_EQ(texts[i].font, cases[i].font) << (cases[i].name ? cases[i].name : "null");
  }
  // A reference text object lends its font unless a new one is asked for.
  EXPECT_EQ(AddTextObject(d->page, "Same", 72, 100, 12, 0, "Calibri", 0, 0, 0, 0, 255), 6);
  EXPECT_EQ(AddTextObject(d->page, "New", 72, 80, 12, 0, "Calibri", 1, 0, 0, 0, 255), 7);
  const std::vector<TextRecord> after = Texts(d->page);
  // Both new objects name object 0, set in Times-Bold, as their reference and ask for "Calibri".
  // With the flag after the font name at 0 the reference's font wins; with 1 the requested name is
  // resolved, here to Helvetica.
  EXPECT_EQ(after[6].font, "Times-Bold");
  EXPECT_EQ(after[7].font, "Helvetica");
}

TEST(TextCreationFonts, WoffIsRefusedAndAKeyKeepsItsFirstProgram) {
  const std::vector<uint8_t> sans = FileBytes(kDejaVu), mono = FileBytes(kDejaVuMono);
  REQUIRE_FONT_BYTES(sans, kDejaVu);
  REQUIRE_FONT_BYTES(mono, kDejaVuMono);
  auto d = Doc::Blank();
  // The four letters are the WOFF2 signature. They are enough for the program to be refused by its
  // format, before its contents matter.
  std::vector<uint8_t> woff2 = {'w', 'O', 'F', '2', 0, 1, 0, 0, 0, 0, 0, 0};
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(AddTextObjectWithData(d->page, "x", 72, 700, 12, -1, "KeyWoff", woff2.data(),
                                  static_cast<int32_t>(woff2.size()), 0, 0, 0, 255),
            -1);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "DetectFontType: WOFF2 format detected for key='KeyWoff' \xE2\x80\x94 PDFium cannot "
            "use WOFF2\n");
  // The refused program left nothing under its key: a valid one now loads.
  EXPECT_EQ(AddTextObjectWithData(d->page, "ok", 72, 680, 12, -1, "KeyWoff", sans.data(),
                                  static_cast<int32_t>(sans.size()), 0, 0, 0, 255),
            0);
  // The same key with other bytes keeps drawing in the first program.
  EXPECT_EQ(AddTextObjectWithData(d->page, "mono?", 72, 660, 12, -1, "KeyWoff", mono.data(),
                                  static_cast<int32_t>(mono.size()), 0, 0, 0, 255),
            1);
  // The same Mono bytes under a key of their own load as Mono, which shows that the previous
  // object kept DejaVu Sans because of its key and not because these bytes cannot be used.
  EXPECT_EQ(AddTextObjectWithData(d->page, "mono", 72, 640, 12, -1, "KeyMono", mono.data(),
                                  static_cast<int32_t>(mono.size()), 0, 0, 0, 255),
            2);
  const std::vector<TextRecord> texts = Texts(d->page);
  ASSERT_EQ(texts.size(), 3u);
  // The name is searched for and not compared whole, so a name with additions around it still
  // passes.
  EXPECT_NE(texts[0].font.find("DejaVuSans"), std::string::npos) << texts[0].font;
  EXPECT_EQ(texts[1].font, texts[0].font);
  EXPECT_NE(texts[2].font, texts[0].font);
  EXPECT_NE(texts[2].font.find("Mono"), std::string::npos) << texts[2].font;
  // A program the engine cannot load is reported, and nothing is added.
  std::vector<uint8_t> broken(64, 0);
  // The data now begins 00 01 00 00, the TrueType signature, so it gets past the format check and
  // fails when the engine loads it; the log below reports it with type=2.
  broken[1] = 1;
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(AddTextObjectWithData(d->page, "x", 72, 620, 12, -1, "KeyBroken", broken.data(),
                                  static_cast<int32_t>(broken.size()), 0, 0, 0, 255),
            -1);
  // rfind with position 0 tests that the log starts with this text; the error number that follows
  // is left open.
  EXPECT_EQ(::testing::internal::GetCapturedStderr().rfind(
                "LoadCustomFont: Failed for 'KeyBroken' type=2 size=64 err=", 0),
            0u);
  EXPECT_EQ(Texts(d->page).size(), 3u);
  // Refusals before the lock: null page, text or bytes, no bytes.
  EXPECT_EQ(AddTextObjectWithData(nullptr, "x", 0, 0, 12, -1, "K", sans.data(), 10, 0, 0, 0, 255),
            -1);
  EXPECT_EQ(
      AddTextObjectWithData(d->page, nullptr, 0, 0, 12, -1, "K", sans.data(), 10, 0, 0, 0, 255),
      -1);
  EXPECT_EQ(AddTextObjectWithData(d->page, "x", 0, 0, 12, -1, "K", sans.data(), 0, 0, 0, 0, 255),
            -1);
  EXPECT_EQ(AddTextObject(d->page, nullptr, 0, 0, 12, -1, nullptr, 0, 0, 0, 0, 255), -1);
}

TEST(TextCreationPlacement, RotatedPagesTurnTheTwoExportsOppositeWays) {
  const std::vector<uint8_t> sans = FileBytes(kDejaVu);
  REQUIRE_FONT_BYTES(sans, kDejaVu);
  auto d = Doc::Blank(90);
  ASSERT_EQ(AddTextObject(d->page, "A", 100, 200, 12, -1, "Helvetica", 0, 0, 0, 0, 255), 0);
  ASSERT_EQ(AddTextObjectWithData(d->page, "B", 300, 400, 12, -1, "RotKey", sans.data(),
                                  static_cast<int32_t>(sans.size()), 0, 0, 0, 255),
            1);
  const std::vector<TextRecord> texts = Texts(d->page);
  ASSERT_EQ(texts.size(), 2u);
  // In both matrices the text is turned a quarter but its origin is kept. The first maps the
  // text's x axis to (0, 1), up the unrotated page; the second maps it to (0, -1), down the page.
  const double first[6] = {0, 1, -1, 0, 100, 200}, second[6] = {0, -1, 1, 0, 300, 400};
  for (int i = 0; i < 6; ++i) {
    EXPECT_NEAR(texts[0].m[i], first[i], 1e-5) << i;
    EXPECT_NEAR(texts[1].m[i], second[i], 1e-5) << i;
  }
  // An unrotated page places at (x, y) with the identity, in the colour.
  auto flat = Doc::Blank();
  ASSERT_EQ(AddTextObject(flat->page, "C", 10, 20, 12, -1, nullptr, 0, 200, 10, 20, 255), 0);
  const TextRecord c = Texts(flat->page)[0];
  const double identity[6] = {1, 0, 0, 1, 10, 20};
  for (int i = 0; i < 6; ++i) EXPECT_NEAR(c.m[i], identity[i], 1e-6) << i;
  EXPECT_EQ(c.color[0], 200);
  EXPECT_EQ(c.color[1], 10);
}

TEST(TextCreationPlacement, EmbeddedTextIsInvisibleButReadable) {
  auto d = Doc::Blank();
  const std::u16string text = u"Scanned words";
  // No length is passed, so the text has to end in a zero unit, which c_str provides. The last
  // argument is the horizontal scale and shows up as the first matrix element below.
  ASSERT_EQ(Vorlan_EmbedText(d->doc, d->page, reinterpret_cast<const uint16_t*>(text.c_str()), 72,
                             700, 20, 1.5),
            1);
  EXPECT_EQ(PageText(d->page), text);
  EXPECT_EQ(DarkPixels(Render(d->page)), 0);
  EXPECT_NEAR(Texts(d->page)[0].m[0], 1.5, 1e-6);
  EXPECT_EQ(Vorlan_EmbedText(d->doc, d->page, nullptr, 0, 0, 12, 1), 0);
  // A page of one document passed together with the handle of another is refused with 0.
  auto other = Doc::Blank();
  EXPECT_EQ(Vorlan_EmbedText(other->doc, d->page, reinterpret_cast<const uint16_t*>(text.c_str()),
                             72, 700, 20, 1),
            0);
}

// ---- Modification ----------------------------------------------------------

TEST(TextModification, UpdateScalesAboutTheOriginByTheEffectiveSize) {
  auto d = Doc::Blank();
  ASSERT_EQ(AddTextObject(d->page, "Size", 100, 300, 12, -1, nullptr, 0, 0, 0, 0, 255), 0);
  ASSERT_EQ(UpdateTextObject(d->page, 0, nullptr, 24), 1);
  TextRecord t = Texts(d->page)[0];
  // The requested size is compared with the effective one, nominal size times matrix scale: 24 /
  // 12 = 2 goes into the matrix, while the origin stays at (100, 300).
  const double doubled[6] = {2, 0, 0, 2, 100, 300};
  for (int i = 0; i < 6; ++i) EXPECT_NEAR(t.m[i], doubled[i], 1e-4) << i;
  // 12.005 against 24 is far; against an effective 24 it is no change.
  ASSERT_EQ(UpdateTextObject(d->page, 0, nullptr, 24.02), 1);
  // Had the difference of 0.02 been applied, the element would be 2 * 24.02 / 24, about 2.0017,
  // and fail this tolerance.
  t = Texts(d->page)[0];
  EXPECT_NEAR(t.m[0], 2, 1e-6);

  // (0, 2, -2, 0): a quarter turn at twice the size; nominal 10: E = 20.
  ASSERT_EQ(AddTextObject(d->page, "Turn", 0, 0, 10, -1, nullptr, 0, 0, 0, 0, 255), 1);
  ASSERT_EQ(TransformTextObject(d->page, 1, 0, 2, -2, 0, 50, 60), 1);
  ASSERT_EQ(UpdateTextObject(d->page, 1, "Turned", 40), 1);
  t = Texts(d->page)[1];
  // 40 / 20 = 2 multiplies the turned matrix, so 2 and -2 become 4 and -4, and the position (50,
  // 60) is not scaled.
  const double turned[6] = {0, 4, -4, 0, 50, 60};
  for (int i = 0; i < 6; ++i) EXPECT_NEAR(t.m[i], turned[i], 1e-4) << i;
  EXPECT_EQ(t.text, "Turned");

  auto small = Doc::Blank();
  ASSERT_EQ(AddTextObject(small->page, "Same", 100, 300, 12, -1, nullptr, 0, 0, 0, 0, 255), 0);
  ASSERT_EQ(UpdateTextObject(small->page, 0, nullptr, 12.005), 1);
  // The tolerance of 0 demands an untouched matrix: a request of 12.005 against 12 counts as no
  // change, yet the call returns 1.
  EXPECT_NEAR(Texts(small->page)[0].m[0], 1, 0);
  EXPECT_EQ(UpdateTextObject(small->page, 5, nullptr, 20), 0);
}

TEST(TextModification, RenderModesColoursAndWrongKinds) {
  auto d = Doc::Blank();
  ASSERT_EQ(AddTextObject(d->page, "Mode", 72, 700, 30, -1, nullptr, 0, 0, 0, 0, 255), 0);
  ASSERT_EQ(AddRectObject(d->page, 300, 300, 50, 50, 0, 0, 0, 255, 1, 1), 1);
  const int dark = DarkPixels(Render(d->page));
  // Index 0 is the text, 1 the rectangle, and 9 does not exist. The call still returns 1: entries
  // that are not text objects do not make the whole list fail.
  const int32_t both[] = {0, 1, 9};
  ASSERT_EQ(SetTextRenderModes(d->page, both, 3, 3), 1);
  EXPECT_LT(DarkPixels(Render(d->page)), dark);  // the text is gone, the square not
  // The 50 by 50 square covers about 2500 pixels at one pixel per point, so more than 2000 means
  // that it is still drawn.
  EXPECT_GT(DarkPixels(Render(d->page)), 2000);
  EXPECT_EQ(SetTextRenderMode(d->page, 0, 0), 1);
  // Mode 0 fills the glyphs again, and the exact count shows that hiding the text lost nothing.
  EXPECT_EQ(DarkPixels(Render(d->page)), dark);
  EXPECT_EQ(SetTextRenderMode(d->page, 1, 3), 0);  // a path
  EXPECT_EQ(VorlanSetTextColor(d->page, 1, 255, 0, 0, 255), 0);
  EXPECT_EQ(VorlanSetTextColor(d->page, 0, 255, 0, 0, 255), 1);
  EXPECT_EQ(Texts(d->page)[0].color[0], 255);
  EXPECT_EQ(SetTextRenderModes(d->page, nullptr, 1, 0), 0);
  EXPECT_EQ(SetTextRenderModes(d->page, both, 0, 0), 0);
  EXPECT_EQ(VorlanSetCharSpacing(d->page, 1, 2.0f), 0);
  // Transform moves any kind of object.
  EXPECT_EQ(TransformTextObject(d->page, 1, 1, 0, 0, 1, 100, 0), 1);
}

TEST(TextModification, SplitPartsDrawAndReadLikeTheOriginal) {
  // Spacing must carry over to both parts, whether it was set through the export or comes from the
  // file's own operators: word spacing, character spacing and horizontal scaling all move the
  // point where the second part starts.
  struct Case {
    const char* name;
    float spacing;
    const char* raw;  // content drawn instead of AddTextObject, or null
  } cases[] = {
      {"plain", 0, nullptr},
      {"spaced", 1.5f, nullptr},
      {"file spacing", 0, "BT /F1 20 Tf 2 Tw 0.7 Tc 110 Tz 72 500 Td (alpha beta gamma) Tj ET\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<Doc> d;
    if (c.raw) {
      PdfBuilder b;
      // The single space is a text object of its own, so the raw text is second on the page;
      // position below accounts for it.
      b.AddPage(612, 792).Text(72, 700, 1, " ").Raw(c.raw);
      d = std::make_unique<Doc>(b.Build());
      ASSERT_EQ(Texts(d->page).size(), 2u);
    } else {
      d = Doc::Blank();
      // The fractional origin makes the comparison stricter: a second part placed at a rounded
      // position would change the edge pixels.
      ASSERT_EQ(AddTextObject(d->page, "alpha beta gamma", 72.3, 500.6, 20, -1, "Times-Roman", 0, 0,
                              0, 0, 255),
                0);
      if (c.spacing != 0) {
        ASSERT_EQ(VorlanSetCharSpacing(d->page, 0, c.spacing), 1);
      }
    }
    const int position = c.raw ? 1 : 0;
    const std::vector<uint8_t> before = Render(d->page);
    // Recognisable start values, so an id that the call did not write fails the comparisons below.
    int32_t first = -7, second = -7;
    ASSERT_EQ(Vorlan_TextObjSplitAt(d->page, TopLevelId(d->page, position), 6, &first, &second), 1);
    EXPECT_EQ(first, TopLevelId(d->page, position));
    EXPECT_EQ(second, TopLevelId(d->page, position + 1));
    const std::vector<TextRecord> texts = Texts(d->page);
    ASSERT_EQ(texts.size(), static_cast<size_t>(position + 2));
    // The split index counts glyphs from 0 and names the first glyph of the second part: 6 leaves
    // "alpha " with its space in the first. The second part follows directly behind the first in
    // the page's order.
    EXPECT_EQ(texts[position].text, "alpha ");
    EXPECT_EQ(texts[position + 1].text, "beta gamma");
    // Both parts draw exactly what the original did, pixel for pixel.
    EXPECT_EQ(MaxChannelDifference(Render(d->page), before), 0);
    // And still after saving and reloading.
    auto again = d->Reloaded();
    ASSERT_TRUE(again && again->page);
    EXPECT_EQ(MaxChannelDifference(Render(again->page), before), 0);
    // With no id pointers it still splits.
    ASSERT_EQ(Vorlan_TextObjSplitAt(d->page, second, 4, nullptr, nullptr), 1);
    // The part "beta gamma" was split once more at 4, so the original object is now three.
    EXPECT_EQ(Texts(d->page).size(), static_cast<size_t>(position + 3));
    EXPECT_EQ(MaxChannelDifference(Render(d->page), before), 0);
  }
  auto d = Doc::Blank();
  ASSERT_EQ(AddTextObject(d->page, "ab", 72, 500, 20, -1, nullptr, 0, 0, 0, 0, 255), 0);
  const int32_t id = TopLevelId(d->page, 0);
  int32_t first = 5;
  // "ab" has two glyphs, so 1 is the one valid split: 0 and 2 would leave a part empty, and -1 is
  // out of range.
  for (int glyph : {-1, 0, 2})
    EXPECT_EQ(Vorlan_TextObjSplitAt(d->page, id, glyph, &first, nullptr), 0);
  EXPECT_EQ(Vorlan_TextObjSplitAt(d->page, id + 1000, 1, nullptr, nullptr), 0);
  EXPECT_EQ(Texts(d->page).size(), 1u);
}

TEST(TextModification, CharSpacingChangesTheRenderingAndSurvivesSaving) {
  auto d = Doc::Blank();
  ASSERT_EQ(AddTextObject(d->page, "spacing test", 72, 500, 24, -1, nullptr, 0, 0, 0, 0, 255), 0);
  const std::vector<uint8_t> plain = Render(d->page);
  ASSERT_EQ(VorlanSetCharSpacing(d->page, 0, 4.0f), 1);
  const std::vector<uint8_t> spaced = Render(d->page);
  EXPECT_GT(MaxChannelDifference(plain, spaced), 100);
  // Setting it again replaces it; 0 takes it away.
  ASSERT_EQ(VorlanSetCharSpacing(d->page, 0, 4.0f), 1);
  // Setting 4 twice must look like setting it once; spacing added to what was there would come to
  // 8.
  EXPECT_LE(MaxChannelDifference(Render(d->page), spaced), 0);
  auto again = d->Reloaded();
  ASSERT_TRUE(again && again->page);
  EXPECT_EQ(MaxChannelDifference(Render(again->page), spaced), 0);
  ASSERT_EQ(VorlanSetCharSpacing(d->page, 0, 0.0f), 1);
  EXPECT_LE(MaxChannelDifference(Render(d->page), plain), 2);
}

TEST(TextModification, ReplaceTextKeepsFontSizePlacementAndColour) {
  auto d = Doc::Blank();
  ASSERT_EQ(AddTextObject(d->page, "Hello", 100, 400, 18, -1, "Courier", 0, 0, 0, 200, 255), 0);
  // A slant and a shift are applied first, so that a replacement that rebuilt the object with a
  // plain matrix would be noticed. The record to compare with is taken after this.
  ASSERT_EQ(TransformTextObject(d->page, 0, 1, 0.2, 0, 1, 5, 5), 1);
  const TextRecord before = Texts(d->page)[0];
  const std::u16string text = u"World!";
  const int32_t id = TopLevelId(d->page, 0);
  // The length is in UTF-16 units without a terminator. An empty replacement is refused further
  // down, so this call cannot be used to blank an object.
  ASSERT_EQ(Vorlan_TextObjReplaceText(d->page, id, reinterpret_cast<const uint16_t*>(text.data()),
                                      static_cast<int32_t>(text.size())),
            1);
  const TextRecord after = Texts(d->page)[0];
  EXPECT_EQ(after.text, "World!");
  EXPECT_EQ(after.font, before.font);
  EXPECT_NEAR(after.size, before.size, 1e-6);
  for (int i = 0; i < 6; ++i) EXPECT_NEAR(after.m[i], before.m[i], 1e-6) << i;
  EXPECT_EQ(after.color[2], 200);
  EXPECT_EQ(
      Vorlan_TextObjReplaceText(d->page, id, reinterpret_cast<const uint16_t*>(text.data()), 0), 0);
  EXPECT_EQ(
      Vorlan_TextObjReplaceText(d->page, -1, reinterpret_cast<const uint16_t*>(text.data()), 1), 0);
}

TEST(TextModification, ReplacementTheFontCannotEncodeFailsAndChangesNothing) {
  const std::vector<uint8_t> sans = FileBytes(kDejaVu);
  REQUIRE_FONT_BYTES(sans, kDejaVu);
  struct Case {
    const char* name;
    bool embedded;  // DejaVu Sans embedded, else the standard Courier
    const char16_t* text;
    bool accepted;
  };
  // The mixed "Hi" case matters most: a single character that cannot be encoded refuses the whole
  // text, and the letters before it are not written either.
  const Case cases[] = {
      {"Courier: Greek outside its encoding", false, u"\u03A9mega", false},
      {"Courier: one ideograph among Latin letters", false, u"Hi \u65E5", false},
      {"Courier: Latin-1 it encodes", false, u"Gr\u00FC\u00DFe", true},
      {"embedded: ideographs it has no glyph for", true, u"\u65E5\u672C", false},
      {"embedded: Latin it has", true, u"Gr\u00FC\u00DFe", true},
  };
  for (const Case& c : cases) {
    auto d = Doc::Blank();
    const int32_t index =
        c.embedded
            ? AddTextObjectWithData(d->page, "Hello", 100, 400, 18, -1, "DejaVuSans", sans.data(),
                                    static_cast<int32_t>(sans.size()), 0, 0, 0, 255)
            : AddTextObject(d->page, "Hello", 100, 400, 18, -1, "Courier", 0, 0, 0, 0, 255);
    ASSERT_EQ(index, 0) << c.name;
    const std::u16string text = c.text;
    ASSERT_EQ(Vorlan_TextObjReplaceText(d->page, TopLevelId(d->page, 0),
                                        reinterpret_cast<const uint16_t*>(text.data()),
                                        static_cast<int32_t>(text.size())),
              c.accepted ? 1 : 0)
        << c.name;
    // A refused replacement must leave the old text in place, in memory as well as in the saved
    // file.
    const std::string expected = c.accepted ? Utf16ToUtf8ForTest(text) : "Hello";
    EXPECT_EQ(Texts(d->page)[0].text, expected) << c.name;
    // What is written reads back the same: no stand-in byte ("\xFF", shown
    // as "y-diaeresis") or code for the characters the font lacks.
    auto saved = d->Reloaded();
    ASSERT_NE(saved, nullptr) << c.name;
    EXPECT_EQ(Texts(saved->page)[0].text, expected) << c.name;
    // No text in the cases contains U+00FF, so finding it would mean that a substitute byte was
    // written.
    EXPECT_EQ(PageText(saved->page).find(u'\u00FF'), std::u16string::npos) << c.name;
  }
}

TEST(TextModification, ClosedPagesAreRefused) {
  auto d = Doc::Blank();
  // A copy of the handle, because the member is set to null once the page is closed, which keeps
  // the destructor from closing it again.
  VorlanPage page = d->page;
  ASSERT_EQ(AddTextObject(page, "x", 72, 700, 12, -1, nullptr, 0, 0, 0, 0, 255), 0);
  ClosePage(page);
  d->page = nullptr;
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(AddTextObject(page, "x", 0, 0, 12, -1, nullptr, 0, 0, 0, 0, 255), -1);
  EXPECT_EQ(UpdateTextObject(page, 0, "y", 0), 0);
  EXPECT_EQ(TransformTextObject(page, 0, 1, 0, 0, 1, 0, 0), 0);
  EXPECT_EQ(SetTextRenderMode(page, 0, 3), 0);
  EXPECT_EQ(VorlanSetCharSpacing(page, 0, 1), 0);
  EXPECT_EQ(Vorlan_TextObjSplitAt(page, 1, 1, nullptr, nullptr), 0);
  char buf[64];
  // The address is formatted with the same %p as the expected log line, because its look differs
  // between platforms.
  std::snprintf(buf, sizeof buf, "%p", static_cast<void*>(page));
  // Six calls are refused but two lines are expected: the first two exports report the closed
  // page, the other four return 0 silently. The comparison is exact, so an added message in any of
  // them fails here.
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            std::string("AddTextObject: STALE HANDLE detected (page ") + buf +
                " already closed)\nUpdateTextObject: STALE HANDLE detected (page " + buf +
                " already closed)\n");
}

TEST(TextCreationThreads, DocumentsOnManyThreadsShareOneFontKey) {
  const std::vector<uint8_t> sans = FileBytes(kDejaVu);
  REQUIRE_FONT_BYTES(sans, kDejaVu);
  constexpr int kThreads = 4, kRounds = 6;
  // One slot per thread, written by that thread alone and read after the joins, so no lock is
  // needed. The threads count failures here and the main thread does the asserting.
  std::vector<int> failures(kThreads, 0);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    // t is captured by value since the loop changes it while the threads run; the rest is shared
    // by reference and outlives them because of the joins below.
    threads.emplace_back([&, t] {
      for (int round = 0; round < kRounds; ++round) {
        // Each round opens and closes its own document, so the process-wide
        // font data is emptied and filled again while others use it.
        auto d = Doc::Blank();
        const std::string text = "thread " + std::to_string(t);
        const int index =
            AddTextObjectWithData(d->page, text.c_str(), 72, 700, 12, -1, "SharedThreadKey",
                                  sans.data(), static_cast<int32_t>(sans.size()), 0, 0, 0, 255);
        // Takes its font from object 0 through the reference index, so the equal font names
        // checked below show that the shared font was still usable.
        const int second = AddTextObject(d->page, "more", 72, 680, 12, 0, nullptr, 0, 0, 0, 0, 255);
        const std::vector<TextRecord> texts = Texts(d->page);
        if (index != 0 || second != 1 || texts.size() != 2 || texts[0].text != text ||
            texts[1].font != texts[0].font) {
          ++failures[t];
        }
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (int t = 0; t < kThreads; ++t) EXPECT_EQ(failures[t], 0) << t;
}

TEST(TextCreationTool, AddTextWritesTheTextIntoTheSavedFile) {
  VORLAN_REQUIRE_HOST_TOOLS();
  PdfBuilder b;
  b.AddPage(612, 792).Text(72, 700, 12, "Existing");
  const std::string in = FixtureFile("add-text-in.pdf", b);
  const std::string out = ScratchPath("add-text-out.pdf");
  // The tool counts pages from 1, LoadPage from 0: --page 1 is the page loaded as 0 below.
  const CommandResult r =
      RunCommand(std::string("'") + VORLAN_TOOL + "' add-text '" + in + "' '" + out +
                 "' --page 1 --x 72 --y 500 --size 20 --font '" + kDejaVu + "' 'Added line'");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  VorlanDocument doc = LoadDocument(out.c_str(), nullptr);
  ASSERT_NE(doc, nullptr);
  VorlanPage page = LoadPage(doc, 0);
  const std::vector<TextRecord> texts = Texts(page);
  // The existing text stays first and the new one is appended behind it, so it is read at index 1.
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[1].text, "Added line");
  EXPECT_NE(texts[1].font.find("DejaVuSans"), std::string::npos) << texts[1].font;
  ClosePage(page);
  CloseDocument(doc);
  // The input has a single page, so page 9 must end in a nonzero exit code. This runs after the
  // document is closed because it names the same output file.
  EXPECT_NE(RunCommand(std::string("'") + VORLAN_TOOL + "' add-text '" + in + "' '" + out +
                       "' --page 9 --x 1 --y 1 --size 2 t")
                .exitCode,
            0);
}

}  // namespace
}  // namespace vorlan::testing
