// vorlan save / protect / unprotect: a PDF written again through the
// library's save pipeline, with password protection, or without it.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "cli.h"

namespace cli {

// The level is validated before the document is opened, so a bad option costs no parsing and
// leaves OUT.pdf untouched.
int RunSave(int argc, char** argv) {
  Args args;
  if (!ParseArgs(argc, argv, {}, {"--compress", "--password"}, &args)) return kExitUsage;
  if (args.help) {
    std::puts(
        "usage: vorlan save IN.pdf OUT.pdf [--compress LEVEL] [--password PASSWORD]\n"
        "Writes IN.pdf again as OUT.pdf through the validating save; --compress\n"
        "deflates the uncompressed streams at LEVEL (1 fastest .. 9 smallest).\n"
        "A password-protected input is written without its protection.");
    return kExitOk;
  }
  if (args.positional.size() != 2) return Fail(kExitUsage, "save: expected IN.pdf OUT.pdf");
  // Zero stands for "no --compress given" and lies outside the accepted 1 to 9, so the library's
  // own setting is then left alone.
  int level = 0;
  if (auto it = args.options.find("--compress"); it != args.options.end()) {
    char* end = nullptr;
    const long value = std::strtol(it->second.c_str(), &end, 10);
    // `*end` refuses trailing text such as "6x". The range is tested on the long, so the cast
    // below cannot change the value.
    if (it->second.empty() || *end || value < 1 || value > 9) {
      return Fail(kExitUsage, "save: --compress takes a level from 1 to 9");
    }
    level = static_cast<int>(value);
  }
  int code = kExitOk;
  VorlanDocument doc = OpenInput(args.positional[0], args, &code);
  // OpenInput has put the exit code for the failure into `code`; there is no document to close.
  if (!doc) return code;
  // The level is stored on the document, so it must be set before the save that uses it.
  if (level > 0) SetSaveTextCompressionLevel(doc, level);
  const bool ok = SaveDocument(doc, args.positional[1].c_str());
  CloseDocument(doc);
  if (!ok) return Fail(kExitFailure, "save: cannot write %s", args.positional[1].c_str());
  return kExitOk;
}

// Two kinds of password meet here: --password belongs to the input and travels in `args` to
// OpenInput, while --user and --owner go to the new file.
int RunProtect(int argc, char** argv) {
  Args args;
  if (!ParseArgs(argc, argv, {}, {"--user", "--owner", "--password"}, &args)) return kExitUsage;
  if (args.help) {
    std::puts(
        "usage: vorlan protect IN.pdf OUT.pdf --user PASSWORD [--owner PASSWORD]\n"
        "                      [--password INPUT-PASSWORD]\n"
        "Writes IN.pdf as OUT.pdf encrypted (128-bit RC4, standard security\n"
        "handler revision 3): opened with the user or the owner password (the\n"
        "owner password is the user password when not given).");
    return kExitOk;
  }
  if (args.positional.size() != 2) return Fail(kExitUsage, "protect: expected IN.pdf OUT.pdf");
  // The iterators point into args.options and are used again at the save, so the map must not be
  // changed in between.
  auto user = args.options.find("--user");
  if (user == args.options.end()) return Fail(kExitUsage, "protect: --user is required");
  auto owner = args.options.find("--owner");
  int code = kExitOk;
  VorlanDocument doc = OpenInput(args.positional[0], args, &code);
  if (!doc) return code;
  // A missing --owner is passed as a null pointer, not as an empty string, which keeps "not given"
  // distinct from a password given as empty.
  const bool ok =
      SaveDocumentWithPassword(doc, args.positional[1].c_str(), user->second.c_str(),
                               owner == args.options.end() ? nullptr : owner->second.c_str());
  // The document is closed before the result is looked at, so success and failure share one
  // release.
  CloseDocument(doc);
  if (!ok) return Fail(kExitFailure, "protect: cannot write %s", args.positional[1].c_str());
  return kExitOk;
}

// Unlike RunSave, which treats the input password as optional, this insists on it and writes
// through RemoveDocumentSecurity.
int RunUnprotect(int argc, char** argv) {
  Args args;
  if (!ParseArgs(argc, argv, {}, {"--password"}, &args)) return kExitUsage;
  if (args.help) {
    std::puts(
        "usage: vorlan unprotect IN.pdf OUT.pdf --password PASSWORD\n"
        "Writes the password-protected IN.pdf as OUT.pdf without encryption.");
    return kExitOk;
  }
  if (args.positional.size() != 2) return Fail(kExitUsage, "unprotect: expected IN.pdf OUT.pdf");
  // Only the presence of the option is tested here; whether the password fits shows when the
  // document is opened.
  if (!args.options.count("--password"))
    return Fail(kExitUsage, "unprotect: --password is required");
  int code = kExitOk;
  VorlanDocument doc = OpenInput(args.positional[0], args, &code);
  if (!doc) return code;
  // Needs the document already opened with its password; the output path is the second positional
  // argument.
  const bool ok = RemoveDocumentSecurity(doc, args.positional[1].c_str());
  CloseDocument(doc);
  if (!ok) return Fail(kExitFailure, "unprotect: cannot write %s", args.positional[1].c_str());
  return kExitOk;
}

}  // namespace cli
