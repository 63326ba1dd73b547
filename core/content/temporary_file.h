// The hidden temporary files of the safe writer: their names, their creation, and the
// removal of the ones that an interrupted write (a killed app, a pulled drive) left
// behind, so that they never pile up until the drive's folder is full.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace lanternmoth {

// Whether `name` has the form the writer gives its temporary files exactly: "." + the
// target's name + ".tmp-" + six ASCII letters or digits.
bool isTemporaryFileName(std::string_view name);

// Removes from `folder` every regular file whose name has the temporary-file form and
// that no running write holds. Links, folders and other kinds of entry are left alone,
// and so is every other name. Best effort: what cannot be removed stays. Answers how
// many files were removed.
std::size_t removeLeftoverTemporaryFiles(const std::string& folder);

// A temporary file beside a target, created empty and held by this write until it is
// renamed over the target or dropped. The hold (a lock that ends with the process that
// took it) tells a running write's file from a leftover. Removed on destruction unless
// it was renamed into place.
class TemporaryFile {
public:
    // Throws ContentError "Cannot create temporary file for <target>: <reason>".
    explicit TemporaryFile(const std::string& target);
    ~TemporaryFile();
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    int fd() const { return _fd; }
    const std::string& path() const { return _path; }
    // Closes the file for writing and answers close()'s result; the hold stays until
    // the object is destroyed, so the file is never taken for a leftover before it is
    // renamed.
    int closeFile();
    void markRenamed() { _renamed = true; }

private:
    std::string _path;
    int _fd = -1;
    int _holdFd = -1;
    bool _renamed = false;
};

}  // namespace lanternmoth
