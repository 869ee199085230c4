// vorlan compress / from-images / watermark: image recompression with a
// progress bar, documents built from picture files, and the watermark.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "cli.h"
#include "file_names.h"

namespace cli {
namespace {

// A whole number from `text` within [low, high]; false otherwise.
bool ParseInt(const std::string& text, long low, long high, int* out) {
  // The text must be a number to its last character: strtol stops at the first one it cannot use,
  // so "12x" leaves *end at 'x' and is refused. *out is written only on success, which lets
  // callers put a default there beforehand.
  char* end = nullptr;
  const long value = std::strtol(text.c_str(), &end, 10);
  // An empty text gives 0 with *end already at the terminator, so it has its own test; without it
  // "" would pass where low is 0 or less. A number too long for a long is clamped by strtol to the
  // type's limits and then fails the ranges used here.
  if (text.empty() || *end || value < low || value > high) return false;
  *out = static_cast<int>(value);
  return true;
}

// "W,H" as two whole numbers of 1 or more.
bool ParseSize(const std::string& text, int* width, int* height) {
  // Splits at the first comma: "800,600" gives 800 and 600, while "800,600,1" fails because
  // "600,1" is no whole number. *width may already be set when the height is refused, so the pair
  // counts only on true.
  const size_t comma = text.find(',');
  return comma != std::string::npos && ParseInt(text.substr(0, comma), 1, 1 << 20, width) &&
         ParseInt(text.substr(comma + 1), 1, 1 << 20, height);
}

bool ReadFile(const std::string& path, std::vector<uint8_t>* bytes) {
  // An empty file counts as unreadable, so the icon handed to SetWatermarkIcon has at least one
  // byte.
  return ReadWholeFile(path, bytes) && !bytes->empty();
}

// Quality and maximum size options shared by compress and from-images.
bool ReadImageOptions(const char* command, const Args& args, int defaultQuality, int* quality,
                      int* maxWidth, int* maxHeight) {
  *quality = defaultQuality;
  *maxWidth = 0;
  *maxHeight = 0;
  if (auto it = args.options.find("--quality");
      it != args.options.end() && !ParseInt(it->second, 1, 100, quality)) {
    Fail(kExitUsage, "%s: --quality takes a number from 1 to 100", command);
    return false;
  }
  // An absent option leaves the defaults set above. A maximum of 0,0 can only mean that --max was
  // not given, since ParseSize accepts nothing below 1.
  if (auto it = args.options.find("--max");
      it != args.options.end() && !ParseSize(it->second, maxWidth, maxHeight)) {
    Fail(kExitUsage, "%s: --max takes WIDTH,HEIGHT in pixels", command);
    return false;
  }
  return true;
}

}  // namespace

int RunCompress(int argc, char** argv) {
  Args args;
  if (!ParseArgs(argc, argv, {"--quiet"}, {"--quality", "--max", "--ppi", "--password"}, &args))
    return kExitUsage;
  if (args.help) {
    std::puts(
        "usage: vorlan compress IN.pdf OUT.pdf [--quality Q] [--max W,H] [--ppi N] [--quiet]\n"
        "Writes IN.pdf as OUT.pdf with its images stored again as JPEG, where that\n"
        "is smaller (bilevel pictures and soft masks are kept), at quality Q\n"
        "(1..100, default 75; nudged by how much detail an image has), scaled down\n"
        "to fit W x H pixels when --max is given and to N pixels per inch of their\n"
        "size on the page when --ppi is given (300 for print, 150 for screen),\n"
        "objects far off the pages removed,\n"
        "the document information blanked and uncompressed streams deflated.");
    return kExitOk;
  }
  if (args.positional.size() != 2) return Fail(kExitUsage, "compress: expected IN.pdf OUT.pdf");
  int quality, maxWidth, maxHeight;
  if (!ReadImageOptions("compress", args, 75, &quality, &maxWidth, &maxHeight)) return kExitUsage;
  // 0 stands for no --ppi; a value that was given is at least 1.
  int ppi = 0;
  if (auto it = args.options.find("--ppi");
      it != args.options.end() && !ParseInt(it->second, 1, 10000, &ppi)) {
    return Fail(kExitUsage, "compress: --ppi takes pixels per inch from 1 to 10000");
  }
  // The output's folder before any work.
  if (!CheckOutputPath("compress", args.positional[1])) return kExitFailure;
  int code = kExitOk;
  // A failed open leaves its exit code in code, which is returned as it stands. args goes along
  // because it carries --password.
  VorlanDocument doc = OpenInput(args.positional[0], args, &code);
  if (!doc) return code;
  const bool compressed =
      CompressDocumentToResolution(doc, quality, maxWidth, maxHeight, ppi, 0,
                                   args.options.count("--quiet") ? nullptr : ShowPageProgress);
  // Saved even when compressed is false: OUT.pdf is then still written, and the message and exit
  // code below report the pages that could not be loaded.
  const bool saved = SaveDocument(doc, args.positional[1].c_str());
  // Closed once, ahead of both checks, so neither failure return leaves the document open. When
  // both steps failed, the write failure is the one reported.
  CloseDocument(doc);
  if (!saved) return Fail(kExitFailure, "compress: cannot write %s", args.positional[1].c_str());
  if (!compressed) return Fail(kExitFailure, "compress: some pages could not be loaded");
  return kExitOk;
}

int RunFromImages(int argc, char** argv) {
  Args args;
  if (!ParseArgs(argc, argv, {"--watermark"}, {"--quality", "--max"}, &args)) return kExitUsage;
  if (args.help) {
    std::puts(
        "usage: vorlan from-images OUT.pdf IMAGE... [--quality Q] [--max W,H] [--watermark]\n"
        "Writes OUT.pdf with one page per picture (JPEG, PNG, GIF, BMP, ...), each\n"
        "turned upright by its EXIF orientation, scaled down to fit W x H pixels\n"
        "when --max is given, stored as JPEG at quality Q (default 85) on a page of\n"
        "its size, one point per pixel. Pictures that cannot be read are skipped.");
    return kExitOk;
  }
  // The output comes first in this command: positional[0] is OUT.pdf and the pictures start at
  // index 1.
  if (args.positional.size() < 2) return Fail(kExitUsage, "from-images: expected OUT.pdf IMAGE...");
  if (!CheckOutputPath("from-images", args.positional[0])) return kExitFailure;
  int quality, maxWidth, maxHeight;
  if (!ReadImageOptions("from-images", args, 85, &quality, &maxWidth, &maxHeight))
    return kExitUsage;
  // The pointers borrow the strings in args.positional, which must stay unchanged until
  // CreateDocumentFromImages returns.
  std::vector<const char*> paths;
  for (size_t i = 1; i < args.positional.size(); ++i) paths.push_back(args.positional[i].c_str());
  VorlanDocument doc =
      CreateDocumentFromImages(paths.data(), static_cast<int32_t>(paths.size()), quality, maxWidth,
                               maxHeight, args.options.count("--watermark") ? 1 : 0);
  if (!doc) return Fail(kExitFailure, "from-images: cannot create a document");
  // Counted while the document is still open, since it decides both the save and the exit code.
  // Skipped pictures make it smaller than paths.size(): three pictures with one unreadable give 2.
  const int pages = GetPageCount(doc);
  // A document without pages is not saved. The page count is tested first below, because saved is
  // false in that case too.
  const bool saved = pages > 0 && SaveDocument(doc, args.positional[0].c_str());
  CloseDocument(doc);
  if (pages <= 0) return Fail(kExitOpen, "from-images: no picture could be read");
  if (!saved) return Fail(kExitFailure, "from-images: cannot write %s", args.positional[0].c_str());
  std::printf("%d pages\n", pages);
  return kExitOk;
}

int RunWatermark(int argc, char** argv) {
  Args args;
  if (!ParseArgs(argc, argv, {"--quiet"}, {"--icon", "--password"}, &args)) return kExitUsage;
  if (args.help) {
    std::puts(
        "usage: vorlan watermark IN.pdf OUT.pdf [--icon PICTURE] [--quiet]\n"
        "Writes IN.pdf as OUT.pdf with the watermark in its pages (all of them up\n"
        "to 60 pages, else the first and last 30): the icon, drawn half\n"
        "transparent 48 points wide, or the label \"Edited with Vorlan\".");
    return kExitOk;
  }
  if (args.positional.size() != 2) return Fail(kExitUsage, "watermark: expected IN.pdf OUT.pdf");
  // The icon is read before the document is opened, so a failed read can return without closing
  // anything.
  if (auto it = args.options.find("--icon"); it != args.options.end()) {
    std::vector<uint8_t> icon;
    if (!ReadFile(it->second, &icon))
      return Fail(kExitOpen, "watermark: cannot read %s", it->second.c_str());
    SetWatermarkIcon(icon.data(), static_cast<int32_t>(icon.size()));
  }
  // The output's folder before any work.
  if (!CheckOutputPath("watermark", args.positional[1])) return kExitFailure;
  int code = kExitOk;
  VorlanDocument doc = OpenInput(args.positional[0], args, &code);
  if (!doc) return code;
  const bool quiet = args.options.count("--quiet") != 0;
  BakeWatermark(doc, quiet ? nullptr : ShowPageProgress);
  // The progress sees each page before its mark: close the bar.
  if (!quiet) ShowPageProgress(GetPageCount(doc), GetPageCount(doc));
  const bool saved = SaveDocument(doc, args.positional[1].c_str());
  CloseDocument(doc);
  if (!saved) return Fail(kExitFailure, "watermark: cannot write %s", args.positional[1].c_str());
  return kExitOk;
}

}  // namespace cli
