// The folders a watched tree remembers: what a new listing keeps, replaces and reorders,
// and where a path leaves them.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "device/remembered_folders.h"

namespace lanternmoth {
namespace {

TEST(RememberedFoldersTest, AChildStaysWhileItsNameAndFolderStayAndGoesWithAllBelowIt) {
    std::vector<FolderId> released;
    RememberedFolders folders([&](FolderId folder) { released.push_back(folder); });
    const FolderId root = folders.add(kNoFolder, "/scan", 0);
    std::vector<FolderId> added;
    ASSERT_TRUE(folders.reconcileChildren(root, {{"a", 1}, {"b", 2}}, added));
    ASSERT_EQ(added.size(), 2u);
    const FolderId b = added[1];
    std::vector<FolderId> belowB;
    folders.reconcileChildren(b, {{"lanternmoth", 3}}, belowB);
    ASSERT_EQ(belowB.size(), 1u);
    EXPECT_EQ(folders.pathOf(belowB[0]), "/scan/b/lanternmoth");
    EXPECT_TRUE(folders[belowB[0]].flags & RememberedFolders::kLabel);

    // The same listing changes nothing; the same children in another order do.
    added.clear();
    EXPECT_FALSE(folders.reconcileChildren(root, {{"a", 1}, {"b", 2}}, added));
    EXPECT_TRUE(folders.reconcileChildren(root, {{"b", 2}, {"a", 1}}, added));
    EXPECT_TRUE(added.empty());
    EXPECT_TRUE(released.empty());

    // Another folder under b's name: b goes with what is below it, and its slot, if taken
    // again, is not mistaken for it.
    const FolderRef oldB = folders.refTo(b);
    EXPECT_TRUE(folders.reconcileChildren(root, {{"b", 4}, {"a", 1}}, added));
    EXPECT_EQ(released.size(), 2u);
    EXPECT_FALSE(folders.isCurrent(oldB));
    ASSERT_EQ(added.size(), 1u);
    EXPECT_EQ(folders[added[0]].firstChild, kNoFolder);
    EXPECT_EQ(folders.count(), 3u);
}

TEST(RememberedFoldersTest, FollowingAPathStopsWhereItLeavesTheRememberedFolders) {
    RememberedFolders folders([](FolderId) {});
    const FolderId root = folders.add(kNoFolder, "/media", 0);
    std::vector<FolderId> added;
    folders.reconcileChildren(root, {{"usb", 1}}, added);
    const FolderId usb = added.at(0);

    EXPECT_EQ(folders.follow(root, "/usb"), std::pair(usb, true));
    EXPECT_EQ(folders.follow(root, "/usb/"), std::pair(usb, true));
    EXPECT_EQ(folders.follow(root, "/usb/deeper/still"), std::pair(usb, false));
    EXPECT_EQ(folders.follow(root, ""), std::pair(root, true));
}

}  // namespace
}  // namespace lanternmoth
