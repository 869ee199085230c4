// Document information entries written through the library survive a save
// (the engine's, as no save export exists yet), checked by reading the saved
// bytes back and by poppler's pdfinfo.
#include <gtest/gtest.h>

#include <string>

#include "support/engine_helpers.h"
#include "support/metadata_fixtures.h"
#include "support/pdf_builder.h"
#include "support/test_env.h"
#include "vorlan.h"

namespace vorlan::testing {
namespace {

// Saves through the engine and opens the bytes again.
VorlanDocument SavedAndReloaded(VorlanDocument doc, std::string* keep) {
  *keep = SaveWithEngine(doc);
  // The bytes go into the caller's string, so they outlive this function and can still be searched
  // or written to disk after the reload.
  EXPECT_FALSE(keep->empty());
  return LoadDocumentFromMemory(keep->data(), static_cast<int32_t>(keep->size()), nullptr);
}

// One way of asking for removal: an empty string and a null pointer both have to delete the entry.
struct RemoveCase {
  const char* name;
  const char* value;
  // gtest prints the case name in its messages instead of the raw bytes of the struct.
  friend void PrintTo(const RemoveCase& c, std::ostream* os) { *os << c.name; }
};

class RemovingValue : public ::testing::TestWithParam<RemoveCase> {};

// Only Title is removed. Author stays as the control, so dropping the whole information dictionary
// would fail too.
TEST_P(RemovingValue, DeletesTheEntryAlsoInTheSavedFile) {
  VorlanDocument doc = LoadDocument(FixtureFile("info.pdf", WithInfo()).c_str(), nullptr);
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ(SetDocumentMetadataField(doc, "Title", GetParam().value), 1);
  {
    // The inner scope ends m before the document is saved.
    Meta m(doc);
    // Null means that the entry is absent; a Title kept with an empty value would not be a
    // removal.
    EXPECT_EQ(m.record->title, nullptr);
    EXPECT_EQ(Str(m.record->author), "Ann");
  }
  std::string bytes;
  VorlanDocument reloaded = SavedAndReloaded(doc, &bytes);
  ASSERT_NE(reloaded, nullptr);
  {
    Meta m(reloaded);
    EXPECT_EQ(m.record->title, nullptr);
    EXPECT_EQ(Str(m.record->author), "Ann");
  }
  // Searching the raw bytes also finds an old Title entry left behind in the file, which reading
  // back through the library need not show.
  EXPECT_EQ(bytes.find("/Title"), std::string::npos);
  CloseDocument(reloaded);
  CloseDocument(doc);
}

INSTANTIATE_TEST_SUITE_P(Table, RemovingValue,
                         ::testing::Values(RemoveCase{"Empty", ""}, RemoveCase{"Null", nullptr}),
                         [](const auto& info) { return std::string(info.param.name); });

// Whether the source already has an information dictionary decides if the setter extends one or
// must start one.
struct SourceCase {
  const char* name;
  bool hasInfo;
  friend void PrintTo(const SourceCase& c, std::ostream* os) { *os << c.name; }
};

class WrittenValue : public ::testing::TestWithParam<SourceCase> {};

TEST_P(WrittenValue, ReadsBackUnchangedBeforeAndAfterSave) {
  const PdfBuilder source = GetParam().hasInfo ? WithInfo() : WithoutInfo();
  VorlanDocument doc = LoadDocument(FixtureFile("in.pdf", source).c_str(), nullptr);
  ASSERT_NE(doc, nullptr);
  // The order must match got[] in check below, because the two arrays are compared by index.
  const char* keys[] = {"Title", "Author", "Subject", "Keywords", "Creator"};
  for (const char* key : keys) {
    // The key is part of its own value, so two fields stored under each other's names would fail
    // the comparison.
    EXPECT_EQ(SetDocumentMetadataField(doc, key, (std::string(key) + " " + kNonAscii).c_str()), 1)
        << key;
  }
  // An ASSERT inside this lambda leaves only the lambda; the test body carries on after it.
  auto check = [&](VorlanDocument d) {
    Meta m(d);
    ASSERT_NE(m.record, nullptr);
    const char* got[] = {m.record->title, m.record->author, m.record->subject, m.record->keywords,
                         m.record->creator};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(Str(got[i]), std::string(keys[i]) + " " + kNonAscii);
  };
  check(doc);

  std::string bytes;
  VorlanDocument reloaded = SavedAndReloaded(doc, &bytes);
  ASSERT_NE(reloaded, nullptr);
  check(reloaded);
  CloseDocument(reloaded);
  CloseDocument(doc);

  // An independent reader sees the title too.
  if (!VORLAN_HOST_TOOLS) return;
  const std::string saved = ScratchPath("saved.pdf");
  // The same bytes that were reloaded above go to disk, so both readers judge one save.
  ASSERT_TRUE(WriteFileBytes(saved, bytes));
  const CommandResult info = RunCommand("pdfinfo -enc UTF-8 '" + saved + "'");
  ASSERT_EQ(info.exitCode, 0) << info.output;
  // The run of spaces is pdfinfo's padding after its label; the second Title is where the value
  // starts.
  EXPECT_NE(info.output.find(std::string("Title:           Title ") + kNonAscii), std::string::npos)
      << info.output;
}

INSTANTIATE_TEST_SUITE_P(Table, WrittenValue,
                         ::testing::Values(SourceCase{"FileWithInfo", true},
                                           SourceCase{"FileWithoutInfo", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Here the document comes from CreateNewDocument, not from a fixture file.
TEST(Metadata, NewDocumentKeepsTitleThroughSave) {
  VorlanDocument doc = CreateNewDocument();
  ASSERT_NE(doc, nullptr);
  ASSERT_EQ(SetDocumentMetadataField(doc, "Title", kNonAscii), 1);
  std::string bytes;
  VorlanDocument reloaded = SavedAndReloaded(doc, &bytes);
  ASSERT_NE(reloaded, nullptr);
  Meta m(reloaded);
  EXPECT_EQ(Str(m.record->title), kNonAscii);
  CloseDocument(reloaded);
  CloseDocument(doc);
}

}  // namespace
}  // namespace vorlan::testing
