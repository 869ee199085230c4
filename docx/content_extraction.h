// The first stage of the conversion: one page's visible text, path boxes,
// pictures (as PNG) and links into a PageContent record. Callers hold the
// EngineLock.
#ifndef VORLAN_DOCX_CONTENT_EXTRACTION_H_
#define VORLAN_DOCX_CONTENT_EXTRACTION_H_

#include <cstdint>
#include <limits>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "docx/page_content.h"
#include "docx/picture_store.h"
#include "fpdfview.h"

namespace vorlan::docx {

// The pages of a document's named destinations, each name looked up once:
// a document whose links name their targets (a table of contents, cross
// references) would otherwise search its name tree once per link.
// Where a link leads: a page (-1 when none) and the top and left edge of
// the view there (NaN when not given).
struct LinkTarget {
  int page = -1;
  double top = std::numeric_limits<double>::quiet_NaN();
  double left = std::numeric_limits<double>::quiet_NaN();
};

class LinkTargets {
 public:
  // The target the destination `name` gives, for a link (`actionType` -1)
  // or an action of that type; `resolve` looks it up the first time.
  template <typename Resolve>
  LinkTarget Of(long actionType, const std::string& name, Resolve&& resolve) {
    const auto key = std::make_pair(actionType, name);
    const auto it = targets_.find(key);
    if (it != targets_.end()) return it->second;
    const LinkTarget target = resolve();
    targets_.emplace(key, target);
    return target;
  }

 private:
  std::map<std::pair<long, std::string>, LinkTarget> targets_;
};

// Fills `out` (clearing what it held) from the page; false only when the
// page handle or the record is missing. The page's pictures come from (and
// go into) `pictures`, which serves every page of one conversion, and its
// links' named destinations from `targets` when given; the first form uses
// a store of its own.
bool ExtractPageContent(FPDF_DOCUMENT document, FPDF_PAGE page, int pageIndex, PageContent* out);
bool ExtractPageContent(FPDF_DOCUMENT document, FPDF_PAGE page, int pageIndex, PageContent* out,
                        PictureStore* pictures, LinkTargets* targets = nullptr);

// The pixel size an image of width x height is encoded at: at most 2000 on
// the longer side, each side at least 1.
void CappedImageSize(int width, int height, int* outWidth, int* outHeight);

// Appends the page's link annotations that lead somewhere (a URI or a page).
// Each annotation's link is the one hit-testing finds at its centre (the
// topmost link there). Named destinations are resolved through `targets`
// when given.
void CollectLinks(FPDF_DOCUMENT document, FPDF_PAGE page, PageContent* out,
                  LinkTargets* targets = nullptr);

// Whether text is only tabs, line feeds, carriage returns and spaces (a
// no-break space is text).
bool IsBlankText(const std::string& text);
// Whether the text holds only characters the font gave no Unicode for
// (U+FFFD) and blanks, and at least one of the former.
bool OnlyUnreadable(const std::string& text);

// Whether UTF-8 text holds Hebrew or Arabic characters.
bool ContainsRightToLeft(const std::string& text);

// Sets the ruling marks of a path box from its size and stroke width: a
// dimension under twice the stroke width counts as the stroke width.
void ClassifyRule(PathBox* box);

}  // namespace vorlan::docx

#endif  // VORLAN_DOCX_CONTENT_EXTRACTION_H_
