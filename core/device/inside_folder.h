// For the length of one call, makes an open folder the calling thread's working folder,
// so that a call that takes only a path (inotify_add_watch) can name exactly that folder
// as ".": no path is looked up, so nothing renamed or mounted meanwhile can lead the call
// to another folder, and "." costs next to nothing to resolve (a path through
// /proc/self/fd costs several lookups and a link to follow).
//
// The thread is given a working folder of its own the first time (unshare(CLONE_FS)), so
// that no other thread of the program ever sees its working folder move. It is back where
// it was when the scope ends: a working folder left on a drive would keep it from being
// unmounted.
#pragma once

namespace lanternmoth {

class InsideFolder {
public:
    explicit InsideFolder(int folderFd);
    ~InsideFolder();
    InsideFolder(const InsideFolder&) = delete;
    InsideFolder& operator=(const InsideFolder&) = delete;

    // False when this thread cannot have a working folder of its own, or cannot enter
    // the folder (one that may be listed but not searched): name it another way then.
    bool entered() const { return _entered; }

private:
    bool _entered = false;
};

}  // namespace lanternmoth
