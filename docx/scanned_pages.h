// Scanned pages with a recognised text layer: a picture of the whole page
// with the recognised text drawn invisibly over it. The text is what a DOCX
// user edits, so such a page keeps its text and drops the scan; a scan
// without a text layer keeps its picture.
#ifndef VORLAN_DOCX_SCANNED_PAGES_H_
#define VORLAN_DOCX_SCANNED_PAGES_H_

#include <cstddef>
#include <vector>

#include "docx/layout_records.h"

namespace vorlan::docx {

// Invisible text of fewer characters (blanks not counted) is no text layer.
constexpr size_t kMinTextLayerCharacters = 8;
// A picture covering this share of the page's width and height is a scan.
constexpr double kScanCoverage = 0.85;

// Whether `picture` (the part of it on the page) covers the page `page`.
bool CoversPage(const Box& picture, const Box& page);

// For each of a page's pictures, whether it is the page's scan under a text
// layer: it covers the page and the page draws at least
// kMinTextLayerCharacters characters of invisible text. (Layered scans put
// several page-sized pictures on a page; each is a scan.)
std::vector<bool> ScansUnderTextLayer(const std::vector<Box>& pictures, const Box& page,
                                      size_t invisibleCharacters);

}  // namespace vorlan::docx

#endif  // VORLAN_DOCX_SCANNED_PAGES_H_
