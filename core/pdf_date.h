// Dates in the form PDF files write them.
#ifndef VORLAN_CORE_PDF_DATE_H_
#define VORLAN_CORE_PDF_DATE_H_

#include <string>

namespace vorlan {

// The current time in UTC as "D:YYYYMMDDHHmmSS+00'00'" (23 characters).
std::string CurrentPdfDate();

}  // namespace vorlan

#endif  // VORLAN_CORE_PDF_DATE_H_
