/*
 * Checks two text helpers against tables of inputs and exact results: byte counts written with a
 * unit, and the short name taken from a path.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "util/format_utils.h"

namespace lanternmoth {
namespace {

TEST(FormatBytesTest, UsesPowersOf1024WithOneRoundedDigit) {
    // 1280 / 1024 is exactly 1.25, which printf-style formatting to one digit usually turns into
    // 1.2, as it rounds ties to even; the expected 1.3 rules that out.
    const std::pair<std::int64_t, const char*> cases[] = {
        {0, "0.0 B"},
        {512, "512.0 B"},
        {1023, "1023.0 B"},
        {1024, "1.0 KB"},
        {1280, "1.3 KB"},  // exactly halfway rounds up
        {1536, "1.5 KB"},
        {1792, "1.8 KB"},  // 1.75 rounds up too
        {995328, "972.0 KB"},
        {1990656, "1.9 MB"},
        {-512, "-512.0 B"},
        {-2048, "-2048.0 B"},  // negative counts are never divided
        {1099511627776LL, "1.0 TB"},
        {1125899906842624LL, "1024.0 TB"},  // TB is the largest unit
    };
    for (const auto& [bytes, text] : cases) {
        EXPECT_EQ(FormatUtils::formatBytes(bytes), text) << bytes;
    }
}

TEST(DisplayNameForPathTest, TakesTheLastPieceOrTheWholeText) {
    // Slashes and backslashes both separate pieces. A path that ends in a separator has an empty
    // last piece, so the whole text comes back instead.
    const std::pair<const char*, const char*> cases[] = {
        {"/Volumes/LANTERNMOTH", "LANTERNMOTH"},
        {"C:\\Drives\\LANTERNMOTH", "LANTERNMOTH"},
        {"/media//user\\/LanternMoth", "LanternMoth"},
        {"LANTERNMOTH", "LANTERNMOTH"},
        {"/Volumes/LANTERNMOTH/", "/Volumes/LANTERNMOTH/"},
        {"///", "///"},
        {"", ""},
        {"E: LANTERNMOTH", "E: LANTERNMOTH"},
    };
    for (const auto& [path, name] : cases) {
        EXPECT_EQ(FormatUtils::displayNameForPath(path), name) << path;
    }
}

}  // namespace
}  // namespace lanternmoth
