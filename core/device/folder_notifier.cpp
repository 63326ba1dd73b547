#include "device/folder_notifier.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>

#include "device/inotify_queue.h"
#include "device/thread_working_folder.h"

namespace lanternmoth {

namespace {

// Only folders matter: files may come and go in a watched folder without a word.
constexpr std::uint32_t kWatchedChanges =
    IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_ATTRIB | IN_ONLYDIR;

class InotifyNotifier : public FolderNotifier {
public:
    explicit InotifyNotifier(int fd) : _fd(fd) {}
    ~InotifyNotifier() override {
        leaveFolders();
        ::close(_fd);  // removes every watch at once
    }

    int addWatch(int folderFd, const std::string&) override {
        // Through the open folder, so the watch is on exactly the folder being listed
        // even if its path has meanwhile come to name another: as "." from inside it, or
        // else through its descriptor's entry in /proc, which costs far more.
        if (enterFolderOnThisThread(folderFd))
            return watchOrError(::inotify_add_watch(_fd, ".", kWatchedChanges));
        const std::string self = "/proc/self/fd/" + std::to_string(folderFd);
        return watchOrError(::inotify_add_watch(_fd, self.c_str(), kWatchedChanges));
    }

    void leaveFolders() override { leaveFolderOnThisThread(); }

    void removeWatch(int watch) override { ::inotify_rm_watch(_fd, watch); }

    std::vector<FolderEvent> takeEvents() override {
        std::vector<FolderEvent> events;
        takeQueuedInotifyEvents(_fd,
                                [&events](const inotify_event& event) { addEvent(event, events); });
        return events;
    }

private:
    static int watchOrError(int watch) { return watch >= 0 ? watch : -errno; }

    static void addEvent(const inotify_event& event, std::vector<FolderEvent>& events) {
        using Kind = FolderEvent::Kind;
        if (event.mask & IN_Q_OVERFLOW) {
            events.push_back({Kind::Overflow});
        } else if (event.mask & IN_IGNORED) {
            events.push_back({Kind::WatchLost, event.wd});
        } else if (event.len == 0) {
            if (event.mask & IN_ATTRIB)
                events.push_back({Kind::FolderChanged, event.wd});
        } else if ((event.mask & IN_ISDIR) &&
                   (event.mask & (IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO))) {
            events.push_back({Kind::ChildFoldersChanged, event.wd});
        }
    }

    int _fd;
};

class RefusingNotifier : public FolderNotifier {
public:
    int addWatch(int, const std::string&) override { return -ENOSPC; }
    void removeWatch(int) override {}
    std::vector<FolderEvent> takeEvents() override { return {}; }
};

}  // namespace

std::unique_ptr<FolderNotifier> makeInotifyNotifier() {
    const int fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd < 0)
        return nullptr;
    return std::make_unique<InotifyNotifier>(fd);
}

std::unique_ptr<FolderNotifier> makeRefusingNotifier() {
    return std::make_unique<RefusingNotifier>();
}

std::size_t defaultWatchBudget() {
    std::size_t limit = 0;
    if (!(std::ifstream("/proc/sys/fs/inotify/max_user_watches") >> limit) || limit == 0)
        limit = 8192;  // the traditional default
    return limit / 4 * 3;
}

}  // namespace lanternmoth
