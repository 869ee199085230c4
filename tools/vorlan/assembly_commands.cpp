// vorlan merge / extract / split: whole files assembled into new files.
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "cli.h"
#include "page_list.h"
#include "password_options.h"

namespace cli {
namespace {

// The split's progress comes after every trial save; the bar is redrawn
// only when the number of pages placed changes.
void ShowSplitProgress(int32_t done, int32_t total) {
  // Kept between calls. It starts at -1 so that a first report of 0 pages still draws the bar.
  static int32_t shown = -1;
  if (done == shown) return;
  shown = done;
  ShowPageProgress(done, total);
}

}  // namespace

// Opens each input once by itself, so that a missing or locked file is reported by name with its
// own exit code, and only then hands all the paths to MergeDocuments.
int RunMerge(int argc, char** argv) {
  Args args;
  if (!ParseArgs(argc, argv, {"--watermark"}, {"--password"}, &args)) return kExitUsage;
  if (args.help) {
    std::puts(
        "usage: vorlan merge OUT.pdf IN.pdf... [--watermark] [--password PW]\n"
        "Writes OUT.pdf with the pages of every IN.pdf, in the order given, with their\n"
        "links, outlines and form fields. --password opens every input that needs one.\n"
        "Nothing is written when an input cannot be read.");
    return kExitOk;
  }
  if (args.positional.size() < 2) return Fail(kExitUsage, "merge: expected OUT.pdf IN.pdf...");
  if (!CheckOutputPath("merge", args.positional[0])) return kExitFailure;
  std::optional<std::string> password;
  // Read here as well as in OpenInput, because MergeDocuments takes paths and passwords, not the
  // documents opened below. The string must outlive that call, since the passwords list points
  // into it.
  if (!ReadPasswordOption(args, "--password", &password)) return kExitUsage;
  std::vector<const char*> inputs;
  for (size_t i = 1; i < args.positional.size(); ++i) {
    int code = kExitOk;
    VorlanDocument doc = OpenInput(args.positional[i], args, &code);
    if (!doc) return code;
    CloseDocument(doc);
    // The pointer refers to the string inside args.positional, which must stay unchanged until the
    // merge has returned.
    inputs.push_back(args.positional[i].c_str());
  }
  // One entry per input, each the same pointer, or null without a password: three inputs give
  // three entries.
  const std::vector<const char*> passwords(inputs.size(), password ? password->c_str() : nullptr);
  if (!MergeDocuments(inputs.data(), passwords.data(), static_cast<int32_t>(inputs.size()),
                      args.positional[0].c_str(), args.options.count("--watermark") ? 1 : 0)) {
    return Fail(kExitFailure, "merge: cannot write %s", args.positional[0].c_str());
  }
  return kExitOk;
}

int RunExtract(int argc, char** argv) {
  Args args;
  if (!ParseArgs(argc, argv, {"--watermark"}, {"--password"}, &args)) return kExitUsage;
  if (args.help) {
    std::puts(
        "usage: vorlan extract IN.pdf OUT.pdf PAGES [--password PW] [--watermark]\n"
        "Writes OUT.pdf with the pages PAGES of IN.pdf in the order listed: page\n"
        "numbers from 1 and ranges, separated by commas (\"3,1,5-7\").");
    return kExitOk;
  }
  if (args.positional.size() != 3)
    return Fail(kExitUsage, "extract: expected IN.pdf OUT.pdf PAGES");
  // The output's folder before any work.
  if (!CheckOutputPath("extract", args.positional[1])) return kExitFailure;
  int code = kExitOk;
  VorlanDocument doc = OpenInput(args.positional[0], args, &code);
  if (!doc) return code;
  // The document is opened to report input errors and to get the page count that PAGES is checked
  // against. ExtractPages gets the path, not this handle.
  const int count = GetPageCount(doc);
  CloseDocument(doc);
  std::vector<int32_t> indices;
  if (!ParsePageList(args.positional[2], count, &indices)) {
    return Fail(kExitUsage, "extract: PAGES must list pages from 1 to %d, e.g. 3,1,5-7", count);
  }
  auto password = args.options.find("--password");
  if (!ExtractPages(args.positional[0].c_str(),
                    password == args.options.end() ? nullptr : password->second.c_str(),
                    indices.data(), static_cast<int32_t>(indices.size()),
                    args.positional[1].c_str(), args.options.count("--watermark") ? 1 : 0)) {
    return Fail(kExitFailure, "extract: cannot write %s", args.positional[1].c_str());
  }
  return kExitOk;
}

int RunSplit(int argc, char** argv) {
  Args args;
  if (!ParseArgs(argc, argv, {"--watermark", "--quiet"}, {"--max-bytes", "--password"}, &args))
    return kExitUsage;
  if (args.help) {
    std::puts(
        "usage: vorlan split IN.pdf DIR --max-bytes N [--password PW] [--watermark] [--quiet]\n"
        "Writes IN.pdf as DIR/NAME_part_1.pdf, NAME_part_2.pdf, ... each holding as many\n"
        "following pages as stay within 95 % of N bytes; a page larger than that alone\n"
        "is a part of its own and is listed. Shows a progress bar unless --quiet.");
    return kExitOk;
  }
  if (args.positional.size() != 2) return Fail(kExitUsage, "split: expected IN.pdf DIR");
  auto max = args.options.find("--max-bytes");
  char* end = nullptr;
  // Without --max-bytes the value is 0, and the test for 0 comes first, so neither end nor max is
  // dereferenced then. strtoull accepts a minus sign and wraps, turning "-1" into the largest
  // value, hence the look at the first character. "10k" fails because parsing stops at the k.
  const unsigned long long maxBytes =
      max == args.options.end() ? 0 : std::strtoull(max->second.c_str(), &end, 10);
  if (maxBytes == 0 || *end != '\0' || max->second[0] == '-') {
    return Fail(kExitUsage, "split: --max-bytes takes a number of bytes above 0");
  }
  int code = kExitOk;
  VorlanDocument doc = OpenInput(args.positional[0], args, &code);
  if (!doc) return code;
  // Opening served only to report a bad file or password with the right exit code; SplitBySize
  // works from the path.
  CloseDocument(doc);
  auto password = args.options.find("--password");
  // Starts empty, so that the test after the call can tell whether any page was listed.
  char oversized[1024] = "";
  const bool ok =
      SplitBySize(args.positional[0].c_str(),
                  password == args.options.end() ? nullptr : password->second.c_str(),
                  args.positional[1].c_str(), maxBytes, args.options.count("--watermark") ? 1 : 0,
                  oversized, args.options.count("--quiet") ? nullptr : ShowSplitProgress);
  // Printed before the result is looked at, so pages that were listed are shown even when the
  // split fails.
  if (oversized[0]) std::printf("pages larger than the limit: %s\n", oversized);
  if (!ok)
    return Fail(kExitFailure, "split: cannot write every part into %s", args.positional[1].c_str());
  return kExitOk;
}

}  // namespace cli
