// The short kill soak (the benchmark runs the long one): each writer is killed 50 times
// at random moments. One test per writer, so that the two soaks, which spend most of
// their time waiting for their kills, run side by side.
#include <gtest/gtest.h>

#include <sys/mount.h>

#include "fake_device.h"
#include "kill_soak.h"

namespace lanternmoth {
namespace {

using soak::Writer;

class KillSoakTest : public ::testing::TestWithParam<Writer> {};

TEST_P(KillSoakTest, KilledWritersLeaveWholeFilesAndAtMostOneTemporaryFile) {
    testing::TempDir dir;
    const std::string device = dir.makeDir("LANTERNMOTH");
    // A tmpfs like the benchmark's where the machine lets us mount one; the writers'
    // promise holds on any file system, so a plain folder serves otherwise.
    const bool onTmpfs = ::mount("tmpfs", device.c_str(), "tmpfs", 0, "size=4m") == 0;
    RecordProperty("volume", onTmpfs ? "tmpfs" : "temporary folder");
    soak::prepareDevice(device);
    const soak::Figures f = soak::runKillSoak(device, GetParam(), 50, 7);
    EXPECT_EQ(f.kills, 50);
    EXPECT_GT(f.writes, 0);  // the children did save between the kills
    EXPECT_EQ(f.torn, 0);
    EXPECT_LE(f.mostLeftovers, 1u);
    EXPECT_EQ(f.writerFailures, 0) << f.firstWriterFailure;
    EXPECT_TRUE(f.lastSaveOk) << f.lastSaveFailure;
    EXPECT_EQ(f.leftoversAtEnd, 0u);
    if (onTmpfs)
        ::umount(device.c_str());
}

INSTANTIATE_TEST_SUITE_P(EachWriter, KillSoakTest,
                         ::testing::Values(Writer::Playlist, Writer::Scene),
                         [](const auto& info) { return std::string(soak::writerName(info.param)); });

}  // namespace
}  // namespace lanternmoth
