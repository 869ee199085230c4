/*
 * Finds pictures that come back at nearly the same place on enough pages and turns them into
 * drawings behind the text. Two passes run over the same blocks: the first gathers places, each
 * with the pages it was seen on, and the second matches the blocks against places that have enough
 * pages. The flag is set last, because it is also one of the things that rules a block out as a
 * candidate.
 */
#include "docx/running_pictures.h"

#include <cmath>
#include <set>

namespace vorlan::docx {
namespace {

bool SamePlace(const Box& a, const Box& b) {
  return std::fabs(a.x0 - b.x0) <= kRunningPictureSlack &&
         std::fabs(a.y0 - b.y0) <= kRunningPictureSlack &&
         std::fabs(a.x1 - b.x1) <= kRunningPictureSlack &&
         std::fabs(a.y1 - b.y1) <= kRunningPictureSlack;
}

// One picture: the same in the document's store, or the same bytes drawn
// from objects of their own (a logo each page embeds anew).
bool SamePicture(const ImageItem& a, const ImageItem& b) {
  // An id of 0 proves nothing, so two pictures without one are compared by their bytes.
  if (a.pictureId != 0 && a.pictureId == b.pictureId) return true;
  return a.png.size() == b.png.size() && a.png.bytes() == b.png.bytes();
}

bool Candidate(const Block& block) {
  return block.kind == BlockKind::kImage && !block.image->behindText && !block.image->png.empty() &&
         !block.box.Empty() && std::isfinite(block.box.x0) && std::isfinite(block.box.y0) &&
         std::isfinite(block.box.x1) && std::isfinite(block.box.y1);
}

struct Place {
  const ImageItem* image;
  Box box;
  // A set, so a picture drawn twice at its place on one page counts that page once.
  std::set<size_t> pages;
};

}  // namespace

void AnchorRunningPictures(std::vector<PageModel>& pages) {
  std::vector<Place> places;
  for (size_t i = 0; i < pages.size(); ++i) {
    for (const Block& block : pages[i].blocks) {
      if (!Candidate(block)) continue;
      Place* found = nullptr;
      for (Place& place : places) {
        if (SamePlace(place.box, block.box) && SamePicture(*place.image, *block.image)) {
          found = &place;
          break;
        }
      }
      // The first box seen stays the reference and does not drift: with left sides at 100, 102 and
      // 104, the third is 4 points off and opens a place of its own.
      if (!found) found = &places.emplace_back(Place{&*block.image, block.box, {}});
      found->pages.insert(i);
    }
  }
  // Marked once every page is counted: the places point at the blocks.
  std::vector<Block*> running;
  for (size_t i = 0; i < pages.size(); ++i) {
    for (Block& block : pages[i].blocks) {
      if (!Candidate(block)) continue;
      for (const Place& place : places) {
        if (place.pages.size() >= kRunningPicturePages && place.pages.count(i) != 0 &&
            SamePlace(place.box, block.box) && SamePicture(*place.image, *block.image)) {
          running.push_back(&block);
          break;
        }
      }
    }
  }
  for (Block* block : running) block->image->behindText = true;
}

}  // namespace vorlan::docx
