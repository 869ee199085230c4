// A written PDF as qpdf reads it (`qpdf --json`, version 2): the parsed
// output and its objects by reference ("5 0 R").
#ifndef VORLAN_TESTS_SUPPORT_QPDF_JSON_H_
#define VORLAN_TESTS_SUPPORT_QPDF_JSON_H_

#include <string>

#include "support/json_value.h"
#include "support/test_env.h"

namespace vorlan::testing {

class QpdfJson {
 public:
  // Runs qpdf; Ok() is false when it failed or its output did not parse.
  explicit QpdfJson(const std::string& path) {
    const CommandResult r = RunCommand("(qpdf --json=2 '" + path + "' 2>/dev/null)");
    exitCode_ = r.exitCode;
    root_ = ParseJson(r.output);
    const JsonValue& qpdf = root_["qpdf"];
    if (qpdf.items.size() == 2) objects_ = &qpdf.items[1];
  }

  bool Ok() const { return exitCode_ == 0 && objects_ != nullptr; }
  const JsonValue& Root() const { return root_; }

  // The value of the object a reference names ("5 0 R"), or a null value.
  const JsonValue& Object(const std::string& ref) const {
    static const JsonValue kNone;
    if (!objects_) return kNone;
    const JsonValue& entry = (*objects_)["obj:" + ref];
    return entry.Has("value") ? entry["value"] : kNone;
  }
  // A dictionary entry that may be a reference, followed once.
  const JsonValue& Resolve(const JsonValue& v) const {
    if (v.kind == JsonValue::Kind::kString && v.text.size() > 2 &&
        v.text.compare(v.text.size() - 2, 2, " R") == 0) {
      return Object(v.text);
    }
    return v;
  }
  const JsonValue& Trailer() const {
    static const JsonValue kNone;
    return objects_ ? (*objects_)["trailer"]["value"] : kNone;
  }

 private:
  int exitCode_ = -1;
  JsonValue root_;
  const JsonValue* objects_ = nullptr;
};

// A qpdf string value ("u:text" or "b:hex") as text; other values as they stand.
inline std::string QpdfText(const JsonValue& v) {
  if (v.text.rfind("u:", 0) == 0) return v.text.substr(2);
  return v.text;
}

}  // namespace vorlan::testing

#endif  // VORLAN_TESTS_SUPPORT_QPDF_JSON_H_
