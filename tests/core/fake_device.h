// Real folders in a temporary directory that stand in for a device in the tests.
#pragma once

#include <string>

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

private:
    std::string _path;
};

std::string readFile(const std::string& path);

// The names in a folder, sorted (temporary files left behind would show up here).
std::string listFolder(const std::string& path);

}  // namespace lanternmoth::testing
