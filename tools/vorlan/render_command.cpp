// vorlan render FILE.pdf [--page N] [--dpi D] [--night] -o OUT.png
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "cli.h"
#include "output_file.h"
#include "png_image.h"

namespace cli {

int RunRender(int argc, char** argv) {
  Args args;
  if (!ParseArgs(argc, argv, {"--night"}, {"--page", "--dpi", "-o", "--password"}, &args)) {
    return kExitUsage;
  }
  if (args.help) {
    std::puts(
        "usage: vorlan render FILE.pdf [--page N] [--dpi D] [--night] [--password PW] -o OUT.png\n"
        "Renders page N (from 1, default 1) at D dots per inch (default 96) into a PNG.\n"
        "--night inverts everything except pictures.");
    return kExitOk;
  }
  if (args.positional.size() != 1) return Fail(kExitUsage, "render: expected one FILE.pdf");
  if (!args.options.count("-o")) return Fail(kExitUsage, "render: -o OUT.png is required");
  const std::string out = args.options["-o"];
  const int pageNumber =
      args.options.count("--page") ? std::atoi(args.options["--page"].c_str()) : 1;
  const double dpi = args.options.count("--dpi") ? std::atof(args.options["--dpi"].c_str()) : 96;
  if (dpi <= 0 || dpi > 2400) return Fail(kExitUsage, "render: --dpi must be in (0, 2400]");

  int code = kExitOk;
  VorlanDocument doc = OpenInput(args.positional[0], args, &code);
  if (!doc) return code;
  const int pages = GetPageCount(doc);
  if (pageNumber < 1 || pageNumber > pages) {
    CloseDocument(doc);
    return Fail(kExitUsage, "render: --page %d is outside 1..%d", pageNumber, pages);
  }
  VorlanPage page = LoadPage(doc, pageNumber - 1);
  double w = 0, h = 0;
  if (!page || !GetPageSize(page, &w, &h)) {
    CloseDocument(doc);
    return Fail(kExitFailure, "render: page %d cannot be loaded", pageNumber);
  }
  const long width = std::lround(w * dpi / 72), height = std::lround(h * dpi / 72);
  if (width <= 0 || height <= 0 || width * height > 200'000'000L) {
    CloseDocument(doc);
    return Fail(kExitFailure, "render: a %ld x %ld pixel image is too large", width, height);
  }
  std::vector<uint8_t> bgra(static_cast<size_t>(width) * height * 4);
  // Form fields are drawn through a form environment.
  VorlanFormHandle form = InitFormFillEnvironment(doc, nullptr);
  if (form) FormOnAfterLoadPage(form, page);
  RenderPageBitmap(page, static_cast<int>(width), static_cast<int>(height), bgra.data(),
                   static_cast<int>(width * 4), args.options.count("--night") ? 1 : 0, form);
  ClosePage(page);
  ExitFormFillEnvironment(form);
  CloseDocument(doc);

  const std::vector<uint8_t> png = EncodeBgraAsPng(
      bgra.data(), static_cast<int>(width), static_cast<int>(height), static_cast<int>(width * 4));
  if (png.empty()) return Fail(kExitFailure, "render: PNG encoding failed");
  // Written completely or not at all.
  std::string error;
  if (!ReplaceFileWith(out, png, error)) {
    return Fail(kExitFailure, "render: cannot write %s: %s", out.c_str(), error.c_str());
  }
  std::printf("%s: page %d, %ld x %ld pixels\n", out.c_str(), pageNumber, width, height);
  return kExitOk;
}

}  // namespace cli
