/*
 * Keeps one object per thread, built at the thread's first enter or leave call, which splits off
 * the thread's working folder and holds a descriptor of the starting folder for the way back.
 */
#include "device/thread_working_folder.h"

#include <fcntl.h>
#include <sched.h>
#include <unistd.h>

namespace lanternmoth {

namespace {

class ThreadWorkingFolder {
public:
    ThreadWorkingFolder() {
        // When unshare fails, _home stays -1 and enter() refuses, so fchdir never moves a working
        // folder that other threads share.
        if (::unshare(CLONE_FS) == 0)
            _home = ::open(".", O_PATH | O_DIRECTORY | O_CLOEXEC);
    }
    ~ThreadWorkingFolder() {
        leave();
        if (_home >= 0)
            ::close(_home);
    }
    ThreadWorkingFolder(const ThreadWorkingFolder&) = delete;
    ThreadWorkingFolder& operator=(const ThreadWorkingFolder&) = delete;

    bool enter(int folderFd) {
        if (_home < 0 || ::fchdir(folderFd) != 0)
            return false;
        _away = true;
        return true;
    }
    void leave() {
        // _away stays set when fchdir fails, so the next leave() tries again.
        if (_away && ::fchdir(_home) == 0)
            _away = false;
    }

private:
    int _home = -1;  // where the program's working folder was
    bool _away = false;
};

ThreadWorkingFolder& threadWorkingFolder() {
    thread_local ThreadWorkingFolder folder;
    return folder;
}

}  // namespace

bool enterFolderOnThisThread(int folderFd) {
    return threadWorkingFolder().enter(folderFd);
}

void leaveFolderOnThisThread() {
    threadWorkingFolder().leave();
}

}  // namespace lanternmoth
