/*
 * Gives the core tests real files, links, sockets and child processes, so that the code they check
 * meets the actual file system. A TempDir makes a unique folder, resolves relative names beneath
 * it and deletes the whole tree when it goes out of scope. When the tests run as root,
 * shareWithUnprivilegedUser() has to come before a runUnprivileged() body that uses the folder,
 * because the child gives up root first. Helpers such as listFolder() and failureOf() turn results
 * into strings that a test can compare.
 */
#include "fake_device.h"

#include <grp.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace lanternmoth::testing {

namespace fs = std::filesystem;

TempDir::TempDir() {
    std::string pattern = (fs::temp_directory_path() / "lanternmoth-test-XXXXXX").string();
    // mkdtemp overwrites the six X characters in place, so it needs a writable buffer, and
    // `pattern` holds the real folder name afterwards.
    if (::mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("mkdtemp failed");
    _path = pattern;
}

TempDir::~TempDir() {
    std::error_code ignored;
    // The error_code overload keeps a failed removal from throwing out of the destructor, which
    // would end the test program.
    fs::remove_all(_path, ignored);
}

std::string TempDir::write(const std::string& relative, const std::string& content) const {
    const fs::path full = fs::path(_path) / relative;
    fs::create_directories(full.parent_path());
    std::ofstream(full, std::ios::binary) << content;
    return full.string();
}

std::string TempDir::makeDir(const std::string& relative) const {
    const fs::path full = fs::path(_path) / relative;
    fs::create_directories(full);
    return full.string();
}

void TempDir::link(const std::string& target, const std::string& relative) const {
    const fs::path full = fs::path(_path) / relative;
    fs::create_directories(full.parent_path());
    fs::create_symlink(target, full);
}

namespace {

constexpr uid_t kNobody = 65534;

}  // namespace

void TempDir::shareWithUnprivilegedUser(const std::vector<std::string>& ownedRelative) const {
    // mkdtemp creates the folder with mode 0700; 0755 lets another user enter and list it.
    fs::permissions(_path, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                               fs::perms::others_read | fs::perms::others_exec);
    if (::geteuid() != 0)
        return;  // the tests' own user already owns everything
    for (const std::string& relative : ownedRelative) {
        if (::chown((fs::path(_path) / relative).c_str(), kNobody, kNobody) != 0)
            throw std::runtime_error("chown failed");
    }
}

std::string runUnprivileged(const std::function<std::string()>& body) {
    int pipeFds[2];
    if (::pipe(pipeFds) != 0)
        return "child failed: no pipe";
    // The child leaves through _exit, so it does not return into the test runner or run its exit
    // handlers.
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipeFds[0]);
        int status = 0;
        std::string result;
        // The user id goes last: once setuid has given up root, the process may no longer change
        // its groups.
        if (::geteuid() == 0 &&
            (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)) {
            result = "child failed: cannot drop privileges";
            status = 1;
        } else {
            try {
                result = body();
            } catch (const std::exception& failure) {
                result = std::string("child failed: ") + failure.what();
                status = 1;
            }
        }
        // A write to a pipe may take only part of the bytes, so each round continues after those
        // already sent.
        for (std::size_t done = 0; done < result.size();) {
            const ssize_t wrote = ::write(pipeFds[1], result.data() + done, result.size() - done);
            if (wrote <= 0)
                break;
            done += static_cast<std::size_t>(wrote);
        }
        ::_exit(status);
    }
    ::close(pipeFds[1]);
    // With the parent's own write end closed, read reports the end once the child is gone. Reading
    // comes before waitpid because a child with more text than the pipe holds would block and not
    // exit.
    std::string result;
    char buffer[4096];
    ssize_t got = 0;
    while ((got = ::read(pipeFds[0], buffer, sizeof buffer)) > 0)
        result.append(buffer, static_cast<std::size_t>(got));
    ::close(pipeFds[0]);
    int status = 0;
    // This covers a failed fork and a child ended by a signal. A child that exits with status 1
    // has already put "child failed" into its text.
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return "child failed: " + result;
    return result;
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream buffer;
    buffer << in.rdbuf();
    return buffer.str();
}

std::string listFolder(const std::string& path) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(path)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    std::string joined;
    for (const auto& name : names)
        joined += (joined.empty() ? "" : " ") + name;
    return joined;
}

void makeSocket(const std::string& path) {
    const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // A path that fills sun_path is refused too, so that a terminating zero remains after the
    // copy.
    if (sock < 0 || path.size() >= sizeof address.sun_path)
        throw std::runtime_error("cannot make a socket at " + path);
    path.copy(address.sun_path, path.size());
    // bind creates the socket file, which stays in the folder after the descriptor is closed.
    const bool bound = ::bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(sock);
    if (!bound)
        throw std::runtime_error("cannot make a socket at " + path);
}

std::vector<std::string> sorted(std::vector<std::string> paths) {
    std::sort(paths.begin(), paths.end());
    return paths;
}

std::string failureOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "no failure";
}

}  // namespace lanternmoth::testing
