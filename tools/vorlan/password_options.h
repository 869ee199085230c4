// Passwords on the command line without putting them there: every password
// option NAME also comes as NAME-file FILE (the file's first line; "-" reads
// standard input) and NAME-env VARIABLE (the variable's value).
#ifndef VORLAN_TOOLS_PASSWORD_OPTIONS_H_
#define VORLAN_TOOLS_PASSWORD_OPTIONS_H_

#include <optional>
#include <string>
#include <vector>

#include "cli.h"

namespace cli {

// NAME and its -file and -env forms, for ParseArgs' valued options.
std::vector<std::string> PasswordOptionForms(const std::string& name);

// The password the options give for `name`; nothing when none of its forms
// is present. False (after printing why) when more than one form is given,
// the file cannot be read or the variable is not set.
bool ReadPasswordOption(const Args& args, const std::string& name,
                        std::optional<std::string>* password);

}  // namespace cli

#endif  // VORLAN_TOOLS_PASSWORD_OPTIONS_H_
