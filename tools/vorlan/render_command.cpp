// vorlan render FILE.pdf [--page N | --pages LIST|all] [--dpi D] [--night] [-j N] -o OUT.png
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "cli.h"
#include "output_file.h"
#include "page_list.h"
#include "password_options.h"
#include "png_image.h"
#include "worker_processes.h"

namespace cli {
namespace {

// Highest -j accepted; the number started is also held to the number of pages.
constexpr int kMaxWorkers = 64;
// The variable through which workers get the password (never their
// command line, which any user can read in the process list).
constexpr char kWorkerPasswordVariable[] = "VORLAN_RENDER_WORKER_PASSWORD";

// OUT with "%d" standing for the page number.
std::string OutputFor(const std::string& pattern, int pageNumber) {
  // Only the first "%d" is replaced, as plain text and not by printf: "out-%d.png" with page 12
  // gives "out-12.png", while "%03d" is not recognised and stays as it is.
  const size_t at = pattern.find("%d");
  if (at == std::string::npos) return pattern;
  return pattern.substr(0, at) + std::to_string(pageNumber) + pattern.substr(at + 2);
}

// Turns zero-based indices back into the one-based text that --pages accepts, each page spelled
// out: {0, 1, 4} gives "1,2,5".
std::string PageListText(const std::vector<int32_t>& indices) {
  std::string text;
  for (int32_t index : indices) {
    if (!text.empty()) text += ',';
    text += std::to_string(index + 1);
  }
  return text;
}

// Renders one page of the open document into its PNG file.
bool RenderOne(VorlanDocument doc, VorlanFormHandle form, int pageNumber, double dpi, bool night,
               const std::string& out) {
  VorlanPage page = LoadPage(doc, pageNumber - 1);
  double w = 0, h = 0;
  if (!page || !GetPageSize(page, &w, &h)) {
    ClosePage(page);
    Fail(kExitFailure, "render: page %d cannot be loaded", pageNumber);
    return false;
  }
  // Page sizes are in points, 72 to the inch: 612 x 792 at 96 dpi gives 816 x 1056 pixels.
  const long width = std::lround(w * dpi / 72), height = std::lround(h * dpi / 72);
  // The dpi range alone does not bound the image: 612 x 792 points at 2400 dpi would be 20400 x
  // 26400, about 539 million pixels, and is refused. A side that rounds to 0 ends here too, with
  // the same message.
  if (width <= 0 || height <= 0 || width * height > 200'000'000L) {
    ClosePage(page);
    Fail(kExitFailure, "render: page %d: a %ld x %ld pixel image is too large", pageNumber, width,
         height);
    return false;
  }
  // Four bytes per pixel and no padding between rows, so the renderer and the encoder must both be
  // given width * 4 as the row length.
  std::vector<uint8_t> bgra(static_cast<size_t>(width) * height * 4);
  // Form fields are drawn through the form environment.
  if (form) FormOnAfterLoadPage(form, page);
  RenderPageBitmap(page, static_cast<int>(width), static_cast<int>(height), bgra.data(),
                   static_cast<int>(width * 4), night ? 1 : 0, form);
  ClosePage(page);
  const std::vector<uint8_t> png = EncodeBgraAsPng(
      bgra.data(), static_cast<int>(width), static_cast<int>(height), static_cast<int>(width * 4));
  // An empty result is how the encoder reports failure.
  if (png.empty()) {
    Fail(kExitFailure, "render: page %d: PNG encoding failed", pageNumber);
    return false;
  }
  // Written completely or not at all.
  std::string error;
  if (!ReplaceFileWith(out, png, error)) {
    Fail(kExitFailure, "render: cannot write %s: %s", out.c_str(), error.c_str());
    return false;
  }
  // Not tied to --quiet: each page written is reported on stdout by the process that rendered it.
  std::printf("%s: page %d, %ld x %ld pixels\n", out.c_str(), pageNumber, width, height);
  return true;
}

}  // namespace

// Checks the options first, then opens the document to turn the page choice into indices. From
// there it either renders them here one by one or closes the document and runs this same command
// in several processes, each with its own part of the list.
int RunRender(int argc, char** argv) {
  Args args;
  if (!ParseArgs(argc, argv, {"--night"}, {"--page", "--pages", "--dpi", "-o", "-j", "--password"},
                 &args)) {
    return kExitUsage;
  }
  if (args.help) {
    std::puts(
        "usage: vorlan render FILE.pdf [--page N | --pages LIST|all] [--dpi D] [--night]\n"
        "                    [-j N] [--password PW] -o OUT.png\n"
        "Renders pages into PNG files (RGB, deflated). --page N renders page N (from 1,\n"
        "the default 1); --pages renders a list such as 1-5,9, or all pages: OUT then\n"
        "holds %d, which stands for each page's number (out-%d.png). D is the dots per\n"
        "inch (default 96). --night inverts everything except pictures. -j N renders in\n"
        "N worker processes, each loading the document once (the library serialises\n"
        "its work within one process). --quiet: no progress.");
    return kExitOk;
  }
  if (args.positional.size() != 1) return Fail(kExitUsage, "render: expected one FILE.pdf");
  if (!args.options.count("-o")) return Fail(kExitUsage, "render: -o OUT.png is required");
  if (args.options.count("--page") && args.options.count("--pages")) {
    return Fail(kExitUsage, "render: give --page or --pages, not both");
  }
  const std::string out = args.options["-o"];
  // Text that atof cannot read as a number gives 0 and is refused by the range check below.
  const double dpi = args.options.count("--dpi") ? std::atof(args.options["--dpi"].c_str()) : 96;
  if (dpi <= 0 || dpi > 2400) return Fail(kExitUsage, "render: --dpi must be in (0, 2400]");
  int workers = 1;
  if (args.options.count("-j")) {
    workers = std::atoi(args.options["-j"].c_str());
    if (workers < 1 || workers > kMaxWorkers) {
      return Fail(kExitUsage, "render: -j must be from 1 to %d", kMaxWorkers);
    }
  }
  // The output's folder before any work.
  if (!CheckOutputPath("render", OutputFor(out, 1))) return kExitFailure;
  // Held for the workers: each opens the document again and needs the password as well.
  std::optional<std::string> password;
  if (!ReadPasswordOption(args, "--password", &password)) return kExitUsage;

  int code = kExitOk;
  // Opened here even when workers will do the rendering, since the page count is needed to expand
  // "all" and to check the numbers given.
  VorlanDocument doc = OpenInput(args.positional[0], args, &code);
  if (!doc) return code;
  const int pages = GetPageCount(doc);
  std::vector<int32_t> indices;
  if (args.options.count("--pages")) {
    const std::string& list = args.options["--pages"];
    if (list == "all") {
      // In a document without pages the list stays empty, and the command succeeds without writing
      // a file.
      for (int i = 0; i < pages; ++i) indices.push_back(i);
    } else if (!ParsePageList(list, pages, &indices)) {
      CloseDocument(doc);
      return Fail(kExitUsage, "render: --pages must list pages from 1 to %d, e.g. 1-5,9, or all",
                  pages);
    }
  } else {
    // Text that is not a number becomes 0 and is refused as outside the range.
    const int pageNumber =
        args.options.count("--page") ? std::atoi(args.options["--page"].c_str()) : 1;
    if (pageNumber < 1 || pageNumber > pages) {
      CloseDocument(doc);
      return Fail(kExitUsage, "render: --page %d is outside 1..%d", pageNumber, pages);
    }
    indices.push_back(pageNumber - 1);
  }
  // Without "%d" OutputFor returns the same name for each page, and every image would replace the
  // one before.
  if (indices.size() > 1 && out.find("%d") == std::string::npos) {
    CloseDocument(doc);
    return Fail(kExitUsage, "render: -o needs %%d for several pages (out-%%d.png)");
  }
  const bool night = args.options.count("--night") != 0;

  // Never more workers than pages, so a single page is rendered in this process whatever -j says.
  workers = std::min<int>(workers, static_cast<int>(indices.size()));
  if (workers > 1) {
    // Each worker renders a contiguous share of the pages.
    CloseDocument(doc);
    std::vector<std::vector<std::string>> lists;
    // Rounded up so that no page is left over. 10 pages for 4 workers give a share of 3 and parts
    // of 3, 3, 3 and 1; 5 pages give a share of 2 and parts of 2, 2 and 1, so only three processes
    // start.
    const size_t share = (indices.size() + workers - 1) / workers;
    for (size_t first = 0; first < indices.size(); first += share) {
      const std::vector<int32_t> part(indices.begin() + first,
                                      indices.begin() + std::min(indices.size(), first + share));
      // No -j is passed on, so a worker keeps the default of 1 and starts no workers of its own.
      std::vector<std::string> list = {"render", args.positional[0],  "--pages", PageListText(part),
                                       "--dpi",  std::to_string(dpi), "-o",      out,
                                       "--quiet"};
      if (night) list.push_back("--night");
      if (password) list.insert(list.end(), {"--password-env", kWorkerPasswordVariable});
      lists.push_back(std::move(list));
    }
    // Must come before the workers start, as they take over the environment as it is at that
    // moment.
    if (password && !SetEnvironment(kWorkerPasswordVariable, *password)) {
      return Fail(kExitFailure, "render: cannot hand the password to the workers");
    }
    const bool ok = RunToolProcesses(lists);
    // The workers run with --quiet, so progress is shown just once, after all of them have ended.
    ShowPageProgress(static_cast<int32_t>(indices.size()), static_cast<int32_t>(indices.size()));
    return ok ? kExitOk : Fail(kExitFailure, "render: a worker failed (see above)");
  }

  // One form environment serves all the pages, and it is ended before the document it was made for
  // is closed.
  VorlanFormHandle form = InitFormFillEnvironment(doc, nullptr);
  bool ok = true;
  const int32_t total = static_cast<int32_t>(indices.size());
  // Stops at the first page that fails; the files of earlier pages stay.
  for (int32_t i = 0; i < total && ok; ++i) {
    const int pageNumber = indices[static_cast<size_t>(i)] + 1;
    ok = RenderOne(doc, form, pageNumber, dpi, night, OutputFor(out, pageNumber));
    if (total > 1) ShowPageProgress(i + 1, total);
  }
  ExitFormFillEnvironment(form);
  CloseDocument(doc);
  return ok ? kExitOk : kExitFailure;
}

}  // namespace cli
