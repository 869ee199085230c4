// Helpers shared by the tests: scratch files, running external programs,
// saving a document through the engine, and capturing the library's log.
#ifndef VORLAN_TESTS_SUPPORT_TEST_ENV_H_
#define VORLAN_TESTS_SUPPORT_TEST_ENV_H_

#include <string>

#include "fpdfview.h"
#include "support/pdf_builder.h"

namespace vorlan::testing {

// A fresh directory for the running test, removed when the process ends.
std::string ScratchDir();
// ScratchDir() + "/" + name.
std::string ScratchPath(const std::string& name);

std::string ReadFileBytes(const std::string& path);
bool WriteFileBytes(const std::string& path, const std::string& bytes);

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

// The page drawn by the engine at 72 dpi into BGRA pixels (white background).
std::string RenderWithEngine(FPDF_PAGE page);

// Number of top-level objects on the page.
int ObjectCount(FPDF_PAGE page);

// `pdf` rewritten by qpdf with every stream decompressed (content unchanged
// otherwise), so tests can look for stream bytes.
std::string UncompressedWithQpdf(const std::string& pdf);

// xmllint's verdict on `xml` (written to a scratch file named after
// `name`): exit code 0 when it is well-formed.
CommandResult CheckXmlWithXmllint(const std::string& name, const std::string& xml);

// The document serialised with FPDF_SaveAsCopy (non-incremental).
std::string SaveWithEngine(FPDF_DOCUMENT document);

}  // namespace vorlan::testing

#endif  // VORLAN_TESTS_SUPPORT_TEST_ENV_H_
