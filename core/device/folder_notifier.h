// Change notifications for folders, from the kernel (inotify), behind a narrow interface
// so that tests can lose a watch, overflow the queue or run out of watches on purpose.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace lanternmoth {

struct FolderEvent {
    enum class Kind {
        ChildFoldersChanged,  // a folder was created, removed or renamed in the watched one
        FolderChanged,        // the watched folder's own permissions or owner changed
        WatchLost,            // the watch is gone (folder removed, file system unmounted)
        Overflow,             // events were dropped: anything may have changed
    };
    Kind kind;
    int watch = -1;  // not set for Overflow
};

class FolderNotifier {
public:
    virtual ~FolderNotifier() = default;

    // Starts watching an open folder (also named by its path); the same folder always
    // gets the same watch. A negative errno when it cannot (ENOSPC: no watches left).
    virtual int addWatch(int folderFd, const std::string& folderPath) = 0;
    virtual void removeWatch(int watch) = 0;
    // A run of addWatch() calls is over: whatever they held on to meanwhile (the kernel's
    // notifier enters each folder it watches) is let go, on the thread that watched.
    virtual void leaveFolders() {}

    // Every event since the last call; never waits.
    virtual std::vector<FolderEvent> takeEvents() = 0;
};

// The kernel's notifications; nothing when this system offers none.
std::unique_ptr<FolderNotifier> makeInotifyNotifier();

// Stands in where the kernel gives no notifications (none on this system, or the user's
// share of them used up by other programs): it refuses every watch as if none were left,
// so that the folders are looked at again at the pace kept for unwatched folders.
std::unique_ptr<FolderNotifier> makeRefusingNotifier();

// How many watches a search may take: three quarters of the user's limit, so that other
// programs that watch folders keep theirs.
std::size_t defaultWatchBudget();

}  // namespace lanternmoth
