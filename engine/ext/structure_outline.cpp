// Outline of imported pages: the source's entries whose targets were
// imported, in the source's order and nesting, with an entry left out
// replaced by its kept descendants; appended after the result's own entries.
// Walks keep a set of the items seen and a depth bound, so a cyclic or very
// deep outline is read as a finite tree.
#include <algorithm>
#include <set>
#include <vector>

#include "core/fpdfapi/parser/cpdf_name.h"
#include "core/fpdfapi/parser/cpdf_number.h"
#include "core/fpdfapi/parser/cpdf_reference.h"
#include "structure_import.h"

namespace vorlan_ext {
namespace {

constexpr int kMaxOutlineDepth = 256;

struct Entry {
  RetainPtr<CPDF_Dictionary> item;  // in the destination
  std::vector<Entry> kids;
  bool open = true;
};

// Entries visible below an entry when it is open.
int OpenSize(const std::vector<Entry>& kids) {
  int total = 0;
  for (const Entry& kid : kids) total += 1 + (kid.open ? OpenSize(kid.kids) : 0);
  return total;
}

// Chains `kids` under `parent` (/First, /Last, /Prev, /Next, /Parent).
void Link(CPDF_Document* doc, const RetainPtr<CPDF_Dictionary>& parent,
          const std::vector<Entry>& kids) {
  for (size_t i = 0; i < kids.size(); ++i) {
    const RetainPtr<CPDF_Dictionary>& item = kids[i].item;
    item->SetNewFor<CPDF_Reference>("Parent", doc, parent->GetObjNum());
    if (i > 0) item->SetNewFor<CPDF_Reference>("Prev", doc, kids[i - 1].item->GetObjNum());
    if (i + 1 < kids.size()) {
      item->SetNewFor<CPDF_Reference>("Next", doc, kids[i + 1].item->GetObjNum());
    }
    if (!kids[i].kids.empty()) {
      Link(doc, item, kids[i].kids);
      const int size = OpenSize(kids[i].kids);
      item->SetNewFor<CPDF_Number>("Count", kids[i].open ? size : -size);
    }
  }
  if (!kids.empty()) {
    parent->SetNewFor<CPDF_Reference>("First", doc, kids.front().item->GetObjNum());
    parent->SetNewFor<CPDF_Reference>("Last", doc, kids.back().item->GetObjNum());
  }
}

}  // namespace

void StructureImporter::ImportOutline(bool whole) {
  const CPDF_Dictionary* src_root = src()->GetRoot();
  RetainPtr<const CPDF_Dictionary> src_outlines =
      src_root ? src_root->GetDictFor("Outlines") : nullptr;
  if (!src_outlines) return;
  std::set<const CPDF_Dictionary*> seen;
  // The kept entries below `parent`, depth first.
  auto collect = [&](auto&& self, const RetainPtr<const CPDF_Dictionary>& parent,
                     int depth) -> std::vector<Entry> {
    std::vector<Entry> out;
    if (depth > kMaxOutlineDepth) return out;
    for (RetainPtr<const CPDF_Dictionary> item = parent->GetDictFor("First");
         item && seen.insert(item.Get()).second; item = item->GetDictFor("Next")) {
      std::vector<Entry> kids = self(self, item, depth + 1);
      RetainPtr<const CPDF_Object> target = item->GetDirectObjectFor("Dest");
      RetainPtr<const CPDF_Dictionary> action = item->GetDictFor("A");
      const bool go_to = action && action->GetNameFor("S") == "GoTo";
      if (!target && go_to) target = action->GetDirectObjectFor("D");
      RetainPtr<CPDF_Array> mapped = target ? MapDestination(target) : nullptr;
      const bool targetless = !target && !go_to;
      if (!mapped && !(targetless && (whole || !kids.empty()))) {
        // Left out: its kept descendants take its place.
        for (Entry& kid : kids) out.push_back(std::move(kid));
        continue;
      }
      Entry entry;
      entry.item = dest()->NewIndirect<CPDF_Dictionary>();
      if (RetainPtr<const CPDF_Object> title = item->GetDirectObjectFor("Title")) {
        entry.item->SetFor("Title", title->Clone());
      }
      for (const char* key : {"C", "F"}) {
        RetainPtr<const CPDF_Object> value = item->GetDirectObjectFor(key);
        if (value && (value->IsArray() || value->IsNumber())) {
          entry.item->SetFor(key, value->Clone());
        }
      }
      if (mapped) {
        entry.item->SetFor("Dest", mapped);
      } else if (action) {
        // A web link or another action that names no page of the document.
        RetainPtr<CPDF_Object> copy = action->Clone();
        if (UpdateReference(copy)) entry.item->SetFor("A", copy);
      }
      entry.open = item->GetIntegerFor("Count") >= 0;
      entry.kids = std::move(kids);
      out.push_back(std::move(entry));
    }
    return out;
  };
  std::vector<Entry> kept = collect(collect, src_outlines, 0);
  if (kept.empty()) return;

  RetainPtr<CPDF_Dictionary> root = dest()->GetMutableRoot();
  RetainPtr<CPDF_Dictionary> outlines = root->GetMutableDictFor("Outlines");
  if (!outlines || outlines->IsInline()) {
    outlines = dest()->NewIndirect<CPDF_Dictionary>();
    outlines->SetNewFor<CPDF_Name>("Type", "Outlines");
    root->SetNewFor<CPDF_Reference>("Outlines", dest(), outlines->GetObjNum());
  }
  // The result's own top-level entries stay first.
  RetainPtr<CPDF_Dictionary> first = outlines->GetMutableDictFor("First");
  RetainPtr<CPDF_Dictionary> last = outlines->GetMutableDictFor("Last");
  const int visible = std::max(0, outlines->GetIntegerFor("Count"));
  Link(dest(), outlines, kept);
  if (first && last) {
    last->SetNewFor<CPDF_Reference>("Next", dest(), kept.front().item->GetObjNum());
    kept.front().item->SetNewFor<CPDF_Reference>("Prev", dest(), last->GetObjNum());
    outlines->SetNewFor<CPDF_Reference>("First", dest(), first->GetObjNum());
  }
  outlines->SetNewFor<CPDF_Number>("Count", visible + OpenSize(kept));
}

}  // namespace vorlan_ext
