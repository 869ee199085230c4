// Records of a page's objects for the application: one walk in flat-index
// order (content/object_tree.h) fills the four kinds, and each getter keeps
// the kinds it returns. Records and lists are allocated as their release
// functions expect: arrays and headers with new, strings with malloc.
#ifndef VORLAN_CONTENT_OBJECT_RECORDS_H_
#define VORLAN_CONTENT_OBJECT_RECORDS_H_

#include "fpdfview.h"
#include "vorlan.h"

namespace vorlan {

enum ObjectKinds : unsigned {
  kTextRecords = 1,
  kPathRecords = 2,
  kImageRecords = 4,
  kFormRecords = 8,
  kAllRecords = 15,
};

// The page's records of the given kinds; texts are read through
// `textPage` when there is one, else from the objects themselves. Caller
// holds the EngineLock.
PageObjectList* CollectPageObjects(FPDF_PAGE page, FPDF_TEXTPAGE textPage, unsigned kinds);

// One kind taken out of a collected list (which is freed).
ObjectInfoList* TakeTexts(PageObjectList* list);
ObjectInfoList* TakePaths(PageObjectList* list);
ObjectInfoList* TakeImages(PageObjectList* list);
ObjectInfoList* TakeForms(PageObjectList* list);

void FreeObjectList(PageObjectList* list);
void FreeTextRecords(ObjectInfoList* list);
// Paths, images and forms: records without strings.
void FreePlainRecords(ObjectInfoList* list);

}  // namespace vorlan

#endif  // VORLAN_CONTENT_OBJECT_RECORDS_H_
