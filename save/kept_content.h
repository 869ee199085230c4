// What must come through a change of the page unmoved: its characters other
// than white space and its images, each unless a caller's test says the
// change may take it. Compared within half a point, so content written
// again (objects split, streams regenerated, bytes reloaded) still matches.
// The redaction checks its pass with it, and the save pipeline the
// reloaded bytes of a redacted document. Callers hold the EngineLock.
#ifndef VORLAN_SAVE_KEPT_CONTENT_H_
#define VORLAN_SAVE_KEPT_CONTENT_H_

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "fpdfview.h"

namespace vorlan::save {

// A box in page space: left, bottom, right, top (in any order as the engine
// gives character boxes).
struct Box {
  double left = 0, bottom = 0, right = 0, top = 0;
};

struct KeptContent {
  struct Glyph {
    uint32_t unicode;
    double x, y;  // the centre of its box
    Box box;
  };
  std::vector<Glyph> glyphs;
  std::vector<Box> images;  // bounds, inside forms too
};

// The page's characters and images, leaving out those `mayGo` answers true
// for (a character by its box, an image by its bounds); null keeps all. The
// characters come from `text`, a text page of the page loaded fresh, or,
// when it is null, from one loaded here.
KeptContent CollectKeptContent(FPDF_PAGE page, FPDF_TEXTPAGE text,
                               const std::function<bool(const Box&, bool image)>& mayGo);

// How much of `before` the content `now` (of the same page, later) holds in
// its place.
struct KeptTally {
  int glyphs = 0, images = 0;
  // The first missing item, described ("character 'x' at (x, y)"); empty
  // when all are there.
  std::string firstMissing;
};
KeptTally TallyKeptContent(const KeptContent& now, const KeptContent& before);

// Whether the boxes overlap; touching counts.
bool BoxesTouch(const Box& a, const Box& b);

// "character 'x' at (x, y)", or with U+XXXX outside printable ASCII.
std::string DescribeGlyph(const KeptContent::Glyph& glyph);

}  // namespace vorlan::save

#endif  // VORLAN_SAVE_KEPT_CONTENT_H_
