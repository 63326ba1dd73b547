// The libraries only backups and restores use, loaded when one first needs them rather than
// with the app: libarchive, which reads backup archives, and OpenSSL's libcrypto for their
// SHA-256 digests. Together with what they pull in they would cost every start of the app
// a few megabytes for a feature most sessions never touch.
#pragma once

#include <archive.h>
#include <archive_entry.h>
#include <openssl/evp.h>

#include <string>

namespace lanternmoth {

// A shared library opened by its name, for the life of the process. Throws BackupProblem
// "A library that backups need could not be loaded (<the loader's reason>)." when it, or a
// function asked of it, is missing.
class OnDemandLibrary {
public:
    explicit OnDemandLibrary(const std::string& name);

    template <typename Function>
    Function function(const char* symbol) const {
        return reinterpret_cast<Function>(address(symbol));
    }

private:
    void* address(const char* symbol) const;
    void* _handle;
};

// The functions of libarchive the backup reader calls.
struct ArchiveFunctions {
    explicit ArchiveFunctions(const OnDemandLibrary& library);
    decltype(&::archive_read_new) readNew;
    decltype(&::archive_read_support_format_zip_seekable) readSupportFormatZipSeekable;
    decltype(&::archive_read_open_filename) readOpenFilename;
    decltype(&::archive_read_next_header) readNextHeader;
    decltype(&::archive_read_data) readData;
    decltype(&::archive_read_data_skip) readDataSkip;
    decltype(&::archive_read_free) readFree;
    decltype(&::archive_entry_pathname) entryPathname;
    decltype(&::archive_entry_filetype) entryFiletype;
    decltype(&::archive_entry_hardlink) entryHardlink;
    decltype(&::archive_entry_symlink) entrySymlink;
    decltype(&::archive_entry_is_encrypted) entryIsEncrypted;
    decltype(&::archive_entry_size_is_set) entrySizeIsSet;
    decltype(&::archive_entry_size) entrySize;
};

// The functions of libcrypto the digests call.
struct DigestFunctions {
    explicit DigestFunctions(const OnDemandLibrary& library);
    decltype(&::EVP_sha256) sha256;
    decltype(&::EVP_Digest) digest;
    decltype(&::EVP_MD_CTX_new) contextNew;
    decltype(&::EVP_MD_CTX_free) contextFree;
    decltype(&::EVP_DigestInit_ex) digestInit;
    decltype(&::EVP_DigestUpdate) digestUpdate;
    decltype(&::EVP_DigestFinal_ex) digestFinal;
};

// Loaded on the first call; a call after a failed load tries again. Throw BackupProblem.
const ArchiveFunctions& archiveFunctions();
const DigestFunctions& digestFunctions();

// The names the two libraries are loaded by ("libarchive.so.13"), found when the app was
// built.
const char* archiveLibraryName();
const char* digestLibraryName();

}  // namespace lanternmoth
