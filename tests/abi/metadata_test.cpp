// Document information entries: reading, refused keys, and the strings as
// they leave the library (always valid UTF-8).
#include <gtest/gtest.h>

#include <string>

#include "support/metadata_fixtures.h"
#include "support/pdf_builder.h"
#include "support/test_env.h"
#include "vorlan.h"

namespace vorlan::testing {
namespace {

TEST(Metadata, ReadsAllEightEntriesAsStored) {
  VorlanDocument doc = LoadDocument(FixtureFile("info.pdf", WithInfo()).c_str(), nullptr);
  ASSERT_NE(doc, nullptr);
  Meta m(doc);
  ASSERT_NE(m.record, nullptr);
  EXPECT_EQ(Str(m.record->title), "Report");
  EXPECT_EQ(Str(m.record->author), "Ann");
  EXPECT_EQ(Str(m.record->subject), "Tests");
  EXPECT_EQ(Str(m.record->keywords), "a, b");
  EXPECT_EQ(Str(m.record->creator), "builder");
  EXPECT_EQ(Str(m.record->producer), "fixture-writer");
  // Dates come back as the raw PDF strings. One ends in a written offset and the other in Z, and
  // neither is converted to the other form.
  EXPECT_EQ(Str(m.record->creationDate), "D:20240102030405+00'00'");
  EXPECT_EQ(Str(m.record->modDate), "D:20250102030405Z");
  CloseDocument(doc);
}

TEST(Metadata, AbsentEntriesAreNull) {
  VorlanDocument doc = LoadDocument(FixtureFile("plain.pdf", WithoutInfo()).c_str(), nullptr);
  ASSERT_NE(doc, nullptr);
  Meta m(doc);
  ASSERT_NE(m.record, nullptr);
  // The pointers themselves are compared, because an absent entry must be null and not an empty
  // string.
  for (const char* field :
       {m.record->title, m.record->author, m.record->subject, m.record->keywords, m.record->creator,
        m.record->producer, m.record->creationDate, m.record->modDate}) {
    EXPECT_EQ(field, nullptr);
  }
  CloseDocument(doc);
}

class RefusedKey : public ::testing::TestWithParam<const char*> {};

// The record is read after the refused call. Title, producer and creation date are the entries
// that the near-miss keys of the table could have hit.
TEST_P(RefusedKey, ChangesNothing) {
  VorlanDocument doc = LoadDocument(FixtureFile("info.pdf", WithInfo()).c_str(), nullptr);
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ(SetDocumentMetadataField(doc, GetParam(), "changed"), 0);
  Meta m(doc);
  EXPECT_EQ(Str(m.record->title), "Report");
  EXPECT_EQ(Str(m.record->producer), "fixture-writer");
  EXPECT_EQ(Str(m.record->creationDate), "D:20240102030405+00'00'");
  CloseDocument(doc);
}

// Keys have to match exactly: a different case or a trailing space is refused. Producer and the
// two dates can be read through the record but not set, and Trapped has no field in the record.
INSTANTIATE_TEST_SUITE_P(Table, RefusedKey,
                         ::testing::Values("Producer", "title", "TITLE", "CreationDate", "ModDate",
                                           "", "Title ", "Trapped"));

TEST(Metadata, NullKeyIsRefused) {
  VorlanDocument doc = CreateNewDocument();
  EXPECT_EQ(SetDocumentMetadataField(doc, nullptr, "x"), 0);
  CloseDocument(doc);
}

struct Utf16Case {
  // Used as the suffix of the test name, so it must be unique and made of letters and digits.
  const char* name;
  const char* unitsHex;  // UTF-16BE units of the Title, after the mark
  std::string utf8;
  // GoogleTest finds this by argument lookup and prints the case name; otherwise a failure would
  // show the raw bytes of the struct.
  friend void PrintTo(const Utf16Case& c, std::ostream* os) { *os << c.name; }
};

class Utf16Title : public ::testing::TestWithParam<Utf16Case> {};

// The engine hands over unpaired surrogates as they stand in the file; the
// record holds U+FFFD for each, so that a strict UTF-8 decoder accepts it.
TEST_P(Utf16Title, ComesOutAsValidUtf8) {
  const std::string path = ScratchPath("title.pdf");
  ASSERT_TRUE(WriteFileBytes(path, TitleInUtf16Pdf(GetParam().unitsHex)));
  VorlanDocument doc = LoadDocument(path.c_str(), nullptr);
  ASSERT_NE(doc, nullptr);
  Meta m(doc);
  ASSERT_NE(m.record, nullptr);
  EXPECT_EQ(Str(m.record->title), GetParam().utf8);
  CloseDocument(doc);
}

// U+FFFD in UTF-8: the bits 1111 111111 111101 with their prefixes give EF BF BD.
const std::string kReplacement = "\xEF\xBF\xBD";

// D83D DE00 is 0x10000 + (0x3D << 10) + 0x200 = U+1F600, or F0 9F 98 80. In reverse order neither
// half has a partner, so there are two replacements. In HighBeforeAPair the D800 must be replaced
// without using up the D83D after it, which still belongs to a valid pair. HighAtTheEnd has no
// next unit to look at.
INSTANTIATE_TEST_SUITE_P(
    Table, Utf16Title,
    ::testing::Values(Utf16Case{"LoneHigh", "0061D8000062", "a" + kReplacement + "b"},
                      Utf16Case{"LoneLow", "0061DC000062", "a" + kReplacement + "b"},
                      Utf16Case{"ReversedPair", "DE00D83D", kReplacement + kReplacement},
                      Utf16Case{"ValidPair", "D83DDE00", "\xF0\x9F\x98\x80"},
                      Utf16Case{"HighAtTheEnd", "0061D83D", "a" + kReplacement},
                      Utf16Case{"HighBeforeAPair", "D800D83DDE00",
                                kReplacement + "\xF0\x9F\x98\x80"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vorlan::testing
