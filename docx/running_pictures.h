// Running pictures: a logo or an emblem a document repeats at one place on
// its pages, as slides and letterheads do. Like running heads they belong
// to the page, not to its flow: set in the flow, such a picture at a full
// page's end would print a page of its own.
#ifndef VORLAN_DOCX_RUNNING_PICTURES_H_
#define VORLAN_DOCX_RUNNING_PICTURES_H_

#include <vector>

#include "docx/document_model.h"

namespace vorlan::docx {

// Pages on which one picture must stand at one place to be a running one,
// and how far its box's sides may move between them, in points.
inline constexpr size_t kRunningPicturePages = 3;
inline constexpr double kRunningPictureSlack = 2;

// Marks every picture block that is a running picture (the same picture or
// the same bytes, its box within kRunningPictureSlack of one place, on at
// least kRunningPicturePages pages) to stand behind the text at its place.
void AnchorRunningPictures(std::vector<PageModel>& pages);

}  // namespace vorlan::docx

#endif  // VORLAN_DOCX_RUNNING_PICTURES_H_
