// Running heads and feet: the lines a book or report repeats at the top or
// the bottom of its pages (a title, a chapter's name, a page number). They
// are found by repetition across neighbouring pages, so that a head that
// changes with every chapter counts as well as one that never changes.
#ifndef VORLAN_DOCX_RUNNING_HEADS_H_
#define VORLAN_DOCX_RUNNING_HEADS_H_

#include <cstdint>
#include <string>
#include <vector>

#include "docx/layout_records.h"

namespace vorlan::docx {

// Share of the page height, from the top and from the bottom edge, in which
// a line may be a running head or foot.
inline constexpr double kRunningBand = 0.12;
// Running elements have at most this many lines.
inline constexpr size_t kRunningMaxLines = 2;
// A band line repeats when its key comes back within this many pages (a
// book's title on every other page of four-page chapters whose first page
// has no head).
inline constexpr int kRunningRepeatWindow = 6;
// Pages whose band holds a repeating line are neighbours when this many
// pages apart or fewer (a chapter's first page, without a head, between).
inline constexpr int kRunningPageStep = 2;
// Neighbouring pages with repeating lines in one band that make those lines
// running elements.
inline constexpr size_t kRunningPages = 3;

enum class RunningRole : uint8_t { kNone, kHeader, kFooter, kPageNumber };

// The text a running element is recognised by: the first line's text with
// every run of digits one '#', leading and trailing digits and blanks
// dropped ("14 CHAPTER 1. DOWN" and "CHAPTER 1. DOWN 15" are one head).
std::string RunningKey(const std::string& firstLine);

// True for a page number standing alone: digits, optionally "Page" before
// them or dashes around them ("7", "- 7 -", "Page 7").
bool IsBarePageNumber(const std::string& text);

// The role of every paragraph of every page: one list per page of the
// document (`heights` has one entry a page), paragraphs[i] lying on a page
// heights[i] points high (a page missing from `paragraphs` has none).
std::vector<std::vector<RunningRole>> FindRunningElements(
    const std::vector<std::vector<Paragraph>>& paragraphs, const std::vector<double>& heights);

}  // namespace vorlan::docx

#endif  // VORLAN_DOCX_RUNNING_HEADS_H_
