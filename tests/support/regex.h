// <regex> for the tests. GCC 12 with the sanitizers' instrumentation warns
// that std::function members inside the regex automaton may be used
// uninitialized, a false positive in the library's own code; the warning is
// silenced for that header's lines only.
#ifndef VORLAN_TESTS_SUPPORT_REGEX_H_
#define VORLAN_TESTS_SUPPORT_REGEX_H_

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <regex>
#pragma GCC diagnostic pop

#endif  // VORLAN_TESTS_SUPPORT_REGEX_H_
