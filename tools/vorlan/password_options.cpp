/*
 * Fetches a password given directly, through a file or through an environment variable.
 * PasswordOptionForms names the three options, and ReadPasswordOption counts those same names in
 * the parsed arguments, refuses more than one and then reads the source that was given.
 */
#include "password_options.h"

#include <cstdio>
#include <cstdlib>

#include "file_names.h"

namespace cli {

namespace {

// The first line of `stream` without its line end.
bool ReadFirstLine(std::FILE* stream, std::string* line) {
  line->clear();
  int c;
  while ((c = std::fgetc(stream)) != EOF && c != '\n') line->push_back(static_cast<char>(c));
  // A line ended by CR LF leaves the CR behind, which would otherwise become part of the password.
  if (!line->empty() && line->back() == '\r') line->pop_back();
  // Reaching the end of the file is no failure, so an empty file gives an empty password.
  return !std::ferror(stream);
}

}  // namespace

std::vector<std::string> PasswordOptionForms(const std::string& name) {
  return {name, name + "-file", name + "-env"};
}

bool ReadPasswordOption(const Args& args, const std::string& name,
                        std::optional<std::string>* password) {
  password->reset();
  int given = 0;
  for (const auto& form : PasswordOptionForms(name)) given += args.options.count(form) ? 1 : 0;
  if (given > 1) {
    Fail(kExitUsage, "give only one of %s, %s-file and %s-env", name.c_str(), name.c_str(),
         name.c_str());
    return false;
  }
  if (auto it = args.options.find(name); it != args.options.end()) {
    *password = it->second;
  } else if (auto file = args.options.find(name + "-file"); file != args.options.end()) {
    std::string line;
    if (file->second == "-") {
      if (!ReadFirstLine(stdin, &line)) {
        Fail(kExitUsage, "%s-file: cannot read standard input", name.c_str());
        return false;
      }
    } else {
      std::FILE* f = OpenFile(file->second, "rb");
      const bool ok = f && ReadFirstLine(f, &line);
      if (f) std::fclose(f);
      if (!ok) {
        Fail(kExitUsage, "%s-file: cannot read %s", name.c_str(), file->second.c_str());
        return false;
      }
    }
    *password = line;
  } else if (auto env = args.options.find(name + "-env"); env != args.options.end()) {
    const char* value = std::getenv(env->second.c_str());
    // Only an unset variable is null; one set to nothing gives an empty password, which differs
    // from no password at all.
    if (!value) {
      Fail(kExitUsage, "%s-env: %s is not set", name.c_str(), env->second.c_str());
      return false;
    }
    *password = value;
  }
  return true;
}

}  // namespace cli
