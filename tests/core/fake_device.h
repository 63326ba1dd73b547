// Real folders in a temporary directory that stand in for a device in the tests.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace lanternmoth::testing {

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return _path; }
    std::string operator/(const std::string& relative) const { return _path + "/" + relative; }

    // Writes a file (creating its folders) and returns its full path.
    std::string write(const std::string& relative, const std::string& content) const;
    std::string makeDir(const std::string& relative) const;
    void link(const std::string& target, const std::string& relative) const;

    // Lets the user of runUnprivileged() into the folder and hands it the given folders,
    // so that it can change their permissions.
    void shareWithUnprivilegedUser(const std::vector<std::string>& ownedRelative = {}) const;

private:
    std::string _path;
};

std::string readFile(const std::string& path);

// Runs `body` in a child process that folder permissions apply to (as "nobody" when the
// tests run as root, who may read any folder) and returns what `body` returned, or a
// text starting with "child failed" when it did not finish.
std::string runUnprivileged(const std::function<std::string()>& body);

// A listening-less Unix socket file at `path` (a hostile device may hold one).
void makeSocket(const std::string& path);

std::vector<std::string> sorted(std::vector<std::string> paths);

// The message of the exception `action` throws, or "no failure".
std::string failureOf(const std::function<void()>& action);

// The names in a folder, sorted (temporary files left behind would show up here).
std::string listFolder(const std::string& path);

}  // namespace lanternmoth::testing
