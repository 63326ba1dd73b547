/*
 * Computes SHA-256 through the function table digestFunctions() returns: in one call for bytes
 * held whole, or through a context that add() feeds and hex() ends. Both ways finish in hexOf(),
 * and a digest call that does not answer 1 becomes a std::runtime_error.
 */
#include "backup/sha256.h"

#include "backup/backup_libraries.h"

#include <stdexcept>

namespace lanternmoth {

namespace {

std::string hexOf(const unsigned char* digest, unsigned int length) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(2 * length);
    for (unsigned int i = 0; i < length; ++i) {
        // High half first: the byte 0x0A gives "0a".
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
    const DigestFunctions& evp = digestFunctions();
    if (evp.digest(bytes.data(), bytes.size(), digest, &length, evp.sha256(), nullptr) != 1)
        digestFailed();
    return hexOf(digest, length);
}

// `evp` stays declared before `md`, whose initialiser uses it.
struct Sha256::Context {
    const DigestFunctions& evp = digestFunctions();
    EVP_MD_CTX* md = evp.contextNew();
    ~Context() { evp.contextFree(md); }
};

Sha256::Sha256() : _context(std::make_unique<Context>()) {
    // A throw here still frees the context, since _context is already built.
    if (!_context->md ||
        _context->evp.digestInit(_context->md, _context->evp.sha256(), nullptr) != 1)
        digestFailed();
}

// Defined here because unique_ptr can delete Context only where its type is complete.
Sha256::~Sha256() = default;

void Sha256::add(std::string_view bytes) {
    if (!bytes.empty() && _context->evp.digestUpdate(_context->md, bytes.data(), bytes.size()) != 1)
        digestFailed();
}

std::string Sha256::hex() {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (_context->evp.digestFinal(_context->md, digest, &length) != 1)
        digestFailed();
    return hexOf(digest, length);
}

}  // namespace lanternmoth
