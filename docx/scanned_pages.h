// Scanned pages with a recognised text layer: a picture of the whole page
// with the recognised text drawn invisibly over it. The text is what a DOCX
// user edits, so such a page keeps its text and drops the scan; a scan
// without a text layer keeps its picture.
#ifndef VORLAN_DOCX_SCANNED_PAGES_H_
#define VORLAN_DOCX_SCANNED_PAGES_H_

#include <cstddef>
#include <vector>

#include "docx/layout_records.h"
#include "docx/page_content.h"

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

// A recognised text layer gives each word its picture's width by stretching
// it (horizontal scaling), so the width of its text says nothing of its
// size. The size of text whose matrix (scaled by the font size `fontSize`)
// has the terms a, b (along the baseline) and c, d: its height across the
// baseline.
double TextLayerSize(double fontSize, double a, double b, double c, double d);

// Lines of a text layer closer than this share to the page's main text size
// are set in it: the recogniser's sizes are estimates, in whole points, that
// wander by a point from line to line of one paragraph; a heading stands
// further off.
constexpr double kTextLayerSizeTolerance = 0.15;

// Evens out the sizes of a text layer's runs, on the page turned to read
// upright: one size per line (the size most of its characters have), and
// the main size for lines within kTextLayerSizeTolerance of it.
void EvenTextLayerSizes(std::vector<TextRun>* runs);

// A text layer's paragraphs start where their first line starts: the
// recogniser's line starts wander by a point or two, which shows as a
// hanging indent, never meant by a scanned page. A first line set out to
// the left keeps its place, and the other lines line up with it.
void RemoveHangingIndents(std::vector<Paragraph>* paragraphs);

}  // namespace vorlan::docx

#endif  // VORLAN_DOCX_SCANNED_PAGES_H_
