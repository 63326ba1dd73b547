#include <gtest/gtest.h>

#include <string>
#include <vector>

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

// Where many chosen entries go, and where the editor says they are afterwards: a drag of
// a selection puts it together at the gap it was dropped on; a move by keys takes each a
// place on, stopping at the ends.
TEST(SceneOrderEditorTest, ChosenEntriesMoveTogether) {
    const struct {
        const char* what;
        std::vector<int> chosen;
        bool byStep;
        int to;  // the gap dropped on, or the step
        const char* order;
        std::vector<int> nowAt;
    } cases[] = {
        {"scattered to the top", {4, 1, 2}, false, 0, "BCEADF", {0, 1, 2}},
        {"scattered to a gap between them", {0, 4}, false, 3, "BCAEDF", {2, 3}},
        {"to the end", {1, 3}, false, 6, "ACEFBD", {4, 5}},
        {"past the end, clamped", {0}, false, 99, "BCDEFA", {5}},
        {"onto their own gap: together there", {2, 4}, false, 3, "ABCEDF", {2, 3}},
        {"positions outside the order are left out", {-1, 5, 7}, false, 0, "FABCDE", {0}},
        {"each a place down, gaps kept", {0, 2}, true, 1, "BADCEF", {1, 3}},
        {"blocked at the end with the one behind it", {3, 4, 5}, true, 1, "ABCDEF", {3, 4, 5}},
        {"blocked at the top, the others go on", {0, 2, 5}, true, -1, "ACBDFE", {0, 1, 4}},
    };
    for (const auto& c : cases) {
        SceneOrderEditor editor = loaded({"A", "B", "C", "D", "E", "F"});
        const std::vector<int> nowAt =
            c.byStep ? editor._moveEntriesBy(c.chosen, c.to) : editor._moveEntries(c.chosen, c.to);
        EXPECT_EQ(names(editor), c.order) << c.what;
        EXPECT_EQ(nowAt, c.nowAt) << c.what;
        EXPECT_EQ(editor.history().canUndo(), std::string(c.order) != "ABCDEF") << c.what;
    }
}

// A move by keys is named for the chosen entries that moved: one blocked at the top stays
// and is not counted.
TEST(SceneOrderEditorTest, AMoveByKeysIsNamedForTheEntriesThatMoved) {
    SceneOrderEditor editor = loaded({"A", "B", "C", "D", "E", "F"});
    editor._moveEntriesBy({0, 3}, -1);
    EXPECT_EQ(names(editor), "ABDCEF");
    EXPECT_EQ(editor.history().undoName(), "move of D");
    editor._moveEntriesBy({0, 1, 3, 4}, -1);
    EXPECT_EQ(names(editor), "ABCEDF");
    EXPECT_EQ(editor.history().undoName(), "move of 2 scenes");
    editor._moveEntriesBy({3, 5}, 1);  // F blocked at the end
    EXPECT_EQ(names(editor), "ABCDEF");
    EXPECT_EQ(editor.history().undoName(), "move of E");
}

TEST(SceneOrderEditorTest, SortsByLabelAndByThePanelsOrderKeepTiesInOrder) {
    SceneOrderEditor byName = loaded({"A", "B", "C", "D", "E", "F"});
    byName._sortByName({"scene 10", "Scene 9", "étoile", "Étoile", "scene 09", "apple"});
    EXPECT_EQ(names(byName), "FBEACD");  // digits by value, case ignored, ties kept in order

    SceneOrderEditor byPanel;
    SceneOrder order = entries({"A", "B", "C", "D"});
    order[1].fileName.reset();  // a scene no file of the device stands for
    order[1].playlistValue = Json("B");
    order.push_back({"A again", std::string("A.json")});
    byPanel.takeFirstLoadedOrder(order);
    byPanel._sortByFileOrder({"D.json", "A.json", "C.json"});
    EXPECT_EQ(names(byPanel), "DAA againCB");  // an entry of no listed file goes last
    EXPECT_EQ(byPanel.history().undoName(), "sort in the panel's order");
}

}  // namespace
}  // namespace lanternmoth
