// Moves the calling thread's working folder into an open folder, so that a call that takes
// only a path (inotify_add_watch) can name exactly that folder as ".": no path is looked
// up, so nothing renamed or mounted meanwhile can lead the call to another folder, and "."
// costs next to nothing to resolve (a path through /proc/self/fd costs several lookups and
// a link to follow).
//
// The thread is given a working folder of its own the first time (unshare(CLONE_FS)), so
// that no other thread of the program ever sees its working folder move. Whoever enters
// folders leaves them once done with the run: a working folder left on a drive would keep
// the drive from being unmounted.
#pragma once

namespace lanternmoth {

// False when this thread cannot have a working folder of its own, or cannot enter the
// folder (one that may be listed but not searched): name it another way then.
bool enterFolderOnThisThread(int folderFd);
// Back to where the program's working folder was when the thread took its own; nothing
// to do when it entered no folder since.
void leaveFolderOnThisThread();

}  // namespace lanternmoth
