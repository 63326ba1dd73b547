#include "device/inside_folder.h"

#include <fcntl.h>
#include <sched.h>
#include <unistd.h>

namespace lanternmoth {

namespace {

// The calling thread's own working folder, and where it goes back to.
class ThreadWorkingFolder {
public:
    ThreadWorkingFolder() {
        // Where the program's working folder was when this thread took its own.
        if (::unshare(CLONE_FS) == 0)
            _home = ::open(".", O_PATH | O_DIRECTORY | O_CLOEXEC);
    }
    ~ThreadWorkingFolder() {
        if (_home >= 0)
            ::close(_home);
    }
    ThreadWorkingFolder(const ThreadWorkingFolder&) = delete;
    ThreadWorkingFolder& operator=(const ThreadWorkingFolder&) = delete;

    bool isOwn() const { return _home >= 0; }
    bool enter(int folderFd) const { return ::fchdir(folderFd) == 0; }
    void goHome() const { (void)::fchdir(_home); }

private:
    int _home = -1;
};

ThreadWorkingFolder& threadWorkingFolder() {
    thread_local ThreadWorkingFolder folder;
    return folder;
}

}  // namespace

InsideFolder::InsideFolder(int folderFd) {
    const ThreadWorkingFolder& own = threadWorkingFolder();
    _entered = own.isOwn() && own.enter(folderFd);
}

InsideFolder::~InsideFolder() {
    if (_entered)
        threadWorkingFolder().goHome();
}

}  // namespace lanternmoth
