// Link exports: the links of a page, and adding and removing URI links.
#include <vector>

#include "annot/page_links.h"
#include "core/engine_lock.h"
#include "core/export_guard.h"
#include "core/registry.h"
#include "vorlan.h"

using namespace vorlan;

extern "C" {

VORLAN_API PageLinkList* GetPageLinks(VorlanDocument document, VorlanPage page) {
  return vorlan::GuardedExport(
      "GetPageLinks", static_cast<PageLinkList*>(nullptr), [&]() -> PageLinkList* {
        if (!document || !page) return nullptr;
        EngineLockGuard lock;
        if (!IsDocumentLive(document) || !IsPageLive(page)) return nullptr;
        std::vector<annot::Link> links = annot::AnnotationLinks(document, page);
        std::vector<annot::Link> web = annot::WebLinks(page);
        links.insert(links.end(), web.begin(), web.end());
        return annot::CopyLinkList(links);
      });
}

VORLAN_API void FreePageLinks(PageLinkList* list) { annot::FreeLinkList(list); }

VORLAN_API VorlanBool Vorlan_AddUriLink(VorlanPage page, double left, double bottom, double right,
                                        double top, const char* uri) {
  return vorlan::GuardedExport(
      "Vorlan_AddUriLink", static_cast<VorlanBool>(0), [&]() -> VorlanBool {
        if (!page || !uri || !uri[0]) return 0;
        EngineLockGuard lock;
        if (!IsPageLive(page)) return 0;
        return annot::AddUriLink(page, {left, bottom, right, top}, uri) ? 1 : 0;
      });
}

VORLAN_API VorlanBool Vorlan_RemoveLinkAtRect(VorlanPage page, double left, double bottom,
                                              double right, double top, double tolerance) {
  return vorlan::GuardedExport(
      "Vorlan_RemoveLinkAtRect", static_cast<VorlanBool>(0), [&]() -> VorlanBool {
        if (!page) return 0;
        EngineLockGuard lock;
        if (!IsPageLive(page)) return 0;
        return annot::RemoveLinkAt(page, {left, bottom, right, top}, tolerance) ? 1 : 0;
      });
}

}  // extern "C"
