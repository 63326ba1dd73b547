#include <gtest/gtest.h>

#include "device/disk_usage.h"

namespace lanternmoth {
namespace {

TEST(DiskUsageTest, FillsToTheUsedFractionAndNamesTheAmounts) {
    const struct {
        std::optional<std::int64_t> used, capacity;
        double fraction;
        const char *percent, *usedText, *freeText, *totalText;
    } cases[] = {
        {995328, 1990656, 0.5, "50.0%", "Used: 972.0 KB", "Free: 972.0 KB", "Total: 1.9 MB"},
        {0, 1990656, 0.0, "0.0%", "Used: 0.0 B", "Free: 1.9 MB", "Total: 1.9 MB"},
        {std::nullopt, 1990656, 0.0, "0.0%", "Used: 0.0 B", "Free: 1.9 MB", "Total: 1.9 MB"},
        {1990656, 1990656, 1.0, "100.0%", "Used: 1.9 MB", "Free: 0.0 B", "Total: 1.9 MB"},
        {1, 1000, 0.001, "0.1%", "Used: 1.0 B", "Free: 999.0 B", "Total: 1000.0 B"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.usedText);
        const DiskUsage usage = describeDiskUsage(c.used, c.capacity);
        EXPECT_TRUE(usage.hasCapacity);
        EXPECT_DOUBLE_EQ(usage.fraction, c.fraction);
        EXPECT_EQ(usage.percentText, c.percent);
        EXPECT_EQ(usage.usedText, c.usedText);
        EXPECT_EQ(usage.freeText, c.freeText);
        EXPECT_EQ(usage.totalText, c.totalText);
        EXPECT_FALSE(usage.overFull);
        EXPECT_EQ(usage.overFullText, "");
    }
}

// A plain folder standing in for the device may hold more than the gadget's capacity: the
// bar is full, nothing is free (never a figure below 0) and the card says so in words.
TEST(DiskUsageTest, AFolderHoldingMoreThanTheGadgetCanShowsNothingFreeAndSaysSo) {
    const struct {
        std::int64_t used;
        const char *usedText, *overText;
    } cases[] = {
        {1990657, "Used: 1.9 MB", "This folder holds 1.0 B more than the gadget can."},
        {9267565, "Used: 8.8 MB", "This folder holds 6.9 MB more than the gadget can."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.usedText);
        const DiskUsage usage = describeDiskUsage(c.used, 1990656);
        EXPECT_TRUE(usage.overFull);
        EXPECT_DOUBLE_EQ(usage.fraction, 1.0);
        EXPECT_EQ(usage.percentText, "100.0%");
        EXPECT_EQ(usage.usedText, c.usedText);
        EXPECT_EQ(usage.freeText, "Free: 0.0 B");
        EXPECT_EQ(usage.totalText, "Total: 1.9 MB");
        EXPECT_EQ(usage.overFullText, c.overText);
    }
    // Figures that make no sense are not shown below 0 either.
    EXPECT_EQ(describeDiskUsage(-5, 1000).usedText, "Used: 0.0 B");
    const DiskUsage claimingTooMuch = describeDiskUsage(0, 1000, 4000);
    EXPECT_EQ(claimingTooMuch.usedText, "Used: 0.0 B");
    EXPECT_FALSE(claimingTooMuch.overFull);
}

// A mounted device's file system says what it has free: that is the free figure, and the
// used one is what the file system has taken, so that the lines add up to the total.
TEST(DiskUsageTest, TheFileSystemsFreeFigureWins) {
    const DiskUsage usage = describeDiskUsage(1024, 102400, 25600);
    EXPECT_DOUBLE_EQ(usage.fraction, 0.75);
    EXPECT_EQ(usage.percentText, "75.0%");
    EXPECT_EQ(usage.usedText, "Used: 75.0 KB");
    EXPECT_EQ(usage.freeText, "Free: 25.0 KB");
    EXPECT_EQ(usage.totalText, "Total: 100.0 KB");
    // Without a capacity a free figure means nothing.
    EXPECT_EQ(describeDiskUsage(1024, std::nullopt, 25600).usedText, "Used: 1.0 KB");
}

TEST(DiskUsageTest, WithoutCapacityOnlyTheUsedAmount) {
    for (const std::optional<std::int64_t> capacity :
         {std::optional<std::int64_t>(), std::optional<std::int64_t>(0),
          std::optional<std::int64_t>(-5)}) {
        const DiskUsage usage = describeDiskUsage(2048, capacity);
        EXPECT_FALSE(usage.hasCapacity);
        EXPECT_EQ(usage.fraction, 0.0);
        EXPECT_EQ(usage.usedText, "Used: 2.0 KB");
        EXPECT_EQ(usage.percentText, "");
        EXPECT_EQ(usage.freeText, "");
        EXPECT_EQ(usage.totalText, "");
    }
}

}  // namespace
}  // namespace lanternmoth
