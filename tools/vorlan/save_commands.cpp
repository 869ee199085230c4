// vorlan save / protect / unprotect: a PDF written again through the
// library's save pipeline, with password protection, or without it.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "cli.h"
#include "password_options.h"

namespace cli {

// Checks the arguments and the output path before opening the input, so a mistyped command costs
// no loading. Once the document is open, it is closed before the result is reported, on success
// and on failure alike.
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
  // 0 stands for "no --compress given"; it cannot clash with a real level, as only 1 to 9 are
  // accepted.
  int level = 0;
  if (auto it = args.options.find("--compress"); it != args.options.end()) {
    char* end = nullptr;
    const long value = std::strtol(it->second.c_str(), &end, 10);
    // The whole text must be a number: "6x" leaves end at the x and is refused. A number too big
    // for long is clamped by strtol to its limit and so fails the range check.
    if (it->second.empty() || *end || value < 1 || value > 9) {
      return Fail(kExitUsage, "save: --compress takes a level from 1 to 9");
    }
    level = static_cast<int>(value);
  }
  // The output's folder before any work.
  if (!CheckOutputPath("save", args.positional[1])) return kExitFailure;
  int code = kExitOk;
  VorlanDocument doc = OpenInput(args.positional[0], args, &code);
  if (!doc) return code;
  // Has to be set before the save that uses it; without --compress the library's own setting is
  // left alone.
  if (level > 0) SetSaveTextCompressionLevel(doc, level);
  const bool ok = SaveDocument(doc, args.positional[1].c_str());
  CloseDocument(doc);
  if (!ok) return Fail(kExitFailure, "save: cannot write %s", args.positional[1].c_str());
  return kExitOk;
}

namespace {

// One word of --allow and the permission bits it grants.
struct NamedBits {
  const char* name;
  uint32_t bits;
};
// print-high carries the plain print bit as well, so naming it alone is enough. The bits are ORed
// together, so the order of the words and repeated words make no difference.
constexpr NamedBits kPermissions[] = {
    {"print", VORLAN_PERMIT_PRINT},
    {"print-high", VORLAN_PERMIT_PRINT | VORLAN_PERMIT_PRINT_HIGH},
    {"modify", VORLAN_PERMIT_MODIFY},
    {"copy", VORLAN_PERMIT_COPY},
    {"annotate", VORLAN_PERMIT_ANNOTATE},
    {"fill", VORLAN_PERMIT_FILL},
    {"accessibility", VORLAN_PERMIT_ACCESSIBILITY},
    {"assemble", VORLAN_PERMIT_ASSEMBLE},
};

// "print,copy" as permission bits; false for an unknown name.
bool ParsePermissions(const std::string& list, uint32_t* bits) {
  *bits = 0;
  size_t pos = 0;
  // For "print,copy" (10 characters) the first name ends at 5 and pos becomes 6; the second ends
  // at 10 and pos becomes 11, which ends the loop.
  while (pos <= list.size()) {
    // With no further comma find returns npos, and min turns that into the end of the list.
    const size_t comma = std::min(list.find(',', pos), list.size());
    const std::string name = list.substr(pos, comma - pos);
    // Empty names are skipped, so "" yields no bits at all and "print,,copy" is accepted. Spaces
    // are not trimmed: "print, copy" fails on " copy".
    if (!name.empty()) {
      const NamedBits* found = nullptr;
      for (const auto& p : kPermissions)
        if (name == p.name) found = &p;
      // The bits gathered so far stay in *bits, so the caller must not use them after a false
      // return; RunProtect gives up at that point.
      if (!found) return false;
      *bits |= found->bits;
    }
    pos = comma + 1;
  }
  return true;
}

}  // namespace

// Settles passwords, method and permissions before the input is opened, so that a wrong option is
// reported without loading the document or touching the output.
int RunProtect(int argc, char** argv) {
  Args args;
  if (!ParseArgs(argc, argv, {}, {"--user", "--owner", "--password", "--method", "--allow"}, &args))
    return kExitUsage;
  if (args.help) {
    std::puts(
        "usage: vorlan protect IN.pdf OUT.pdf --user PASSWORD [--owner PASSWORD]\n"
        "                      [--method aes256|aes128|rc4] [--allow PERMISSIONS]\n"
        "                      [--password INPUT-PASSWORD]\n"
        "Writes IN.pdf as OUT.pdf encrypted with the standard security handler:\n"
        "AES-256 (revision 6, the default), AES-128 (revision 4) or 128-bit RC4\n"
        "(revision 3). The user password opens it with the permissions of\n"
        "--allow, a comma-separated list of print, print-high, modify, copy,\n"
        "annotate, fill, accessibility and assemble (without --allow: all of\n"
        "them; --allow \"\": none). The owner password opens it with every\n"
        "permission; without one a random owner password is written.\n"
        "Each password option also comes as -file FILE (its first line; - for\n"
        "standard input) and -env VARIABLE, e.g. --user-file, --owner-env,\n"
        "--password-file, so that passwords need not appear in process lists.");
    return kExitOk;
  }
  if (args.positional.size() != 2) return Fail(kExitUsage, "protect: expected IN.pdf OUT.pdf");
  std::optional<std::string> user, owner;
  // These two are for the output; --password belongs to the input and is not read here.
  if (!ReadPasswordOption(args, "--user", &user) || !ReadPasswordOption(args, "--owner", &owner))
    return kExitUsage;
  if (!user) return Fail(kExitUsage, "protect: --user (or --user-file, --user-env) is required");
  // The defaults; --method and --allow each replace just their own field.
  VorlanEncryptionOptions options{VORLAN_ENCRYPT_AES256, VORLAN_PERMIT_ALL};
  // The names are compared exactly, so "AES256" is refused.
  if (auto it = args.options.find("--method"); it != args.options.end()) {
    if (it->second == "aes256") {
      options.method = VORLAN_ENCRYPT_AES256;
    } else if (it->second == "aes128") {
      options.method = VORLAN_ENCRYPT_AES128;
    } else if (it->second == "rc4") {
      options.method = VORLAN_ENCRYPT_RC4;
    } else {
      return Fail(kExitUsage, "protect: --method takes aes256, aes128 or rc4");
    }
  }
  if (auto it = args.options.find("--allow"); it != args.options.end()) {
    // ParsePermissions clears the bits first, so the list replaces the default of all permissions
    // instead of adding to it.
    if (!ParsePermissions(it->second, &options.permissions)) {
      return Fail(kExitUsage,
                  "protect: --allow takes a comma-separated list of print, print-high, "
                  "modify, copy, annotate, fill, accessibility, assemble");
    }
  }
  // The output's folder before any work.
  if (!CheckOutputPath("protect", args.positional[1])) return kExitFailure;
  int code = kExitOk;
  VorlanDocument doc = OpenInput(args.positional[0], args, &code);
  if (!doc) return code;
  // A null owner password tells the library that none was given, which differs from passing an
  // empty string.
  const bool ok = SaveDocumentWithPasswordEx(doc, args.positional[1].c_str(), user->c_str(),
                                             owner ? owner->c_str() : nullptr, &options);
  CloseDocument(doc);
  if (!ok) return Fail(kExitFailure, "protect: cannot write %s", args.positional[1].c_str());
  return kExitOk;
}

// Follows the same order as RunSave, but insists on a password option and writes through
// RemoveDocumentSecurity.
int RunUnprotect(int argc, char** argv) {
  Args args;
  if (!ParseArgs(argc, argv, {}, {"--password"}, &args)) return kExitUsage;
  if (args.help) {
    std::puts(
        "usage: vorlan unprotect IN.pdf OUT.pdf --password PASSWORD\n"
        "Writes the password-protected IN.pdf as OUT.pdf without encryption.\n"
        "--password-file FILE (- for standard input) or --password-env VARIABLE\n"
        "give the password without putting it on the command line.");
    return kExitOk;
  }
  if (args.positional.size() != 2) return Fail(kExitUsage, "unprotect: expected IN.pdf OUT.pdf");
  // Only the presence of one of the three forms is checked here, so the option is demanded even
  // when the input turns out to have no protection.
  if (!args.options.count("--password") && !args.options.count("--password-file") &&
      !args.options.count("--password-env"))
    return Fail(kExitUsage,
                "unprotect: --password (or --password-file, --password-env) is required");
  // The output's folder before any work.
  if (!CheckOutputPath("unprotect", args.positional[1])) return kExitFailure;
  int code = kExitOk;
  VorlanDocument doc = OpenInput(args.positional[0], args, &code);
  if (!doc) return code;
  const bool ok = RemoveDocumentSecurity(doc, args.positional[1].c_str());
  CloseDocument(doc);
  if (!ok) return Fail(kExitFailure, "unprotect: cannot write %s", args.positional[1].c_str());
  return kExitOk;
}

}  // namespace cli
