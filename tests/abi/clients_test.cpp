// The vorlan tool and this suite are clients of the shared library: they load
// libvorlan.so and hold neither the engine nor the library's internals.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "support/test_env.h"
#include "test_paths.h"

namespace vorlan::testing {
namespace {

// Names (demangled) of the symbols `binary` defines.
std::vector<std::string> DefinedSymbols(const std::string& binary) {
  const CommandResult nm = RunCommand("nm -C --defined-only '" + binary + "'");
  EXPECT_EQ(nm.exitCode, 0) << nm.output;
  std::vector<std::string> names;
  std::istringstream lines(nm.output);
  std::string line;
  while (std::getline(lines, line)) {
    // "ADDRESS TYPE NAME", NAME possibly with blanks.
    const size_t type = line.find(' ');
    if (type == std::string::npos || type + 3 > line.size()) continue;
    names.push_back(line.substr(type + 3));
  }
  return names;
}

// Engine symbols (its C entry points and C++ classes, FreeType) and the
// library's own C++ code. The tests' vorlan::testing code and the PDF builder
// belong to the client.
std::vector<std::string> EngineOrInternal(const std::vector<std::string>& names) {
  static const char* const kEnginePrefixes[] = {"FPDF", "FORM_",   "CPDF",    "CFX",
                                                "FT_",  "fxcrt::", "pdfium::"};
  auto isClientCode = [](const std::string& name, size_t at) {
    return name.compare(at, 17, "vorlan::testing::") == 0 ||
           name.compare(at, 21, "vorlan::pdf_builder::") == 0;
  };
  std::vector<std::string> found;
  for (const std::string& name : names) {
    bool inside = false;
    for (const char* prefix : kEnginePrefixes) inside = inside || name.rfind(prefix, 0) == 0;
    for (size_t at = name.find("vorlan::"); !inside && at != std::string::npos;
         at = name.find("vorlan::", at + 1)) {
      inside = !isClientCode(name, at);
    }
    if (inside) found.push_back(name);
  }
  return found;
}

std::string First(const std::vector<std::string>& names) {
  std::string out;
  for (size_t i = 0; i < names.size() && i < 5; ++i) out += "\n  " + names[i];
  return out;
}

TEST(Clients, TheToolLoadsTheSharedLibraryAndHoldsNoEngineOrInternals) {
  VORLAN_REQUIRE_HOST_TOOLS();  // windows/check_clients.sh checks the .exe
  const CommandResult ldd = RunCommand(std::string("ldd '") + VORLAN_TOOL + "'");
  ASSERT_EQ(ldd.exitCode, 0) << ldd.output;
  EXPECT_NE(ldd.output.find("libvorlan.so"), std::string::npos) << ldd.output;

  const std::vector<std::string> defined = DefinedSymbols(VORLAN_TOOL);
  ASSERT_FALSE(defined.empty());
  const std::vector<std::string> inside = EngineOrInternal(defined);
  EXPECT_TRUE(inside.empty()) << inside.size() << " symbols, for example:" << First(inside);

  // The exports it calls are left for the dynamic linker to find.
  const CommandResult undefined = RunCommand(std::string("nm -u '") + VORLAN_TOOL + "'");
  for (const char* name : {"LoadDocument", "GetDocumentMetadata", "RenderPageBitmap"}) {
    EXPECT_NE(undefined.output.find(std::string(" U ") + name + "\n"), std::string::npos) << name;
  }
}

TEST(Clients, ThisSuiteRunsOnTheSharedLibrary) {
  VORLAN_REQUIRE_HOST_TOOLS();
  std::error_code ec;
  const std::string self = std::filesystem::read_symlink("/proc/self/exe", ec).string();
  ASSERT_FALSE(ec) << ec.message();
  const CommandResult ldd = RunCommand("ldd '" + self + "'");
  ASSERT_EQ(ldd.exitCode, 0) << ldd.output;
  EXPECT_NE(ldd.output.find("libvorlan.so"), std::string::npos) << ldd.output;
  // Loaded into this very process, not merely named.
  EXPECT_NE(ReadFileBytes("/proc/self/maps").find("/libvorlan.so"), std::string::npos);

  const std::vector<std::string> inside = EngineOrInternal(DefinedSymbols(self));
  EXPECT_TRUE(inside.empty()) << inside.size() << " symbols, for example:" << First(inside);
}

}  // namespace
}  // namespace vorlan::testing
