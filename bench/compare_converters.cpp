// Converts the fidelity fixtures with this library, with MuPDF
// (`mutool convert -F docx`) and with LibreOffice's PDF import, and prints a
// Markdown table: words in order (F1 against the engine's text), the Word
// structure each output carries, and the wall time of each conversion.
//   vorlan_compare_converters [WORK_DIR]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "bench_support.h"
#include "support/docx_fixtures.h"
#include "support/docx_text.h"
#include "vorlan.h"

namespace {

using namespace vorlan::testing;
using vorlan::bench::Quoted;

// Returns the raw status of std::system, so callers compare it with 0 and read nothing else into
// it. Discarding the output keeps the tools' messages out of the table, which goes to stdout.
int Run(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()); }

// One column of competitors: main calls convert once per fixture and times the whole call, which
// for the external tools includes starting their process.
struct Converter {
  const char* name;
  std::function<bool(const std::string& pdf, const std::string& docx)> convert;
};

bool ConvertWithMutool(const std::string& pdf, const std::string& docx) {
  return Run("mutool convert -F docx -o " + Quoted(docx) + " " + Quoted(pdf)) == 0;
}

// soffice takes an output directory, not a file name, and names the result after the input's stem.
// The result therefore goes into a "lo" directory beside the target and is then renamed:
// work/a.pdf becomes work/lo/a.docx, then work/a.LibreOffice.docx.
bool ConvertWithLibreOffice(const std::string& pdf, const std::string& docx,
                            const std::string& work) {
  const std::filesystem::path out = std::filesystem::path(docx).parent_path() / "lo";
  std::filesystem::create_directories(out);
  // The profile under the work directory keeps the run apart from the user's own LibreOffice
  // settings, and timeout turns a run that hangs for 300 seconds into a non-zero status.
  const int rc = Run("timeout 300 soffice -env:UserInstallation=file://" + work +
                     "/lo-profile --headless --infilter=writer_pdf_import --convert-to "
                     "'docx:MS Word 2007 XML' --outdir " +
                     Quoted(out.string()) + " " + Quoted(pdf));
  const std::filesystem::path written =
      out / (std::filesystem::path(pdf).stem().string() + ".docx");
  std::error_code ec;
  // With an error code instead of an exception, a run that exits with 0 but leaves no file is
  // reported as a failed conversion.
  std::filesystem::rename(written, docx, ec);
  return rc == 0 && !ec;
}

// "1.", "2)", "•": list markers, which a converter may turn into numbering.
bool IsListMarker(const std::string& word) {
  if (word == "\xE2\x80\xA2") return true;
  size_t digits = 0;
  while (digits < word.size() && word[digits] >= '0' && word[digits] <= '9') ++digits;
  // Exactly one character may follow the digits: "12." has two digits and size three and passes,
  // while "1.5", "12" and "." do not.
  return digits > 0 && digits + 1 == word.size() && (word.back() == '.' || word.back() == ')');
}

// Works on its own copy, because main still needs the unfiltered words for the plain F1.
std::vector<std::string> WithoutListMarkers(std::vector<std::string> words) {
  std::erase_if(words, IsListMarker);
  return words;
}

// Matches whole words exactly, so "Northwind," with its comma is not counted.
int RunningWords(const std::vector<std::string>& words) {
  return static_cast<int>(std::count_if(words.begin(), words.end(), [](const std::string& w) {
    return w == "Northwind" || w == "Confidential";
  }));
}

// `what` may be a union of paths; XPath counts a node matched by both sides once.
int Count(const std::string& xml, const std::string& what) {
  return static_cast<int>(DocxXPathNumber(xml, "count(" + what + ")"));
}

}  // namespace

int main(int argc, char** argv) {
  const std::string work =
      argc > 1 ? argv[1]
               : (std::filesystem::temp_directory_path() / "vorlan-compare-converters").string();
  std::filesystem::create_directories(work);
  InitLibrary();
  const std::vector<Converter> converters = {
      {"vorlan", [](const std::string& pdf,
                    const std::string& docx) { return ConvertPdfFileToDocx(pdf, docx); }},
      {"mutool", ConvertWithMutool},
      {"LibreOffice",
       [&](const std::string& pdf, const std::string& docx) {
         return ConvertWithLibreOffice(pdf, docx, work);
       }},
  };
  const std::vector<NamedFixture> fixtures = AllConversionFixtures();

  std::printf(
      "| fixture | converter | words F1 | F1, list markers aside | running header/footer words "
      "in body | headings | list items | tables | hyperlinks | pictures | frames/text boxes | "
      "seconds |\n"
      "|---|---|---|---|---|---|---|---|---|---|---|---|\n");
  for (const NamedFixture& fixture : fixtures) {
    const std::string pdf = work + "/" + fixture.name + ".pdf";
    if (!fixture.make().WriteTo(pdf)) return 1;
    // The reference is read once per fixture, so the converters are all scored against the same
    // words.
    const std::vector<std::string> expected = EngineWords(pdf);
    for (const Converter& converter : converters) {
      const std::string docx = work + "/" + fixture.name + "." + converter.name + ".docx";
      // An output left by an earlier run would otherwise be scored as if this conversion had
      // written it.
      std::filesystem::remove(docx);
      const auto start = std::chrono::steady_clock::now();
      const bool ok = converter.convert(pdf, docx);
      // Taken before the output is unpacked and scored, so the time covers the conversion alone.
      const double seconds =
          std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      const std::string xml = ok ? DocumentXmlOf(docx) : "";
      const auto words = DocxBodyWords(xml);
      // The failed row fills the unused cells with blanks to keep the table's twelve columns, and
      // still shows the time spent.
      if (!ok || !words) {
        std::printf("| %s | %s | failed | | | | | | | | | %.2f |\n", fixture.name, converter.name,
                    seconds);
        continue;
      }
      // The second F1 drops markers from both sides: if 2 of 10 expected words are markers that
      // became numbering, the plain score is about 0.889 and this one 1. Text boxes inside a
      // Fallback are left out because Word files may hold the same box twice, once for older
      // readers.
      std::printf(
          "| %s | %s | %.3f | %.3f | %d | %d | %d | %d | %d | %d | %d | %.2f |\n", fixture.name,
          converter.name, WordF1(expected, *words),
          WordF1(WithoutListMarkers(expected), WithoutListMarkers(*words)), RunningWords(*words),
          Count(xml, "//w:pStyle[starts-with(@w:val,'Heading')]"),
          Count(xml, "//w:p[w:pPr/w:numPr]"), Count(xml, "//w:tbl"), Count(xml, "//w:hyperlink"),
          Count(xml, "//w:drawing[.//*[local-name()='pic']]"),
          Count(xml,
                "//w:framePr | "
                "//*[local-name()='txbxContent'][not(ancestor::*[local-name()='Fallback'])]"),
          seconds);
    }
  }
  return 0;
}
