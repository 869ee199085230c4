// Snapshots of a page's objects, handed to the application as
// VorlanPageSnapshot. A snapshot belongs to one page of one document; the
// engine refuses to restore it onto any other. Closing the document frees
// what the snapshot holds of it and leaves an empty record behind, which
// restores nothing and which the application still destroys; so a snapshot
// may outlive its document. All functions run under the EngineLock; the
// callers have checked the page where one is passed.
#ifndef VORLAN_CORE_PAGE_SNAPSHOTS_H_
#define VORLAN_CORE_PAGE_SNAPSHOTS_H_

#include "fpdfview.h"

// The record behind the application's VorlanPageSnapshot handle.
struct vorlan_page_snapshot_t__;

namespace vorlan {

using PageSnapshot = vorlan_page_snapshot_t__;

// A new snapshot of the page's objects, or null when the engine cannot copy
// them.
PageSnapshot* TakePageSnapshot(FPDF_PAGE page);

// Puts the snapshot's objects back on its page: ends a progressive render of
// the page in flight, replaces the page's objects with copies of the
// snapshot's and marks the page modified in full, so a later close writes
// them back. False for a snapshot that is not live, whose document has
// closed, or that belongs to another page; the page is then unchanged.
bool RestorePageSnapshot(FPDF_PAGE page, PageSnapshot* snapshot);

// Frees a snapshot; does nothing for one that is not live.
void DestroyPageSnapshot(PageSnapshot* snapshot);

// Frees the engine copies of every snapshot of the document (before the
// document closes); their records stay until destroyed.
void ReleaseDocumentSnapshots(FPDF_DOCUMENT document);

// Whether `snapshot` is a live snapshot record that still holds its
// document's copies.
bool SnapshotHoldsCopies(PageSnapshot* snapshot);

}  // namespace vorlan

#endif  // VORLAN_CORE_PAGE_SNAPSHOTS_H_
