// The document part written out as it grows: the body handed on page by page
// and deflated on the way must be the very part the writer builds whole.
#include <gtest/gtest.h>
#include <zlib.h>

#include <functional>
#include <string>
#include <vector>

#include "docx/deflated_part.h"
#include "docx/docx_writer.h"
#include "support/docx_blocks.h"

namespace vorlan::docx {
namespace {

Block Text(const std::string& text, Alignment alignment = Alignment::kLeft) {
  Block b;
  Line line;
  line.spans.push_back({text, "Arial", 0, 11, 0, 0, 0, 72, 700, 122, 711});
  b.paragraph.lines.push_back(line);
  b.paragraph.alignment = alignment;
  return b;
}

constexpr PageGeometry kPortrait{612, 792, 72, 72, 72, 72};
constexpr PageGeometry kLandscape{792, 612, 50, 50, 40, 40};

// The raw deflate stream of `part` inflated again; empty on any error.
std::string Inflate(const DeflatedPart& part) {
  z_stream s{};
  if (inflateInit2(&s, -MAX_WBITS) != Z_OK) return {};
  std::string out;
  int rc = Z_OK;
  for (const std::vector<uint8_t>& block : part.Blocks()) {
    s.next_in = const_cast<Bytef*>(block.data());
    s.avail_in = static_cast<uInt>(block.size());
    while (s.avail_in > 0 && rc == Z_OK) {
      char buffer[4096];
      s.next_out = reinterpret_cast<Bytef*>(buffer);
      s.avail_out = sizeof buffer;
      rc = inflate(&s, Z_NO_FLUSH);
      out.append(buffer, sizeof buffer - s.avail_out);
    }
  }
  inflateEnd(&s);
  return rc == Z_STREAM_END ? out : std::string();
}

TEST(DocxDeflatedPart, HoldsTheTextItsCrcAndLength) {
  // Text that fills several of the part's blocks even deflated: no run of
  // it repeats.
  std::string text;
  uint32_t state = 1;
  while (text.size() < 3'000'000) {
    state = state * 1103515245u + 12345u;
    text += static_cast<char>('a' + (state >> 16) % 26);
  }
  DeflatedPart part;
  const size_t pieces[] = {0, 1, 17, 65536, 1'000'000};
  size_t at = 0;
  for (size_t piece : pieces) {
    ASSERT_TRUE(part.Append(std::string_view(text).substr(at, piece)));
    at += piece;
  }
  ASSERT_TRUE(part.Append(std::string_view(text).substr(at)));
  ASSERT_TRUE(part.Finish());
  EXPECT_GT(part.Blocks().size(), 1u);
  EXPECT_FALSE(part.Append("more")) << "a finished part takes nothing";
  EXPECT_EQ(part.TextSize(), text.size());
  EXPECT_EQ(part.Crc(), static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(text.data()),
                                                    static_cast<uInt>(text.size()))));
  EXPECT_EQ(Inflate(part), text);

  DeflatedPart empty;
  ASSERT_TRUE(empty.Finish());
  EXPECT_EQ(empty.TextSize(), 0u);
  EXPECT_EQ(Inflate(empty), "");
}

// Pages as the driver writes them: blocks, a page break, a section started
// where the page size changes. Each case is written once whole and once with
// the body handed on after every step (more often than the driver does it).
TEST(DocxStreamedBody, HandingTheBodyOnPageByPageChangesNothing) {
  const PageModel page;
  const DocumentModel doc;
  using Step = std::function<void(DocxWriter&, ListState&)>;
  const auto block = [&](Block b) {
    return Step([&page, &doc, b](DocxWriter& w, ListState& l) { w.WriteBlock(b, page, doc, l); });
  };
  const Step pageBreak = [](DocxWriter& w, ListState&) { w.WritePageBreak(); };
  const auto section = [](PageGeometry g) {
    return Step([g](DocxWriter& w, ListState&) { w.StartSection(g); });
  };
  Block item = Text("first item");
  item.paragraph.kind = kListItem;
  item.paragraph.ordered = true;
  const std::vector<std::vector<Step>> cases = {
      // A section ends in a plain paragraph and in one with properties.
      {section(kPortrait), block(Text("tall")), pageBreak, section(kLandscape),
       block(Text("wide", Alignment::kCenter)), pageBreak, block(Text("wider")), pageBreak,
       section(kPortrait), block(Text("tall again"))},
      // A section ends in a table, then on an empty page; tables meet.
      {block(testing::OneCellTable()), pageBreak, section(kLandscape), block(item),
       block(Text("after the table")), pageBreak, pageBreak, section(kPortrait),
       block(testing::OneCellTable()), block(testing::OneCellTable())},
      // Empty pages at the end.
      {block(Text("only page")), pageBreak, pageBreak},
  };
  for (size_t c = 0; c < cases.size(); ++c) {
    DocxWriter whole, streamed;
    ListState wholeLists, streamedLists;
    std::string handedOn = DocxWriter::DocumentXmlHead();
    for (const Step& step : cases[c]) {
      step(whole, wholeLists);
      step(streamed, streamedLists);
      streamed.HandOnSettledBody([&](std::string_view text) { handedOn += text; });
    }
    streamed.FinishBody();
    handedOn += streamed.Body() + streamed.DocumentXmlTail();
    const std::string expected = whole.RenderDocumentXml();
    EXPECT_EQ(handedOn, expected) << "case " << c;
    EXPECT_LT(streamed.Body().size(), whole.Body().size()) << "case " << c << ": nothing handed on";
  }
}

}  // namespace
}  // namespace vorlan::docx
