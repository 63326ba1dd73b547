#include "device/unwatched_folders.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <utility>

namespace lanternmoth {

namespace {

// Asking the owner whether to go on reads the thread's processor time, a system call that
// costs about what a stat does: asked after each listing, and after this many stats.
constexpr std::size_t kLooksBetweenAsks = 16;

}  // namespace

void UnwatchedFolders::leave(FolderId folder) {
    RememberedFolders::Folder& entry = _folders[folder];
    if (entry.flags & kUnwatched)
        return;
    entry.flags |= kUnwatched;
    ++_count;
    _forNextPass.push_back(_folders.refTo(folder));
}

void UnwatchedFolders::watched(FolderId folder) {
    RememberedFolders::Folder& entry = _folders[folder];
    if (!(entry.flags & kUnwatched))
        return;
    entry.flags &= ~kUnwatched;
    entry.stamp = kUnknownStamp;
    forgetOne();
}

void UnwatchedFolders::released(FolderId folder) {
    if (_folders[folder].flags & kUnwatched)
        forgetOne();
}

void UnwatchedFolders::forgetOne() {
    // With nothing left unwatched, the next new folder may try for a watch again.
    if (--_count == 0) {
        _watches.tryAgain();
        _forNextPass.clear();
    }
}

void UnwatchedFolders::stamp(FolderId folder, int folderFd) {
    RememberedFolders::Folder& entry = _folders[folder];
    entry.stamp = kUnknownStamp;
    if (!(entry.flags & kUnwatched))
        return;
    // Taken before the listing is read: a change made while it is read moves the change
    // time past the stamp.
    struct stat info {};
    if (::fstat(folderFd, &info) == 0)
        entry.stamp = folderStamp(info, _wallClock());
}

bool UnwatchedFolders::isUnchangedSinceListed(FolderId folder) const {
    const RememberedFolders::Folder& entry = _folders[folder];
    if (entry.stamp == kUnknownStamp || (entry.flags & kFailed))
        return false;
    // By the path the tree knows: a folder moved away, or another one in its place, gives
    // another stamp or none. A link in its place is not followed, as its listing would not
    // follow it.
    const int follow = entry.parent == kNoFolder ? 0 : AT_SYMLINK_NOFOLLOW;
    struct stat info {};
    if (::fstatat(AT_FDCWD, _folders.pathOf(folder).c_str(), &info, follow) != 0 ||
        !S_ISDIR(info.st_mode))
        return false;  // gone, refused or no folder now: listing it again sorts that out
    return folderStamp(info, _wallClock()) == entry.stamp;
}

void UnwatchedFolders::startPass(bool tryWatching) {
    // Folders left unwatched during this pass wait for the next one.
    _pass = std::exchange(_forNextPass, {});
    _passNext = 0;
    if (!tryWatching)
        return;
    // Shallowest first, so that the watches to be had go where drives usually are.
    std::vector<std::pair<std::size_t, FolderRef>> byDepth;
    for (const FolderRef ref : _pass) {
        if (_folders.isCurrent(ref))
            byDepth.emplace_back(_folders.depthOf(ref.folder), ref);
    }
    std::stable_sort(byDepth.begin(), byDepth.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    _pass.clear();
    for (const auto& [depth, ref] : byDepth)
        _pass.push_back(ref);
    _watches.tryAgain();
}

// Each unwatched folder is looked at on its own: the folders above them (watched, or looked
// at in the same pass) see each one come and go, its own stamp or listing what comes and
// goes in it.
bool UnwatchedFolders::rewalk(bool tryWatching, const std::function<bool()>& keepGoing,
                              const std::function<void(FolderId)>& listAgain) {
    if (!isRewalking())
        startPass(tryWatching);
    bool first = true;
    bool listedSinceAsked = false;
    std::size_t looksSinceAsked = 0;
    while (isRewalking()) {
        if (!first && (listedSinceAsked || looksSinceAsked >= kLooksBetweenAsks)) {
            if (!keepGoing())
                break;
            listedSinceAsked = false;
            looksSinceAsked = 0;
        }
        const FolderRef ref = _pass[_passNext++];
        if (!_folders.isCurrent(ref) || !(_folders[ref.folder].flags & kUnwatched))
            continue;
        first = false;
        ++_looks;
        // While no watch is to be had (else it is listed to be watched), a folder whose
        // stamp still matches holds the folders it held when it was listed.
        if (_watches.hasRunOut() && isUnchangedSinceListed(ref.folder)) {
            ++looksSinceAsked;
            _forNextPass.push_back(ref);
            continue;
        }
        listedSinceAsked = true;
        ++_listings;
        // Listed as if for the first time: flagged again while no watch is to be had.
        _folders[ref.folder].flags &= ~kUnwatched;
        --_count;
        listAgain(ref.folder);
    }
    if (isRewalking())
        return false;
    _pass.clear();
    _passNext = 0;
    return true;
}

}  // namespace lanternmoth
