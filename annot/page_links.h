// The links of a page (link annotations, then web addresses in its text),
// and adding and removing URI link annotations. Callers hold the EngineLock
// and have checked the handles.
#ifndef VORLAN_ANNOT_PAGE_LINKS_H_
#define VORLAN_ANNOT_PAGE_LINKS_H_

#include <string>
#include <vector>

#include "fpdfview.h"
#include "vorlan.h"

namespace vorlan::annot {

struct Link {
  std::string uri;  // empty: none
  int pageIndex = -1;
  std::vector<LinkRect> rects;
  bool isAnnotation = true;
};

// Left <= right and bottom <= top.
LinkRect NormalizedRect(double left, double bottom, double right, double top);

std::vector<Link> AnnotationLinks(FPDF_DOCUMENT document, FPDF_PAGE page);
std::vector<Link> WebLinks(FPDF_PAGE page);

// The list record for the application; null when memory runs out.
PageLinkList* CopyLinkList(const std::vector<Link>& links);
void FreeLinkList(PageLinkList* list);

bool AddUriLink(FPDF_PAGE page, const LinkRect& rect, const char* uri);
bool RemoveLinkAt(FPDF_PAGE page, const LinkRect& rect, double tolerance);

}  // namespace vorlan::annot

#endif  // VORLAN_ANNOT_PAGE_LINKS_H_
