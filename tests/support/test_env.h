// Helpers shared by the tests: scratch files, fixture files and running
// external programs. Nothing here calls the engine or the library, so every
// suite can use it (support/engine_helpers.h has what needs the engine).
#ifndef VORLAN_TESTS_SUPPORT_TEST_ENV_H_
#define VORLAN_TESTS_SUPPORT_TEST_ENV_H_

#include <string>
#include <vector>

#include "support/pdf_builder.h"

namespace vorlan::testing {

// A fresh directory for the running test, removed when the process ends.
std::string ScratchDir();
// ScratchDir() + "/" + name.
std::string ScratchPath(const std::string& name);

std::string ReadFileBytes(const std::string& path);
bool WriteFileBytes(const std::string& path, const std::string& bytes);

// `data` in zlib's format (FlateDecode stream data), at level 9.
std::string Deflated(const std::string& data);

// Skips the running test in builds that cannot run the host's programs
// (the Windows build under Wine); the Linux build runs it.
#define VORLAN_REQUIRE_HOST_TOOLS()                                   \
  do {                                                                \
    if (!VORLAN_HOST_TOOLS) GTEST_SKIP() << "needs the host's tools"; \
  } while (0)

struct CommandResult {
  int exitCode = -1;
  std::string output;  // stdout and stderr together
};
CommandResult RunCommand(const std::string& command);

// Writes the builder's PDF into the scratch directory and returns its path.
std::string FixtureFile(const std::string& name, const PdfBuilder& builder);

// `pdf` rewritten by qpdf with every stream decompressed (content unchanged
// otherwise), so tests can look for stream bytes.
std::string UncompressedWithQpdf(const std::string& pdf);

// The rows of `pdfimages -list` for a file: type (image, smask, ...),
// colour, components and encoding of each stored picture.
struct ListedImage {
  std::string type, color, encoding;
  int components = 0;
};
std::vector<ListedImage> ListImagesWithPdfimages(const std::string& path);

// xmllint's verdict on `xml` (written to a scratch file named after
// `name`): exit code 0 when it is well-formed.
CommandResult CheckXmlWithXmllint(const std::string& name, const std::string& xml);

}  // namespace vorlan::testing

#endif  // VORLAN_TESTS_SUPPORT_TEST_ENV_H_
