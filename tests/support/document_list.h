// The list of real documents (bench/real_documents.txt) that the reports
// and the tests on installed files read.
#ifndef VORLAN_TESTS_SUPPORT_DOCUMENT_LIST_H_
#define VORLAN_TESTS_SUPPORT_DOCUMENT_LIST_H_

#include <glob.h>

#include <fstream>
#include <string>
#include <vector>

namespace vorlan::testing {

struct Listed {
  std::string path;
  std::string package;
};

// The documents of a list file: one path or shell pattern per line (a
// pattern that matches nothing stands as written, so that it is reported
// missing); "# package: NAME" names the package of the paths after it;
// other lines starting with "#" are comments.
inline std::vector<Listed> ReadDocumentList(const std::string& listPath) {
  std::vector<Listed> listed;
  std::ifstream in(listPath);
  std::string line, package;
  const std::string tag = "# package: ";
  while (std::getline(in, line)) {
    if (line.rfind(tag, 0) == 0) {
      package = line.substr(tag.size());
      continue;
    }
    if (line.empty() || line[0] == '#') continue;
    glob_t matches{};
    if (glob(line.c_str(), 0, nullptr, &matches) == 0) {
      for (size_t i = 0; i < matches.gl_pathc; ++i)
        listed.push_back({matches.gl_pathv[i], package});
    } else {
      listed.push_back({line, package});
    }
    globfree(&matches);
  }
  return listed;
}

}  // namespace vorlan::testing

#endif  // VORLAN_TESTS_SUPPORT_DOCUMENT_LIST_H_
