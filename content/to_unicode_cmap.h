// The ToUnicode CMap given with every font embedded as a CID font whose
// codes are Unicode values: each two-byte code maps to the value equal to
// it. The map is written as 256 ranges, one per high byte (<XX00> <XXFF>),
// in blocks of at most 100: a range may only vary in its last byte, and
// readers cut a wider one short (<0000> <FFFF> would map 0000..00FF only).
#ifndef VORLAN_CONTENT_TO_UNICODE_CMAP_H_
#define VORLAN_CONTENT_TO_UNICODE_CMAP_H_

#include <string>

namespace vorlan {

const std::string& IdentityToUnicodeCMap();

}  // namespace vorlan

#endif  // VORLAN_CONTENT_TO_UNICODE_CMAP_H_
