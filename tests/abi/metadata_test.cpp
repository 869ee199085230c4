// Document information entries: reading, writing, removal, and that written
// values survive a save (checked by the engine and by poppler's pdfinfo).
#include <gtest/gtest.h>

#include <string>

#include "support/pdf_builder.h"
#include "support/test_env.h"
#include "vorlan.h"

namespace vorlan::testing {
namespace {

// "Zoë" with a diaeresis and U+1F600 outside the basic plane.
const char kNonAscii[] = "Zo\xC3\xAB \xF0\x9F\x98\x80 caf\xC3\xA9";

PdfBuilder WithInfo() {
  PdfBuilder b;
  b.AddPage().Text(72, 700, 12, "text");
  b.Info("Title", "Report")
      .Info("Author", "Ann")
      .Info("Subject", "Tests")
      .Info("Keywords", "a, b")
      .Info("Creator", "builder")
      .Info("Producer", "fixture-writer")
      .Info("CreationDate", "D:20240102030405+00'00'")
      .Info("ModDate", "D:20250102030405Z");
  return b;
}

PdfBuilder WithoutInfo() {
  PdfBuilder b;
  b.AddPage().Text(72, 700, 12, "text");
  return b;
}

struct Meta {
  explicit Meta(VorlanDocument doc) : record(GetDocumentMetadata(doc)) {}
  ~Meta() { FreeDocumentMetadata(record); }
  DocumentMetadata* record;
};

std::string Str(const char* s) { return s ? s : "<null>"; }

// Saves through the engine and opens the bytes again.
VorlanDocument SavedAndReloaded(VorlanDocument doc, std::string* keep) {
  *keep = SaveWithEngine(doc);
  EXPECT_FALSE(keep->empty());
  return LoadDocumentFromMemory(keep->data(), static_cast<int32_t>(keep->size()), nullptr);
}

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
  EXPECT_EQ(Str(m.record->creationDate), "D:20240102030405+00'00'");
  EXPECT_EQ(Str(m.record->modDate), "D:20250102030405Z");
  CloseDocument(doc);
}

TEST(Metadata, AbsentEntriesAreNull) {
  VorlanDocument doc = LoadDocument(FixtureFile("plain.pdf", WithoutInfo()).c_str(), nullptr);
  ASSERT_NE(doc, nullptr);
  Meta m(doc);
  ASSERT_NE(m.record, nullptr);
  for (const char* field :
       {m.record->title, m.record->author, m.record->subject, m.record->keywords, m.record->creator,
        m.record->producer, m.record->creationDate, m.record->modDate}) {
    EXPECT_EQ(field, nullptr);
  }
  CloseDocument(doc);
}

class RefusedKey : public ::testing::TestWithParam<const char*> {};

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

INSTANTIATE_TEST_SUITE_P(Table, RefusedKey,
                         ::testing::Values("Producer", "title", "TITLE", "CreationDate", "ModDate",
                                           "", "Title ", "Trapped"));

TEST(Metadata, NullKeyIsRefused) {
  VorlanDocument doc = CreateNewDocument();
  EXPECT_EQ(SetDocumentMetadataField(doc, nullptr, "x"), 0);
  CloseDocument(doc);
}

struct RemoveCase {
  const char* name;
  const char* value;
};

class RemovingValue : public ::testing::TestWithParam<RemoveCase> {};

TEST_P(RemovingValue, DeletesTheEntryAlsoInTheSavedFile) {
  VorlanDocument doc = LoadDocument(FixtureFile("info.pdf", WithInfo()).c_str(), nullptr);
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ(SetDocumentMetadataField(doc, "Title", GetParam().value), 1);
  {
    Meta m(doc);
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
  EXPECT_EQ(bytes.find("/Title"), std::string::npos);
  CloseDocument(reloaded);
  CloseDocument(doc);
}

INSTANTIATE_TEST_SUITE_P(Table, RemovingValue,
                         ::testing::Values(RemoveCase{"Empty", ""}, RemoveCase{"Null", nullptr}),
                         [](const auto& info) { return std::string(info.param.name); });

struct SourceCase {
  const char* name;
  bool hasInfo;
};

class WrittenValue : public ::testing::TestWithParam<SourceCase> {};

TEST_P(WrittenValue, ReadsBackUnchangedBeforeAndAfterSave) {
  const PdfBuilder source = GetParam().hasInfo ? WithInfo() : WithoutInfo();
  VorlanDocument doc = LoadDocument(FixtureFile("in.pdf", source).c_str(), nullptr);
  ASSERT_NE(doc, nullptr);
  const char* keys[] = {"Title", "Author", "Subject", "Keywords", "Creator"};
  for (const char* key : keys) {
    EXPECT_EQ(SetDocumentMetadataField(doc, key, (std::string(key) + " " + kNonAscii).c_str()), 1)
        << key;
  }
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
  ASSERT_TRUE(WriteFileBytes(saved, bytes));
  const CommandResult info = RunCommand("pdfinfo -enc UTF-8 '" + saved + "'");
  ASSERT_EQ(info.exitCode, 0) << info.output;
  EXPECT_NE(info.output.find(std::string("Title:           Title ") + kNonAscii), std::string::npos)
      << info.output;
}

INSTANTIATE_TEST_SUITE_P(Table, WrittenValue,
                         ::testing::Values(SourceCase{"FileWithInfo", true},
                                           SourceCase{"FileWithoutInfo", false}),
                         [](const auto& info) { return std::string(info.param.name); });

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
