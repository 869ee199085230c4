// Bookmarks through the exports: the outline tree with its targets, outlines
// whose links loop or nest absurdly deep, and editing (add, rename, delete,
// move) judged by re-reading the tree and by qpdf on the saved file, down to
// the /First, /Last, /Prev, /Next, /Parent and /Count entries.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "support/pdf_builder.h"
#include "support/qpdf_json.h"
#include "support/test_env.h"
#include "test_paths.h"
#include "vorlan.h"

namespace vorlan::testing {
namespace {

using pdf_builder::PdfFromObjects;

// Exercises the bookmark exports on small PDFs whose outlines are written out object by object,
// and on a few installed documents. A tree is flattened to a single line of text, with brackets
// for nesting, so that one string comparison covers titles, order, depth and targets. Edits go
// through bookmark handles looked up by title, and the tree is read again after them. Where qpdf
// is used, the edited document is saved first, and its outline is then compared as text and walked
// link by link.
std::string WriteFixture(const std::string& name, const std::vector<std::string>& objects) {
  const std::string path = ScratchPath(name);
  WriteFileBytes(path, PdfFromObjects(objects, 1));
  return path;
}

// Objects are numbered by position, starting at 1, so the catalog is 1, the page tree 2 and the
// pages 3 to 5. The catalog already points at 6 0 R, which each caller has to supply.
const char* const kThreePages[] = {
    "<< /Type /Catalog /Pages 2 0 R /Outlines 6 0 R >>",
    "<< /Type /Pages /Kids [3 0 R 4 0 R 5 0 R] /Count 3 >>",
    "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 300] >>",
    "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 300] >>",
    "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 300] >>",
};

// The first entry of `extra` becomes object 6 and so has to be the outline dictionary. The entries
// after it become 7, 8 and so on, and the references inside them rely on that order.
std::vector<std::string> With(std::vector<std::string> extra) {
  std::vector<std::string> objects(std::begin(kThreePages), std::end(kThreePages));
  objects.insert(objects.end(), extra.begin(), extra.end());
  return objects;
}

// Yields 6 for the outline, 7 Chapter 1, 8 Web, 9 Chapter 2 and 10 Section 1.1; inserting an entry
// anywhere but at the end shifts these references. The items cover a direct /Dest, a URI action, a
// GoTo action and a /Fit destination without coordinates. /Count 4 is the three top-level items
// plus the open Section 1.1.
std::string OutlineFixture() {
  return WriteFixture(
      "outline.pdf",
      With({"<< /Type /Outlines /First 7 0 R /Last 9 0 R /Count 4 >>",
            "<< /Title (Chapter 1) /Parent 6 0 R /Next 8 0 R /First 10 0 R /Last 10 0 R /Count 1 "
            "/Dest [3 0 R /XYZ null 250 null] >>",
            "<< /Title (Web) /Parent 6 0 R /Prev 7 0 R /Next 9 0 R "
            "/A << /S /URI /URI (https://example.org/) >> >>",
            "<< /Title (Chapter 2) /Parent 6 0 R /Prev 8 0 R "
            "/A << /S /GoTo /D [5 0 R /XYZ 20 100 0] >> >>",
            "<< /Title (Section 1.1) /Parent 7 0 R /Dest [4 0 R /Fit] >>"}));
}

// The tree as text: "title@page(x,y)[children]" for each child of `node`.
std::string Shape(const BookmarkNode& node) {
  std::string out;
  for (int i = 0; i < node.childCount; ++i) {
    const BookmarkNode& c = node.children[i];
    if (i) out += " ";
    out += c.title;
    // A negative index means the bookmark leads to no page, so the title stands alone, as with
    // Web.
    if (c.pageIndex >= 0) {
      char where[64];
      // %g drops trailing zeros, which is why expected strings say 250 and 20.5 rather than
      // 250.000000 and 20.500000.
      std::snprintf(where, sizeof where, "@%d(%g,%g)", c.pageIndex, c.x, c.y);
      out += where;
    }
    if (c.childCount) out += "[" + Shape(c) + "]";
  }
  return out;
}

// Reads a new tree on each call, so the result reflects every edit made so far. "<null>" keeps a
// refused document apart from an empty outline, which gives an empty string.
std::string TreeShape(VorlanDocument doc) {
  BookmarkNode* root = GetBookmarkTree(doc);
  if (!root) return "<null>";
  std::string out = Shape(*root);
  FreeBookmarkTree(root);
  return out;
}

// The handle of the bookmark titled `title` in `node`'s subtree.
VorlanBookmark Find(const BookmarkNode& node, const std::string& title) {
  for (int i = 0; i < node.childCount; ++i) {
    // Depth first and in document order: with duplicate titles the earliest match wins, and a
    // parent is tested before its children.
    if (title == node.children[i].title) return node.children[i].handle;
    if (VorlanBookmark h = Find(node.children[i], title)) return h;
  }
  return nullptr;
}

// The handle is returned after the tree it came from has been freed. Callers depend on handles
// belonging to the document and not to the tree snapshot.
VorlanBookmark Handle(VorlanDocument doc, const std::string& title) {
  BookmarkNode* root = GetBookmarkTree(doc);
  if (!root) return nullptr;
  VorlanBookmark h = Find(*root, title);
  FreeBookmarkTree(root);
  return h;
}

TEST(Bookmarks, TreeCarriesTitlesTargetsAndPositions) {
  VorlanDocument doc = LoadDocument(OutlineFixture().c_str(), nullptr);
  ASSERT_TRUE(doc);
  BookmarkNode* root = GetBookmarkTree(doc);
  ASSERT_NE(root, nullptr);
  EXPECT_STREQ(root->title, "");
  EXPECT_EQ(root->pageIndex, -1);
  EXPECT_EQ(root->handle, nullptr);
  ASSERT_EQ(root->childCount, 3);
  // Only a top coordinate: y is given, x stays 0.
  EXPECT_EQ(root->children[0].pageIndex, 0);
  EXPECT_EQ(root->children[0].x, 0);
  EXPECT_EQ(root->children[0].y, 250);
  EXPECT_NE(root->children[0].handle, nullptr);
  EXPECT_EQ(root->children[1].pageIndex, -1);  // a URI action
  EXPECT_EQ(root->children[1].children, nullptr);
  FreeBookmarkTree(root);
  // Section 1.1 has a /Fit destination, which names a page but no position, hence 1(0,0). Chapter
  // 2 gets its target through the GoTo action instead of a /Dest.
  EXPECT_EQ(TreeShape(doc), "Chapter 1@0(0,250)[Section 1.1@1(0,0)] Web Chapter 2@2(20,100)");
  EXPECT_EQ(GetBookmarkTree(nullptr), nullptr);
  FreeBookmarkTree(nullptr);
  CloseDocument(doc);
  // The handle of the closed document is passed on purpose: it has to be recognised as stale and
  // give null.
  EXPECT_EQ(GetBookmarkTree(doc), nullptr);

  PdfBuilder b;
  b.AddPage();
  VorlanDocument plain = LoadDocument(FixtureFile("no_outline.pdf", b).c_str(), nullptr);
  // A document without an outline still gives a root, with no children. Null is reserved for a
  // document that cannot be used.
  BookmarkNode* empty = GetBookmarkTree(plain);
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(empty->childCount, 0);
  EXPECT_EQ(empty->children, nullptr);
  FreeBookmarkTree(empty);
  CloseDocument(plain);
}

TEST(Bookmarks, LoopingAndAbsurdlyDeepOutlinesGiveFiniteTrees) {
  // B's /Next leads back to A; C (under A) names A as its first child and
  // itself as its next sibling.
  const std::string cycle = WriteFixture(
      "outline_cycle.pdf",
      With({"<< /Type /Outlines /First 7 0 R /Last 8 0 R /Count 3 >>",
            "<< /Title (A) /Parent 6 0 R /Next 8 0 R /First 9 0 R /Last 9 0 R /Count 1 >>",
            "<< /Title (B) /Parent 6 0 R /Prev 7 0 R /Next 7 0 R >>",
            "<< /Title (C) /Parent 7 0 R /First 7 0 R /Next 9 0 R >>"}));
  VorlanDocument doc = LoadDocument(cycle.c_str(), nullptr);
  ASSERT_TRUE(doc);
  // A is object 7, B 8 and C 9. C's /First (7) and /Next (9) both name items already visited, as
  // does B's /Next (7), so each of these links ends its chain and every title appears once.
  EXPECT_EQ(TreeShape(doc), "A[C] B");
  // Editing a looping outline terminates too, and rewrites the chains.
  EXPECT_TRUE(Vorlan_Bookmark_Add(doc, nullptr, Handle(doc, "B"), "D", 0, 0, 0));
  EXPECT_EQ(TreeShape(doc), "A[C] B D@0(0,0)");
  CloseDocument(doc);

  // 400 levels, each item the only child of the one before.
  std::vector<std::string> deep = With({"<< /Type /Outlines /First 7 0 R /Last 7 0 R >>"});
  const int levels = 400;
  for (int i = 0; i < levels; ++i) {
    // Item 0 is object 7 and its parent is 6, the outline itself. Item 1 is object 8 with parent 7
    // and first child 9. Item 399, object 406, gets no /First and ends the chain.
    const int self = 7 + i;
    std::string item =
        "<< /Title (L" + std::to_string(i) + ") /Parent " + std::to_string(self - 1) + " 0 R";
    if (i + 1 < levels) {
      item +=
          " /First " + std::to_string(self + 1) + " 0 R /Last " + std::to_string(self + 1) + " 0 R";
    }
    deep.push_back(item + " >>");
  }
  VorlanDocument deepDoc = LoadDocument(WriteFixture("outline_deep.pdf", deep).c_str(), nullptr);
  ASSERT_TRUE(deepDoc);
  BookmarkNode* root = GetBookmarkTree(deepDoc);
  ASSERT_NE(root, nullptr);
  int depth = 0;
  // Each node has a single child here, so following children[0] visits every level. The count goes
  // up once per level below the root.
  for (const BookmarkNode* n = root; n->childCount > 0; n = &n->children[0]) ++depth;
  EXPECT_EQ(depth, 257);  // the top level and 256 levels below it
  FreeBookmarkTree(root);
  CloseDocument(deepDoc);
}

TEST(Bookmarks, EditingAddsRenamesMovesAndDeletes) {
  VorlanDocument doc = LoadDocument(OutlineFixture().c_str(), nullptr);
  ASSERT_TRUE(doc);
  // These handles are fetched once and used through all the edits below, so they must survive
  // renames, moves and changes to their neighbours.
  VorlanBookmark ch1 = Handle(doc, "Chapter 1");
  VorlanBookmark web = Handle(doc, "Web");
  VorlanBookmark ch2 = Handle(doc, "Chapter 2");
  VorlanBookmark sec = Handle(doc, "Section 1.1");
  ASSERT_TRUE(ch1 && web && ch2 && sec);

  const char* emoji = "Appendix \xF0\x9F\x98\x80 \xE2\x82\xAC";
  // The arguments after the document are the parent, then the sibling to insert after. A null
  // parent means the top level and a null sibling means the front, so Appendix lands behind
  // Chapter 2 and Cover before Chapter 1.
  VorlanBookmark appendix = Vorlan_Bookmark_Add(doc, nullptr, ch2, emoji, 2, 10, 20.5);
  ASSERT_NE(appendix, nullptr);
  VorlanBookmark first = Vorlan_Bookmark_Add(doc, nullptr, nullptr, "Cover", 0, 0, 0);
  ASSERT_NE(first, nullptr);
  // Page -1 creates a bookmark without a target, which is why 2.1 appears below with no @ part.
  VorlanBookmark inner = Vorlan_Bookmark_Add(doc, ch2, nullptr, "2.1", -1, 0, 0);
  ASSERT_NE(inner, nullptr);
  ASSERT_TRUE(Vorlan_Bookmark_SetTitle(web, "Links"));
  EXPECT_EQ(TreeShape(doc),
            "Cover@0(0,0) Chapter 1@0(0,250)[Section 1.1@1(0,0)] Links Chapter 2@2(20,100)[2.1] "
            "Appendix \xF0\x9F\x98\x80 \xE2\x82\xAC@2(10,20.5)");

  // Moves: within the same parent, to another parent, to the top level.
  ASSERT_TRUE(Vorlan_Bookmark_MoveTo(doc, sec, ch2, inner));
  ASSERT_TRUE(Vorlan_Bookmark_MoveTo(doc, first, nullptr, appendix));
  ASSERT_TRUE(Vorlan_Bookmark_MoveTo(doc, ch2, ch1, nullptr));
  EXPECT_EQ(TreeShape(doc),
            "Chapter 1@0(0,250)[Chapter 2@2(20,100)[2.1 Section 1.1@1(0,0)]] Links "
            "Appendix \xF0\x9F\x98\x80 \xE2\x82\xAC@2(10,20.5) Cover@0(0,0)");
  // Refused, and nothing changed: into itself, into its own subtree, after a
  // sibling that is not a child of the new parent, after itself.
  EXPECT_FALSE(Vorlan_Bookmark_MoveTo(doc, ch1, ch1, nullptr));
  // Depends on the moves above: Section 1.1 now sits two levels below Chapter 1, so the refusal
  // has to look further than direct children.
  EXPECT_FALSE(Vorlan_Bookmark_MoveTo(doc, ch1, sec, nullptr));
  EXPECT_FALSE(Vorlan_Bookmark_MoveTo(doc, web, ch2, appendix));
  EXPECT_FALSE(Vorlan_Bookmark_MoveTo(doc, web, nullptr, web));
  EXPECT_FALSE(Vorlan_Bookmark_Add(doc, ch2, web, "x", 0, 0, 0));
  EXPECT_FALSE(Vorlan_Bookmark_Add(doc, nullptr, nullptr, "x", 3, 0, 0));  // no fourth page
  const std::string before = TreeShape(doc);

  // Deleting Chapter 2 takes 2.1 and Section 1.1 with it.
  ASSERT_TRUE(Vorlan_Bookmark_Delete(doc, ch2));
  EXPECT_EQ(TreeShape(doc),
            "Chapter 1@0(0,250) Links Appendix \xF0\x9F\x98\x80 \xE2\x82\xAC@2(10,20.5) "
            "Cover@0(0,0)");
  EXPECT_NE(before, TreeShape(doc));
  // Handles of deleted bookmarks are refused by the editing functions.
  EXPECT_FALSE(Vorlan_Bookmark_Delete(doc, sec));
  EXPECT_FALSE(Vorlan_Bookmark_MoveTo(doc, inner, nullptr, nullptr));
  EXPECT_EQ(Vorlan_Bookmark_Add(doc, ch2, nullptr, "orphan", 0, 0, 0), nullptr);

  EXPECT_EQ(Vorlan_Bookmark_Add(nullptr, nullptr, nullptr, "x", 0, 0, 0), nullptr);
  EXPECT_EQ(Vorlan_Bookmark_Add(doc, nullptr, nullptr, nullptr, 0, 0, 0), nullptr);
  // SetTitle takes no document, so the handle alone has to identify the bookmark and its document.
  EXPECT_FALSE(Vorlan_Bookmark_SetTitle(nullptr, "x"));
  EXPECT_FALSE(Vorlan_Bookmark_SetTitle(web, nullptr));
  EXPECT_FALSE(Vorlan_Bookmark_Delete(nullptr, web));
  EXPECT_FALSE(Vorlan_Bookmark_MoveTo(doc, nullptr, nullptr, nullptr));
  CloseDocument(doc);
  // Closing the document must invalidate both its own handle and the bookmark handles taken from
  // it, such as `web`, which was still in the tree.
  EXPECT_EQ(Vorlan_Bookmark_Add(doc, nullptr, nullptr, "x", 0, 0, 0), nullptr);
  EXPECT_FALSE(Vorlan_Bookmark_Delete(doc, web));
  EXPECT_FALSE(Vorlan_Bookmark_MoveTo(doc, web, nullptr, nullptr));
}

// Checks the outline under `ref` as qpdf reads it: every chain's links agree
// and every /Count is the number of descendants visible when open. Returns
// that number.
int CheckOutlineNode(const QpdfJson& json, const std::string& ref, bool isRoot) {
  const JsonValue& node = json.Object(ref);
  std::vector<std::string> children;
  // The cap ends the walk if a /Next chain loops. Such a chain still fails below, because a
  // repeated item has a single /Prev but would need a different one at each position.
  for (std::string at = node["/First"].text; !at.empty() && children.size() < 1000;
       at = json.Object(at)["/Next"].text) {
    children.push_back(at);
  }
  int visible = 0;
  for (size_t i = 0; i < children.size(); ++i) {
    // Traces nest with the recursion, so a failure prints the references from the top-level item
    // down to the faulty one.
    SCOPED_TRACE(children[i]);
    const JsonValue& child = json.Object(children[i]);
    EXPECT_EQ(child["/Parent"].text, ref);
    EXPECT_EQ(child["/Prev"].text, i ? children[i - 1] : "");
    const int below = CheckOutlineNode(json, children[i], false);
    const double count = child["/Count"].number;
    // An item counts itself, and adds its descendants only when its own /Count is positive, that
    // is, when it is open. In the OutlineFixture tree, Chapter 1 gives 1 + 1, Web 1 and Chapter 2
    // 1, which makes 4 for the root.
    visible += 1 + (count > 0 ? below : 0);
  }
  EXPECT_EQ(node["/Last"].text, children.empty() ? "" : children.back()) << ref;
  // The root's /Count must match exactly, sign included. An inner item may be closed, which makes
  // its /Count negative, so only the magnitude is compared. A leaf must read as 0.
  if (isRoot) {
    EXPECT_EQ(node["/Count"].number, visible) << ref;
  } else if (!children.empty()) {
    EXPECT_EQ(std::abs(node["/Count"].number), visible) << ref;
  } else {
    EXPECT_EQ(node["/Count"].number, 0) << ref;
  }
  return visible;
}

// The titles qpdf lists in its outline section, nested as in Shape().
std::string QpdfOutlineShape(const JsonValue& outlines) {
  std::string out;
  for (size_t i = 0; i < outlines.items.size(); ++i) {
    if (i) out += " ";
    out += QpdfText(outlines.items[i]["title"]);
    // Brackets appear only around actual children, so the text matches that of Titles() for the
    // same outline.
    if (!outlines.items[i]["kids"].items.empty()) {
      out += "[" + QpdfOutlineShape(outlines.items[i]["kids"]) + "]";
    }
  }
  return out;
}

TEST(Bookmarks, SavedOutlineIsWellFormedForQpdf) {
  VORLAN_REQUIRE_HOST_TOOLS();
  const struct {
    // The name also goes into the output path, and two of the names contain a blank, so the qpdf
    // command below has to quote the path.
    const char* name;
    std::function<std::string()> fixture;
    std::function<void(VorlanDocument)> edit;
    const char* want;
  } cases[] = {
      {"edited", OutlineFixture,
       [](VorlanDocument doc) {
         VorlanBookmark ch2 = Handle(doc, "Chapter 2");
         VorlanBookmark added =
             Vorlan_Bookmark_Add(doc, ch2, nullptr, "2.1 \xF0\x9F\x98\x80", 2, 0, 0);
         Vorlan_Bookmark_Add(doc, added, nullptr, "2.1.1", 2, 0, 0);
         // Handle() searches by current title, so the lookups use the names as they stand at that
         // moment. Chapter 1 ends up behind Chapter 2, and once Web is deleted the renamed Chapter
         // 2 comes first.
         Vorlan_Bookmark_MoveTo(doc, Handle(doc, "Section 1.1"), ch2, added);
         Vorlan_Bookmark_MoveTo(doc, Handle(doc, "Chapter 1"), nullptr, ch2);
         Vorlan_Bookmark_Delete(doc, Handle(doc, "Web"));
         Vorlan_Bookmark_SetTitle(ch2, "Second");
       },
       "Second[2.1 \xF0\x9F\x98\x80[2.1.1] Section 1.1] Chapter 1"},
      {"new outline",
       [] {
         PdfBuilder b;
         b.AddPage();
         b.AddPage();
         return FixtureFile("outline_new.pdf", b);
       },
       [](VorlanDocument doc) {
         VorlanBookmark one = Vorlan_Bookmark_Add(doc, nullptr, nullptr, "One", 0, 0, 700);
         Vorlan_Bookmark_Add(doc, nullptr, one, "Two", 1, 0, 700);
         Vorlan_Bookmark_Add(doc, one, nullptr, "One.a", 0, 0, 300);
       },
       "One[One.a] Two"},
      {"everything deleted", OutlineFixture,
       [](VorlanDocument doc) {
         // Deleting Chapter 1 also removes Section 1.1, so three deletions empty the outline.
         for (const char* t : {"Chapter 1", "Web", "Chapter 2"}) {
           Vorlan_Bookmark_Delete(doc, Handle(doc, t));
         }
       },
       ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string out = ScratchPath(std::string("outline_saved_") + c.name + ".pdf");
    VorlanDocument doc = LoadDocument(c.fixture().c_str(), nullptr);
    ASSERT_TRUE(doc);
    c.edit(doc);
    ASSERT_TRUE(SaveDocument(doc, out.c_str()));
    CloseDocument(doc);
    const CommandResult check = RunCommand("qpdf --check '" + out + "'");
    EXPECT_EQ(check.exitCode, 0) << check.output;
    const QpdfJson json(out);
    ASSERT_TRUE(json.Ok());
    EXPECT_EQ(QpdfOutlineShape(json.Root()["outlines"]), c.want);
    const std::string outlines = json.Object(json.Trailer()["/Root"].text)["/Outlines"].text;
    // Holds for the emptied outline too: the catalog must keep an /Outlines entry, whose
    // dictionary then has no /First or /Last and a count of 0.
    ASSERT_FALSE(outlines.empty());
    CheckOutlineNode(json, outlines, true);
  }
}

// Titles and nesting only.
std::string Titles(const BookmarkNode& node) {
  std::string out;
  for (int i = 0; i < node.childCount; ++i) {
    if (i) out += " ";
    out += node.children[i].title;
    if (node.children[i].childCount) out += "[" + Titles(node.children[i]) + "]";
  }
  return out;
}

TEST(Bookmarks, RealOutlinesReadAsQpdfReadsThemAndStayWellFormedWhenEdited) {
  VORLAN_REQUIRE_HOST_TOOLS();
  int checked = 0;
  for (const char* path : {"/usr/share/doc/cvs/cvs.pdf", "/usr/share/doc/bibtool/bibtool.pdf",
                           "/usr/share/doc/pssh/pssh-HOWTO.pdf"}) {
    SCOPED_TRACE(path);
    VorlanDocument doc = LoadDocument(path, nullptr);
    if (!doc) continue;  // not installed
    ++checked;
    BookmarkNode* root = GetBookmarkTree(doc);
    ASSERT_NE(root, nullptr);
    ASSERT_GT(root->childCount, 0);
    EXPECT_EQ(Titles(*root), QpdfOutlineShape(QpdfJson(path).Root()["outlines"]));
    // Move the last top-level entry to the front, then delete the one that
    // was first (or, with a single entry, its first child).
    const BookmarkNode& first = root->children[0];
    ASSERT_TRUE(
        Vorlan_Bookmark_MoveTo(doc, root->children[root->childCount - 1].handle, nullptr, nullptr));
    if (root->childCount > 1) {
      ASSERT_TRUE(Vorlan_Bookmark_Delete(doc, first.handle));
    } else if (first.childCount > 0) {
      ASSERT_TRUE(Vorlan_Bookmark_Delete(doc, first.children[0].handle));
    }
    FreeBookmarkTree(root);
    root = GetBookmarkTree(doc);
    // Taken from the document in memory before saving, then compared with what qpdf finds in the
    // saved file.
    const std::string edited = Titles(*root);
    FreeBookmarkTree(root);
    const std::string out = ScratchPath("real_outline.pdf");
    ASSERT_TRUE(SaveDocument(doc, out.c_str()));
    CloseDocument(doc);
    EXPECT_EQ(RunCommand("qpdf --check '" + out + "'").exitCode, 0);
    const QpdfJson json(out);
    ASSERT_TRUE(json.Ok());
    EXPECT_EQ(QpdfOutlineShape(json.Root()["outlines"]), edited);
    CheckOutlineNode(json, json.Object(json.Trailer()["/Root"].text)["/Outlines"].text, true);
  }
  // Missing documents are passed over one by one; the test counts as skipped only when none could
  // be loaded.
  if (checked == 0) GTEST_SKIP() << "no installed document with an outline";
}

TEST(Bookmarks, ToolPrintsTheOutline) {
  VORLAN_REQUIRE_HOST_TOOLS();
  const CommandResult r =
      RunCommand(std::string("'") + VORLAN_TOOL + "' outline '" + OutlineFixture() + "'");
  EXPECT_EQ(r.exitCode, 0) << r.output;
  // The tool numbers pages from 1, while the exports count from 0. Each level is indented by two
  // blanks, coordinates have two decimals, and Web, having no page, is printed as a bare title.
  EXPECT_EQ(r.output,
            "Chapter 1 -> page 1 (0.00, 250.00)\n"
            "  Section 1.1 -> page 2 (0.00, 0.00)\n"
            "Web\n"
            "Chapter 2 -> page 3 (20.00, 100.00)\n");
}

}  // namespace
}  // namespace vorlan::testing
