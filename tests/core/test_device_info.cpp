#include <gtest/gtest.h>

#include <functional>

#include "device/device_info.h"
#include "device/device_list_change.h"
#include "device/device_titles.h"
#include "device/tile_layout.h"

namespace lanternmoth {
namespace {

using Paths = std::vector<std::string>;

TEST(DeviceInfoTest, NamesADeviceFromItsPath) {
    const std::pair<const char*, const char*> cases[] = {
        {"E:", "E: LANTERNMOTH"},
        {"/Volumes/LANTERNMOTH", "LANTERNMOTH"},
        {"C:\\Drives\\LANTERNMOTH", "LANTERNMOTH"},
        {"/Volumes/LANTERNMOTH/", "/Volumes/LANTERNMOTH/"},
        {"", ""},
        {"E:/", "E:/"},
    };
    for (const auto& [path, name] : cases) {
        const DeviceInfo device = DeviceInfo::fromPath(path);
        EXPECT_EQ(device.path, path);
        EXPECT_EQ(device.name, name) << path;
        EXPECT_EQ(device.files, 0);
        EXPECT_EQ(device.dirs, 0);
    }
}

TEST(DeviceInfoTest, EqualityAndHashIgnoreTheCounts) {
    const DeviceInfo a{"/m/LANTERNMOTH", "LANTERNMOTH", 1, 2};
    const DeviceInfo b{"/m/LANTERNMOTH", "LANTERNMOTH", 5, 9};
    EXPECT_EQ(a, b);
    EXPECT_EQ(std::hash<DeviceInfo>{}(a), std::hash<DeviceInfo>{}(b));
    EXPECT_NE(a, (DeviceInfo{"/m/LANTERNMOTH", "other"}));
    EXPECT_NE(a, (DeviceInfo{"/n/LANTERNMOTH", "LANTERNMOTH"}));
    EXPECT_EQ(a.toString(),
              "DeviceInfo(path: /m/LANTERNMOTH, name: LANTERNMOTH, files: 1, dirs: 2)");
}

TEST(DeviceListChangeTest, EmitsFirstAndThenOnlyOnChange) {
    DeviceListChangeFilter filter;
    EXPECT_EQ(filter.offer({}), Paths{});  // the first poll emits even nothing
    EXPECT_EQ(filter.offer({}), std::nullopt);
    EXPECT_EQ(filter.offer({"/b", "/a"}), (Paths{"/a", "/b"}));
    EXPECT_EQ(filter.offer({"/a", "/b"}), std::nullopt);  // another order is no change
    EXPECT_EQ(filter.offer({"/b"}), Paths{"/b"});
    EXPECT_EQ(filter.offer({}), Paths{});
}

TEST(DeviceListChangeTest, SortsByUtf16CodeUnits) {
    // U+FF21 (fullwidth A) sorts after U+1F600 in UTF-8 byte order but before it in
    // UTF-16, where the emoji is a surrogate pair starting 0xD83D.
    Paths paths{"/m/\xF0\x9F\x98\x80", "/m/\xEF\xBC\xA1", "/m/Z", "/m/a", "/M/b"};
    sortPathsByUtf16(paths);
    EXPECT_EQ(paths, (Paths{"/M/b", "/m/Z", "/m/a", "/m/\xF0\x9F\x98\x80", "/m/\xEF\xBC\xA1"}));
}

TEST(TileLayoutTest, SideFollowsTheAreaAndTheLabel) {
    const struct {
        double width, height, side;
    } cases[] = {{800, 500, 468}, {1600, 1200, 560}, {400, 150, 184}, {150, 600, 118}};
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(deviceTileSide(c.width, c.height, 120), c.side)
            << c.width << "x" << c.height;
    }
    EXPECT_DOUBLE_EQ(deviceTileSide(400, 150, 120.2), 185);  // label plus margin rounds up
}

// Devices that would read the same get the folder they sit in; the others keep their name.
TEST(DeviceTitlesTest, SameNamesGetTheirParentFolder) {
    const std::vector<DeviceInfo> devices = {
        DeviceInfo::fromPath("/media/ana/LANTERNMOTH"),
        DeviceInfo::fromPath("/media/bo/LANTERNMOTH/"),
        DeviceInfo::fromPath("/mnt/lanternmoth"),
        DeviceInfo::fromPath("/LANTERNMOTH"),
    };
    // The second one's name is its whole path (it ends in a separator): no clash.
    EXPECT_EQ(deviceTitles(devices),
              (std::vector<std::string>{"LANTERNMOTH \u2014 /media/ana", "/media/bo/LANTERNMOTH/",
                                        "lanternmoth", "LANTERNMOTH \u2014 /"}));
    EXPECT_EQ(deviceTitles({DeviceInfo::fromPath("/media/ana/LANTERNMOTH")}),
              std::vector<std::string>{"LANTERNMOTH"});
    const std::pair<const char*, const char*> parents[] = {
        {"/media/bo/LANTERNMOTH/", "/media/bo"},
        {"/media//ana//LANTERNMOTH", "/media//ana"},
        {"E:\\LANTERNMOTH", "E:\\"},
        {"E:", "E:"},
    };
    for (const auto& [path, parent] : parents)
        EXPECT_EQ(deviceParentFolder(path), parent) << path;
}

}  // namespace
}  // namespace lanternmoth
