// Links of a page matched to the words they cover, and link targets made
// fit for a package relationship.
#ifndef VORLAN_DOCX_HYPERLINKS_H_
#define VORLAN_DOCX_HYPERLINKS_H_

#include <string>
#include <vector>

#include "docx/layout_records.h"
#include "docx/page_content.h"

namespace vorlan::docx {

// `uri` as an RFC 3986 URI: every byte that is neither unreserved nor
// reserved (a space, '"', '<', '\\', non-ASCII bytes, controls) becomes %XX;
// reserved characters and existing %XX escapes stay; a '%' that starts no
// escape becomes "%25". Blanks around the whole are dropped.
std::string EncodeUri(const std::string& uri);

// A piece of a span's text and the link over it (null: none).
struct LinkedText {
  std::string text;
  const LinkItem* link = nullptr;
};

// Cuts `span` at the edges of the links over it: a word belongs to the first
// link (in page order) whose rectangle holds the word's centre, the word's
// place estimated from the span's box and the usual widths of its
// characters; the spaces between two words of one link belong to it. Only
// links with a URI or a destination page count. The pieces together are the
// span's text.
std::vector<LinkedText> SplitAtLinks(const Span& span, const std::vector<LinkItem>& links);

// The link that makes `line` an entry of a table of contents: a link to a
// page of the document over the line, covering most of its width, or only
// the page number the line ends with after leader dots. Null when there is
// none.
const LinkItem* EntryLinkOf(const Line& line, const std::vector<LinkItem>& links);

// Whether the line's text ends with a page number: up to four digits or a
// roman numeral, after the leader dots or spaces before it.
bool EndsWithPageNumber(const Line& line);

// Whether the lines belong to two entries of a table of contents: the
// first ends an entry (it has an entry link and ends with its page
// number), the two have different entry links' pages, or exactly one of
// them is an entry line (the other being no such line at all).
bool PartsEntries(const Line& g, const Line& e, const std::vector<LinkItem>& links);

// For every paragraph that is an entry of a table of contents (its last
// line has an entry link and ends with a page number), a link to the
// entry's page over each of its lines, so that the whole entry, its text
// as well as its page number, is linked.
std::vector<LinkItem> WholeEntryLinks(const std::vector<Paragraph>& paragraphs,
                                      const std::vector<LinkItem>& links);

}  // namespace vorlan::docx

#endif  // VORLAN_DOCX_HYPERLINKS_H_
