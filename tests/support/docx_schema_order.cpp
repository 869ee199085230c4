/*
 * Parses one XML part of a DOCX package and reports, as readable strings, the child elements that
 * break the order listed for their parent. The entry point at the end hands the parsed tree's root
 * to a recursive walk, which names elements by namespace, looks up the parent's sequence and
 * compares each child's rank with the highest accepted so far. The walk appends to one shared
 * list, in document order, so an empty result means that no listed parent had a child out of
 * order. Missing and repeated children are not reported.
 */
#include "support/docx_schema_order.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <cstring>
#include <map>
#include <sstream>

namespace vorlan::testing {
namespace {

// The parents checked and their children's sequence. "a|b" share a rank
// (either order among themselves); "*" stands for every child not named,
// at that rank.
const std::map<std::string, std::vector<std::string>>& Sequences() {
  // A name's position in its vector is its rank, so a new name has to be inserted at its place in
  // the order, not appended. A parent without an entry has no order to check. A parent whose list
  // lacks "*" is closed: a child not named there is reported, so an incomplete list turns into
  // false violations.
  static const std::map<std::string, std::vector<std::string>> sequences = {
      {"w:rPr",
       {"w:rStyle",
        "w:rFonts",
        "w:b",
        "w:bCs",
        "w:i",
        "w:iCs",
        "w:caps",
        "w:smallCaps",
        "w:strike",
        "w:dstrike",
        "w:outline",
        "w:shadow",
        "w:emboss",
        "w:imprint",
        "w:noProof",
        "w:snapToGrid",
        "w:vanish",
        "w:webHidden",
        "w:color",
        "w:spacing",
        "w:w",
        "w:kern",
        "w:position",
        "w:sz",
        "w:szCs",
        "w:highlight",
        "w:u",
        "w:effect",
        "w:bdr",
        "w:shd",
        "w:fitText",
        "w:vertAlign",
        "w:rtl",
        "w:cs",
        "w:em",
        "w:lang",
        "w:eastAsianLayout",
        "w:specVanish",
        "w:oMath"}},
      {"w:pPr",
       {"w:pStyle",
        "w:keepNext",
        "w:keepLines",
        "w:pageBreakBefore",
        "w:framePr",
        "w:widowControl",
        "w:numPr",
        "w:suppressLineNumbers",
        "w:pBdr",
        "w:shd",
        "w:tabs",
        "w:suppressAutoHyphens",
        "w:kinsoku",
        "w:wordWrap",
        "w:overflowPunct",
        "w:topLinePunct",
        "w:autoSpaceDE",
        "w:autoSpaceDN",
        "w:bidi",
        "w:adjustRightInd",
        "w:snapToGrid",
        "w:spacing",
        "w:ind",
        "w:contextualSpacing",
        "w:mirrorIndents",
        "w:suppressOverlap",
        "w:jc",
        "w:textDirection",
        "w:textAlignment",
        "w:textboxTightWrap",
        "w:outlineLvl",
        "w:divId",
        "w:cnfStyle",
        "w:rPr",
        "w:sectPr",
        "w:pPrChange"}},
      {"w:numPr", {"w:ilvl", "w:numId"}},
      {"w:p", {"w:pPr", "*"}},
      {"w:r", {"w:rPr", "*"}},
      {"w:body", {"*", "w:sectPr"}},
      {"w:tbl", {"w:tblPr", "w:tblGrid", "*"}},
      {"w:tr", {"w:tblPrEx", "w:trPr", "*"}},
      {"w:tc", {"w:tcPr", "*"}},
      {"w:tblPr",
       {"w:tblStyle", "w:tblpPr", "w:tblOverlap", "w:bidiVisual", "w:tblStyleRowBandSize",
        "w:tblStyleColBandSize", "w:tblW", "w:jc", "w:tblCellSpacing", "w:tblInd", "w:tblBorders",
        "w:shd", "w:tblLayout", "w:tblCellMar", "w:tblLook", "w:tblCaption", "w:tblDescription"}},
      {"w:tblBorders",
       {"w:top", "w:left|w:start", "w:bottom", "w:right|w:end", "w:insideH", "w:insideV"}},
      {"w:tcPr",
       {"w:cnfStyle", "w:tcW", "w:gridSpan", "w:hMerge", "w:vMerge", "w:tcBorders", "w:shd",
        "w:noWrap", "w:tcMar", "w:textDirection", "w:tcFitText", "w:vAlign", "w:hideMark"}},
      {"w:sectPr",
       {"w:headerReference|w:footerReference",
        "w:footnotePr",
        "w:endnotePr",
        "w:type",
        "w:pgSz",
        "w:pgMar",
        "w:paperSrc",
        "w:pgBorders",
        "w:lnNumType",
        "w:pgNumType",
        "w:cols",
        "w:formProt",
        "w:vAlign",
        "w:noEndnote",
        "w:titlePg",
        "w:textDirection",
        "w:bidi",
        "w:rtlGutter",
        "w:docGrid",
        "w:printerSettings",
        "w:sectPrChange"}},
      {"w:styles", {"w:docDefaults", "w:latentStyles", "w:style"}},
      {"w:docDefaults", {"w:rPrDefault", "w:pPrDefault"}},
      {"w:style", {"w:name",          "w:aliases",
                   "w:basedOn",       "w:next",
                   "w:link",          "w:autoRedefine",
                   "w:hidden",        "w:uiPriority",
                   "w:semiHidden",    "w:unhideWhenUsed",
                   "w:qFormat",       "w:locked",
                   "w:personal",      "w:personalCompose",
                   "w:personalReply", "w:rsid",
                   "w:pPr",           "w:rPr",
                   "w:tblPr",         "w:trPr",
                   "w:tcPr",          "w:tblStylePr"}},
      {"w:numbering", {"w:numPicBullet", "w:abstractNum", "w:num", "w:numIdMacAtCleanup"}},
      {"w:abstractNum",
       {"w:nsid", "w:multiLevelType", "w:tmpl", "w:name", "w:styleLink", "w:numStyleLink",
        "w:lvl"}},
      {"w:lvl",
       {"w:start", "w:numFmt", "w:lvlRestart", "w:pStyle", "w:isLgl", "w:suff", "w:lvlText",
        "w:lvlPicBulletId", "w:legacy", "w:lvlJc", "w:pPr", "w:rPr"}},
      {"w:num", {"w:abstractNumId", "w:lvlOverride"}},
      {"w:settings",
       {"w:writeProtection",
        "w:view",
        "w:zoom",
        "w:removePersonalInformation",
        "w:removeDateAndTime",
        "w:doNotDisplayPageBoundaries",
        "w:displayBackgroundShape",
        "w:printPostScriptOverText",
        "w:printFractionalCharacterWidth",
        "w:printFormsData",
        "w:embedTrueTypeFonts",
        "w:embedSystemFonts",
        "w:saveSubsetFonts",
        "w:saveFormsData",
        "w:mirrorMargins",
        "w:alignBordersAndEdges",
        "w:bordersDoNotSurroundHeader",
        "w:bordersDoNotSurroundFooter",
        "w:gutterAtTop",
        "w:hideSpellingErrors",
        "w:hideGrammaticalErrors",
        "w:activeWritingStyle",
        "w:proofState",
        "w:formsDesign",
        "w:attachedTemplate",
        "w:linkStyles",
        "w:stylePaneFormatFilter",
        "w:stylePaneSortMethod",
        "w:documentType",
        "w:mailMerge",
        "w:revisionView",
        "w:trackRevisions",
        "w:doNotTrackMoves",
        "w:doNotTrackFormatting",
        "w:documentProtection",
        "w:autoFormatOverride",
        "w:styleLockTheme",
        "w:styleLockQFSet",
        "w:defaultTabStop",
        "w:autoHyphenation",
        "w:consecutiveHyphenLimit",
        "w:hyphenationZone",
        "w:doNotHyphenateCaps",
        "w:showEnvelope",
        "w:summaryLength",
        "w:clickAndTypeStyle",
        "w:defaultTableStyle",
        "w:evenAndOddHeaders",
        "w:bookFoldRevPrinting",
        "w:bookFoldPrinting",
        "w:bookFoldPrintingSheets",
        "w:drawingGridHorizontalSpacing",
        "w:drawingGridVerticalSpacing",
        "w:displayHorizontalDrawingGridEvery",
        "w:displayVerticalDrawingGridEvery",
        "w:doNotUseMarginsForDrawingGridOrigin",
        "w:drawingGridHorizontalOrigin",
        "w:drawingGridVerticalOrigin",
        "w:doNotShadeFormData",
        "w:noPunctuationKerning",
        "w:characterSpacingControl",
        "w:printTwoOnOne",
        "w:strictFirstAndLastChars",
        "w:noLineBreaksAfter",
        "w:noLineBreaksBefore",
        "w:savePreviewPicture",
        "w:doNotValidateAgainstSchema",
        "w:saveInvalidXml",
        "w:ignoreMixedContent",
        "w:alwaysShowPlaceholderText",
        "w:doNotDemarcateInvalidXml",
        "w:saveXmlDataOnly",
        "w:useXSLTWhenSaving",
        "w:saveThroughXslt",
        "w:showXMLTags",
        "w:alwaysMergeEmptyNamespace",
        "w:updateFields",
        "w:hdrShapeDefaults",
        "w:footnotePr",
        "w:endnotePr",
        "w:compat",
        "w:docVars",
        "w:rsids",
        "m:mathPr",
        "w:attachedSchema",
        "w:themeFontLang",
        "w:clrSchemeMapping",
        "w:doNotIncludeSubdocsInStats",
        "w:doNotAutoCompressPictures",
        "w:forceUpgrade",
        "w:captions",
        "w:readModeInkLockDown",
        "w:smartTagType",
        "w:schemaLibrary",
        "w:shapeDefaults",
        "w:doNotEmbedSmartTags",
        "w:decimalSymbol",
        "w:listSeparator"}},
      {"wp:inline",
       {"wp:extent", "wp:effectExtent", "wp:docPr", "wp:cNvGraphicFramePr", "a:graphic"}},
      {"wp:anchor",
       {"wp:simplePos", "wp:positionH", "wp:positionV", "wp:extent", "wp:effectExtent",
        "wp:wrapNone|wp:wrapSquare|wp:wrapTight|wp:wrapThrough|wp:wrapTopAndBottom", "wp:docPr",
        "wp:cNvGraphicFramePr", "a:graphic"}},
      {"pic:pic", {"pic:nvPicPr", "pic:blipFill", "pic:spPr", "pic:style"}},
      {"pic:blipFill", {"a:blip", "a:srcRect", "a:tile|a:stretch"}},
      {"pic:spPr", {"a:xfrm", "a:custGeom|a:prstGeom", "*"}},
  };
  return sequences;
}

// Builds the name the table is keyed by from the namespace URI, not from the prefix written in the
// XML, so a part that binds the same URI to another prefix still matches the table.
std::string QualifiedName(const xmlNode* node) {
  static const std::map<std::string, std::string> prefixes = {
      {"http://schemas.openxmlformats.org/wordprocessingml/2006/main", "w"},
      {"http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing", "wp"},
      {"http://schemas.openxmlformats.org/drawingml/2006/picture", "pic"},
      {"http://schemas.openxmlformats.org/drawingml/2006/main", "a"},
      {"http://schemas.openxmlformats.org/officeDocument/2006/math", "m"},
  };
  // Stays "?" for an element with no namespace or an unlisted one. Such an element matches no
  // table entry: as a parent its children's order is not checked, and as a child it passes only
  // where the sequence has "*".
  std::string prefix = "?";
  if (node->ns && node->ns->href) {
    auto it = prefixes.find(reinterpret_cast<const char*>(node->ns->href));
    if (it != prefixes.end()) prefix = it->second;
  }
  // libxml2 keeps the local name without its prefix in the node, so the prefix is put in front
  // here.
  return prefix + ":" + reinterpret_cast<const char*>(node->name);
}

// The rank of `child` in `sequence`, or -1 when the sequence has no place
// for it.
int RankOf(const std::vector<std::string>& sequence, const std::string& child) {
  // Doubles as the "no place" result: it stays -1 when the sequence has no "*".
  int wildcard = -1;
  for (size_t i = 0; i < sequence.size(); ++i) {
    // The search goes on past "*", because an exact name must win over it. In w:body the sequence
    // is "*", "w:sectPr": a w:p gets rank 0 and w:sectPr rank 1. Returning at "*" would give both
    // rank 0, and a paragraph after w:sectPr would pass.
    if (sequence[i] == "*") {
      wildcard = static_cast<int>(i);
      continue;
    }
    // Splits the alternatives and compares whole names, so "w:b" does not match "w:bCs". In
    // w:tblBorders both "w:left" and "w:start" get rank 1 from "w:left|w:start".
    std::stringstream names(sequence[i]);
    for (std::string name; std::getline(names, name, '|');) {
      if (name == child) return static_cast<int>(i);
    }
  }
  return wildcard;
}

// Checks the children of `parent`, then each child's own children, appending to `violations`. A
// complaint about a child comes before those from inside it.
void Check(const xmlNode* parent, std::vector<std::string>& violations) {
  const std::string parentName = QualifiedName(parent);
  // Comparing this iterator with a later Sequences().end() is valid only because Sequences()
  // returns a reference to one static map; a map returned by value would differ at each call.
  const auto found = Sequences().find(parentName);
  int lastRank = -1;
  std::string lastName;
  for (const xmlNode* child = parent->children; child; child = child->next) {
    // Text, such as the whitespace of an indented part, and comments take no part in the order.
    if (child->type != XML_ELEMENT_NODE) continue;
    if (found != Sequences().end()) {
      const std::string name = QualifiedName(child);
      const int rank = RankOf(found->second, name);
      if (rank < 0) {
        violations.push_back(parentName + ": " + name + " has no place here");
      } else if (rank < lastRank) {
        // Equal ranks pass, which allows repeats such as many w:style elements in w:styles.
        // lastName is set whenever this branch is reached, since lastRank is then at least 0.
        violations.push_back(parentName + ": " + name + " after " + lastName);
      } else {
        // Only an accepted child raises the mark; a misplaced one leaves it. With w:sz, w:b, w:i
        // in w:rPr the ranks are 23, 2, 4, so both w:b and w:i are reported as after w:sz.
        lastRank = rank;
        lastName = name;
      }
    }
    // Runs for misplaced children and under unlisted parents too, so a w:rPr inside an element the
    // table does not know is still checked.
    Check(child, violations);
  }
}

}  // namespace

std::vector<std::string> SchemaOrderViolations(const std::string& xml) {
  std::vector<std::string> violations;
  // "part.xml" only labels the document; the content comes from memory. The flags forbid network
  // access and keep libxml2 from printing its own messages, so a parse failure shows only as a
  // null result.
  xmlDoc* doc = xmlReadMemory(xml.data(), static_cast<int>(xml.size()), "part.xml", nullptr,
                              XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
  // A part that is not well-formed yields one violation, not an empty list, so a test expecting no
  // violations fails on it.
  if (!doc) return {"the part does not parse"};
  if (const xmlNode* root = xmlDocGetRootElement(doc)) Check(root, violations);
  // The violations are strings of their own, holding no pointers into the tree, so they outlive
  // it.
  xmlFreeDoc(doc);
  return violations;
}

}  // namespace vorlan::testing
