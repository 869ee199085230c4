// Saving through the exports as an application calls them: files judged by
// qpdf and poppler, the modification date, memory saves, password
// protection and its removal, the tool's save commands, stale and null
// arguments, and saves from several threads at once.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "support/metadata_fixtures.h"
#include "support/pdf_builder.h"
#include "support/regex.h"
#include "support/test_env.h"
#include "test_paths.h"
#include "vorlan.h"

namespace vorlan::testing {
namespace {

// Only the tool's own path is quoted here. The arguments go to the shell as given, so callers put
// single quotes round each path they pass.
std::string Tool(const std::string& args) { return std::string("'") + VORLAN_TOOL + "' " + args; }

// One document to run the save checks on. The name labels failures through SCOPED_TRACE and does
// not have to be usable as a file name: for installed PDFs it is the whole path.
struct Fixture {
  std::string name;
  std::string path;
};

// Every kind of document the suite writes, plus documentation PDFs that
// Debian packages install, where present.
std::vector<Fixture> Fixtures() {
  // Each document is built in a block of its own, so one builder's pages and fonts cannot leak
  // into the next. The list varies with the machine, since the font and the installed PDFs are
  // added only when found.
  std::vector<Fixture> out;
  {
    PdfBuilder b;
    b.AddPage()
        .Text(72, 700, 12, "Plain text page")
        .Text(72, 680, 10, "second line", "Times-Roman");
    b.AddPage(400, 300, 90).Text(20, 250, 14, "Rotated page");
    out.push_back({"text", FixtureFile("save_text.pdf", b)});
  }
  {
    PdfBuilder b;
    std::vector<uint8_t> rgb(32 * 32 * 3);
    // The cast wraps modulo 256, which gives varied samples instead of one flat colour: i = 36
    // gives 252, and i = 37 gives 259, stored as 3.
    for (size_t i = 0; i < rgb.size(); ++i) rgb[i] = static_cast<uint8_t>(i * 7);
    b.AddPage(300, 300)
        .Image(32, 32, rgb, 10, 10, 100, 100)
        .Form("BT /F1 10 Tf 0 0 Td (form text) Tj ET", 100, 20, 150, 200)
        .Rect(150, 20, 50, 50, true, {1, 0, 0})
        .Annotation("Text", 200, 200, 220, 220, "a note")
        .UriLink(10, 250, 100, 270, "https://example.org/");
    b.Outline("Start", 0);
    out.push_back({"images_forms_annots", FixtureFile("save_mixed.pdf", b)});
  }
  {
    auto font = pdf_builder::TrueTypeFont::Load("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                                                "DejaVu");
    // Without the DejaVu font on the machine this fixture is left out and the others still run, so
    // a pass does not by itself show that embedded fonts were covered.
    if (font) {
      PdfBuilder b;
      // The escapes are the UTF-8 bytes of é. Each one ends by itself because the character after
      // it, a t or a space, is not a hex digit; a letter from a to f there would be taken into the
      // escape.
      b.AddPage().Text(72, 700, 14, "Embedded \xC3\xA9t\xC3\xA9 font", font);
      out.push_back({"truetype", FixtureFile("save_truetype.pdf", b)});
    }
  }
  out.push_back({"info", FixtureFile("save_info.pdf", WithInfo())});
  for (const char* installed :
       {"/usr/share/doc/cvs/cvs-paper.pdf", "/usr/share/doc/pssh/pssh-HOWTO.pdf"}) {
    struct stat st;
    // A missing file is skipped silently, and the path serves as the name too.
    if (stat(installed, &st) == 0) out.push_back({installed, installed});
  }
  return out;
}

int QpdfCheck(const std::string& path, const std::string& password = "") {
  // With no password the option is left out altogether, so the same helper can also show that a
  // locked file is refused without one.
  const std::string pw = password.empty() ? "" : " --password='" + password + "'";
  return RunCommand("qpdf --check" + pw + " '" + path + "'").exitCode;
}

// `password` is given as the user password, or as the owner password when
// `owner` is set.
std::string PopplerText(const std::string& path, const std::string& password = "",
                        bool owner = false) {
  // Only the output is returned, not the exit code, so callers judge a run by comparing its text
  // with that of the source file.
  const std::string pw =
      password.empty() ? "" : std::string(owner ? " -opw '" : " -upw '") + password + "'";
  return RunCommand("pdftotext" + pw + " '" + path + "' -").output;
}

// Every fixture saved plainly, with compression and with passwords passes
// qpdf's check and reads back with the same text.
TEST(SaveFiles, IndependentReadersAcceptEveryFileWritten) {
  VORLAN_REQUIRE_HOST_TOOLS();
  int index = 0;
  for (const Fixture& f : Fixtures()) {
    SCOPED_TRACE(f.name);
    // Output files are numbered, not named after the fixture, because an installed fixture's name
    // contains slashes. The first fixture writes out0_saved.pdf, out0_compressed.pdf and
    // out0_locked.pdf.
    const std::string base = ScratchPath("out" + std::to_string(index++));
    VorlanDocument doc = LoadDocument(f.path.c_str(), nullptr);
    ASSERT_NE(doc, nullptr);
    // The page stays open across all three saves and is closed before its document.
    VorlanPage page = LoadPage(doc, 0);  // validated
    // The reference text comes from the source file through the same reader as the later checks,
    // so the comparison shows what saving changed and not how poppler lays out text.
    const std::string text = PopplerText(f.path);
    ASSERT_TRUE(SaveDocument(doc, (base + "_saved.pdf").c_str()));
    // Requested after the plain save, so that _saved.pdf is written without it.
    SetSaveTextCompressionLevel(doc, 9);
    ASSERT_TRUE(SaveDocument(doc, (base + "_compressed.pdf").c_str()));
    ASSERT_TRUE(SaveDocumentWithPassword(doc, (base + "_locked.pdf").c_str(), "user", "owner"));
    ClosePage(page);
    CloseDocument(doc);
    EXPECT_EQ(QpdfCheck(base + "_saved.pdf"), 0);
    EXPECT_EQ(QpdfCheck(base + "_compressed.pdf"), 0);
    EXPECT_EQ(QpdfCheck(base + "_locked.pdf", "user"), 0);
    EXPECT_EQ(QpdfCheck(base + "_locked.pdf", "owner"), 0);
    // Without a password the check has to fail. Otherwise the two checks above would also pass on
    // a file that was not encrypted at all.
    EXPECT_NE(QpdfCheck(base + "_locked.pdf"), 0);
    EXPECT_EQ(PopplerText(base + "_saved.pdf"), text);
    EXPECT_EQ(PopplerText(base + "_compressed.pdf"), text);
    EXPECT_EQ(PopplerText(base + "_locked.pdf", "user"), text);
    // Poppler takes the owner password through an option of its own, so both ways into the file
    // are read, not just the user's.
    EXPECT_EQ(PopplerText(base + "_locked.pdf", "owner", true), text);
  }
}

TEST(SaveFiles, RefreshesOnlyAModificationDateOfTheStandardLength) {
  PdfBuilder standard = WithInfo();
  // This date has 23 characters: the prefix D:, 14 digits and a seven character offset. The one
  // WithInfo brings, D:20250102030405Z, has 17 and stands for the length that is left alone.
  standard.Info("ModDate", "D:20000101000000+00'00'");
  const struct {
    const char* name;
    PdfBuilder builder;
    bool refreshed;
  } cases[] = {{"standard", standard, true}, {"short", WithInfo(), false}};
  for (const auto& c : cases) {
    VorlanDocument doc =
        LoadDocument(FixtureFile(std::string(c.name) + "_date.pdf", c.builder).c_str(), nullptr);
    ASSERT_NE(doc, nullptr);
    const std::string path = ScratchPath(std::string(c.name) + "_dated.pdf");
    ASSERT_TRUE(SaveDocument(doc, path.c_str()));
    CloseDocument(doc);
    doc = LoadDocument(path.c_str(), nullptr);
    Meta m(doc);
    ASSERT_NE(m.record->modDate, nullptr);
    const std::string date = m.record->modDate;
    if (c.refreshed) {
      // After "D:20" the pattern wants a digit from 2 to 9 and eleven more, 14 digits in all,
      // which admits the years 2020 to 2099. The old date has 0 in that place and cannot match,
      // and regex_match allows nothing before or after.
      EXPECT_TRUE(std::regex_match(date, std::regex("D:20[2-9][0-9]{11}\\+00'00'"))) << date;
      EXPECT_NE(date, "D:20000101000000+00'00'");
    } else {
      // The short date has to come through the save character for character.
      EXPECT_EQ(date, "D:20250102030405Z");
    }
    CloseDocument(doc);
  }
}

TEST(SaveMemory, BuffersHoldTheDocumentAndTheSnapshotAppends) {
  // Kept for the whole test, because the snapshot is later compared with these very bytes.
  const std::string source = WithInfo().Build();
  VorlanDocument doc =
      LoadDocumentFromMemory(source.data(), static_cast<int32_t>(source.size()), nullptr);
  ASSERT_NE(doc, nullptr);
  // An edit made before both saves, so that reading the title back shows the bytes carry the
  // document's present state and not just the source.
  ASSERT_TRUE(SetDocumentMetadataField(doc, "Title", "Changed"));
  uint8_t* data = nullptr;
  int32_t size = 0;
  ASSERT_TRUE(SaveDocumentToMemory(doc, &data, &size));
  ASSERT_GT(size, 0);
  // Copied before the buffer goes back through FreeBuffer, since the same two variables receive
  // the next export's result.
  const std::string full(reinterpret_cast<char*>(data), size);
  FreeBuffer(data);
  ASSERT_TRUE(SaveDocumentSnapshotToMemory(doc, &data, &size));
  const std::string snapshot(reinterpret_cast<char*>(data), size);
  FreeBuffer(data);
  // An incremental update leaves the original bytes in place and appends to them, so the snapshot
  // has to begin with the whole source.
  EXPECT_EQ(snapshot.compare(0, source.size(), source), 0) << "an incremental save";
  for (const std::string* bytes : {&full, &snapshot}) {
    VorlanDocument reread =
        LoadDocumentFromMemory(bytes->data(), static_cast<int32_t>(bytes->size()), nullptr);
    ASSERT_NE(reread, nullptr);
    Meta m(reread);
    EXPECT_STREQ(m.record->title, "Changed");
    CloseDocument(reread);
  }
  CloseDocument(doc);
}

// Found by the assembly fuzz target: a damaged page tree (its /Kids list
// names itself) to which a page was added that the engine counted but did
// not write back, so the saves had to refuse their bytes. Untouched, the
// file saves and reopens whole through both memory exports; the page the
// tree does not take is now refused by AddPage itself, with a line, and
// every save still reopens with the page count. (The memory exports'
// refusal of bytes with another count is tested with a substituted reload
// in SaveCalls.MemoryBytesThatWouldLosePagesAreRefused.)
TEST(SaveMemory, BytesThatWouldReopenWithOtherPagesAreNotHandedOut) {
  // The input lies in the fuzz directory beside the hostile inputs, hence the step up from the
  // configured path.
  const std::string source = ReadFileBytes(std::string(VORLAN_HOSTILE_INPUTS) +
                                           "/../fuzz/memory-save-would-lose-a-page.pdf");
  ASSERT_FALSE(source.empty());
  VorlanDocument doc =
      LoadDocumentFromMemory(source.data(), static_cast<int32_t>(source.size()), nullptr);
  ASSERT_NE(doc, nullptr);
  // The count the engine reports for the damaged file is the measure for every reopened copy
  // below, so the test does not fix a number of its own.
  const int32_t pages = GetPageCount(doc);
  ASSERT_GT(pages, 0);
  // Both memory exports have the same signature, so one table of function pointers puts them
  // through the same checks.
  struct Export {
    const char* name;
    VorlanBool (*save)(VorlanDocument, uint8_t**, int32_t*);
  };
  const Export exports[] = {{"SaveDocumentToMemory", SaveDocumentToMemory},
                            {"SaveDocumentSnapshotToMemory", SaveDocumentSnapshotToMemory}};
  for (const Export& e : exports) {
    SCOPED_TRACE(e.name);
    uint8_t* data = nullptr;
    int32_t size = 0;
    ASSERT_TRUE(e.save(doc, &data, &size));
    VorlanDocument reread = LoadDocumentFromMemory(data, size, nullptr);
    ASSERT_NE(reread, nullptr);
    EXPECT_EQ(GetPageCount(reread), pages);
    // The reopened document is closed before the buffer it was loaded from is freed. Keep this
    // order when changing the loop.
    CloseDocument(reread);
    FreeBuffer(data);
  }

  ::testing::internal::CaptureStderr();
  // The refusal has to show in two ways, a null page and a line on stderr, so the capture covers
  // this one call only.
  EXPECT_EQ(AddPage(doc, 1, 120, 200), nullptr);
  const std::string log = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(log.find("AddPage: the page tree does not take a page at 1; nothing added"),
            std::string::npos)
      << log;
  // The refused page must not be counted either. This is an assertion because the saves below are
  // measured against the same count.
  ASSERT_EQ(GetPageCount(doc), pages);
  // The same round trip again, now after the refused AddPage: it shows that the attempt left
  // nothing behind that would spoil a later save.
  for (const Export& e : exports) {
    SCOPED_TRACE(e.name);
    uint8_t* data = nullptr;
    int32_t size = 0;
    ASSERT_TRUE(e.save(doc, &data, &size));
    VorlanDocument reread = LoadDocumentFromMemory(data, size, nullptr);
    ASSERT_NE(reread, nullptr);
    EXPECT_EQ(GetPageCount(reread), pages);
    CloseDocument(reread);
    FreeBuffer(data);
  }
  const std::string path = ScratchPath("memory_save_lost_page.pdf");
  ASSERT_TRUE(SaveDocument(doc, path.c_str()));
  VorlanDocument saved = LoadDocument(path.c_str(), nullptr);
  ASSERT_NE(saved, nullptr);
  EXPECT_EQ(GetPageCount(saved), pages);
  CloseDocument(saved);
  // Appended after its last kid, a page still goes in and is written.
  VorlanPage appended = AddPage(doc, -1, 120, 200);
  ASSERT_NE(appended, nullptr);
  ClosePage(appended);
  // The count has to rise in the open document first; the save and reload below then show that the
  // page was really written and not merely counted.
  EXPECT_EQ(GetPageCount(doc), pages + 1);
  uint8_t* data = nullptr;
  int32_t size = 0;
  ASSERT_TRUE(SaveDocumentToMemory(doc, &data, &size));
  VorlanDocument reread = LoadDocumentFromMemory(data, size, nullptr);
  ASSERT_NE(reread, nullptr);
  EXPECT_EQ(GetPageCount(reread), pages + 1);
  CloseDocument(reread);
  FreeBuffer(data);
  CloseDocument(doc);
}

// A document opened with its user password: its snapshot cannot be checked
// as an incremental update (that keeps the encryption), so it is the full
// save in plain form, which opens without a password with every page and
// the edit. Protected with an owner password only, the snapshot stays an
// incremental update that opens without one.
TEST(SaveMemory, SnapshotsOfPasswordOpenedDocumentsOpenAgain) {
  PdfBuilder b;
  b.AddPage(300, 300).Text(20, 250, 14, "First page");
  b.AddPage(300, 300).Text(20, 250, 14, "Second page");
  // One unprotected document is the source of both protected files, so it stays open until the
  // loop is done.
  VorlanDocument plain =
      LoadDocument(FixtureFile("snapshot_protected_source.pdf", b).c_str(), nullptr);
  ASSERT_NE(plain, nullptr);
  const struct {
    const char* name;
    const char* user;
    const char* owner;
    bool incremental;
  } cases[] = {{"user and owner password", "u", "o", false},
               {"owner password only", "", "o", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The user password is part of the file name, which keeps the two cases in separate files. A
    // further case needs a different user password or another naming.
    const std::string path = ScratchPath(std::string("snapshot_protected_") + c.user + ".pdf");
    ASSERT_TRUE(SaveDocumentWithPassword(plain, path.c_str(), c.user, c.owner));
    const std::string protectedBytes = ReadFileBytes(path);
    VorlanDocument doc = LoadDocumentFromMemory(
        protectedBytes.data(), static_cast<int32_t>(protectedBytes.size()), c.user);
    ASSERT_NE(doc, nullptr);
    ASSERT_TRUE(SetDocumentMetadataField(doc, "Title", "Edited"));
    uint8_t* data = nullptr;
    int32_t size = 0;
    ASSERT_TRUE(SaveDocumentSnapshotToMemory(doc, &data, &size));
    const std::string snapshot(reinterpret_cast<char*>(data), static_cast<size_t>(size));
    FreeBuffer(data);
    CloseDocument(doc);
    // The comparison is turned into a bool and held against the expected kind of snapshot: true
    // when the protected bytes are its beginning. If the snapshot is shorter than the source,
    // compare takes what there is and reports a difference.
    EXPECT_EQ(snapshot.compare(0, protectedBytes.size(), protectedBytes) == 0, c.incremental);
    // No password is given in either case: whichever form the snapshot took, it has to open
    // without one.
    VorlanDocument reread =
        LoadDocumentFromMemory(snapshot.data(), static_cast<int32_t>(snapshot.size()), nullptr);
    ASSERT_NE(reread, nullptr);
    EXPECT_EQ(GetPageCount(reread), 2);
    {
      Meta meta(reread);
      EXPECT_STREQ(meta.record->title, "Edited");
    }
    CloseDocument(reread);
  }
  CloseDocument(plain);
}

// The placement matrix of the page's only image, as the records report it.
std::vector<double> ImageMatrix(VorlanDocument doc) {
  // The six numbers are copied into the vector, so the list and the page can be released before
  // returning. The result is empty unless the page has exactly one image; callers check for a size
  // of 6 before indexing.
  VorlanPage page = LoadPage(doc, 0);
  ObjectInfoList* list = GetImageObjects(page);
  std::vector<double> m;
  if (list && list->count == 1) {
    const ImageObjectInfo& image = static_cast<ImageObjectInfo*>(list->items)[0];
    m.assign(image.matrix, image.matrix + 6);
  }
  FreeImagePage(list);
  ClosePage(page);
  return m;
}

// A file as compact writers store it (objects in object streams, a
// cross-reference stream) takes incremental snapshots that readers accept,
// also a snapshot of a snapshot, whose last section is the one appended.
TEST(SaveMemory, SnapshotsOfAFileWithACrossReferenceStreamAreValid) {
  VORLAN_REQUIRE_HOST_TOOLS();
  PdfBuilder b;
  std::vector<uint8_t> rgb(8 * 8 * 3, 90);
  b.AddPage(300, 300).Text(20, 250, 14, "Packed page").Image(8, 8, rgb, 10, 10, 50, 50);
  b.AddPage(300, 300).Text(20, 250, 14, "Second page");
  const std::string plain = FixtureFile("xrefstm_plain.pdf", b);
  // The builder's file is repacked by qpdf to get the compact form, and the snapshots are then
  // taken from the repacked bytes.
  const std::string packed = ScratchPath("xrefstm_packed.pdf");
  const CommandResult pack =
      RunCommand("qpdf --object-streams=generate '" + plain + "' '" + packed + "'");
  ASSERT_EQ(pack.exitCode, 0) << pack.output;
  // Not const: at the end of each round it is replaced by the snapshot just made, which becomes
  // the next round's input.
  std::string source = ReadFileBytes(packed);
  // These two checks make sure the input really has an object stream and a cross-reference stream.
  // Without them the test could pass on an ordinary file and prove nothing about this one.
  ASSERT_NE(source.find("/ObjStm"), std::string::npos);
  ASSERT_NE(source.find("/XRef"), std::string::npos);

  // The first matrix scales the unit square to 80 by 40 at (150, 20). The second also turns it a
  // quarter: (1, 0) lands on (200, 160) and (0, 1) on (140, 100), so the image covers x 140 to 200
  // and y 100 to 160. Signs and the off-diagonal values are thus tested too.
  const double placements[][6] = {{80, 0, 0, 40, 150, 20}, {0, 60, -60, 0, 200, 100}};
  int generation = 0;
  for (const auto& m : placements) {
    SCOPED_TRACE(generation);
    VorlanDocument doc =
        LoadDocumentFromMemory(source.data(), static_cast<int32_t>(source.size()), nullptr);
    ASSERT_NE(doc, nullptr);
    VorlanPage page = LoadPage(doc, 0);
    // Index 1 is the image, as the builder put the text on the page before it. Swapping those two
    // calls above would move the text instead.
    ASSERT_TRUE(UpdateObjectMatrix(page, 1, m[0], m[1], m[2], m[3], m[4], m[5]));
    ClosePage(page);
    const std::string title = "Generation " + std::to_string(generation);
    ASSERT_TRUE(SetDocumentMetadataField(doc, "Title", title.c_str()));
    uint8_t* data = nullptr;
    int32_t size = 0;
    ASSERT_TRUE(SaveDocumentSnapshotToMemory(doc, &data, &size));
    const std::string snapshot(reinterpret_cast<char*>(data), static_cast<size_t>(size));
    FreeBuffer(data);
    CloseDocument(doc);
    // In the second round the source is the first snapshot, so this also shows that the section
    // appended earlier is kept as it was.
    EXPECT_EQ(snapshot.compare(0, source.size(), source), 0) << "an incremental save";
    const std::string path = ScratchPath("xrefstm_snapshot" + std::to_string(generation) + ".pdf");
    ASSERT_TRUE(WriteFileBytes(path, snapshot));
    const CommandResult check = RunCommand("qpdf --check '" + path + "'");
    EXPECT_EQ(check.exitCode, 0) << check.output;
    // The second page is not edited in either round; its text shows that objects the update does
    // not touch can still be reached through the older sections.
    EXPECT_NE(RunCommand("pdftotext '" + path + "' -").output.find("Second page"),
              std::string::npos);

    VorlanDocument reread =
        LoadDocumentFromMemory(snapshot.data(), static_cast<int32_t>(snapshot.size()), nullptr);
    ASSERT_NE(reread, nullptr);
    const std::vector<double> placed = ImageMatrix(reread);
    ASSERT_EQ(placed.size(), 6u);
    // Compared with a small tolerance, since the numbers have been written to the file and parsed
    // again.
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(placed[i], m[i], 1e-3) << i;
    {
      Meta meta(reread);
      EXPECT_STREQ(meta.record->title, title.c_str());
    }
    CloseDocument(reread);
    // Feeds the snapshot back in, which makes the second round a snapshot of a snapshot.
    source = snapshot;
    ++generation;
  }
}

TEST(SavePasswords, ProtectedFileOpensWithEitherPasswordAndLosesItOnRemoval) {
  VorlanDocument doc = LoadDocument(FixtureFile("pw_source.pdf", WithInfo()).c_str(), nullptr);
  ASSERT_NE(doc, nullptr);
  const std::string locked = ScratchPath("pw_locked.pdf");
  ASSERT_TRUE(SaveDocumentWithPassword(doc, locked.c_str(), "user", nullptr));
  CloseDocument(doc);
  EXPECT_EQ(LoadDocument(locked.c_str(), nullptr), nullptr);
  // This belongs to the load just above, so no other library call should be put between the two.
  EXPECT_EQ(VorlanGetLastError(), 4u);
  EXPECT_EQ(LoadDocument(locked.c_str(), "wrong"), nullptr);
  // A null owner password: the user password is the owner password too.
  doc = LoadDocument(locked.c_str(), "user");
  ASSERT_NE(doc, nullptr);
  {
    Meta m(doc);
    EXPECT_STREQ(m.record->title, "Report");
  }
  // Protected again with a new password: once encrypted, not twice.
  const std::string relocked = ScratchPath("pw_relocked.pdf");
  // The document was opened with the old password and is still open, so this save and the removal
  // below both start from an encrypted source and from the same handle.
  ASSERT_TRUE(SaveDocumentWithPassword(doc, relocked.c_str(), "new", "boss"));
  const std::string plain = ScratchPath("pw_plain.pdf");
  ASSERT_TRUE(RemoveDocumentSecurity(doc, plain.c_str()));
  CloseDocument(doc);
  // Either new password has to open the file and give a readable title; a file encrypted twice
  // could open and still yield garbled strings.
  for (const char* pw : {"new", "boss"}) {
    VorlanDocument again = LoadDocument(relocked.c_str(), pw);
    ASSERT_NE(again, nullptr) << pw;
    Meta m(again);
    EXPECT_STREQ(m.record->title, "Report");
    CloseDocument(again);
  }
  VorlanDocument open = LoadDocument(plain.c_str(), nullptr);
  ASSERT_NE(open, nullptr);
  {
    Meta m(open);
    EXPECT_STREQ(m.record->title, "Report");
  }
  CloseDocument(open);
  // Only these last checks need qpdf. Testing the flag here, instead of requiring the tools at the
  // start, lets the rest of the test run on machines without them.
  if (VORLAN_HOST_TOOLS) {
    EXPECT_EQ(QpdfCheck(plain), 0);
    // For an encrypted file qpdf prints a line with the revision as "R = " and a number; its
    // absence means that no encryption is left.
    EXPECT_EQ(RunCommand("qpdf --show-encryption '" + plain + "'").output.find("R = "),
              std::string::npos);
  }
}

TEST(SaveArguments, NullAndClosedHandlesFail) {
  // Shared by all the failing calls below. The end of the test checks that they are still null and
  // zero, so no failing export may write to its outputs.
  uint8_t* data = nullptr;
  int32_t size = 0;
  const std::string path = ScratchPath("never.pdf");
  EXPECT_FALSE(SaveDocument(nullptr, path.c_str()));
  EXPECT_FALSE(SaveDocumentToMemory(nullptr, &data, &size));
  EXPECT_FALSE(SaveDocumentSnapshotToMemory(nullptr, &data, &size));
  EXPECT_FALSE(SaveDocumentWithPassword(nullptr, path.c_str(), "a", "b"));
  EXPECT_FALSE(RemoveDocumentSecurity(nullptr, path.c_str()));
  // Returns nothing to check; the call only has to come back without crashing.
  SetSaveTextCompressionLevel(nullptr, 5);

  VorlanDocument doc = CreateNewDocument();
  EXPECT_FALSE(SaveDocument(doc, nullptr));
  EXPECT_FALSE(SaveDocumentToMemory(doc, nullptr, &size));
  EXPECT_FALSE(SaveDocumentToMemory(doc, &data, nullptr));
  EXPECT_FALSE(SaveDocumentWithPassword(doc, nullptr, "a", "b"));
  // The parent directories do not exist, so this is a failure to open the output and not a bad
  // argument.
  EXPECT_FALSE(SaveDocument(doc, ScratchPath("no/such/dir/x.pdf").c_str()));
  CloseDocument(doc);

  char handle[32];
  // The closed handle's value is still held in doc and is formatted here with %p, the form in
  // which the expected log lines contain it.
  std::snprintf(handle, sizeof handle, "%p", static_cast<void*>(doc));
  // The calls are stored and run later in the loop, so that stderr can be captured around each
  // one. Whole lines are listed because SaveDocument words its message differently from the other
  // four.
  const struct {
    std::function<bool()> call;
    std::string line;
  } stale[] = {
      {[&] { return SaveDocument(doc, path.c_str()); },
       "SaveDocument: STALE DOC HANDLE detected (doc " + std::string(handle) + " already closed)"},
      {[&] { return SaveDocumentToMemory(doc, &data, &size); },
       "SaveDocumentToMemory: stale doc handle " + std::string(handle)},
      {[&] { return SaveDocumentSnapshotToMemory(doc, &data, &size); },
       "SaveDocumentSnapshotToMemory: stale doc handle " + std::string(handle)},
      {[&] { return SaveDocumentWithPassword(doc, path.c_str(), "a", nullptr); },
       "SaveDocumentWithPassword: stale doc handle " + std::string(handle)},
      {[&] { return RemoveDocumentSecurity(doc, path.c_str()); },
       "RemoveDocumentSecurity: stale doc handle " + std::string(handle)},
  };
  for (const auto& s : stale) {
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(s.call());
    // Compared for equality, not searched: each stale call logs exactly one line and nothing else.
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), s.line + "\n");
  }
  EXPECT_EQ(data, nullptr);
  EXPECT_EQ(size, 0);
  // No failing call may have created the file; the test counts on a missing file reading as an
  // empty string.
  EXPECT_EQ(ReadFileBytes(path), "");
}

// Hidden objects are an edit the saved file carries out, not a loss: the
// save writes the page without them and checks the rest. Forty images, then
// a form (flat index 40) holding ten text objects (41 to 50).
struct HideCase {
  const char* name;
  std::vector<int32_t> hidden;
  int32_t images, texts;  // in the saved file
  // Makes GoogleTest print a case by its name instead of dumping the struct's bytes.
  friend void PrintTo(const HideCase& c, std::ostream* os) { *os << c.name; }
};

class SaveHidden : public ::testing::TestWithParam<HideCase> {};

TEST_P(SaveHidden, WritesThePageWithoutTheHiddenObjects) {
  VORLAN_REQUIRE_HOST_TOOLS();
  const HideCase& c = GetParam();
  PdfBuilder b;
  PdfPageBuilder& page = b.AddPage(600, 600);
  const std::vector<uint8_t> rgb(4 * 4 * 3, 0x60);
  // Four rows of ten images, 40 units wide and 50 apart, so none overlap: number 37 sits at x = 10
  // + 7 * 50 = 360 and y = 10 + 3 * 50 = 160.
  for (int i = 0; i < 40; ++i)
    page.Image(4, 4, rgb, 10 + (i % 10) * 50, 10 + (i / 10) * 50, 40, 40);
  std::string content;
  // Each string has its own BT and ET and so counts as a separate text object. The text position
  // starts afresh at every BT, so the offsets 0, 10 up to 90 do not add up.
  for (int i = 0; i < 10; ++i) {
    content +=
        "BT /F1 8 Tf 0 " + std::to_string(i * 10) + " Td (f" + std::to_string(i) + ") Tj ET\n";
  }
  page.Form(content, 200, 120, 300, 300);
  VorlanDocument doc = LoadDocument(FixtureFile("save_hidden.pdf", b).c_str(), nullptr);
  ASSERT_NE(doc, nullptr);
  VorlanPage loaded = LoadPage(doc, 0);
  ASSERT_NE(loaded, nullptr);
  // The closing 0 hides the objects listed. The page is kept open until after the save, as the
  // hiding was done on this handle.
  ASSERT_TRUE(SetImagesVisible(loaded, c.hidden.data(), static_cast<int32_t>(c.hidden.size()), 0));
  const std::string out = ScratchPath(std::string("hidden_") + c.name + ".pdf");
  ::testing::internal::CaptureStderr();
  EXPECT_TRUE(SaveDocument(doc, out.c_str()));
  // The save has to be silent: a warning about missing objects would mean that hiding was taken
  // for a loss.
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  ClosePage(loaded);
  CloseDocument(doc);

  EXPECT_EQ(QpdfCheck(out), 0);
  VorlanDocument saved = LoadDocument(out.c_str(), nullptr);
  ASSERT_NE(saved, nullptr);
  VorlanPage reread = LoadPage(saved, 0);
  ASSERT_NE(reread, nullptr);
  PageObjectList* objects = GetPageObjects(reread);
  ASSERT_NE(objects, nullptr);
  EXPECT_EQ(objects->imageCount, c.images);
  EXPECT_EQ(objects->textCount, c.texts);
  FreePageObjects(objects);
  ClosePage(reread);
  CloseDocument(saved);
}

// The expected counts follow from the indexes: hiding 30 to 39 leaves 30 of 40 images, hiding 41
// to 45 leaves five of the ten texts, and hiding the form at 40 takes all ten with it, though no
// text is listed. The names become test names, so they may hold only letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Table, SaveHidden,
    ::testing::Values(
        HideCase{"TenOfFortyImages", {30, 31, 32, 33, 34, 35, 36, 37, 38, 39}, 30, 10},
        HideCase{"HalfTheTextInAForm", {41, 42, 43, 44, 45}, 40, 5},
        HideCase{"TheFormItself", {40}, 40, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SaveTool, SavesProtectsAndUnprotects) {
  VORLAN_REQUIRE_HOST_TOOLS();
  const std::string in = FixtureFile("tool_in.pdf", WithInfo());
  const std::string saved = ScratchPath("tool_saved.pdf");
  const std::string locked = ScratchPath("tool_locked.pdf");
  const std::string open = ScratchPath("tool_open.pdf");
  EXPECT_EQ(RunCommand(Tool("save '" + in + "' '" + saved + "' --compress 9")).exitCode, 0);
  EXPECT_EQ(QpdfCheck(saved), 0);
  // A compression level of 12 is turned down with exit code 2, the same as for missing passwords
  // below.
  EXPECT_EQ(RunCommand(Tool("save '" + in + "' '" + saved + "' --compress 12")).exitCode, 2);
  EXPECT_EQ(RunCommand(Tool("protect '" + in + "' '" + locked + "' --user u --owner o")).exitCode,
            0);
  EXPECT_EQ(QpdfCheck(locked, "o"), 0);
  // Aimed at the file locked just before. The unprotect calls that follow still need that file and
  // its password, so the refused command must leave it as it was.
  EXPECT_EQ(RunCommand(Tool("protect '" + in + "' '" + locked + "'")).exitCode, 2);
  // A wrong password has an exit code of its own, 4, which sets it apart from the 2 of a faulty
  // command line.
  EXPECT_EQ(RunCommand(Tool("unprotect '" + locked + "' '" + open + "' --password wrong")).exitCode,
            4);
  EXPECT_EQ(RunCommand(Tool("unprotect '" + locked + "' '" + open + "' --password u")).exitCode, 0);
  EXPECT_EQ(QpdfCheck(open), 0);
  EXPECT_NE(RunCommand(Tool("info '" + open + "'")).output.find("Title: Report"),
            std::string::npos);
}

// Saves of different documents from several threads, with compression
// requests and memory saves between them, all succeed and read back.
TEST(SaveThreads, ConcurrentSavesOfSeveralDocuments) {
  constexpr int kThreads = 4;
  std::vector<std::thread> threads;
  // One slot for each thread, so the counts need no lock. The threads only tally failures, and the
  // expectations are checked after the join.
  std::vector<int> failures(kThreads, 0);
  const std::string source = WithInfo().Build();
  for (int t = 0; t < kThreads; ++t) {
    // The thread number is captured by value because the loop goes on changing t while the threads
    // run; the rest is shared by reference and outlives them thanks to the join.
    threads.emplace_back([&, t] {
      VorlanDocument doc =
          LoadDocumentFromMemory(source.data(), static_cast<int32_t>(source.size()), nullptr);
      VorlanPage page = LoadPage(doc, 0);
      for (int round = 0; round < 4; ++round) {
        SetSaveTextCompressionLevel(doc, 1 + round);
        // Thread and round are both in the name, so no two saves write to the same file.
        const std::string path =
            ScratchPath("thread" + std::to_string(t) + "_" + std::to_string(round) + ".pdf");
        if (!SaveDocument(doc, path.c_str())) ++failures[t];
        uint8_t* data = nullptr;
        int32_t size = 0;
        if (!SaveDocumentToMemory(doc, &data, &size)) ++failures[t];
        FreeBuffer(data);
        if (!SaveDocumentWithPassword(doc, (path + ".locked").c_str(), "x", nullptr)) ++failures[t];
      }
      ClosePage(page);
      CloseDocument(doc);
    });
  }
  // All threads have to be finished before the counts are read and a written file is opened.
  for (auto& th : threads) th.join();
  EXPECT_EQ(failures, std::vector<int>(kThreads, 0));
  // A sample from the last thread's last round, t = 3 and round = 3. With fewer threads or rounds
  // this name has to change too.
  VorlanDocument doc = LoadDocument(ScratchPath("thread3_3.pdf.locked").c_str(), "x");
  EXPECT_NE(doc, nullptr);
  CloseDocument(doc);
}

}  // namespace
}  // namespace vorlan::testing
