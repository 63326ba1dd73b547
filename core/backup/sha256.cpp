#include "backup/sha256.h"

#include <openssl/evp.h>

#include <stdexcept>

namespace lanternmoth {

namespace {

std::string hexOf(const unsigned char* digest, unsigned int length) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(2 * length);
    for (unsigned int i = 0; i < length; ++i) {
        hex.push_back(kDigits[digest[i] >> 4]);
        hex.push_back(kDigits[digest[i] & 0xF]);
    }
    return hex;
}

[[noreturn]] void digestFailed() {
    throw std::runtime_error("Cannot compute a SHA-256 digest");
}

}  // namespace

std::string sha256Hex(std::string_view bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_sha256(), nullptr) != 1)
        digestFailed();
    return hexOf(digest, length);
}

struct Sha256::Context {
    EVP_MD_CTX* md = EVP_MD_CTX_new();
    ~Context() { EVP_MD_CTX_free(md); }
};

Sha256::Sha256() : _context(std::make_unique<Context>()) {
    if (!_context->md || EVP_DigestInit_ex(_context->md, EVP_sha256(), nullptr) != 1)
        digestFailed();
}

Sha256::~Sha256() = default;

void Sha256::add(std::string_view bytes) {
    if (!bytes.empty() && EVP_DigestUpdate(_context->md, bytes.data(), bytes.size()) != 1)
        digestFailed();
}

std::string Sha256::hex() {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_DigestFinal_ex(_context->md, digest, &length) != 1)
        digestFailed();
    return hexOf(digest, length);
}

}  // namespace lanternmoth
