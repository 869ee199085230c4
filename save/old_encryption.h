// What a plain save of a once-encrypted document still carries of its old
// protection: the engine drops the trailer's reference to the encryption
// dictionary but copies the object itself, with the O, U (and OE, UE, Perms)
// values an attacker could test passwords against.
#ifndef VORLAN_SAVE_OLD_ENCRYPTION_H_
#define VORLAN_SAVE_OLD_ENCRYPTION_H_

#include <cstdint>
#include <vector>

namespace vorlan::save {

// Blanks indirect object `number` of `bytes` when it is a dictionary with a
// Filter and O and U entries (an encryption dictionary): its body becomes
// "null" padded with blanks to the same length, so every offset of the file
// stays valid. Returns whether it blanked something.
bool BlankEncryptionDictionary(std::vector<uint8_t>& bytes, uint64_t number);

}  // namespace vorlan::save

#endif  // VORLAN_SAVE_OLD_ENCRYPTION_H_
