// Link exports: the links of a page, and adding and removing URI links.
#include <vector>

#include "annot/page_links.h"
#include "core/export_call.h"
#include "core/registry.h"
#include "vorlan.h"

using namespace vorlan;

extern "C" {

// Lists the links of a page and adds or removes URI links. GetPageLinks joins two local vectors,
// the annotation links first and the web links after them, and CopyLinkList turns them into a list
// that outlives the call. The caller owns that list and hands it back through FreePageLinks.
VORLAN_API PageLinkList* GetPageLinks(VorlanDocument document, VorlanPage page) {
  return ExportCall("GetPageLinks", static_cast<PageLinkList*>(nullptr))
      .Document(document)
      .Page(page)
      .Run([&] {
        std::vector<annot::Link> links = annot::AnnotationLinks(document, page);
        std::vector<annot::Link> web = annot::WebLinks(page);
        // Nothing is compared here, so a link that both functions report is in the vector twice.
        links.insert(links.end(), web.begin(), web.end());
        return annot::CopyLinkList(links);
      });
}

VORLAN_API void FreePageLinks(PageLinkList* list) { annot::FreeLinkList(list); }

VORLAN_API VorlanBool Vorlan_AddUriLink(VorlanPage page, double left, double bottom, double right,
                                        double top, const char* uri) {
  // An empty URI is refused like a null one; the null test must come first, because uri[0] reads
  // through the pointer.
  return ExportCall("Vorlan_AddUriLink", VorlanBool{0}).Page(page).Require(uri && uri[0]).Run([&] {
    return annot::AddUriLink(page, {left, bottom, right, top}, uri) ? 1 : 0;
  });
}

VORLAN_API VorlanBool Vorlan_RemoveLinkAtRect(VorlanPage page, double left, double bottom,
                                              double right, double top, double tolerance) {
  return ExportCall("Vorlan_RemoveLinkAtRect", VorlanBool{0}).Page(page).Run([&] {
    return annot::RemoveLinkAt(page, {left, bottom, right, top}, tolerance) ? 1 : 0;
  });
}

}  // extern "C"
