// Every writer of the library and of the tool replaces its target only with
// a complete file: a full disk or a file-size limit leaves the previous file
// as it was, with one line that names the system's reason and no temporary
// file beside it; a symbolic link at the target is replaced, never followed;
// and a document can be saved over the file it was opened from.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#ifndef _WIN32
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#endif

#include "support/pdf_builder.h"
#include "support/test_env.h"
#include "test_paths.h"
#include "vorlan.h"

namespace vorlan::testing {
namespace {

namespace fs = std::filesystem;

// Several pages of text: every writer's output is a few kilobytes.
std::string SourcePdf() {
  static const std::string path = [] {
    PdfBuilder b;
    for (int page = 0; page < 8; ++page) {
      PdfPageBuilder& p = b.AddPage();
      for (int line = 0; line < 30; ++line) {
        p.Text(72, 740 - 24 * line, 11,
               "Page " + std::to_string(page + 1) + " line " + std::to_string(line + 1) +
                   " of the text that every writer carries along");
      }
    }
    return FixtureFile("atomic_source.pdf", b);
  }();
  return path;
}

// The source under the name "out.pdf", for SplitBySize.
std::string SplitSource() {
  static const std::string path = [] {
    const std::string copy = ScratchPath("out.pdf");
    fs::copy_file(SourcePdf(), copy, fs::copy_options::overwrite_existing);
    return copy;
  }();
  return path;
}

// The names in a directory.
std::vector<std::string> Entries(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

std::string FreshDir(const std::string& name) {
  const std::string dir = ScratchPath(name);
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

// A library writer: writes `target`, true on success. Its failure line is
// `line`, the target's path unless the line names a part, ": " and the
// system's reason.
struct Writer {
  const char* name;
  const char* line;
  std::function<bool(const std::string& target)> write;
};

bool WithDocument(const std::function<bool(VorlanDocument)>& use) {
  VorlanDocument doc = LoadDocument(SourcePdf().c_str(), nullptr);
  if (!doc) return false;
  const bool ok = use(doc);
  CloseDocument(doc);
  return ok;
}

const std::vector<Writer>& Writers() {
  static const std::vector<Writer> writers = {
      {"SaveDocument", "SaveDocument: cannot write ",
       [](const std::string& target) {
         return WithDocument([&](VorlanDocument d) { return SaveDocument(d, target.c_str()); });
       }},
      {"SaveDocumentWithPassword", "SaveDocumentWithPassword: cannot write ",
       [](const std::string& target) {
         return WithDocument([&](VorlanDocument d) {
           return SaveDocumentWithPassword(d, target.c_str(), "user", "owner");
         });
       }},
      {"RemoveDocumentSecurity", "RemoveDocumentSecurity: cannot write ",
       [](const std::string& target) {
         return WithDocument(
             [&](VorlanDocument d) { return RemoveDocumentSecurity(d, target.c_str()); });
       }},
      {"MergeDocuments", "SaveDocument: cannot write ",
       [](const std::string& target) {
         const std::string source = SourcePdf();
         const char* paths[] = {source.c_str(), source.c_str()};
         return MergeDocuments(paths, nullptr, 2, target.c_str(), 0);
       }},
      {"ExtractPages", "SaveDocument: cannot write ",
       [](const std::string& target) {
         const int32_t pages[] = {2, 0, 1, 3, 4};
         return ExtractPages(SourcePdf().c_str(), nullptr, pages, 5, target.c_str(), 0);
       }},
      // Every target is named "out_part_1.pdf": the first part of "out.pdf".
      {"SplitBySize", "SplitBySize: Failed to save part 1: ",
       [](const std::string& target) {
         const fs::path t(target);
         if (t.filename() != "out_part_1.pdf") return false;
         return SplitBySize(SplitSource().c_str(), nullptr, t.parent_path().string().c_str(),
                            10'000'000, 0, nullptr, nullptr) != 0;
       }},
      {"ConvertPdfToDocx", "ConvertPdfToDocx: cannot write ",
       [](const std::string& target) {
         return WithDocument(
             [&](VorlanDocument d) { return ConvertPdfToDocx(d, target.c_str(), nullptr); });
       }},
  };
  return writers;
}

// What a writer's output starts with.
bool LooksWritten(const std::string& bytes) {
  return bytes.rfind("%PDF-", 0) == 0 || bytes.rfind("PK\x03\x04", 0) == 0;
}

const char kPrevious[] = "the previous content";

TEST(AtomicWrites, EveryWriterWritesACompleteFileAndLeavesNothingBeside) {
  for (const Writer& w : Writers()) {
    SCOPED_TRACE(w.name);
    const std::string dir = FreshDir(std::string("plain_") + w.name);
    const std::string target = dir + "/out_part_1.pdf";
    ASSERT_TRUE(WriteFileBytes(target, kPrevious));
    ASSERT_TRUE(w.write(target));
    const std::string bytes = ReadFileBytes(target);
    EXPECT_TRUE(LooksWritten(bytes)) << bytes.substr(0, 16);
    EXPECT_GT(bytes.size(), 2048u);  // the limit of the size-limit test below
    EXPECT_EQ(Entries(dir), std::vector<std::string>{"out_part_1.pdf"});
  }
}

#ifndef _WIN32

std::string Tool(const std::string& args) { return std::string("'") + VORLAN_TOOL + "' " + args; }

std::string FailureLine(const Writer& w, const std::string& target, const std::string& reason) {
  const bool namesPart = std::string(w.line).find("part") != std::string::npos;
  return std::string(w.line) + (namesPart ? "" : target + ": ") + reason + "\n";
}

// Runs `write` with the process's file-size limit at `limit` bytes; a write
// past it fails with EFBIG instead of raising SIGXFSZ.
bool UnderFileSizeLimit(rlim_t limit, const std::function<bool()>& write) {
  rlimit saved{};
  getrlimit(RLIMIT_FSIZE, &saved);
  struct sigaction ignore = {};
  struct sigaction previous = {};
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGXFSZ, &ignore, &previous);
  rlimit small = saved;
  small.rlim_cur = limit;
  setrlimit(RLIMIT_FSIZE, &small);
  const bool ok = write();
  setrlimit(RLIMIT_FSIZE, &saved);
  sigaction(SIGXFSZ, &previous, nullptr);
  return ok;
}

TEST(AtomicWrites, AFullDiskKeepsThePreviousFileWithOneLineAndNoTemporary) {
  for (const Writer& w : Writers()) {
    SCOPED_TRACE(w.name);
    const std::string dir = FreshDir(std::string("limit_") + w.name);
    const std::string target = dir + "/out_part_1.pdf";
    ASSERT_TRUE(WriteFileBytes(target, kPrevious));
    SplitSource();  // written before the limit
    ::testing::internal::CaptureStderr();
    const bool ok = UnderFileSizeLimit(2048, [&] { return w.write(target); });
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_FALSE(ok);
    EXPECT_EQ(log, FailureLine(w, target, "File too large"));
    EXPECT_EQ(ReadFileBytes(target), kPrevious);
    EXPECT_EQ(Entries(dir), std::vector<std::string>{"out_part_1.pdf"});
  }
}

TEST(AtomicWrites, DevFullFailsWithTheSystemsReasonAndStaysADevice) {
  for (const Writer& w : Writers()) {
    if (std::string(w.name) == "SplitBySize") continue;  // it names its own files
    SCOPED_TRACE(w.name);
    ::testing::internal::CaptureStderr();
    const bool ok = w.write("/dev/full");
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_FALSE(ok);
    EXPECT_EQ(log, FailureLine(w, "/dev/full", "No space left on device"));
    struct stat st {};
    ASSERT_EQ(lstat("/dev/full", &st), 0);
    EXPECT_TRUE(S_ISCHR(st.st_mode));
  }
}

TEST(AtomicWrites, ALinkAtTheTargetIsReplacedAndWhatItPointsAtKept) {
  for (const Writer& w : Writers()) {
    SCOPED_TRACE(w.name);
    const std::string dir = FreshDir(std::string("link_") + w.name);
    const std::string victim = dir + "/victim";
    const std::string target = dir + "/out_part_1.pdf";
    ASSERT_TRUE(WriteFileBytes(victim, kPrevious));
    fs::create_symlink(victim, target);
    ASSERT_TRUE(w.write(target));
    EXPECT_EQ(ReadFileBytes(victim), kPrevious);
    EXPECT_FALSE(fs::is_symlink(target));
    EXPECT_TRUE(LooksWritten(ReadFileBytes(target)));
    EXPECT_EQ(Entries(dir), (std::vector<std::string>{"out_part_1.pdf", "victim"}));
  }
}

TEST(AtomicWrites, AReplacedFileKeepsItsPermissionBits) {
  for (const Writer& w : Writers()) {
    SCOPED_TRACE(w.name);
    const std::string dir = FreshDir(std::string("mode_") + w.name);
    const std::string target = dir + "/out_part_1.pdf";
    ASSERT_TRUE(WriteFileBytes(target, kPrevious));
    ASSERT_EQ(chmod(target.c_str(), 0640), 0);
    ASSERT_TRUE(w.write(target));
    struct stat st {};
    ASSERT_EQ(stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
  }
}

// The tool's commands that write a file, with OUT where the file goes.
struct ToolCase {
  const char* name;
  std::string command;  // with "OUT" for the output path
};

std::vector<ToolCase> ToolCases() {
  static const std::string png = [] {
    PdfBuilder b;
    b.AddPage(60, 40).Rect(5, 5, 30, 20, true, {0, 0, 1});
    const std::string path = ScratchPath("atomic_picture.png");
    RunCommand(
        Tool("render '" + FixtureFile("atomic_picture.pdf", b) + "' --dpi 72 -o '" + path + "'"));
    return path;
  }();
  static const std::string locked = [] {
    const std::string path = ScratchPath("atomic_locked.pdf");
    RunCommand(Tool("protect '" + SourcePdf() + "' '" + path + "' --user pw"));
    return path;
  }();
  static const std::string withImage = [] {
    const std::string path = ScratchPath("atomic_with_image.pdf");
    RunCommand(Tool("add-image '" + SourcePdf() + "' '" + path +
                    "' --page 1 --rect 10,10,200,100 '" + png + "'"));
    return path;
  }();
  const std::string in = "'" + SourcePdf() + "'";
  return {
      {"save", "save " + in + " OUT"},
      {"protect", "protect " + in + " OUT --user pw"},
      {"unprotect", "unprotect '" + locked + "' OUT --password pw"},
      {"merge", "merge OUT " + in + " " + in},
      {"extract", "extract " + in + " OUT 2,1,3,4,5"},
      {"redact", "redact " + in + " OUT --page 1 --rect 60,700,200,760"},
      {"to-docx", "to-docx " + in + " OUT --quiet"},
      {"compress", "compress " + in + " OUT --quiet"},
      {"watermark", "watermark " + in + " OUT --quiet"},
      {"add-text", "add-text " + in + " OUT --page 1 --x 72 --y 72 --size 12 added"},
      {"add-image", "add-image " + in + " OUT --page 1 --rect 10,10,100,50 '" + png + "'"},
      {"from-images", "from-images OUT '" + png + "' '" + png + "'"},
      {"render", "render '" + withImage + "' --dpi 150 -o OUT"},
  };
}

std::string WithOutput(std::string command, const std::string& out) {
  command.replace(command.find("OUT"), 3, "'" + out + "'");
  return command;
}

TEST(AtomicWrites, ToolCommandsFailOnAFullDiskAndKeepThePreviousFile) {
  VORLAN_REQUIRE_HOST_TOOLS();
  for (const ToolCase& c : ToolCases()) {
    SCOPED_TRACE(c.name);
    const std::string dir = FreshDir(std::string("tool_") + c.name);
    const std::string out = dir + "/out";
    // Written as it should be without a limit...
    CommandResult r = RunCommand(Tool(WithOutput(c.command, out)));
    ASSERT_EQ(r.exitCode, 0) << r.output;
    ASSERT_GT(fs::file_size(out), 2048u);
    // ...and refused under a 2048-byte limit (dash counts 512-byte blocks).
    ASSERT_TRUE(WriteFileBytes(out, kPrevious));
    r = RunCommand("ulimit -f 4; " + Tool(WithOutput(c.command, out)));
    EXPECT_NE(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("File too large"), std::string::npos) << r.output;
    EXPECT_EQ(ReadFileBytes(out), kPrevious);
    EXPECT_EQ(Entries(dir), std::vector<std::string>{"out"});
    // /dev/full: the system's reason, a failed exit.
    r = RunCommand(Tool(WithOutput(c.command, "/dev/full")));
    EXPECT_NE(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("No space left on device"), std::string::npos) << r.output;
  }
}

// The commands that write into a folder: split and image extraction.
TEST(AtomicWrites, ToolFolderWritersFailOnAFullDiskAndKeepThePreviousFiles) {
  VORLAN_REQUIRE_HOST_TOOLS();
  const std::string split = FreshDir("tool_split");
  const std::string source = ScratchPath("atomic_split.pdf");
  fs::copy_file(SourcePdf(), source, fs::copy_options::overwrite_existing);
  ASSERT_TRUE(WriteFileBytes(split + "/atomic_split_part_1.pdf", kPrevious));
  CommandResult r = RunCommand("ulimit -f 4; " + Tool("split '" + source + "' '" + split +
                                                      "' --max-bytes 10000000 --quiet"));
  EXPECT_NE(r.exitCode, 0) << r.output;
  EXPECT_NE(r.output.find("SplitBySize: Failed to save part 1: File too large"), std::string::npos)
      << r.output;
  EXPECT_EQ(ReadFileBytes(split + "/atomic_split_part_1.pdf"), kPrevious);
  EXPECT_EQ(Entries(split), std::vector<std::string>{"atomic_split_part_1.pdf"});

  // An image of 600 x 300 pixels: its PNG is larger than the limit.
  PdfBuilder b;
  b.AddPage(300, 300).Text(20, 280, 12, "page");
  const std::string big = ScratchPath("atomic_big.png");
  PdfBuilder picture;
  PdfPageBuilder& p = picture.AddPage(300, 150);
  for (int i = 0; i < 30; ++i) p.Text(5, 140 - 4.5 * i, 4, "noise " + std::to_string(i * 7919));
  ASSERT_EQ(RunCommand(Tool("render '" + FixtureFile("atomic_big.pdf", picture) +
                            "' --dpi 144 -o '" + big + "'"))
                .exitCode,
            0);
  const std::string withImage = ScratchPath("atomic_images.pdf");
  ASSERT_EQ(RunCommand(Tool("add-image '" + FixtureFile("atomic_plain.pdf", b) + "' '" + withImage +
                            "' --page 1 --rect 0,0,300,150 '" + big + "'"))
                .exitCode,
            0);
  const std::string images = FreshDir("tool_images");
  r = RunCommand(Tool("images '" + withImage + "' --extract '" + images + "'"));
  ASSERT_EQ(r.exitCode, 0) << r.output;
  const std::vector<std::string> written = Entries(images);
  ASSERT_EQ(written.size(), 1u);
  ASSERT_GT(fs::file_size(images + "/" + written[0]), 2048u);
  ASSERT_TRUE(WriteFileBytes(images + "/" + written[0], kPrevious));
  r = RunCommand("ulimit -f 4; " + Tool("images '" + withImage + "' --extract '" + images + "'"));
  EXPECT_NE(r.exitCode, 0) << r.output;
  EXPECT_NE(r.output.find("File too large"), std::string::npos) << r.output;
  EXPECT_EQ(ReadFileBytes(images + "/" + written[0]), kPrevious);
  EXPECT_EQ(Entries(images), written);
}

#endif  // _WIN32

// The engine reads a loaded file as it needs it: a save over that file must
// not pull it from under the document, which keeps working and saves again.
TEST(AtomicWrites, ADocumentSavesOverTheFileItWasOpenedFrom) {
  const std::string dir = FreshDir("own_source");
  const std::string path = dir + "/source.pdf";
  fs::copy_file(SourcePdf(), path, fs::copy_options::overwrite_existing);
  VorlanDocument doc = LoadDocument(path.c_str(), nullptr);
  ASSERT_NE(doc, nullptr);
  const float line[] = {100, 100, 300, 300};
  VorlanPage first = LoadPage(doc, 0);
  ASSERT_NE(first, nullptr);
  ASSERT_TRUE(AddPathObject(first, line, 2, 255, 0, 0, 255, 2));
  ClosePage(first);
  ASSERT_TRUE(SaveDocument(doc, path.c_str()));

  // Pages not loaded before the save are read from the old file now.
  VorlanPage last = LoadPage(doc, 7);
  ASSERT_NE(last, nullptr);
  std::vector<uint8_t> pixels(200 * 200 * 4, 0);
  RenderPageBitmap(last, 200, 200, pixels.data(), 200 * 4, 0, nullptr);
  EXPECT_NE(std::count(pixels.begin(), pixels.end(), 0xFF), static_cast<long>(pixels.size()))
      << "the last page rendered blank";
  ASSERT_TRUE(AddPathObject(last, line, 2, 0, 0, 255, 255, 2));
  ClosePage(last);
  ASSERT_TRUE(SaveDocument(doc, path.c_str()));
  CloseDocument(doc);

  VorlanDocument reloaded = LoadDocument(path.c_str(), nullptr);
  ASSERT_NE(reloaded, nullptr);
  EXPECT_EQ(GetPageCount(reloaded), 8);
  for (int index : {0, 7}) {
    VorlanPage page = LoadPage(reloaded, index);
    ASSERT_NE(page, nullptr);
    ObjectInfoList* paths = GetPathObjects(page);
    ASSERT_NE(paths, nullptr);
    EXPECT_EQ(paths->count, 1) << "page " << index;
    FreePathPage(paths);
    ClosePage(page);
  }
  CloseDocument(reloaded);
  // Neither a new file nor the replaced one is left beside it.
  EXPECT_EQ(Entries(dir), std::vector<std::string>{"source.pdf"});
#if VORLAN_HOST_TOOLS
  const CommandResult check = RunCommand("qpdf --check '" + path + "'");
  EXPECT_EQ(check.exitCode, 0) << check.output;
#endif
}

}  // namespace
}  // namespace vorlan::testing
