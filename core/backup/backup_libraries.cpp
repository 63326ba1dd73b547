/*
 * Opens libarchive and libcrypto at run time with dlopen and fills two tables of typed function
 * pointers from them. archiveFunctions and digestFunctions build their table in a function-local
 * static on first use: the library is opened, then the members are looked up by symbol name, and a
 * failure at either step throws BackupProblem. No handle is closed here, so the pointers stay
 * usable after the temporary OnDemandLibrary is gone.
 */
#include "backup/backup_libraries.h"

#include <dlfcn.h>

#include "backup/backup_format.h"

namespace lanternmoth {

namespace {

// Must run straight after the failed call: dlerror reports the latest failure and clears it, hence
// one call kept in `why`. Its answer may be null.
[[noreturn]] void libraryMissing() {
    const char* why = dlerror();
    throw BackupProblem(std::string("A library that backups need could not be loaded (") +
                        (why ? why : "unknown reason") + ").");
}

}  // namespace

// RTLD_NOW resolves the library's undefined functions here, so a missing one becomes a
// BackupProblem now instead of ending the process at a later call.
OnDemandLibrary::OnDemandLibrary(const std::string& name)
    // Local: the library's names stay out of the way of every other library's.
    : _handle(dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL)) {
    if (!_handle)
        libraryMissing();
}

void* OnDemandLibrary::address(const char* symbol) const {
    // Clears an older error, so the reason reported below belongs to this lookup.
    dlerror();
    void* found = dlsym(_handle, symbol);
    if (!found)
        libraryMissing();
    return found;
}

// Takes the pointer type from the member, so the cast follows the library's own header: (readNew,
// archive_read_new) looks up "archive_read_new" as decltype(readNew).
#define LANTERNMOTH_RESOLVE(member, symbol) member(library.function<decltype(member)>(#symbol))

ArchiveFunctions::ArchiveFunctions(const OnDemandLibrary& library)
    : LANTERNMOTH_RESOLVE(readNew, archive_read_new),
      LANTERNMOTH_RESOLVE(readSupportFormatZipSeekable, archive_read_support_format_zip_seekable),
      LANTERNMOTH_RESOLVE(readOpenFilename, archive_read_open_filename),
      LANTERNMOTH_RESOLVE(readNextHeader, archive_read_next_header),
      LANTERNMOTH_RESOLVE(readData, archive_read_data),
      LANTERNMOTH_RESOLVE(readDataSkip, archive_read_data_skip),
      LANTERNMOTH_RESOLVE(readFree, archive_read_free),
      LANTERNMOTH_RESOLVE(entryPathname, archive_entry_pathname),
      LANTERNMOTH_RESOLVE(entryFiletype, archive_entry_filetype),
      LANTERNMOTH_RESOLVE(entryHardlink, archive_entry_hardlink),
      LANTERNMOTH_RESOLVE(entrySymlink, archive_entry_symlink),
      LANTERNMOTH_RESOLVE(entryIsEncrypted, archive_entry_is_encrypted),
      LANTERNMOTH_RESOLVE(entrySizeIsSet, archive_entry_size_is_set),
      LANTERNMOTH_RESOLVE(entrySize, archive_entry_size) {}

DigestFunctions::DigestFunctions(const OnDemandLibrary& library)
    : LANTERNMOTH_RESOLVE(sha256, EVP_sha256),
      LANTERNMOTH_RESOLVE(digest, EVP_Digest),
      LANTERNMOTH_RESOLVE(contextNew, EVP_MD_CTX_new),
      LANTERNMOTH_RESOLVE(contextFree, EVP_MD_CTX_free),
      LANTERNMOTH_RESOLVE(digestInit, EVP_DigestInit_ex),
      LANTERNMOTH_RESOLVE(digestUpdate, EVP_DigestUpdate),
      LANTERNMOTH_RESOLVE(digestFinal, EVP_DigestFinal_ex) {}

#undef LANTERNMOTH_RESOLVE

const char* archiveLibraryName() {
    return LANTERNMOTH_LIBARCHIVE_SONAME;
}

const char* digestLibraryName() {
    return LANTERNMOTH_LIBCRYPTO_SONAME;
}

const ArchiveFunctions& archiveFunctions() {
    // A static whose making threw is made again on the next call.
    static const ArchiveFunctions functions{OnDemandLibrary(archiveLibraryName())};
    return functions;
}

const DigestFunctions& digestFunctions() {
    static const DigestFunctions functions{OnDemandLibrary(digestLibraryName())};
    return functions;
}

}  // namespace lanternmoth
