// Links through the exports: link annotations to pages and addresses, web
// addresses found in the text (one rectangle per line), links without a
// target, adding URI links and removing them by rectangle.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/pdf_builder.h"
#include "support/qpdf_json.h"
#include "support/test_env.h"
#include "test_paths.h"
#include "vorlan.h"

namespace vorlan::testing {
namespace {

// A copy of one link that stays valid after the library's list is freed. The "<null>" marker keeps
// a missing address apart from an empty one, and pageIndex counts from 0, with -1 expected for
// links that carry an address instead.
struct Seen {
  std::string uri;  // "<null>" for none
  int pageIndex;
  std::vector<LinkRect> rects;
  bool isAnnotation;
};

// Copies the strings and rectangles out before FreePageLinks, as nothing may point into the list
// afterwards. A null list also comes back as an empty vector, so tests that must tell a refused
// call from a page without links call GetPageLinks themselves.
std::vector<Seen> Links(VorlanDocument doc, VorlanPage page) {
  std::vector<Seen> out;
  PageLinkList* list = GetPageLinks(doc, page);
  if (!list) return out;
  for (int i = 0; i < list->count; ++i) {
    const PageLink& l = list->links[i];
    out.push_back({l.uri ? l.uri : "<null>", l.pageIndex,
                   std::vector<LinkRect>(l.rects, l.rects + l.rectCount), l.isAnnotation != 0});
  }
  FreePageLinks(list);
  return out;
}

// The first page has four link annotations and two web addresses in its text, but yields four
// links in all: the annotation to page index 9 (of three pages) and the one with an empty address
// are left out.
std::string LinkFixture() {
  PdfBuilder b;
  b.AddPage()
      .PageLink(300, 120, 200, 100, 2)  // given right to left, top to bottom
      .UriLink(50, 600, 150, 620, "https://example.org/a")
      .PageLink(50, 500, 60, 510, 9)  // no such page: no target
      .UriLink(50, 400, 60, 410, "")
      .Text(72, 700, 12, "Visit https://www.example.com/start for more.")
      .Text(72, 650, 12, "See https://docs.example.net/very-")
      .Text(72, 636, 12, "long/path.html and the rest.");
  // The second page has no links, so the add and remove tests start from nothing there. The third
  // must exist because the first annotation points at index 2.
  b.AddPage().Text(72, 700, 12, "two");
  b.AddPage().Text(72, 700, 12, "three");
  return FixtureFile("links.pdf", b);
}

TEST(Links, AnnotationLinksThenWebLinksPerLine) {
  VorlanDocument doc = LoadDocument(LinkFixture().c_str(), nullptr);
  ASSERT_TRUE(doc);
  VorlanPage page = LoadPage(doc, 0);
  const std::vector<Seen> links = Links(doc, page);
  ASSERT_EQ(links.size(), 4u);

  EXPECT_EQ(links[0].uri, "<null>");
  EXPECT_EQ(links[0].pageIndex, 2);
  EXPECT_TRUE(links[0].isAnnotation);
  ASSERT_EQ(links[0].rects.size(), 1u);
  // The annotation was given as 300,120 to 200,100; the corners must come back sorted, with left
  // below right and bottom below top.
  EXPECT_DOUBLE_EQ(links[0].rects[0].left, 200);
  EXPECT_DOUBLE_EQ(links[0].rects[0].bottom, 100);
  EXPECT_DOUBLE_EQ(links[0].rects[0].right, 300);
  EXPECT_DOUBLE_EQ(links[0].rects[0].top, 120);

  EXPECT_EQ(links[1].uri, "https://example.org/a");
  EXPECT_EQ(links[1].pageIndex, -1);
  EXPECT_TRUE(links[1].isAnnotation);

  EXPECT_EQ(links[2].uri, "https://www.example.com/start");
  EXPECT_FALSE(links[2].isAnnotation);
  EXPECT_EQ(links[2].pageIndex, -1);
  ASSERT_EQ(links[2].rects.size(), 1u);
  // The text's baseline is at 700, and the rectangle's bottom may lie a little off it, hence the
  // margin of 4 points.
  EXPECT_NEAR(links[2].rects[0].bottom, 700, 4);
  EXPECT_LT(links[2].rects[0].left, links[2].rects[0].right);

  // rfind with position 0 is a prefix test: it matches only at the start, so how the second line
  // is joined on is left open.
  EXPECT_EQ(links[3].uri.rfind("https://docs.example.net/very-", 0), 0u) << links[3].uri;
  EXPECT_FALSE(links[3].isAnnotation);
  ASSERT_EQ(links[3].rects.size(), 2u);  // the address runs over two lines
  // The baselines are 650 and 636, so the first rectangle belongs to the upper line. It may
  // overlap the second by less than one point.
  EXPECT_GT(links[3].rects[0].bottom, links[3].rects[1].top - 1);

  ClosePage(page);
  CloseDocument(doc);
}

TEST(Links, AddAndRemoveByRectangle) {
  VorlanDocument doc = LoadDocument(LinkFixture().c_str(), nullptr);
  VorlanPage page = LoadPage(doc, 1);
  ASSERT_TRUE(page);
  ASSERT_TRUE(Vorlan_AddUriLink(page, 10.3, 20.7, 110.1, 40.9, "https://example.org/new"));
  ASSERT_TRUE(Vorlan_AddUriLink(page, 200, 200, 300, 220, "mailto:someone@example.org"));
  std::vector<Seen> links = Links(doc, page);
  ASSERT_EQ(links.size(), 2u);
  EXPECT_EQ(links[0].uri, "https://example.org/new");
  // The tolerance allows for rounding in the stored coordinates.
  EXPECT_NEAR(links[0].rects[0].left, 10.3, 1e-4);
  EXPECT_NEAR(links[0].rects[0].top, 40.9, 1e-4);

  // Off by one point: a negative tolerance counts as 0 and finds nothing.
  EXPECT_FALSE(Vorlan_RemoveLinkAtRect(page, 201, 200, 300, 220, -5));
  // The link's left edge is at 200 and the request says 201, a difference of 1: a tolerance of 0.5
  // misses it and 1.0 just reaches it, so the limit itself counts as a match.
  EXPECT_FALSE(Vorlan_RemoveLinkAtRect(page, 201, 200, 300, 220, 0.5));
  EXPECT_TRUE(Vorlan_RemoveLinkAtRect(page, 300, 220, 201, 200, 1.0));  // reversed corners
  // The coordinates a link was made with find it exactly.
  EXPECT_TRUE(Vorlan_RemoveLinkAtRect(page, 110.1, 40.9, 10.3, 20.7, 0));
  EXPECT_TRUE(Links(doc, page).empty());
  // The same call succeeded above; with the link gone there is nothing left to match.
  EXPECT_FALSE(Vorlan_RemoveLinkAtRect(page, 10.3, 20.7, 110.1, 40.9, 0));

  EXPECT_FALSE(Vorlan_AddUriLink(page, 0, 0, 1, 1, ""));
  EXPECT_FALSE(Vorlan_AddUriLink(page, 0, 0, 1, 1, nullptr));
  EXPECT_FALSE(Vorlan_AddUriLink(nullptr, 0, 0, 1, 1, "https://x.org"));
  EXPECT_EQ(GetPageLinks(nullptr, page), nullptr);
  EXPECT_EQ(GetPageLinks(doc, nullptr), nullptr);
  // A valid page without links gives a list with count 0, not null as for a null handle, and that
  // list still has to be freed.
  PageLinkList* none = GetPageLinks(doc, page);
  ASSERT_NE(none, nullptr);
  EXPECT_EQ(none->count, 0);
  EXPECT_EQ(none->links, nullptr);
  FreePageLinks(none);
  FreePageLinks(nullptr);

  ClosePage(page);
  // The document is still open here, so it is the closed page handle alone that has to be refused.
  EXPECT_FALSE(Vorlan_AddUriLink(page, 0, 0, 1, 1, "https://x.org"));
  EXPECT_FALSE(Vorlan_RemoveLinkAtRect(page, 0, 0, 1, 1, 0));
  EXPECT_EQ(GetPageLinks(doc, page), nullptr);
  CloseDocument(doc);
}

// A new link is an indirect object: the saved page's /Annots holds a
// reference to it, which readers follow to the link and its address.
TEST(Links, AddedLinkIsSavedAsAReferencedObject) {
  VORLAN_REQUIRE_HOST_TOOLS();
  const std::string out = ScratchPath("links_added.pdf");
  {
    VorlanDocument doc = LoadDocument(LinkFixture().c_str(), nullptr);
    VorlanPage page = LoadPage(doc, 1);
    ASSERT_TRUE(page);
    ASSERT_TRUE(Vorlan_AddUriLink(page, 10, 20, 110, 40, "https://example.org/new"));
    ASSERT_TRUE(SaveDocument(doc, out.c_str()));
    ClosePage(page);
    CloseDocument(doc);
  }
  EXPECT_EQ(RunCommand("qpdf --check '" + out + "'").exitCode, 0);
  const QpdfJson json(out);
  ASSERT_TRUE(json.Ok());
  // The entry at index 1 of qpdf's page list is the second page; its "object" field is the
  // reference under which the page's dictionary is looked up.
  const JsonValue& page = json.Object(json.Root()["pages"].items.at(1)["object"].text);
  const JsonValue& annots = json.Resolve(page["/Annots"]);
  ASSERT_EQ(annots.items.size(), 1u);
  const std::string& ref = annots.items[0].text;
  ASSERT_EQ(annots.items[0].kind, JsonValue::Kind::kString);
  // In qpdf's JSON a reference is a string ending in " R", such as "12 0 R". A link written
  // directly into the array would be a dictionary and fail the kind check above.
  EXPECT_TRUE(ref.size() > 2 && ref.compare(ref.size() - 2, 2, " R") == 0) << ref;
  const JsonValue& link = json.Object(ref);
  EXPECT_EQ(link["/Subtype"].text, "/Link");
  EXPECT_EQ(QpdfText(json.Resolve(link["/A"])["/URI"]), "https://example.org/new");

  // Read back through the library too.
  VorlanDocument saved = LoadDocument(out.c_str(), nullptr);
  VorlanPage reread = LoadPage(saved, 1);
  ASSERT_TRUE(reread);
  const std::vector<Seen> links = Links(saved, reread);
  ASSERT_FALSE(links.empty());
  EXPECT_EQ(links[0].uri, "https://example.org/new");
  ClosePage(reread);
  CloseDocument(saved);
}

TEST(Links, ToolListsLinks) {
  VORLAN_REQUIRE_HOST_TOOLS();
  const CommandResult r =
      RunCommand(std::string("'") + VORLAN_TOOL + "' links '" + LinkFixture() + "'");
  EXPECT_EQ(r.exitCode, 0) << r.output;
  // The tool prints page numbers from 1, so the target at index 2 appears as page=3, while the
  // links themselves count from 0.
  EXPECT_NE(r.output.find("Page 1 link 0: annotation page=3 rect=200.00,100.00,300.00,120.00"),
            std::string::npos)
      << r.output;
  EXPECT_NE(r.output.find("text uri=https://www.example.com/start"), std::string::npos) << r.output;
}

}  // namespace
}  // namespace vorlan::testing
