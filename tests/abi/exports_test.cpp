// The shared library exports exactly the functions of the public header, with
// C linkage, and none of the engine's symbols.
#include <gtest/gtest.h>

#include <cctype>
#include <set>
#include <sstream>
#include <string>

#include "support/test_env.h"
#include "test_paths.h"

namespace vorlan::testing {
namespace {

std::set<std::string> HeaderFunctions() {
  const std::string header = ReadFileBytes(VORLAN_PUBLIC_HEADER);
  std::set<std::string> names;
  auto isIdent = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; };
  const std::string marker = "VORLAN_API ";
  for (size_t at = header.find(marker); at != std::string::npos; at = header.find(marker, at + 1)) {
    // The declared name is the identifier right before the first '('.
    size_t paren = header.find('(', at);
    size_t end = paren;
    while (end > at && header[end - 1] == ' ') --end;
    size_t begin = end;
    while (begin > at && isIdent(header[begin - 1])) --begin;
    const std::string name = header.substr(begin, end - begin);
    if (!name.empty() && name.rfind("__", 0) != 0) names.insert(name);
  }
  return names;
}

TEST(Exports, AreExactlyTheHeaderFunctionsWithCLinkage) {
  VORLAN_REQUIRE_HOST_TOOLS();  // nm; the Windows DLL is checked by check_dll.sh
  const std::set<std::string> expected = HeaderFunctions();
  ASSERT_GT(expected.size(), 10u);

  const CommandResult nm = RunCommand(std::string("nm -D --defined-only ") + VORLAN_SHARED_LIBRARY);
  ASSERT_EQ(nm.exitCode, 0) << nm.output;
  std::set<std::string> exported;
  std::istringstream lines(nm.output);
  std::string address, type, name;
  while (lines >> address >> type >> name) {
    exported.insert(name);
    EXPECT_EQ(type, "T") << name << " is exported but is not a function";
    EXPECT_NE(name.rfind("FPDF", 0), 0u) << "engine symbol exported: " << name;
    EXPECT_NE(name.rfind("FT_", 0), 0u) << "FreeType symbol exported: " << name;
    EXPECT_NE(name.rfind("_Z", 0), 0u) << "C++ symbol exported: " << name;
  }
  EXPECT_EQ(exported, expected);
}

}  // namespace
}  // namespace vorlan::testing
