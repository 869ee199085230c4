// Converts real PDFs (documentation shipped in Debian packages) with this
// library (and, with --peer, with MuPDF's `mutool convert -F docx`, side by
// side in one run), and prints two Markdown tables and a summary.
//
// Quality, against the words `pdftotext` (poppler) reads from the PDF:
//   - F1: bag-of-words F1 of the words a reader sees in the DOCX body
//     (word/document.xml, text boxes included, and each numbered
//     paragraph's label as word/numbering.xml draws it) against
//     pdftotext's: the words both share, counted with multiplicity, over the
//     words of each (2 shared / (reference + DOCX)).
//   - order: the longest common subsequence of the two word lists over the
//     shared words: 1 when every word found is read in the PDF's order.
//   Both are taken twice: against every word pdftotext reads, and without
//   the running heads and feet. A running line is one of a page's first two
//   or last two lines (pdftotext separates pages with a form feed) that
//   stands, white space collapsed and digits and roman page numbers
//   normalised, among those of at least three pages; its words leave the
//   reference, and a DOCX keeping them in its body loses precision.
//   Words are split at white space, ligature glyphs spelled out.
// Structure and speed: each DOCX's headings (paragraphs styled Heading*),
// list items (paragraphs with numbering), tables, pictures and hyperlinks;
// each conversion's seconds and seconds per page; each DOCX printed through
// LibreOffice's headless PDF export, its page count against the PDF's; and
// whether every XML part of our package keeps the WordprocessingML child
// order.
//   vorlan_real_documents [--jobs N] [--work DIR] [--peer] [LIST]
// Without --peer the mutool columns stay empty and the summary gives our
// means over every document we wrote.
// LIST (default: real_documents.txt beside this source) names one PDF per
// line; "# package: NAME" lines say which package the following files come
// from, so that a missing file can say what to install.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "bench_support.h"
#include "support/document_list.h"
#include "support/docx_schema_order.h"
#include "support/docx_text.h"
#include "support/word_match.h"
#include "support/zip_reader.h"
#include "vorlan.h"

#ifndef VORLAN_REAL_DOCUMENTS_LIST
#define VORLAN_REAL_DOCUMENTS_LIST "real_documents.txt"
#endif

namespace {

namespace fs = std::filesystem;
using namespace vorlan::testing;
using namespace vorlan::bench;

constexpr double kLimitSeconds = 60;
constexpr double kPageTolerance = 0.15;

struct Step {
  bool ok = false;
  double seconds = 0;
};

struct Structure {
  int headings = 0, listItems = 0, tables = 0, pictures = 0, hyperlinks = 0;
};

// How the DOCX will look: the fonts its runs name and how many of them the
// font table describes (and gives a generic family other than "auto"), and
// the text it shades (paragraphs, table cells, runs).
struct Appearance {
  int fonts = 0, inTable = 0, withFamily = 0;
  int shadedParagraphs = 0, shadedCells = 0, shadedRuns = 0;
  int jpegMedia = 0, pngMedia = 0;
};

// What one converter's DOCX gives.
struct Converted {
  Step convert, print;
  int printed = -1;
  bool read = false;  // the DOCX exists and its body parses
  WordScores all, body;
  // Against the reference without running lines, with table cells read
  // column by column, the way pdftotext reads a table's columns.
  WordScores bodyTablesByColumn;
  Structure structure;
  Appearance appearance;
};

struct Outcome {
  int pages = -1;          // of the source; -1 when it does not open
  int pdfPictures = -1;    // image draws pdfimages lists; -1 when it failed
  bool reference = false;  // pdftotext read the PDF
  size_t referenceWords = 0, runningWords = 0;
  Converted ours, mutool;
  int orderViolations = 0;
  std::string firstViolation;
};

template <typename F>
Step Timed(F&& f) {
  const auto start = std::chrono::steady_clock::now();
  Step step;
  step.ok = f();
  step.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return step;
}

// LibreOffice prints `docx` to `<dir>/<stem>.pdf`; the page count of that, or -1.
int PrintThroughLibreOffice(const std::string& docx, const std::string& dir,
                            const std::string& profile, Step* step) {
  const fs::path printed = fs::path(dir) / (fs::path(docx).stem().string() + ".pdf");
  std::error_code ec;
  fs::remove(printed, ec);
  *step = Timed([&] {
    return Shell("timeout 300 soffice -env:UserInstallation=file://" + profile +
                 " --headless --convert-to pdf --outdir " + Quoted(dir) + " " + Quoted(docx)) &&
           fs::exists(printed);
  });
  return step->ok ? PageCountOf(printed.string()) : -1;
}

void CheckOrder(const std::string& docx, Outcome* out) {
  for (const auto& [name, data] : ReadZip(docx)) {
    if (name.size() < 4 || name.compare(name.size() - 4, 4, ".xml") != 0) continue;
    for (const std::string& v : SchemaOrderViolations(data)) {
      if (out->orderViolations++ == 0) out->firstViolation = name + ": " + v;
    }
  }
}

int Count(const std::string& xml, const std::string& what) {
  return static_cast<int>(DocxXPathNumber(xml, "count(" + what + ")"));
}

Structure StructureOf(const std::string& xml) {
  Structure s;
  s.headings = Count(xml, "//w:p[w:pPr/w:pStyle[starts-with(@w:val,'Heading')]]");
  s.listItems = Count(xml, "//w:p[w:pPr/w:numPr]");
  s.tables = Count(xml, "//w:tbl");
  s.pictures = Count(xml, "//w:drawing[.//*[local-name()='pic']]");
  s.hyperlinks = Count(xml, "//w:hyperlink");
  return s;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Every distinct value of `attribute="..."` in `xml`.
std::vector<std::string> DistinctValues(const std::string& xml, const std::string& attribute) {
  std::vector<std::string> values;
  const std::string key = attribute + "=\"";
  for (size_t at = xml.find(key); at != std::string::npos; at = xml.find(key, at + 1)) {
    const size_t start = at + key.size(), end = xml.find('"', start);
    if (end == std::string::npos) break;
    std::string value = xml.substr(start, end - start);
    if (std::find(values.begin(), values.end(), value) == values.end()) values.push_back(value);
  }
  return values;
}

Appearance AppearanceOf(const std::string& docx, const std::string& xml) {
  Appearance a;
  const std::string table = ZipEntry(docx, "word/fontTable.xml");
  for (const std::string& font : DistinctValues(xml, "w:ascii")) {
    ++a.fonts;
    const size_t at = table.find("<w:font w:name=\"" + font + "\">");
    if (at == std::string::npos) continue;
    ++a.inTable;
    const std::string entry = table.substr(at, table.find("</w:font>", at) - at);
    if (entry.find("<w:family w:val=\"") != std::string::npos &&
        entry.find("<w:family w:val=\"auto\"/>") == std::string::npos) {
      ++a.withFamily;
    }
  }
  a.shadedParagraphs = Count(xml, "//w:p[w:pPr/w:shd]");
  a.shadedCells = Count(xml, "//w:tc[w:tcPr/w:shd]");
  a.shadedRuns = Count(xml, "//w:r[w:rPr/w:shd]");
  for (const auto& [name, data] : ReadZip(docx)) {
    if (name.rfind("word/media/", 0) != 0) continue;
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ".jpg") == 0) ++a.jpegMedia;
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ".png") == 0) ++a.pngMedia;
  }
  return a;
}

// The image draws pdfimages lists (images and stencil masks, not the soft
// masks and masks that go with them); -1 when it fails.
int PdfPictureCount(const std::string& pdf, const std::string& listing) {
  // In a subshell: Shell sends the command's own output to /dev/null.
  if (!Shell("(timeout 300 pdfimages -list " + Quoted(pdf) + " > " + Quoted(listing) + ")")) {
    return -1;
  }
  std::istringstream lines(ReadFile(listing));
  int count = 0;
  std::string line;
  for (int row = 0; std::getline(lines, line); ++row) {
    if (row < 2) continue;  // the header and its rule
    std::istringstream fields(line);
    std::string page, number, type;
    fields >> page >> number >> type;
    if (type == "image" || type == "stencil") ++count;
  }
  return count;
}

struct Reference {
  std::vector<std::string> all, body;
};

// Scores, structure and the print of one DOCX.
void Judge(const std::string& docx, const std::string& dir, const std::string& profile,
           const Reference& reference, bool haveReference, Converted* c) {
  const std::string xml = DocumentXmlOf(docx);
  const std::string numbering = ZipEntry(docx, "word/numbering.xml");
  auto spelledOut = [](const std::vector<std::string>& words) {
    std::string joined;
    for (const std::string& w : words) joined += w + ' ';
    return SplitWordsSpelledOut(joined);
  };
  if (const auto words = DocxVisibleWords(xml, numbering)) {
    const std::vector<std::string> actual = spelledOut(*words);
    c->read = true;
    c->structure = StructureOf(xml);
    c->appearance = AppearanceOf(docx, xml);
    if (haveReference) {
      c->all = ScoreWords(reference.all, actual);
      c->body = ScoreWords(reference.body, actual);
      // Without tables both readings are the same words.
      c->bodyTablesByColumn = c->body;
      const auto byColumn = c->structure.tables > 0
                                ? DocxVisibleWords(xml, numbering, TableReading::kColumnByColumn)
                                : std::nullopt;
      if (byColumn) c->bodyTablesByColumn = ScoreWords(reference.body, spelledOut(*byColumn));
    }
  }
  c->printed = PrintThroughLibreOffice(docx, dir, profile, &c->print);
}

// Conversions hold the library's engine lock; one at a time, so that each
// time is the conversion's own and not the wait for another's.
std::mutex conversionLock;

// Whether mutool converts each document too (--peer).
bool withPeer = false;

Outcome Measure(const Listed& doc, const std::string& work, int worker) {
  Outcome out;
  out.pages = PageCountOf(doc.path);
  if (out.pages < 0) return out;
  const std::string stem = fs::path(doc.path).stem().string();
  const std::string dir = work + "/" + stem + "-" + std::to_string(worker);
  const std::string profile = work + "/lo-profile-" + std::to_string(worker);
  fs::create_directories(dir + "/ours");
  if (withPeer) fs::create_directories(dir + "/mutool");

  Reference reference;
  const std::string text = dir + "/pdftotext.txt";
  out.reference =
      Shell("timeout 300 pdftotext -enc UTF-8 " + Quoted(doc.path) + " " + Quoted(text));
  if (out.reference) {
    const std::string pages = ReadFile(text);
    reference.all = SplitWordsSpelledOut(pages);
    reference.body = SplitWordsSpelledOut(WithoutRunningLines(pages));
    out.referenceWords = reference.all.size();
    out.runningWords = reference.all.size() - reference.body.size();
  }

  out.pdfPictures = PdfPictureCount(doc.path, dir + "/pdfimages.txt");
  const std::string ours = dir + "/ours/" + stem + ".docx";
  {
    std::lock_guard<std::mutex> lock(conversionLock);
    out.ours.convert = Timed([&] { return ConvertPdfFileToDocx(doc.path, ours); });
  }
  if (out.ours.convert.ok) {
    CheckOrder(ours, &out);
    Judge(ours, dir + "/ours", profile, reference, out.reference, &out.ours);
  }
  if (!withPeer) return out;
  const std::string mutool = dir + "/mutool/" + stem + ".docx";
  out.mutool.convert = Timed([&] {
    return Shell("timeout 300 mutool convert -F docx -o " + Quoted(mutool) + " " +
                 Quoted(doc.path)) &&
           fs::exists(mutool);
  });
  if (out.mutool.convert.ok) {
    Judge(mutool, dir + "/mutool", profile, reference, out.reference, &out.mutool);
  }
  return out;
}

std::string Ratio(int printed, int pages) {
  if (printed < 0 || pages <= 0) return "—";
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", static_cast<double>(printed) / pages);
  return text;
}

bool WithinTolerance(int printed, int pages) {
  return printed >= 0 && pages > 0 &&
         std::fabs(static_cast<double>(printed) - pages) <= kPageTolerance * pages;
}

std::string Seconds(const Step& s) {
  char text[32];
  std::snprintf(text, sizeof text, "%s%.1f", s.ok ? "" : "failed ", s.seconds);
  return text;
}

std::string PerPage(const Step& s, int pages) {
  if (!s.ok || pages <= 0) return "—";
  char text[32];
  std::snprintf(text, sizeof text, "%.3f", s.seconds / pages);
  return text;
}

std::string Score(double value, bool have) {
  if (!have) return "—";
  char text[32];
  std::snprintf(text, sizeof text, "%.3f", value);
  return text;
}

std::string StructureText(const Converted& c) {
  if (!c.read) return "—";
  const Structure& s = c.structure;
  return std::to_string(s.headings) + " / " + std::to_string(s.listItems) + " / " +
         std::to_string(s.tables) + " / " + std::to_string(s.pictures) + " / " +
         std::to_string(s.hyperlinks);
}

std::string Printed(const Converted& c, int pages) {
  if (!c.convert.ok) return "—";
  if (c.printed < 0) return "print failed";
  return std::to_string(c.printed) + " (" + Ratio(c.printed, pages) + ")" +
         (WithinTolerance(c.printed, pages) ? "" : " outside ±15 %");
}

// Below by more than rounding.
constexpr double kBelow = 0.005;

}  // namespace

int main(int argc, char** argv) {
  int jobs = 4;
  std::string work = (fs::temp_directory_path() / "vorlan-real-documents").string();
  std::string list = VORLAN_REAL_DOCUMENTS_LIST;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--jobs" && i + 1 < argc) {
      jobs = std::max(1, std::atoi(argv[++i]));
    } else if (arg == "--work" && i + 1 < argc) {
      work = argv[++i];
    } else if (arg == "--peer") {
      withPeer = true;
    } else {
      list = arg;
    }
  }
  const std::vector<Listed> listed = ReadDocumentList(list);
  if (listed.empty()) {
    std::fprintf(stderr, "no documents listed in %s\n", list.c_str());
    return 2;
  }
  fs::create_directories(work);
  InitLibrary();

  std::vector<Outcome> outcomes(listed.size());
  std::vector<bool> present(listed.size());
  std::atomic<size_t> next{0};
  std::mutex progress;
  std::vector<std::thread> workers;
  for (int w = 0; w < jobs; ++w) {
    workers.emplace_back([&, w] {
      for (size_t i; (i = next++) < listed.size();) {
        present[i] = fs::exists(listed[i].path);
        if (present[i]) outcomes[i] = Measure(listed[i], work, w);
        std::lock_guard<std::mutex> lock(progress);
        std::fprintf(stderr, "[%zu/%zu] %s\n", i + 1, listed.size(), listed[i].path.c_str());
      }
    });
  }
  for (std::thread& t : workers) t.join();

  auto label = [&](size_t i) {
    return fs::path(listed[i].path).filename().string() + " (" + listed[i].package + ")";
  };
  auto skipped = [&](size_t i) -> const char* {
    if (!present[i]) return "missing";
    return outcomes[i].pages < 0 ? "does not open" : nullptr;
  };

  std::printf(
      "Words against pdftotext: F1 (bag of words) and order (common subsequence / shared "
      "words), with every word and without running heads and feet; the last two columns read "
      "each DOCX table's cells column by column, as pdftotext reads a table.\n\n"
      "| document (package) | pages | pdftotext words | running-line words | ours: F1 | ours: "
      "order | ours: F1, no running | ours: order, no running | mutool: F1 | mutool: order | "
      "mutool: F1, no running | mutool: order, no running | ours: order, no running, tables by "
      "column | mutool: order, no running, tables by column |\n"
      "|---|---|---|---|---|---|---|---|---|---|---|---|---|---|\n");
  for (size_t i = 0; i < listed.size(); ++i) {
    if (const char* why = skipped(i)) {
      std::printf("| %s | %s%s | | | | | | | | | | | | |\n", label(i).c_str(), why,
                  present[i] ? "" : (": install " + listed[i].package).c_str());
      continue;
    }
    const Outcome& o = outcomes[i];
    const bool ours = o.reference && o.ours.read, mutool = o.reference && o.mutool.read;
    std::printf("| %s | %d | %s | %s | %s | %s | %s | %s | %s | %s | %s | %s | %s | %s |\n",
                label(i).c_str(), o.pages,
                o.reference ? std::to_string(o.referenceWords).c_str() : "pdftotext failed",
                o.reference ? std::to_string(o.runningWords).c_str() : "—",
                Score(o.ours.all.f1, ours).c_str(), Score(o.ours.all.order, ours).c_str(),
                Score(o.ours.body.f1, ours).c_str(), Score(o.ours.body.order, ours).c_str(),
                Score(o.mutool.all.f1, mutool).c_str(), Score(o.mutool.all.order, mutool).c_str(),
                Score(o.mutool.body.f1, mutool).c_str(), Score(o.mutool.body.order, mutool).c_str(),
                Score(o.ours.bodyTablesByColumn.order, ours).c_str(),
                Score(o.mutool.bodyTablesByColumn.order, mutool).c_str());
  }

  std::printf(
      "\nStructure (headings / list items / tables / pictures / hyperlinks), speed and the "
      "DOCX printed through LibreOffice.\n\n"
      "| document (package) | pages | ours: convert s | ours: s/page | ours: structure | ours: "
      "printed pages (ratio) | ours: print s | child order | mutool: convert s | mutool: s/page "
      "| mutool: structure | mutool: printed pages (ratio) | mutool: print s |\n"
      "|---|---|---|---|---|---|---|---|---|---|---|---|---|\n");
  int measured = 0, within = 0, overLimit = 0, orderBroken = 0;
  for (size_t i = 0; i < listed.size(); ++i) {
    if (const char* why = skipped(i)) {
      std::printf("| %s | %s | | | | | | | | | | | |\n", label(i).c_str(), why);
      continue;
    }
    const Outcome& o = outcomes[i];
    ++measured;
    if (WithinTolerance(o.ours.printed, o.pages)) ++within;
    for (const Step* s : {&o.ours.convert, &o.ours.print}) {
      if (!s->ok || s->seconds > kLimitSeconds) {
        ++overLimit;
        break;
      }
    }
    if (o.orderViolations > 0) ++orderBroken;
    const std::string order =
        o.ours.convert.ok
            ? (o.orderViolations == 0
                   ? std::string("ok")
                   : std::to_string(o.orderViolations) + " out of order (" + o.firstViolation + ")")
            : std::string("—");
    std::printf("| %s | %d | %s | %s | %s | %s | %s | %s | %s | %s | %s | %s | %s |\n",
                label(i).c_str(), o.pages, Seconds(o.ours.convert).c_str(),
                PerPage(o.ours.convert, o.pages).c_str(), StructureText(o.ours).c_str(),
                Printed(o.ours, o.pages).c_str(),
                o.ours.convert.ok ? Seconds(o.ours.print).c_str() : "—", order.c_str(),
                Seconds(o.mutool.convert).c_str(), PerPage(o.mutool.convert, o.pages).c_str(),
                StructureText(o.mutool).c_str(), Printed(o.mutool, o.pages).c_str(),
                o.mutool.convert.ok ? Seconds(o.mutool.print).c_str() : "—");
  }

  std::printf(
      "\nAppearance of ours: pictures drawn in the DOCX against the image draws pdfimages "
      "lists, media parts by format; fonts the runs name, those the font table lists and those "
      "it gives a generic family; shaded paragraphs / cells / runs.\n\n"
      "| document (package) | pictures: DOCX / PDF | media: JPEG / PNG | fonts: named / in "
      "table / with family | shaded: paragraphs / cells / runs |\n"
      "|---|---|---|---|---|\n");
  int fontsNamed = 0, fontsInTable = 0, picturesKept = 0, picturesInPdf = 0;
  for (size_t i = 0; i < listed.size(); ++i) {
    if (skipped(i)) continue;
    const Outcome& o = outcomes[i];
    if (!o.ours.read) {
      std::printf("| %s | — | — | — | — |\n", label(i).c_str());
      continue;
    }
    const Appearance& a = o.ours.appearance;
    fontsNamed += a.fonts;
    fontsInTable += a.inTable;
    if (o.pdfPictures >= 0) {
      picturesKept += std::min(o.ours.structure.pictures, o.pdfPictures);
      picturesInPdf += o.pdfPictures;
    }
    std::printf("| %s | %d / %s | %d / %d | %d / %d / %d | %d / %d / %d |\n", label(i).c_str(),
                o.ours.structure.pictures,
                o.pdfPictures >= 0 ? std::to_string(o.pdfPictures).c_str() : "pdfimages failed",
                a.jpegMedia, a.pngMedia, a.fonts, a.inTable, a.withFamily, a.shadedParagraphs,
                a.shadedCells, a.shadedRuns);
  }
  std::printf(
      "\nFonts named in runs: %d, of them in the font table: %d. Pictures: %d drawn in the DOCX "
      "(at most the PDF's count per document) of %d image draws in the PDFs.\n",
      fontsNamed, fontsInTable, picturesKept, picturesInPdf);

  // Means over the documents both converters wrote and pdftotext read.
  double sum[2][4] = {};
  int both = 0;
  std::vector<double> oursPerPage, mutoolPerPage;
  std::string below;
  for (size_t i = 0; i < listed.size(); ++i) {
    if (skipped(i)) continue;
    const Outcome& o = outcomes[i];
    if (o.ours.convert.ok && o.pages > 0 && (!withPeer || o.mutool.convert.ok)) {
      oursPerPage.push_back(o.ours.convert.seconds / o.pages);
      if (withPeer) mutoolPerPage.push_back(o.mutool.convert.seconds / o.pages);
    }
    if (!o.reference || !o.ours.read || !o.mutool.read) continue;
    ++both;
    const Converted* c[2] = {&o.ours, &o.mutool};
    for (int k = 0; k < 2; ++k) {
      sum[k][0] += c[k]->all.f1;
      sum[k][1] += c[k]->all.order;
      sum[k][2] += c[k]->body.f1;
      sum[k][3] += c[k]->body.order;
    }
    std::string worse;
    auto compare = [&](const char* what, double ours, double mutool) {
      if (ours >= mutool - kBelow) return;
      char text[96];
      std::snprintf(text, sizeof text, "%s%s %.3f < %.3f", worse.empty() ? "" : ", ", what, ours,
                    mutool);
      worse += text;
    };
    compare("F1", o.ours.all.f1, o.mutool.all.f1);
    compare("order", o.ours.all.order, o.mutool.all.order);
    compare("F1 no running", o.ours.body.f1, o.mutool.body.f1);
    compare("order no running", o.ours.body.order, o.mutool.body.order);
    if (o.ours.body.order < o.mutool.body.order - kBelow) {
      compare("tables by column", o.ours.bodyTablesByColumn.order,
              o.mutool.bodyTablesByColumn.order);
    }
    if (!worse.empty()) {
      below += (below.empty() ? "" : "; ") + fs::path(listed[i].path).filename().string() + " (" +
               worse + ")";
    }
  }
  std::printf(
      "\n%d documents measured: %d printed within ±15 %% of their page count; %d with a "
      "conversion or print of ours failing or over %.0f s; %d with parts out of child order.\n",
      measured, within, overLimit, kLimitSeconds, orderBroken);
  double oursSum[4] = {};
  int oursRead = 0;
  for (size_t i = 0; i < listed.size(); ++i) {
    if (skipped(i)) continue;
    const Outcome& o = outcomes[i];
    if (!o.reference || !o.ours.read) continue;
    ++oursRead;
    oursSum[0] += o.ours.all.f1;
    oursSum[1] += o.ours.all.order;
    oursSum[2] += o.ours.body.f1;
    oursSum[3] += o.ours.body.order;
  }
  const double m = std::max(oursRead, 1);
  std::printf(
      "Mean over the %d documents ours wrote: F1 %.3f, order %.3f (no running lines: F1 %.3f, "
      "order %.3f). Median seconds per page: %.3f.\n",
      oursRead, oursSum[0] / m, oursSum[1] / m, oursSum[2] / m, oursSum[3] / m,
      Median(oursPerPage));
  if (!withPeer) return 0;
  const double n = std::max(both, 1);
  std::printf(
      "Mean over the %d documents both converters wrote: ours F1 %.3f, order %.3f (no running "
      "lines: F1 %.3f, order %.3f); mutool F1 %.3f, order %.3f (no running lines: F1 %.3f, "
      "order %.3f). Median seconds per page: ours %.3f, mutool %.3f.\n",
      both, sum[0][0] / n, sum[0][1] / n, sum[0][2] / n, sum[0][3] / n, sum[1][0] / n,
      sum[1][1] / n, sum[1][2] / n, sum[1][3] / n, Median(oursPerPage), Median(mutoolPerPage));
  std::printf("Ours below mutool (by more than %.3f): %s.\n", kBelow,
              below.empty() ? "none" : below.c_str());
  return 0;
}
