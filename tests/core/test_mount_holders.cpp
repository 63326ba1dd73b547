// Naming the programs that keep a drive busy, from the real process table: child processes
// of the test hold a file or their working folder in or beside a device folder.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "device/mount_holders.h"
#include "fake_device.h"

namespace lanternmoth {
namespace {

using testing::TempDir;
using Names = std::vector<std::string>;

// A child process named `name` that holds `path` open (or, with `asWorkingFolder`, has it as
// its working folder) until the object goes.
class Holder {
public:
    Holder(const char* name, const std::string& path, bool asWorkingFolder) {
        int ready[2];
        if (::pipe(ready) != 0)
            return;
        _pid = ::fork();
        if (_pid == 0) {
            ::prctl(PR_SET_NAME, name);
            const bool held =
                asWorkingFolder ? ::chdir(path.c_str()) == 0 : ::open(path.c_str(), O_RDONLY) >= 0;
            const char answer = held ? 'y' : 'n';
            if (::write(ready[1], &answer, 1) != 1)
                ::_exit(1);
            ::pause();
            ::_exit(0);
        }
        ::close(ready[1]);
        char answer = 'n';
        _holding = _pid > 0 && ::read(ready[0], &answer, 1) == 1 && answer == 'y';
        ::close(ready[0]);
    }
    ~Holder() {
        if (_pid > 0) {
            ::kill(_pid, SIGKILL);
            ::waitpid(_pid, nullptr, 0);
        }
    }
    Holder(const Holder&) = delete;
    Holder& operator=(const Holder&) = delete;

    bool holding() const { return _holding; }

private:
    pid_t _pid = -1;
    bool _holding = false;
};

TEST(MountHoldersTest, OnlyProgramsHoldingFilesAtOrBelowTheFolderAreNamed) {
    TempDir dir;
    const std::string device = dir.makeDir("LANTERNMOTH");
    dir.write("LANTERNMOTH/animations/sunrise.json", "{}");
    // Beside it, a folder whose name starts with the device's.
    dir.write("LANTERNMOTH2/showcard.json", "{}");
    const Holder file("lm-file", device + "/animations/sunrise.json", false);
    const Holder folder("lm-cwd", device, true);
    const Holder besideFile("lm-beside-file", dir / "LANTERNMOTH2/showcard.json", false);
    const Holder besideFolder("lm-beside-cwd", dir / "LANTERNMOTH2", true);
    ASSERT_TRUE(file.holding() && folder.holding() && besideFile.holding() &&
                besideFolder.holding());

    EXPECT_EQ(programsHoldingFilesUnder(device), (Names{"lm-cwd", "lm-file"}));
    EXPECT_EQ(programsHoldingFilesUnder(device + "/"), (Names{"lm-cwd", "lm-file"}));
    EXPECT_EQ(programsHoldingFilesUnder(dir / "LANTERNMOTH2"),
              (Names{"lm-beside-cwd", "lm-beside-file"}));
    EXPECT_EQ(programsHoldingFilesUnder(dir / "LANTERNMOTH/animations"), Names{"lm-file"});
    EXPECT_EQ(programsHoldingFilesUnder(dir / "LANTERNMOTH/anim"), Names{});
}

// A program may give itself any name: line breaks and other control characters in it show
// as "?" (as process lists show them), never as a break in the message that quotes it.
TEST(MountHoldersTest, ControlCharactersInAProgramsNameShowAsQuestionMarks) {
    TempDir dir;
    const std::string device = dir.makeDir("LANTERNMOTH");
    dir.write("LANTERNMOTH/showcard.json", "{}");
    const Holder holder("lm\nok\t\x1b[1m\x7f", device + "/showcard.json", false);
    ASSERT_TRUE(holder.holding());
    EXPECT_EQ(programsHoldingFilesUnder(device), Names{"lm?ok??[1m?"});
}

// A program run from the drive, and one that maps a file of it (its descriptor closed): both
// keep the drive busy as an open file does.
TEST(MountHoldersTest, ProgramsRunFromTheFolderOrMappingAFileOfItAreNamed) {
    TempDir dir;
    const std::string device = dir.makeDir("LANTERNMOTH");
    dir.write("LANTERNMOTH/animations/sunrise.json", "{}");
    const std::string program = device + "/lm-run";
    ASSERT_EQ(::system(("cp /bin/sleep '" + program + "'").c_str()), 0);
    const pid_t run = ::fork();
    if (run == 0) {
        ::execl(program.c_str(), "lm-run", "30", static_cast<char*>(nullptr));
        ::_exit(1);
    }
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t map = ::fork();
    if (map == 0) {
        ::prctl(PR_SET_NAME, "lm-map");
        const int fd = ::open((device + "/animations/sunrise.json").c_str(), O_RDONLY);
        const bool mapped =
            fd >= 0 && ::mmap(nullptr, 2, PROT_READ, MAP_SHARED, fd, 0) != MAP_FAILED;
        ::close(fd);
        const char answer = mapped ? 'y' : 'n';
        if (::write(ready[1], &answer, 1) != 1)
            ::_exit(1);
        ::pause();
        ::_exit(0);
    }
    ::close(ready[1]);
    char answer = 'n';
    ASSERT_TRUE(::read(ready[0], &answer, 1) == 1 && answer == 'y');
    ::close(ready[0]);
    // Until the run one's program is the copy (it is the test's own until it has exec'd).
    for (int i = 0; i < 500; ++i) {
        char target[4096] = {};
        if (::readlink(("/proc/" + std::to_string(run) + "/exe").c_str(), target,
                       sizeof target - 1) > 0 &&
            program == target)
            break;
        ::usleep(10000);
    }

    EXPECT_EQ(programsHoldingFilesUnder(device), (Names{"lm-map", "lm-run"}));
    for (const pid_t pid : {run, map}) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
    }
}

TEST(MountHoldersTest, APathLiesBelowAFolderOnlyPastASeparator) {
    const struct {
        const char* path;
        const char* mountPoint;
        bool below;
    } cases[] = {
        {"/media/ana/LANTERNMOTH", "/media/ana/LANTERNMOTH", true},
        {"/media/ana/LANTERNMOTH/a.json", "/media/ana/LANTERNMOTH", true},
        {"/media/ana/LANTERNMOTH/a.json", "/media/ana/LANTERNMOTH/", true},
        {"/media/ana/LANTERNMOTH2", "/media/ana/LANTERNMOTH", false},
        {"/media/ana/LANTERNMOTH2/a.json", "/media/ana/LANTERNMOTH", false},
        {"/media/ana/LANTERN", "/media/ana/LANTERNMOTH", false},
        {"/media/ana", "/media/ana/LANTERNMOTH", false},
        {"/anything", "/", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(liesAtOrBelow(c.path, c.mountPoint), c.below) << c.path << " in " << c.mountPoint;
}

}  // namespace
}  // namespace lanternmoth
