// A mount namespace of the test's own, where the tmpfs mounts it makes for its devices stay
// (nothing outside sees them). To be entered before any thread starts: a namespace is
// entered by a process of one thread.
#pragma once

#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <QString>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace lanternmoth::testing {

// Why mounts cannot be made here, or empty once the test has a mount namespace of its own.
inline QString enterPrivateMountNamespace() {
    if (::geteuid() != 0)
        return QStringLiteral("mounting a tmpfs needs root");
    if (::unshare(CLONE_NEWNS) != 0)
        return QStringLiteral("no mount namespace of its own: ") + std::strerror(errno);
    // Mounts made from here on stay in this namespace.
    if (::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return QStringLiteral("mounts cannot be made private: ") + std::strerror(errno);
    // A container may give a namespace of its own and still refuse mounts.
    char probe[] = "/tmp/lanternmoth-mount-probe-XXXXXX";
    if (::mkdtemp(probe) == nullptr)
        return QStringLiteral("no folder to try a mount in: ") + std::strerror(errno);
    const bool mounted = ::mount("tmpfs", probe, "tmpfs", 0, "size=64k") == 0;
    const int error = errno;
    if (mounted)
        ::umount2(probe, 0);
    ::rmdir(probe);
    if (!mounted)
        return QStringLiteral("a tmpfs cannot be mounted here: ") + std::strerror(error);
    return {};
}

}  // namespace lanternmoth::testing
