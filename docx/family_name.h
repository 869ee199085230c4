// A font family name held once per conversion: every span set in one family
// shares one string instead of carrying a copy of its own.
#ifndef VORLAN_DOCX_FAMILY_NAME_H_
#define VORLAN_DOCX_FAMILY_NAME_H_

#include <memory>
#include <string>
#include <unordered_map>

namespace vorlan::docx {

class FamilyName {
 public:
  FamilyName() = default;
  // Implicit, so a span's family can be set from a string as before.
  FamilyName(const std::string& name);
  FamilyName(const char* name) : FamilyName(std::string(name ? name : "")) {}

  const std::string& str() const { return name_ ? *name_ : Empty(); }
  operator const std::string&() const { return str(); }
  bool empty() const { return str().empty(); }

  friend bool operator==(const FamilyName& a, const FamilyName& b) {
    return a.name_ == b.name_ || a.str() == b.str();
  }
  friend bool operator==(const FamilyName& a, const std::string& b) { return a.str() == b; }
  friend bool operator==(const FamilyName& a, const char* b) { return a.str() == b; }

 private:
  static const std::string& Empty() {
    static const std::string empty;
    return empty;
  }
  std::shared_ptr<const std::string> name_;  // null: empty
};

// While one lives on a thread, the family names made there share one string
// per name; without one, each name holds its own. Scopes nest; the
// innermost serves.
class FamilyNamePool {
 public:
  FamilyNamePool();
  ~FamilyNamePool();
  FamilyNamePool(const FamilyNamePool&) = delete;
  FamilyNamePool& operator=(const FamilyNamePool&) = delete;

  // The pool serving this thread, or null.
  static FamilyNamePool* Current();
  std::shared_ptr<const std::string> Intern(const std::string& name);

 private:
  FamilyNamePool* outer_;
  std::unordered_map<std::string, std::shared_ptr<const std::string>> names_;
};

}  // namespace vorlan::docx

#endif  // VORLAN_DOCX_FAMILY_NAME_H_
