// vorlan add-image / images: an image file placed on a page, and the images
// of a PDF written out as PNG files.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "cli.h"
#include "file_names.h"
#include "output_file.h"
#include "png_image.h"

namespace cli {
namespace {

// "X,Y,W,H" as four numbers; false for anything else.
bool ParseRect(const std::string& text, double rect[4]) {
  // p moves through the text number by number. A number that consumes nothing, a missing comma or
  // anything after the fourth number fails: "10,20,30" stops at the third comma, "10,20,30,40,5"
  // at the final test. rect may be partly filled when the result is false.
  const char* p = text.c_str();
  for (int i = 0; i < 4; ++i) {
    char* end = nullptr;
    rect[i] = std::strtod(p, &end);
    if (end == p) return false;
    p = end;
    if (i < 3) {
      if (*p != ',') return false;
      ++p;
    }
  }
  return *p == '\0';
}

// The page number of --page (from 1), `fallback` when absent; 0 when it is
// no page of a document of `pages` pages.
int PageOption(const Args& args, int pages, int fallback) {
  auto it = args.options.find("--page");
  // The fallback is returned as it is, without a check against pages.
  if (it == args.options.end()) return fallback;
  char* end = nullptr;
  const long n = std::strtol(it->second.c_str(), &end, 10);
  // An empty value parses as 0 and "3x" leaves a character behind, so both give 0, as does 11 in a
  // document of 10 pages.
  return (*end || n < 1 || n > pages) ? 0 : static_cast<int>(n);
}

}  // namespace

int RunAddImage(int argc, char** argv) {
  Args args;
  if (!ParseArgs(argc, argv, {}, {"--page", "--rect", "--password"}, &args)) return kExitUsage;
  if (args.help) {
    std::puts(
        "usage: vorlan add-image IN.pdf OUT.pdf --page N --rect X,Y,W,H IMAGE\n"
        "Places the image file IMAGE (JPEG, PNG, BMP, GIF, ...) on page N (from 1)\n"
        "into the rectangle at X,Y (bottom left, in points) of W x H points, turned\n"
        "upright by its EXIF orientation and stored at no more than 144 pixels per\n"
        "inch, and writes the result as OUT.pdf.");
    return kExitOk;
  }
  if (args.positional.size() != 3) {
    return Fail(kExitUsage, "add-image: expected IN.pdf OUT.pdf IMAGE");
  }
  double rect[4];
  auto r = args.options.find("--rect");
  if (r == args.options.end() || !ParseRect(r->second, rect)) {
    return Fail(kExitUsage, "add-image: --rect X,Y,W,H is required");
  }
  std::vector<uint8_t> image;
  // The image is read before the PDF is opened, so a bad image path is reported without loading
  // the document.
  if (!ReadWholeFile(args.positional[2], &image)) {
    return Fail(kExitOpen, "%s: cannot read file", args.positional[2].c_str());
  }
  // The library takes the size as an int32_t; the upper bound keeps the cast below from
  // overflowing.
  if (image.empty() || image.size() > 0x7fffffff) {
    return Fail(kExitOpen, "%s: no image data", args.positional[2].c_str());
  }
  // The output's folder before any work.
  if (!CheckOutputPath("add-image", args.positional[1])) return kExitFailure;
  int code = kExitOk;
  VorlanDocument doc = OpenInput(args.positional[0], args, &code);
  if (!doc) return code;
  // Without --page the image goes on page 1.
  const int pageNumber = PageOption(args, GetPageCount(doc), 1);
  if (pageNumber == 0) {
    CloseDocument(doc);
    return Fail(kExitUsage, "add-image: --page is outside 1..%d", GetPageCount(doc));
  }
  VorlanPage page = LoadPage(doc, pageNumber - 1);
  // A page that cannot be loaded gives -1 as well, so both failures share the one error path
  // below.
  const int index =
      page ? AddImageObjectWithData(page, image.data(), static_cast<int32_t>(image.size()), rect[0],
                                    rect[1], rect[2], rect[3], -1)
           : -1;
  // Closed before the result is examined, so the error return has only the document left to
  // release.
  if (page) ClosePage(page);
  if (index < 0) {
    CloseDocument(doc);
    return Fail(kExitFailure, "add-image: %s cannot be placed (not an image the library reads?)",
                args.positional[2].c_str());
  }
  const bool saved = SaveDocument(doc, args.positional[1].c_str());
  CloseDocument(doc);
  if (!saved) return Fail(kExitFailure, "add-image: cannot write %s", args.positional[1].c_str());
  return kExitOk;
}

// Walks the chosen pages and writes each listed image to its own PNG. An image that fails is
// reported and counted, and the loop goes on, so one bad image does not stop the others but still
// makes the exit code a failure.
int RunImages(int argc, char** argv) {
  Args args;
  if (!ParseArgs(argc, argv, {}, {"--page", "--extract", "--password"}, &args)) {
    return kExitUsage;
  }
  if (args.help) {
    std::puts(
        "usage: vorlan images FILE.pdf [--page N] --extract DIR\n"
        "Writes the pixels of every visible image of page N (from 1), or of every\n"
        "page, as drawn with its masks, into DIR as page<P>_object<I>.png (P the\n"
        "page from 1, I the object's flat index), and lists them.");
    return kExitOk;
  }
  if (args.positional.size() != 1) return Fail(kExitUsage, "images: expected one FILE.pdf");
  auto dir = args.options.find("--extract");
  if (dir == args.options.end()) return Fail(kExitUsage, "images: --extract DIR is required");
  std::error_code ec;
  std::filesystem::create_directories(PathOf(dir->second), ec);
  // This test decides, not the result of create_directories, which is also false when the folder
  // already exists.
  if (!std::filesystem::is_directory(PathOf(dir->second), ec)) {
    return Fail(kExitFailure, "images: cannot create %s", dir->second.c_str());
  }
  int code = kExitOk;
  VorlanDocument doc = OpenInput(args.positional[0], args, &code);
  if (!doc) return code;
  const int pages = GetPageCount(doc);
  // The whole document by default; --page narrows both ends to one page.
  int first = 1, last = pages;
  if (args.options.count("--page")) {
    first = last = PageOption(args, pages, 1);
    if (first == 0) {
      CloseDocument(doc);
      return Fail(kExitUsage, "images: --page is outside 1..%d", pages);
    }
  }
  int failures = 0;
  for (int n = first; n <= last; ++n) {
    VorlanPage page = LoadPage(doc, n - 1);
    ObjectInfoList* images = page ? GetImageObjects(page) : nullptr;
    // The null test in the condition skips the loop when there is no list.
    for (int i = 0; images && i < images->count; ++i) {
      // The object's index on the page, which differs from i when other objects lie between the
      // images. The pixel lookup and the file name both use it.
      const int index = static_cast<ImageObjectInfo*>(images->items)[i].index;
      uint8_t* pixels = nullptr;
      int32_t size = 0, width = 0, height = 0, stride = 0;
      if (!GetImagePixelData(page, index, &pixels, &size, &width, &height, &stride)) {
        std::printf("page %d object %d: no pixels\n", n, index);
        ++failures;
        continue;
      }
      const std::vector<uint8_t> png = EncodeBgraAsPng(pixels, width, height, stride);
      // The library's pixel buffer can go once the PNG is encoded, and freeing it here covers both
      // the failure and the success path below.
      FreeImagePixelData(pixels);
      const std::string path =
          Utf8Of(PathOf(dir->second) /
                 ("page" + std::to_string(n) + "_object" + std::to_string(index) + ".png"));
      // Preset for the case where encoding returns nothing: the || then skips ReplaceFileWith,
      // which would otherwise supply the message.
      std::string error = "PNG encoding failed";
      if (png.empty() || !ReplaceFileWith(path, png, error)) {
        std::printf("page %d object %d: cannot write %s: %s\n", n, index, path.c_str(),
                    error.c_str());
        ++failures;
        continue;
      }
      std::printf("%s %dx%d\n", path.c_str(), width, height);
    }
    // The list is released on every round of the page loop, before the page it came from is
    // closed.
    FreeImagePage(images);
    if (page) ClosePage(page);
  }
  CloseDocument(doc);
  // The number of failures is in the message only; the exit code is the same for one or many.
  return failures ? Fail(kExitFailure, "images: %d images not written", failures) : kExitOk;
}

}  // namespace cli
