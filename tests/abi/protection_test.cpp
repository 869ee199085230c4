// Password protection with a chosen method and permissions, judged by
// independent readers (qpdf, poppler, MuPDF): each opens the file only with
// the user or the owner password, reports the permissions asked for and
// extracts the source's text; removal leaves no encryption dictionary; the
// tool's protect command and its password options.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "support/pdf_builder.h"
#include "support/test_env.h"
#include "test_paths.h"
#include "vorlan.h"

namespace vorlan::testing {
namespace {

// Quotes only the tool's path, so a path with spaces stays one shell word. The arguments go in as
// given, since callers pass several words and sometimes a shell form; each caller wraps its own
// paths with Quoted.
std::string Tool(const std::string& args) { return std::string("'") + VORLAN_TOOL + "' " + args; }

// Two pages of text, one of them with its content split over two streams.
std::string TextFixture() {
  PdfBuilder b;
  // The tests search for the exact phrases "Quarterly figures" and, on the second page, "Page two
  // text" in what the readers extract, so changing the wording here breaks those checks.
  b.AddPage().Text(72, 700, 14, "Quarterly figures").Text(72, 660, 12, "second line");
  b.AddPage().Text(72, 700, 12, "Page two text");
  b.Info("Title", "Protected report");
  return FixtureFile("protect_source.pdf", b);
}

// Inside single quotes the shell leaves spaces, dollar signs and UTF-8 bytes alone. A single quote
// in s is not escaped and would end the word early, so s must not hold one.
std::string Quoted(const std::string& s) { return "'" + s + "'"; }

// The options are left unquoted so that several can go in one string. A password with a space or
// with bytes outside ASCII therefore has to be quoted by the caller.
CommandResult Qpdf(const std::string& args, const std::string& path) {
  return RunCommand("qpdf " + args + " " + Quoted(path));
}

TEST(ProtectionMethods, ReadersNeedAPasswordReportThePermissionsAndReadTheText) {
  VORLAN_REQUIRE_HOST_TOOLS();
  const std::string source = TextFixture();
  // The text poppler extracts from the unprotected source is the reference that the protected
  // copies must match exactly. The assertion after it keeps an empty extraction from passing as a
  // match.
  const std::string text = RunCommand("pdftotext " + Quoted(source) + " -").output;
  ASSERT_NE(text.find("Quarterly figures"), std::string::npos);
  // The second field is searched for in qpdf's --show-encryption output and also labels the trace,
  // so its spacing must match what qpdf prints.
  const struct {
    int32_t method;
    const char* revision;
  } cases[] = {{VORLAN_ENCRYPT_AES256, "R = 6"},
               {VORLAN_ENCRYPT_AES128, "R = 4"},
               {VORLAN_ENCRYPT_RC4, "R = 3"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.revision);
    VorlanDocument doc = LoadDocument(source.c_str(), nullptr);
    ASSERT_NE(doc, nullptr);
    // The method's number in the name gives each round its own output file.
    const std::string locked = ScratchPath("protect_" + std::to_string(c.method) + ".pdf");
    // Just two rights are granted, so that the checks below can tell a granted right from a
    // withheld one in the same file.
    const VorlanEncryptionOptions options{c.method, VORLAN_PERMIT_PRINT | VORLAN_PERMIT_COPY};
    ASSERT_TRUE(SaveDocumentWithPasswordEx(doc, locked.c_str(), "user", "owner", &options));
    CloseDocument(doc);

    // Neither password is empty, so opening without one has to fail just as a wrong one does.
    EXPECT_NE(Qpdf("--check", locked).exitCode, 0);
    EXPECT_NE(Qpdf("--check --password=wrong", locked).exitCode, 0);
    for (const char* pw : {"user", "owner"}) {
      const CommandResult check = Qpdf("--check --password=" + std::string(pw), locked);
      EXPECT_EQ(check.exitCode, 0) << check.output;
      // The exit code alone says that qpdf accepted the password; this message says that the
      // streams also decoded after decryption.
      EXPECT_NE(check.output.find("No syntax or stream encoding errors"), std::string::npos);
    }
    const std::string shown = Qpdf("--show-encryption --password=user", locked).output;
    EXPECT_NE(shown.find(c.revision), std::string::npos) << shown;
    EXPECT_NE(shown.find("Supplied password is user password"), std::string::npos);
    EXPECT_NE(shown.find("print low resolution: allowed"), std::string::npos);
    EXPECT_NE(shown.find("extract for any purpose: allowed"), std::string::npos);
    // High-resolution printing is a permission of its own: VORLAN_PERMIT_PRINT by itself must show
    // as low resolution allowed and high resolution refused.
    EXPECT_NE(shown.find("print high resolution: not allowed"), std::string::npos);
    EXPECT_NE(shown.find("modify other: not allowed"), std::string::npos);
    EXPECT_NE(shown.find("modify annotations: not allowed"), std::string::npos);
    EXPECT_NE(shown.find("modify document assembly: not allowed"), std::string::npos);
    EXPECT_NE(Qpdf("--show-encryption --password=owner", locked)
                  .output.find("Supplied password is owner password"),
              std::string::npos);

    // The user and the owner password go through different options of pdftotext, and both must
    // give the whole reference text, not just a phrase from it.
    EXPECT_EQ(RunCommand("pdftotext -upw user " + Quoted(locked) + " -").output, text);
    EXPECT_EQ(RunCommand("pdftotext -opw owner " + Quoted(locked) + " -").output, text);
    EXPECT_NE(RunCommand("pdftotext " + Quoted(locked) + " -").exitCode, 0);
    EXPECT_NE(RunCommand("pdftotext -upw wrong " + Quoted(locked) + " -").exitCode, 0);
    for (const char* pw : {"user", "owner"}) {
      // mutool takes either password through the same -p option. It lays text out in its own way,
      // so the phrases of both pages are looked for instead of comparing with poppler's output.
      const CommandResult mu =
          RunCommand("mutool draw -q -F txt -o - -p " + std::string(pw) + " " + Quoted(locked));
      EXPECT_EQ(mu.exitCode, 0) << mu.output;
      EXPECT_NE(mu.output.find("Quarterly figures"), std::string::npos) << mu.output;
      EXPECT_NE(mu.output.find("Page two text"), std::string::npos);
    }
    EXPECT_NE(RunCommand("mutool draw -q -F txt -o - -p wrong " + Quoted(locked)).exitCode, 0);
  }
}

// This test runs no outside reader, so it covers opening by password even where the host tools are
// absent.
TEST(ProtectionMethods, LibraryOpensOnlyWithARightPasswordAndReportsError4Otherwise) {
  const std::string source = TextFixture();
  for (int32_t method : {VORLAN_ENCRYPT_AES256, VORLAN_ENCRYPT_AES128, VORLAN_ENCRYPT_RC4}) {
    SCOPED_TRACE(method);
    VorlanDocument doc = LoadDocument(source.c_str(), nullptr);
    ASSERT_NE(doc, nullptr);
    const std::string locked = ScratchPath("protect_lib_" + std::to_string(method) + ".pdf");
    const VorlanEncryptionOptions options{method, VORLAN_PERMIT_ALL};
    ASSERT_TRUE(SaveDocumentWithPasswordEx(doc, locked.c_str(), "user", "owner", &options));
    CloseDocument(doc);
    // The list covers no password, an empty one, an unrelated one and a proper prefix of "user",
    // which a comparison that stops early would accept. The cast is needed because a braced list
    // must deduce one element type, and a bare nullptr would not match the string literals.
    for (const char* wrong : {static_cast<const char*>(nullptr), "", "wrong", "use"}) {
      EXPECT_EQ(LoadDocument(locked.c_str(), wrong), nullptr);
      // Read straight after the failed load, before another library call can change the last
      // error.
      EXPECT_EQ(VorlanGetLastError(), 4u);
    }
    for (const char* pw : {"user", "owner"}) {
      VorlanDocument open = LoadDocument(locked.c_str(), pw);
      ASSERT_NE(open, nullptr) << pw;
      EXPECT_EQ(GetPageCount(open), 2);
      CloseDocument(open);
    }
  }
}

TEST(ProtectionPasswords, Utf8PasswordsOpenInQpdfMuPdfAndTheLibrary) {
  const std::string source = TextFixture();
  // A hex escape runs on for as long as hex digits follow. Here "s" and "r" end the escapes; a
  // letter from a to f in that place would be taken into the byte.
  const std::string user = "p\xC3\xA4ssw\xC3\xB6rd";     // pässwörd
  const std::string owner = "\xE7\xA7\x98\xE5\xAF\x86";  // 秘密
  VorlanDocument doc = LoadDocument(source.c_str(), nullptr);
  ASSERT_NE(doc, nullptr);
  const std::string locked = ScratchPath("protect_utf8.pdf");
  // Null options leave the method to the library; the removal test below finds that this gives R =
  // 6.
  ASSERT_TRUE(
      SaveDocumentWithPasswordEx(doc, locked.c_str(), user.c_str(), owner.c_str(), nullptr));
  // RC4 cannot carry 秘密: refused with a reason, nothing written.
  const std::string refused = ScratchPath("protect_utf8_rc4.pdf");
  const VorlanEncryptionOptions rc4{VORLAN_ENCRYPT_RC4, VORLAN_PERMIT_ALL};
  EXPECT_FALSE(SaveDocumentWithPasswordEx(doc, refused.c_str(), user.c_str(), owner.c_str(), &rc4));
  // pässwörd fits PDFDocEncoding.
  const std::string latin = ScratchPath("protect_latin_rc4.pdf");
  // The same handle is saved again after the refusal, so a failed save must leave the document
  // usable. The owner password is plain ASCII, which leaves the user password as the one under
  // test.
  ASSERT_TRUE(SaveDocumentWithPasswordEx(doc, latin.c_str(), user.c_str(), "boss", &rc4));
  CloseDocument(doc);
  for (const std::string& pw : {user, owner}) {
    VorlanDocument open = LoadDocument(locked.c_str(), pw.c_str());
    EXPECT_NE(open, nullptr);
    // A failed open is recorded without ending the test, so the other password is still tried, and
    // only a handle that exists is closed.
    if (open) CloseDocument(open);
  }
  VorlanDocument latinOpen = LoadDocument(latin.c_str(), user.c_str());
  EXPECT_NE(latinOpen, nullptr);
  if (latinOpen) CloseDocument(latinOpen);
  // Returns here instead of requiring the tools at the top, so that the library's own checks above
  // run either way.
  if (!VORLAN_HOST_TOOLS) return;
  for (const std::string& pw : {user, owner}) {
    EXPECT_EQ(Qpdf("--check --password=" + Quoted(pw), locked).exitCode, 0) << pw;
    const CommandResult mu =
        RunCommand("mutool draw -q -F txt -o - -p " + Quoted(pw) + " " + Quoted(locked));
    EXPECT_NE(mu.output.find("Quarterly figures"), std::string::npos) << mu.output;
  }
  EXPECT_EQ(Qpdf("--check --password=" + Quoted(user), latin).exitCode, 0);
}

TEST(ProtectionPasswords, WithoutAnOwnerPasswordTheUserPasswordGrantsOnlyTheUsersRights) {
  VORLAN_REQUIRE_HOST_TOOLS();
  VorlanDocument doc = LoadDocument(TextFixture().c_str(), nullptr);
  ASSERT_NE(doc, nullptr);
  const VorlanEncryptionOptions options{VORLAN_ENCRYPT_AES256, VORLAN_PERMIT_PRINT};
  const std::string locked = ScratchPath("protect_no_owner.pdf");
  ASSERT_TRUE(SaveDocumentWithPasswordEx(doc, locked.c_str(), "user", nullptr, &options));
  CloseDocument(doc);
  const std::string shown = Qpdf("--show-encryption --password=user", locked).output;
  EXPECT_NE(shown.find("Supplied password is user password"), std::string::npos) << shown;
  // If the user password were also stored as the owner password, qpdf would report it as the owner
  // password too, and whoever knew it could lift the restrictions.
  EXPECT_EQ(shown.find("owner password"), std::string::npos) << shown;
  EXPECT_NE(shown.find("modify other: not allowed"), std::string::npos);
}

// An input that qpdf protected with AES-256: re-protected it is encrypted
// once (one encryption dictionary), and with the protection removed no
// trace of the old dictionary's values stays in the bytes.
TEST(ProtectionRemoval, LeavesNoEncryptionDictionaryBehind) {
  VORLAN_REQUIRE_HOST_TOOLS();
  const std::string source = TextFixture();
  const std::string r6 = ScratchPath("protect_qpdf_r6.pdf");
  // After --encrypt qpdf takes the user password, the owner password and the key length; the bare
  // -- ends that group before the file names.
  ASSERT_EQ(RunCommand("qpdf --encrypt u o 256 -- " + Quoted(source) + " " + Quoted(r6)).exitCode,
            0);
  const std::string before = ReadFileBytes(r6);
  // Shows that the input really holds one of the keys searched for below; otherwise their absence
  // after removal would prove nothing.
  ASSERT_NE(before.find("/Perms"), std::string::npos);
  VorlanDocument doc = LoadDocument(r6.c_str(), "u");
  ASSERT_NE(doc, nullptr);
  const std::string plain = ScratchPath("protect_removed.pdf");
  const std::string saved = ScratchPath("protect_plain_save.pdf");
  const std::string again = ScratchPath("protect_again.pdf");
  // Three saves in a row from one handle opened with the user password: an earlier save must not
  // change what a later one writes.
  ASSERT_TRUE(RemoveDocumentSecurity(doc, plain.c_str()));
  ASSERT_TRUE(SaveDocument(doc, saved.c_str()));  // written without protection too
  ASSERT_TRUE(SaveDocumentWithPasswordEx(doc, again.c_str(), "new", "boss", nullptr));
  CloseDocument(doc);

  // The plain file, every stream inflated as qpdf's QDF form writes it.
  const std::string qdf = ScratchPath("protect_removed_qdf.pdf");
  // Keys inside a compressed object stream would escape a plain byte search. Writing the objects
  // out uncompressed brings them into view.
  ASSERT_EQ(RunCommand("qpdf --qdf --object-streams=disable " + Quoted(plain) + " " + Quoted(qdf))
                .exitCode,
            0);
  for (const std::string& path : {plain, qdf, saved}) {
    const std::string bytes = ReadFileBytes(path);
    for (const char* key : {"/Perms", "/OE", "/UE", "/Standard", "/AESV3", "/StdCF"})
      EXPECT_EQ(bytes.find(key), std::string::npos) << path << " " << key;
  }
  EXPECT_EQ(Qpdf("--check", plain).exitCode, 0);
  EXPECT_EQ(RunCommand("pdftotext " + Quoted(plain) + " -").output,
            RunCommand("pdftotext " + Quoted(source) + " -").output);

  const std::string bytes = ReadFileBytes(again);
  // The first and the last occurrence coincide when there is exactly one. They would also be equal
  // if there were none, which the R = 6 check below rules out, as that revision needs /Perms.
  EXPECT_EQ(bytes.find("/Perms"), bytes.rfind("/Perms"));  // one dictionary: ours
  EXPECT_EQ(Qpdf("--check --password=new", again).exitCode, 0);
  EXPECT_NE(Qpdf("--show-encryption --password=new", again).output.find("R = 6"),
            std::string::npos);
}

TEST(ProtectionArguments, BadOptionsAndHandlesFail) {
  const std::string source = TextFixture();
  VorlanDocument doc = LoadDocument(source.c_str(), nullptr);
  ASSERT_NE(doc, nullptr);
  const std::string path = ScratchPath("protect_bad.pdf");
  const VorlanEncryptionOptions unknown{7, VORLAN_PERMIT_ALL};
  EXPECT_FALSE(SaveDocumentWithPasswordEx(doc, path.c_str(), "u", "o", &unknown));
  EXPECT_FALSE(SaveDocumentWithPasswordEx(doc, nullptr, "u", "o", nullptr));
  EXPECT_FALSE(SaveDocumentWithPasswordEx(nullptr, path.c_str(), "u", "o", nullptr));
  CloseDocument(doc);
  // The variable still holds the old value after the close, so the library has to recognise a
  // closed handle and return false.
  EXPECT_FALSE(SaveDocumentWithPasswordEx(doc, path.c_str(), "u", "o", nullptr));
  // All the refused saves that had a path were given this one, so a single look at the end covers
  // them.
  EXPECT_TRUE(ReadFileBytes(path).empty());
}

TEST(ProtectTool, DefaultsToAes256AndTakesPasswordsFromFilesStandardInputAndTheEnvironment) {
  VORLAN_REQUIRE_HOST_TOOLS();
  const std::string source = TextFixture();
  const std::string pwFile = ScratchPath("protect_pw.txt");
  // The line break is not part of the password: qpdf opens the result with "from file" alone.
  ASSERT_TRUE(WriteFileBytes(pwFile, "from file\n"));
  const std::string locked = ScratchPath("protect_tool.pdf");
  CommandResult r =
      RunCommand("VORLAN_OWNER_PW=envowner " +
                 Tool("protect " + Quoted(source) + " " + Quoted(locked) + " --user-file " +
                      Quoted(pwFile) + " --owner-env VORLAN_OWNER_PW --allow print,fill"));
  ASSERT_EQ(r.exitCode, 0) << r.output;
  // The inner quotes keep the space in the password from splitting the option into two shell
  // words.
  std::string shown = Qpdf("--show-encryption --password='from file'", locked).output;
  EXPECT_NE(shown.find("R = 6"), std::string::npos) << shown;
  // Each side of --allow is tested: "fill" was listed and shows as form filling allowed, while
  // copying was not listed and shows as refused.
  EXPECT_NE(shown.find("modify forms: allowed"), std::string::npos) << shown;
  EXPECT_NE(shown.find("extract for any purpose: not allowed"), std::string::npos) << shown;
  EXPECT_EQ(Qpdf("--check --password=envowner", locked).exitCode, 0);

  // No downgrade: the AES-256 file protected again without --method, its
  // password read from standard input.
  const std::string relocked = ScratchPath("protect_tool_again.pdf");
  // The shell receives \n and printf turns it into the line break. A file name of "-" makes
  // --password-file read standard input, here the owner password of the first output.
  r = RunCommand("printf 'envowner\\n' | " +
                 Tool("protect " + Quoted(locked) + " " + Quoted(relocked) +
                      " --password-file - --user second"));
  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_NE(Qpdf("--show-encryption --password=second", relocked).output.find("R = 6"),
            std::string::npos);
  // Asked for, another method is used.
  const std::string rc4 = ScratchPath("protect_tool_rc4.pdf");
  r = RunCommand(Tool("protect " + Quoted(locked) + " " + Quoted(rc4) +
                      " --password-env VORLAN_OWNER_PW --user x --method rc4"));
  EXPECT_NE(r.exitCode, 0);  // the variable is not set in this command's environment
  // The same command with the variable set for it alone. Its success shows that the failure before
  // came from the missing variable and not from the other arguments.
  r = RunCommand("VORLAN_OWNER_PW=envowner " +
                 Tool("protect " + Quoted(locked) + " " + Quoted(rc4) +
                      " --password-env VORLAN_OWNER_PW --user x --method rc4"));
  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_NE(Qpdf("--show-encryption --password=x", rc4).output.find("R = 3"), std::string::npos);

  // Removal with the password from a file.
  const std::string plain = ScratchPath("protect_tool_plain.pdf");
  // Reuses the password file, this time without a line break at the end, so both forms of file are
  // covered. "second" is the user password given when relocking.
  ASSERT_TRUE(WriteFileBytes(pwFile, "second"));
  r = RunCommand(Tool("unprotect " + Quoted(relocked) + " " + Quoted(plain) + " --password-file " +
                      Quoted(pwFile)));
  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_EQ(Qpdf("--check", plain).exitCode, 0);

  // Usage errors: an unknown permission or method, two forms of a password,
  // a missing file.
  for (const std::string& bad :
       {std::string(" --user a --allow print,everything"), std::string(" --user a --method des"),
        std::string(" --user a --user-env HOME"), std::string(" --user-file /nonexistent/pw")}) {
    // Each bad string starts with a space because it is appended directly to the output path. Exit
    // code 2 is required, not just any failure, so that a usage error stays distinct from other
    // errors.
    r = RunCommand(
        Tool("protect " + Quoted(source) + " " + Quoted(ScratchPath("never.pdf")) + bad));
    EXPECT_EQ(r.exitCode, 2) << bad << r.output;
  }
}

}  // namespace
}  // namespace vorlan::testing
