#include "core/page_snapshots.h"

#include <memory>
#include <unordered_map>

#include "core/engine_handles.h"
#include "core/engine_lock.h"
#include "core/progressive_renders.h"
#include "core/registry.h"
#include "fpdf_vorlan_ext.h"

struct vorlan_page_snapshot_t__ {
  FPDF_DOCUMENT document = nullptr;
  vorlan::ScopedFPDFPageSnapshot copies;  // null once the document closed
};

namespace vorlan {
namespace {

// Live records, guarded by the EngineLock. Never destroyed: the engine
// copies must not be freed after the engine stopped.
std::unordered_map<PageSnapshot*, std::unique_ptr<PageSnapshot>>& Records() {
  static NeverDestroyed<std::unordered_map<PageSnapshot*, std::unique_ptr<PageSnapshot>>> records;
  return records.get();
}

PageSnapshot* Find(PageSnapshot* snapshot) {
  auto it = Records().find(snapshot);
  return it == Records().end() ? nullptr : it->second.get();
}

}  // namespace

PageSnapshot* TakePageSnapshot(FPDF_PAGE page) {
  VORLAN_REQUIRE_ENGINE_LOCK();
  std::optional<PageInfo> info = LookupPage(page);
  if (!info) return nullptr;
  ScopedFPDFPageSnapshot copies(FPDFPage_Snapshot(page));
  if (!copies) return nullptr;
  auto record = std::make_unique<PageSnapshot>();
  record->document = info->document;
  record->copies = std::move(copies);
  PageSnapshot* handle = record.get();
  Records().emplace(handle, std::move(record));
  return handle;
}

bool RestorePageSnapshot(FPDF_PAGE page, PageSnapshot* snapshot) {
  VORLAN_REQUIRE_ENGINE_LOCK();
  PageSnapshot* record = Find(snapshot);
  std::optional<PageInfo> info = LookupPage(page);
  if (!record || !record->copies || !info || info->document != record->document) return false;
  // The engine checks that the snapshot is of this very page and ends the
  // page's progressive render, if one is in flight, before it replaces the
  // objects that render walks.
  if (!FPDFPage_RestoreSnapshot(page, record->copies.get())) return false;
  EndProgressiveRender(page);  // so its next slice reports it ended
  // Every object changed: the cached text page points at the old ones, and
  // the content must be written in full.
  MarkPageModifiedFull(page);
  return true;
}

void DestroyPageSnapshot(PageSnapshot* snapshot) {
  VORLAN_REQUIRE_ENGINE_LOCK();
  Records().erase(snapshot);
}

void ReleaseDocumentSnapshots(FPDF_DOCUMENT document) {
  for (auto& [handle, record] : Records()) {
    if (record->document == document) record->copies.reset();
  }
}

bool SnapshotHoldsCopies(PageSnapshot* snapshot) {
  PageSnapshot* record = Find(snapshot);
  return record && record->copies;
}

}  // namespace vorlan
