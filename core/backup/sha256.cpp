/*
 * Hashes a byte range in one OpenSSL call and spells the digest in hexadecimal, throwing when the
 * library reports failure.
 */
#include "backup/sha256.h"

#include <openssl/evp.h>

#include <stdexcept>

namespace lanternmoth {

std::string sha256Hex(std::string_view bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_sha256(), nullptr) != 1)
        throw std::runtime_error("Cannot compute a SHA-256 digest");
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(2 * length);
    for (unsigned int i = 0; i < length; ++i) {
        // The high half goes first, keeping leading zeros: 0x0B becomes "0b".
        hex.push_back(kDigits[digest[i] >> 4]);
        hex.push_back(kDigits[digest[i] & 0xF]);
    }
    return hex;
}

}  // namespace lanternmoth
