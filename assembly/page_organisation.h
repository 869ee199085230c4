// The page panel's operations on an open document: delete, move, add and
// import pages, with the page registry kept in step so that the handles the
// application holds keep pointing at their pages under their new indices.
// Callers hold the EngineLock and have checked the documents.
#ifndef VORLAN_ASSEMBLY_PAGE_ORGANISATION_H_
#define VORLAN_ASSEMBLY_PAGE_ORGANISATION_H_

#include "fpdfview.h"

namespace vorlan::assembly {

// Deletes the page at `index`; its handles become stale and later pages
// move down by one. False, with nothing changed, for an index outside the
// document.
bool DeletePageAt(FPDF_DOCUMENT document, int index);

// Moves the page at `from` to `to`. Equal indices succeed without touching
// anything; an index outside the document fails. Logs "MovePage:
// FPDF_MovePages Failed" when the engine refuses, or when a damaged page
// tree would not give up the page or take it at `to` (the page stays, or
// is put back, where it was). Should it be lost even so, the line "MovePage:
// the page tree lost page %d; the document now has %d pages" says so, and
// its handles go stale as for a deletion.
bool MovePageTo(FPDF_DOCUMENT document, int from, int to);

// A new blank page of `width` x `height` points at `index` (negative or
// beyond the end: appended), registered with one holder and with the
// index the engine really gave it; later pages move up by one. Null when
// the engine cannot create it, or, with "AddPage: the page tree does not
// take a page at %d; nothing added", when a damaged tree counts the page
// without holding it (it is taken out again).
FPDF_PAGE AddPageAt(FPDF_DOCUMENT document, int index, double width, double height);

// Copies the pages `pageRange` names (ParsePageRange; null: every page) of
// `source` into `destination` before `index`, with what points at them
// (links, outline entries, form fields), as merge and extract keep them. False, with the line
// "Vorlan_ImportPages: cannot read the page range \"%s\" of a document of %d
// pages", for a range that does not read, and false when the engine fails.
// The documents differ.
bool ImportPageRange(FPDF_DOCUMENT destination, FPDF_DOCUMENT source, const char* pageRange,
                     int index);

// The position the engine gives a page inserted at `index` into a
// document of `pageCount` pages.
constexpr int InsertionIndex(int index, int pageCount) {
  return index < 0 || index > pageCount ? pageCount : index;
}

}  // namespace vorlan::assembly

#endif  // VORLAN_ASSEMBLY_PAGE_ORGANISATION_H_
