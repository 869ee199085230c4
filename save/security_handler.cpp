/*
 * Derives the key material and password-check strings of a PDF's standard encryption and prints
 * them as an encryption dictionary. One of two derivations fills a HandlerValues: the MD5 and RC4
 * path for 128-bit keys, or the SHA-2 and AES path for 256-bit keys. EncryptionDictionary then
 * turns the filled struct into text, choosing the layout by its method field. Order matters inside
 * both derivations, since later values hash earlier ones: the MD5 file key takes in the finished
 * O, while the revision 6 owner hashes take in the finished U. No state is kept between calls.
 */
#include "save/security_handler.h"

#include <algorithm>
#include <cstring>

#include "save/crypto.h"
#include "save/md5.h"
#include "save/rc4.h"

namespace vorlan::save {

namespace {

// Serves twice: it fills up short passwords and is hashed whole as the start of U. A reader
// derives its keys from the same bytes, so changing one would make correct passwords fail.
constexpr uint8_t kPadding[32] = {0x28, 0xBF, 0x4E, 0x5E, 0x4E, 0x75, 0x8A, 0x41, 0x64, 0x00, 0x4E,
                                  0x56, 0xFF, 0xFA, 0x01, 0x08, 0x2E, 0x2E, 0x00, 0xB6, 0xD0, 0x68,
                                  0x3E, 0x80, 0x2F, 0x0C, 0xA9, 0xFE, 0x64, 0x53, 0x69, 0x7A};

constexpr size_t kRevision6PasswordLimit = 127;

// RC4 over `data` with `key` and then 19 more passes with each key byte
// exclusive-or the pass number.
void TwentyRc4Passes(const uint8_t* key, uint8_t* data, size_t size) {
  for (int pass = 0; pass < 20; ++pass) {
    uint8_t k[16];
    // Each pass key comes from the original key, not from the previous pass, and pass 0 uses it
    // unchanged. RC4 only exclusive-ors a keystream, so running the same twenty passes again
    // restores the data.
    for (int j = 0; j < 16; ++j) k[j] = static_cast<uint8_t>(key[j] ^ pass);
    Rc4Apply(k, 16, data, size);
  }
}

}  // namespace

std::string HexOf(const uint8_t* data, size_t size) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(size * 2);
  for (size_t i = 0; i < size; ++i) {
    out.push_back(kDigits[data[i] >> 4]);
    out.push_back(kDigits[data[i] & 15]);
  }
  return out;
}

std::array<uint8_t, 32> PadPassword(std::string_view password) {
  std::array<uint8_t, 32> padded;
  const size_t size = std::min<size_t>(password.size(), 32);
  if (size) std::memcpy(padded.data(), password.data(), size);
  // A 5-byte password is followed by the first 27 padding bytes, an empty one becomes the whole
  // padding, and one of 32 bytes or more leaves nothing to copy here.
  std::memcpy(padded.data() + size, kPadding, 32 - size);
  return padded;
}

HandlerValues DeriveMd5Values(EncryptionMethod method, std::string_view userPassword,
                              std::string_view ownerPassword, int32_t permissions,
                              const std::vector<uint8_t>& fileId) {
  HandlerValues values;
  // The method is only recorded for the dictionary; the derivation below is the same for RC4 and
  // AES-128.
  values.method = method;
  values.permissions = permissions;
  const auto user = PadPassword(userPassword);
  const auto owner = PadPassword(ownerPassword);

  // O: the owner key, then the padded user password through 20 RC4 passes.
  Md5Digest ownerKey = Md5Of(owner.data(), owner.size());
  for (int i = 0; i < 50; ++i) ownerKey = Md5Of(ownerKey.data(), ownerKey.size());
  values.owner.assign(user.begin(), user.end());
  // Encrypts in place, so O must be complete here before the file key hashes it.
  TwentyRc4Passes(ownerKey.data(), values.owner.data(), values.owner.size());

  // The file key.
  Md5 md5;
  md5.Update(user.data(), user.size());
  md5.Update(values.owner.data(), values.owner.size());
  const auto p = static_cast<uint32_t>(permissions);
  // P goes in low byte first whatever the machine's byte order: -4 is 0xFFFFFFFC and gives FC FF
  // FF FF.
  const uint8_t pBytes[4] = {static_cast<uint8_t>(p), static_cast<uint8_t>(p >> 8),
                             static_cast<uint8_t>(p >> 16), static_cast<uint8_t>(p >> 24)};
  md5.Update(pBytes, 4);
  md5.Update(fileId.data(), fileId.size());
  Md5Digest fileKey = md5.Finish();
  for (int i = 0; i < 50; ++i) fileKey = Md5Of(fileKey.data(), 16);
  values.fileKey.assign(fileKey.begin(), fileKey.end());

  // U: the padding and the identifier through 20 RC4 passes, then 16 zero
  // bytes.
  Md5 u;
  u.Update(kPadding, 32);
  u.Update(fileId.data(), fileId.size());
  Md5Digest hashed = u.Finish();
  TwentyRc4Passes(values.fileKey.data(), hashed.data(), hashed.size());
  values.user.assign(hashed.begin(), hashed.end());
  // Only the first 16 bytes carry the check value; the zeros bring U to its 32-byte length.
  values.user.resize(32, 0);
  return values;
}

std::array<uint8_t, 32> Revision6Hash(std::string_view password, const uint8_t salt[8],
                                      const uint8_t* userData, size_t userDataSize) {
  // The cut counts bytes, not characters, and comes first so that the starting hash and every
  // round see the same password.
  password = password.substr(0, kRevision6PasswordLimit);
  const auto* pw = reinterpret_cast<const uint8_t*>(password.data());
  std::vector<uint8_t> start(pw, pw + password.size());
  start.insert(start.end(), salt, salt + 8);
  start.insert(start.end(), userData, userData + userDataSize);
  std::vector<uint8_t> k = Sha2(256, start.data(), start.size());

  std::vector<uint8_t> k1;
  for (int round = 0;; ++round) {
    // K1: 64 copies of password, K and user data; E: K1 through AES-128-CBC
    // keyed by K's first 16 bytes with the next 16 as IV.
    const size_t unit = password.size() + k.size() + userDataSize;
    // K is 32, 48 or 64 bytes depending on the last digest, so the size is set anew each round.
    // The 64 copies always make whole AES blocks: a 10-byte password with a 32-byte K and no user
    // data gives 42 * 64 = 2688 bytes, or 168 blocks.
    k1.resize(unit * 64);
    for (size_t copy = 0; copy < 64; ++copy) {
      uint8_t* at = k1.data() + copy * unit;
      if (!password.empty()) std::memcpy(at, pw, password.size());
      std::memcpy(at + password.size(), k.data(), k.size());
      if (userDataSize) std::memcpy(at + password.size() + k.size(), userData, userDataSize);
    }
    // Encrypts in place, so from here on k1 holds E.
    AesCbcEncrypt(k.data(), 16, k.data() + 16, k1.data(), k1.size());
    // The first 16 bytes of E as a big-endian number, modulo 3, pick the
    // digest: the sum of the bytes has the same remainder, as 256 % 3 == 1.
    unsigned sum = 0;
    for (int i = 0; i < 16; ++i) sum += k1[static_cast<size_t>(i)];
    static constexpr int kBits[3] = {256, 384, 512};
    // A byte sum of 400 leaves remainder 1 and picks SHA-384, making the next K 48 bytes long.
    k = Sha2(kBits[sum % 3], k1.data(), k1.size());
    // At least 64 rounds, then until E's last byte is at most rounds - 32.
    const int rounds = round + 1;
    // Round 64 ends the loop if the last byte is at most 32. The limit grows by one per round and
    // reaches 255 at round 287, so the loop cannot run longer.
    if (rounds >= 64 && static_cast<int>(k1.back()) <= rounds - 32) break;
  }
  std::array<uint8_t, 32> out;
  // Even the shortest digest has 32 bytes, so this copy stays within K.
  std::copy(k.begin(), k.begin() + 32, out.begin());
  return out;
}

HandlerValues DeriveRevision6Values(std::string_view user, std::string_view owner,
                                    int32_t permissions,
                                    const std::array<uint8_t, kRevision6RandomBytes>& random) {
  HandlerValues values;
  values.method = EncryptionMethod::kAes256;
  values.permissions = permissions;
  // The random array is cut at fixed offsets, so the same array and passwords give the same values
  // again.
  const uint8_t* fileKey = random.data();
  const uint8_t* userValidation = random.data() + 32;
  const uint8_t* userKeySalt = random.data() + 40;
  const uint8_t* ownerValidation = random.data() + 48;
  const uint8_t* ownerKeySalt = random.data() + 56;
  const uint8_t* permsRandom = random.data() + 64;
  values.fileKey.assign(fileKey, fileKey + 32);
  const uint8_t zeroIv[16] = {};

  // U and UE (algorithm 8).
  const auto userHash = Revision6Hash(user, userValidation, nullptr, 0);
  values.user.assign(userHash.begin(), userHash.end());
  // Both salts follow the hash in the clear, 32 + 8 + 8 = 48 bytes, so a reader can repeat the
  // hash to check a password and then derive the key that opens UE.
  values.user.insert(values.user.end(), userValidation, userValidation + 8);
  values.user.insert(values.user.end(), userKeySalt, userKeySalt + 8);
  const auto userKey = Revision6Hash(user, userKeySalt, nullptr, 0);
  values.userKey = values.fileKey;
  // Wraps the file key, copied just above because encryption overwrites its buffer, under the
  // password's own key. The 32 bytes are exactly two blocks.
  AesCbcEncrypt(userKey.data(), 32, zeroIv, values.userKey.data(), 32);

  // O and OE (algorithm 9), over the whole U value.
  const auto ownerHash = Revision6Hash(owner, ownerValidation, values.user.data(), 48);
  values.owner.assign(ownerHash.begin(), ownerHash.end());
  values.owner.insert(values.owner.end(), ownerValidation, ownerValidation + 8);
  values.owner.insert(values.owner.end(), ownerKeySalt, ownerKeySalt + 8);
  const auto ownerKey = Revision6Hash(owner, ownerKeySalt, values.user.data(), 48);
  values.ownerKey = values.fileKey;
  // The same file key is wrapped a second time, so either password leads to it.
  AesCbcEncrypt(ownerKey.data(), 32, zeroIv, values.ownerKey.data(), 32);

  // Perms (algorithm 10): P extended to 64 bits, "T" (metadata encrypted),
  // "adb", four random bytes; one AES-256 block under the file key.
  const auto p = static_cast<uint32_t>(permissions);
  uint8_t block[16] = {static_cast<uint8_t>(p),
                       static_cast<uint8_t>(p >> 8),
                       static_cast<uint8_t>(p >> 16),
                       static_cast<uint8_t>(p >> 24),
                       0xFF,
                       0xFF,
                       0xFF,
                       0xFF,
                       'T',
                       'a',
                       'd',
                       'b',
                       permsRandom[0],
                       permsRandom[1],
                       permsRandom[2],
                       permsRandom[3]};
  // Lets a reader holding the file key decrypt this block and compare it with the plain P in the
  // dictionary.
  const auto perms = Aes256EncryptBlock(fileKey, block);
  values.perms.assign(perms.begin(), perms.end());
  return values;
}

std::string EncryptionDictionary(const HandlerValues& v) {
  const std::string p = std::to_string(v.permissions);
  const std::string o = HexOf(v.owner.data(), v.owner.size());
  const std::string u = HexOf(v.user.data(), v.user.size());
  switch (v.method) {
    case EncryptionMethod::kAes128:
      return "<</Filter /Standard /V 4 /R 4 /Length 128 /CF <</StdCF <</CFM /AESV2 /AuthEvent "
             "/DocOpen /Length 16>>>> /StmF /StdCF /StrF /StdCF /P " +
             p + "\n/O <" + o + ">\n/U <" + u + ">>>";
    case EncryptionMethod::kAes256:
      return "<</Filter /Standard /V 5 /R 6 /Length 256 /CF <</StdCF <</CFM /AESV3 /AuthEvent "
             "/DocOpen /Length 32>>>> /StmF /StdCF /StrF /StdCF /P " +
             p + "\n/O <" + o + ">\n/U <" + u + ">\n/OE <" +
             HexOf(v.ownerKey.data(), v.ownerKey.size()) + ">\n/UE <" +
             HexOf(v.userKey.data(), v.userKey.size()) + ">\n/Perms <" +
             HexOf(v.perms.data(), v.perms.size()) + ">>>";
    case EncryptionMethod::kRc4_128:
      break;
  }
  // Reached for RC4, which names no crypt filters, unlike the two AES forms.
  return "<</Filter /Standard /R 3 /V 2 /Length 128 /P " + p + "\n/O <" + o + ">\n/U <" + u + ">>>";
}

}  // namespace vorlan::save
