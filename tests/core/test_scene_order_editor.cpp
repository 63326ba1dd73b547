#include <gtest/gtest.h>

#include "editor/scene_order_editor.h"

namespace lanternmoth {
namespace {

SceneOrder entries(std::initializer_list<const char*> names) {
    SceneOrder order;
    for (const char* name : names)
        order.push_back({name, std::string(name) + ".json"});
    return order;
}

std::string names(const SceneOrderEditor& editor) {
    std::string joined;
    for (const OrderEntry& entry : editor.currentOrder().value_or(SceneOrder{}))
        joined += entry.displayName;
    return joined;
}

SceneOrderEditor loaded(std::initializer_list<const char*> order) {
    SceneOrderEditor editor;
    editor.takeFirstLoadedOrder(entries(order));
    return editor;
}

TEST(SceneOrderEditorTest, FirstNonEmptyArrivalSetsBothOrdersOnce) {
    SceneOrderEditor editor;
    EXPECT_FALSE(editor.takeFirstLoadedOrder({}));
    EXPECT_FALSE(editor.currentOrder().has_value());
    EXPECT_TRUE(editor.takeFirstLoadedOrder(entries({"A", "B"})));
    EXPECT_FALSE(editor.takeFirstLoadedOrder(entries({"C"})));
    EXPECT_EQ(names(editor), "AB");
    EXPECT_EQ(editor.storedOrder(), editor.currentOrder());
}

TEST(SceneOrderEditorTest, ReorderReportsAndMarks) {
    const struct {
        int from, to;
        const char* order;
        std::set<int> marks;
    } cases[] = {
        {0, 2, "BAC", {0, 1}},
        {2, 0, "CAB", {0, 1, 2}},
        {1, 1, "ABC", {}},
        {0, 3, "BCA", {0, 1, 2}},
    };
    for (const auto& c : cases) {
        SceneOrderEditor editor = loaded({"A", "B", "C"});
        editor._onReorder(c.from, c.to);
        EXPECT_EQ(names(editor), c.order) << c.from << "," << c.to;
        EXPECT_EQ(editor.changedIndices(), c.marks) << c.from << "," << c.to;
        EXPECT_EQ(editor.hasUnsavedChanges(), !c.marks.empty());
    }
}

TEST(SceneOrderEditorTest, MovingBackRestoresCleanStateButAShorterOrderStaysUnsaved) {
    SceneOrderEditor editor = loaded({"A", "B", "C"});
    editor._onReorder(0, 2);
    editor._onReorder(1, 0);
    EXPECT_EQ(names(editor), "ABC");
    EXPECT_TRUE(editor.changedIndices().empty());
    EXPECT_FALSE(editor.hasUnsavedChanges());

    editor._toggleOrDeleteAt(2);
    editor._toggleOrDeleteAt(2);  // deletes C
    EXPECT_EQ(names(editor), "AB");
    EXPECT_EQ(editor.changedIndices(), (std::set<int>{0, 1}));
    editor._onReorder(1, 0);
    editor._onReorder(1, 0);
    EXPECT_EQ(names(editor), "AB");
    EXPECT_TRUE(editor.changedIndices().empty());  // nothing to draw for the missing tail
    EXPECT_TRUE(editor.hasUnsavedChanges());       // but the deletion is not saved
}

TEST(SceneOrderEditorTest, SwappingTwoEntriesOfOneNameIsAChange) {
    SceneOrderEditor editor;
    editor.takeFirstLoadedOrder({{"Twin", "one.json"}, {"Twin", "two.json"}});
    editor._onReorder(0, 2);
    EXPECT_EQ(editor.changedIndices(), (std::set<int>{0, 1}));
    EXPECT_TRUE(editor.hasUnsavedChanges());
}

TEST(SceneOrderEditorTest, ArmingMovesAndASecondTapDeletes) {
    SceneOrderEditor editor = loaded({"A", "B", "C", "D"});
    editor._toggleOrDeleteAt(2);
    EXPECT_EQ(editor.pendingDeleteIndex(), 2);
    editor._toggleOrDeleteAt(3);
    EXPECT_EQ(editor.pendingDeleteIndex(), 3);
    EXPECT_FALSE(editor.hasUnsavedChanges());
    editor._onReorder(0, 4);  // the armed position stays where it was
    EXPECT_EQ(editor.pendingDeleteIndex(), 3);
    editor._toggleOrDeleteAt(3);
    EXPECT_EQ(names(editor), "BCD");
    EXPECT_EQ(editor.changedIndices(), (std::set<int>{0, 1, 2}));
    EXPECT_FALSE(editor.pendingDeleteIndex().has_value());
    EXPECT_TRUE(editor.hasUnsavedChanges());

    editor._toggleOrDeleteAt(0);
    EXPECT_TRUE(editor._clearPendingDelete());
    EXPECT_FALSE(editor._clearPendingDelete());
}

TEST(SceneOrderEditorTest, DropsClampAndReplacesMarkEverything) {
    SceneOrderEditor editor = loaded({"A", "B"});
    editor._toggleOrDeleteAt(1);
    editor._handleExternalDrop({"X", "x.json"}, 99);
    editor._handleExternalDrop({"Y", "y.json"}, -5);
    EXPECT_EQ(names(editor), "YABX");
    EXPECT_EQ(editor.changedIndices(), (std::set<int>{0, 1, 2, 3}));
    EXPECT_FALSE(editor.pendingDeleteIndex().has_value());

    editor._handleExternalReplace({"Z", "z.json"}, 1);
    EXPECT_EQ(names(editor), "YZBX");
    SceneOrderEditor other = loaded({"A"});
    other._handleExternalReplace({"Z", "z.json"}, 5);
    EXPECT_EQ(names(other), "A");
    EXPECT_EQ(other.changedIndices(), (std::set<int>{0}));
    EXPECT_TRUE(other.hasUnsavedChanges());

    SceneOrderEditor empty;  // nothing loaded yet: a drop starts the order
    empty._handleExternalDrop({"X", "x.json"}, 3);
    EXPECT_EQ(names(empty), "X");
}

TEST(SceneOrderEditorTest, ResetSaveAndRefresh) {
    SceneOrderEditor editor = loaded({"A", "B", "C"});
    editor._toggleOrDeleteAt(0);
    editor._toggleOrDeleteAt(0);
    editor._handleExternalDrop({"X", "x.json"}, 0);
    editor._onReorder(0, 2);
    editor._resetChanges();
    EXPECT_EQ(names(editor), "ABC");
    EXPECT_TRUE(editor.changedIndices().empty());
    EXPECT_FALSE(editor.hasUnsavedChanges());

    // A save takes a copy; a drop lands while it runs and stays unsaved afterwards.
    editor._onReorder(0, 2);
    const SceneOrder taken = *editor.currentOrder();
    editor._handleExternalDrop({"X", "x.json"}, 3);
    editor._saveSucceeded(taken);
    EXPECT_EQ(editor.storedOrder(), taken);
    EXPECT_EQ(editor.changedIndices(), (std::set<int>{3}));
    EXPECT_TRUE(editor.hasUnsavedChanges());

    editor._saveSucceeded(*editor.currentOrder());
    EXPECT_TRUE(editor.changedIndices().empty());
    EXPECT_FALSE(editor.hasUnsavedChanges());

    editor._toggleOrDeleteAt(1);
    editor._refreshed(entries({"Q"}));
    EXPECT_EQ(names(editor), "Q");
    EXPECT_EQ(editor.storedOrder(), editor.currentOrder());
    EXPECT_FALSE(editor.hasUnsavedChanges());
    // Another scene may stand at the armed position now: a second tap must not delete it.
    EXPECT_EQ(editor.pendingDeleteIndex(), std::nullopt);
}

// Another scene may stand at an armed or lit position once the device's order is taken in.
TEST(SceneOrderEditorTest, ANewOrderFromTheDeviceLeavesNothingArmedOrLit) {
    for (const bool restored : {false, true}) {
        SceneOrderEditor editor = loaded({"A", "B", "C"});
        editor._toggleOrDeleteAt(1);
        editor.setHoverInsertIndex(2);
        if (restored)
            editor._restored(entries({"C", "B"}));
        else
            editor._refreshed(entries({"C", "B"}));
        EXPECT_EQ(editor.pendingDeleteIndex(), std::nullopt) << restored;
        EXPECT_EQ(editor.hoverInsertIndex(), std::nullopt) << restored;
        editor._toggleOrDeleteAt(1);  // arms B; does not delete it
        EXPECT_EQ(names(editor), "CB") << restored;
    }
}

// Restored onto the order the edits left: nothing changed, so nothing to take back, and the
// steps before stay as they were.
TEST(SceneOrderEditorTest, ARestoreOfTheWorkingOrderIsNoStep) {
    SceneOrderEditor editor = loaded({"A", "B", "C"});
    editor._onReorder(0, 2);  // B A C
    editor._restored(entries({"B", "A", "C"}));
    EXPECT_FALSE(editor.hasUnsavedChanges());
    EXPECT_EQ(editor.history().undoName(), "move of A");
    EXPECT_TRUE(editor._undo());
    EXPECT_EQ(names(editor), "ABC");
    EXPECT_TRUE(editor.hasUnsavedChanges());  // the restored order is the stored one now
    EXPECT_FALSE(editor._undo());
}

// The marks after taking a restore back say what differs from the saved order, never more
// and never less.
TEST(SceneOrderEditorTest, UndoingARestoreMarksWhatDiffersFromTheSavedOrder) {
    // Nothing was unsaved when the device's order came: the undone order differs from it.
    SceneOrderEditor editor = loaded({"A", "B", "C"});
    editor._restored(entries({"C", "B", "A"}));
    ASSERT_TRUE(editor._undo());
    EXPECT_EQ(names(editor), "ABC");
    EXPECT_TRUE(editor.hasUnsavedChanges());
    EXPECT_EQ(editor.changedIndices(), (std::set<int>{0, 2}));

    // Saved since: the order the undo brings back is the saved one, and nothing is marked.
    editor._saveSucceeded(*editor.currentOrder());
    ASSERT_TRUE(editor._redo());
    ASSERT_TRUE(editor._undo());
    EXPECT_FALSE(editor.hasUnsavedChanges());
    EXPECT_TRUE(editor.changedIndices().empty());
}

}  // namespace
}  // namespace lanternmoth
