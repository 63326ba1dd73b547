// Undo and redo of the working order, with the marks and unsaved changes after each step.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "editor/scene_order_editor.h"

namespace lanternmoth {
namespace {

std::string orderShown(const SceneOrderEditor& editor) {
    // An editor without an order shows as "", the same as one whose order is empty.
    std::string shown;
    for (const OrderEntry& entry : editor.currentOrder().value_or(SceneOrder{}))
        shown += entry.displayName;
    return shown;
}

std::string marksShown(const SceneOrderEditor& editor) {
    std::string shown;
    // The indices are joined without a separator, so "012" means 0, 1 and 2. That is readable only
    // below index 10, which the short orders compared this way keep to.
    for (const int i : editor.changedIndices())
        shown += std::to_string(i);
    return shown;
}

// The file name follows from the display name, "A" giving "A.json"; the tests that sort by file or
// rename a scene rely on this.
OrderEntry historyEntry(const char* name) {
    return {name, std::string(name) + ".json"};
}

// One edit and what the editor must show right after it. The steps of a table run on the same
// editor, so each expectation builds on all the rows before it, and adding or moving a row changes
// what the later ones must say. An empty undoName means that nothing is left to undo.
struct HistoryCase {
    const char* what;
    std::function<void(SceneOrderEditor&)> act;
    const char* order;
    const char* marked;
    bool unsaved;
    const char* undoName;
};

TEST(OrderHistoryTest, UndoAndRedoFollowEveryChangeOfTheOrder) {
    SceneOrderEditor editor;
    editor.takeFirstLoadedOrder({historyEntry("A"), historyEntry("B"), historyEntry("C")});
    const auto undo = [](SceneOrderEditor& e) { EXPECT_TRUE(e._undo()); };
    const auto redo = [](SceneOrderEditor& e) { EXPECT_TRUE(e._redo()); };
    // The target of _onReorder is a slot counted before the entry is taken out: moving 0 to 2 in
    // ABC puts A in front of C and gives BAC. Marks are the places that differ from the stored
    // order: BA against ABC marks 0 and 1, and the missing C has no place to mark. The save makes
    // ABD the stored order, so the same BDA or ABD is marked differently before and after it.
    const HistoryCase steps[] = {
        {"move", [](auto& e) { e._onReorder(0, 2); }, "BAC", "01", true, "move of A"},
        {"undo the move", undo, "ABC", "", false, ""},
        {"redo it", redo, "BAC", "01", true, "move of A"},
        {"arming is no step", [](auto& e) { e._toggleOrDeleteAt(2); }, "BAC", "01", true,
         "move of A"},
        {"the deletion is", [](auto& e) { e._toggleOrDeleteAt(2); }, "BA", "01", true,
         "deletion of C"},
        {"drop", [](auto& e) { e._handleExternalDrop(historyEntry("D"), 1); }, "BDA", "012", true,
         "insertion of D"},
        {"replace", [](auto& e) { e._handleExternalReplace(historyEntry("E"), 0); }, "EDA", "012",
         true, "replacement of B"},
        {"undo the replace", undo, "BDA", "012", true, "insertion of D"},
        {"a new step ends redo", [](auto& e) { e._onReorder(2, 0); }, "ABD", "2", true,
         "move of A"},
        {"save", [](auto& e) { e._saveSucceeded(*e.currentOrder()); }, "ABD", "", false,
         "move of A"},
        {"undo past the save", undo, "BDA", "012", true, "insertion of D"},
        {"redo back to it", redo, "ABD", "", false, "move of A"},
        {"reset",
         [](auto& e) {
             // This records two steps, the move to BDA and the reset to ABD. Undoing the reset
             // therefore lands on BDA with "move of A" as the next step to undo, not on the state
             // before the move.
             e._onReorder(0, 3);
             e._resetChanges();
         },
         "ABD", "", false, "reset"},
        {"undo the reset", undo, "BDA", "012", true, "move of A"},
    };
    for (const HistoryCase& step : steps) {
        step.act(editor);
        EXPECT_EQ(orderShown(editor), step.order) << step.what;
        EXPECT_EQ(marksShown(editor), step.marked) << step.what;
        EXPECT_EQ(editor.hasUnsavedChanges(), step.unsaved) << step.what;
        EXPECT_EQ(editor.history().undoName(), step.undoName) << step.what;
    }
    EXPECT_EQ(editor.history().redoName(), "reset");
    // Five steps are left: two moves of A, the insertion of D, the deletion of C and the first
    // move. They lead back past the save to the order first loaded.
    while (editor._undo()) {
    }
    EXPECT_EQ(orderShown(editor), "ABC");
    EXPECT_TRUE(editor.hasUnsavedChanges());  // the stored order is the saved one now
}

// A restore (or a change made on the device) is one step: taking it back brings back the
// working order and its marks as they were, and the steps before it play on that order.
TEST(OrderHistoryTest, ARestoreIsOneStepBetweenTheEdits) {
    SceneOrderEditor editor;
    editor.takeFirstLoadedOrder({historyEntry("A"), historyEntry("B"), historyEntry("C")});
    const auto undo = [](SceneOrderEditor& e) { EXPECT_TRUE(e._undo()); };
    const auto redo = [](SceneOrderEditor& e) { EXPECT_TRUE(e._redo()); };
    // A restore replaces the stored order along with the working one, so steps undone beyond it
    // are marked against the new stored order. After BZ is restored, BAC is marked 1 and 2: B
    // matches, A is not Z, and C lies past the end. Only undoing or redoing the restore itself
    // brings back marks that were kept.
    const HistoryCase steps[] = {
        {"move", [](auto& e) { e._onReorder(0, 2); }, "BAC", "01", true, "move of A"},
        {"deletion",
         [](auto& e) {
             // The first call arms the entry and the second deletes it; together they make one
             // step.
             e._toggleOrDeleteAt(2);
             e._toggleOrDeleteAt(2);
         },
         "BA", "01", true, "deletion of C"},
        {"restore",
         [](auto& e) {
             e._restored({historyEntry("B"), historyEntry("Z")});
         },
         "BZ", "", false, "restore"},
        // The marks come back as they were, not as the differences from the device (1 alone).
        {"undo the restore", undo, "BA", "01", true, "deletion of C"},
        {"undo before it", undo, "BAC", "12", true, "move of A"},
        {"redo the deletion", redo, "BA", "1", true, "deletion of C"},
        {"redo the restore", redo, "BZ", "", false, "restore"},
        {"undo it again", undo, "BA", "01", true, "deletion of C"},
        {"a new edit ends redo", [](auto& e) { e._handleExternalDrop(historyEntry("D"), 0); },
         "DBA", "012", true, "insertion of D"},
        {"a change on the device",
         [](auto& e) { e._restored({historyEntry("B")}, "change on the device"); }, "B", "", false,
         "change on the device"},
        {"the same order again is no step", [](auto& e) { e._restored({historyEntry("B")}); }, "B",
         "", false, "change on the device"},
        {"undo the change", undo, "DBA", "012", true, "insertion of D"},
        {"undo the drop", undo, "BA", "1", true, "deletion of C"},
        {"undo the deletion", undo, "BAC", "12", true, "move of A"},
        {"undo the move", undo, "ABC", "012", true, ""},
    };
    for (const HistoryCase& step : steps) {
        step.act(editor);
        EXPECT_EQ(orderShown(editor), step.order) << step.what;
        EXPECT_EQ(marksShown(editor), step.marked) << step.what;
        EXPECT_EQ(editor.hasUnsavedChanges(), step.unsaved) << step.what;
        EXPECT_EQ(editor.history().undoName(), step.undoName) << step.what;
    }
    // Redo starts with the step undone last, which is the oldest one.
    EXPECT_EQ(editor.history().redoName(), "move of A");
    EXPECT_FALSE(editor._undo());
    // Undo changes the working order only; the stored order stays as the last restore left it.
    EXPECT_EQ(editor.storedOrder(), (SceneOrder{historyEntry("B")}));  // what the device holds
}

// A step plays only on the order it was made on; handed another, it is not played and the
// history, which no longer describes the order, goes.
TEST(OrderHistoryTest, AStepNeverPlaysOnAnOrderItWasNotMadeOn) {
    const SceneOrder made{historyEntry("A"), historyEntry("B")};
    // A change is a position, the entries taken out there and the entries put in. To undo it, the
    // entries put in must still stand at that position: the replacement looks for D at 0 and finds
    // B, the move looks for A at 1 and finds B. A deletion put nothing in, so its A simply goes
    // back in at 0. A restore must match the whole order, so Z followed by B is refused although
    // it begins with Z.
    const struct {
        const char* what;
        OrderStep step;
        SceneOrder order;
        bool plays;
    } cases[] = {
        {"a deletion where it left the order",
         {"deletion of A", {{0, {historyEntry("A")}, {}}}},
         {historyEntry("B")},
         true},
        {"a replacement whose entry is gone",
         {"replacement of A", {{0, {historyEntry("A")}, {historyEntry("D")}}}},
         {historyEntry("B")},
         false},
        {"a move whose entry is elsewhere",
         {"move of A", {{0, {historyEntry("A")}, {}}, {1, {}, {historyEntry("A")}}}},
         {historyEntry("A"), historyEntry("B")},
         false},
        {"a restore on its own order",
         {"restore", {{0, made, {historyEntry("Z")}}}, std::set<int>{}},
         {historyEntry("Z")},
         true},
        {"a restore on an order that only begins like it",
         {"restore", {{0, made, {historyEntry("Z")}}}, std::set<int>{}},
         {historyEntry("Z"), historyEntry("B")},
         false},
    };
    for (const auto& c : cases) {
        OrderHistory history;
        history.record(c.step);
        SceneOrder order = c.order;
        // undo() returns the step it played, or null when the step does not fit the order handed
        // in.
        EXPECT_EQ(history.undo(order) != nullptr, c.plays) << c.what;
        EXPECT_EQ(history.canRedo(), c.plays) << c.what;
        // True for both outcomes: a step that played has moved over to redo, and one that did not
        // has gone with the history.
        EXPECT_FALSE(history.canUndo()) << c.what;
        if (!c.plays) {
            // The fit is checked before anything is changed, so a refused order comes back
            // untouched.
            EXPECT_EQ(order, c.order) << c.what;
        }
    }
}

// Moves, deletions and sorts of many entries are one step each; undoing them all and
// doing them again passes through exactly the orders and marks each left.
TEST(OrderHistoryTest, EditsOfManyEntriesAreOneStepEach) {
    SceneOrderEditor editor;
    editor.takeFirstLoadedOrder({historyEntry("A"), historyEntry("B"), historyEntry("C"),
                                 historyEntry("D"), historyEntry("E"), historyEntry("F")});
    // The indices of a selection may come in any order: {3, 1} still puts B before D, as they
    // stood. Index 9 in the deletion lies past the end and is ignored, so the step counts 3
    // scenes. The names given to the sort stand for B, D and C in turn and compare without regard
    // to case; by character code "D" would come before "b" and give DBC. In the sort by file
    // order, D is not listed and goes last.
    const HistoryCase steps[] = {
        {"two to the top",
         [](auto& e) {
             e._moveEntries({3, 1}, 0);
         },
         "BDACEF", "0123", true, "move of 2 scenes"},
        {"the same two a place down",
         [](auto& e) {
             e._moveEntriesBy({0, 1}, 1);
         },
         "ABDCEF", "23", true, "move of 2 scenes"},
        {"one a place up", [](auto& e) { e._moveEntriesBy({4}, -1); }, "ABDECF", "234", true,
         "move of E"},
        {"a selection already at the top stays, and is no step",
         [](auto& e) {
             e._moveEntriesBy({0, 1}, -1);
         },
         "ABDECF", "234", true, "move of E"},
        {"three deleted",
         [](auto& e) {
             e._deleteEntries({5, 0, 3, 9});
         },
         "BDC", "01", true, "deletion of 3 scenes"},
        {"sorted by name",
         [](auto& e) {
             e._sortByName({"b", "D", "c"});
         },
         "BCD", "012", true, "sort by name"},
        {"reversed", [](auto& e) { e._reverseOrder(); }, "DCB", "012", true,
         "reversal of the order"},
        {"in the panel's order",
         [](auto& e) {
             e._sortByFileOrder({"C.json", "B.json"});
         },
         "CBD", "02", true, "sort in the panel's order"},
        {"all moved to the end changes nothing",
         [](auto& e) {
             e._moveEntries({0, 1, 2}, 3);
         },
         "CBD", "02", true, "sort in the panel's order"},
        {"the rest deleted",
         [](auto& e) {
             e._deleteEntries({0, 1, 2});
         },
         "", "", true, "deletion of 3 scenes"},
    };
    struct Seen {
        std::string order, marks;
        bool unsaved;
        std::string undoName;
        bool operator==(const Seen&) const = default;
    };
    const auto seen = [&] {
        return Seen{orderShown(editor), marksShown(editor), editor.hasUnsavedChanges(),
                    editor.history().undoName()};
    };
    std::vector<Seen> after{seen()};
    for (const HistoryCase& step : steps) {
        step.act(editor);
        EXPECT_EQ(orderShown(editor), step.order) << step.what;
        EXPECT_EQ(marksShown(editor), step.marked) << step.what;
        EXPECT_EQ(editor.hasUnsavedChanges(), step.unsaved) << step.what;
        EXPECT_EQ(editor.history().undoName(), step.undoName) << step.what;
        // An edit that changed nothing leaves both the order and the undo name as they were. Both
        // are compared because the first two moves share the name "move of 2 scenes" and differ
        // only in the order.
        if (after.back().undoName != step.undoName || after.back().order != step.order)
            after.push_back(seen());
    }
    ASSERT_EQ(after.size(), 9u);  // two of the ten changed nothing
    // Each single undo must reach the state before it, so an edit recorded as several steps, or a
    // step recorded for an edit that changed nothing, fails here.
    for (std::size_t i = after.size() - 1; i > 0; --i) {
        ASSERT_TRUE(editor._undo());
        EXPECT_EQ(seen(), after[i - 1]) << "undo back to state " << i - 1;
    }
    EXPECT_FALSE(editor._undo());
    for (std::size_t i = 1; i < after.size(); ++i) {
        ASSERT_TRUE(editor._redo());
        EXPECT_EQ(seen(), after[i]) << "redo to state " << i;
    }
}

TEST(OrderHistoryTest, HundredsOfStepsOnALongOrderKeepOnlyWhatChanged) {
    SceneOrder order;
    for (int i = 0; i < 400; ++i)
        order.push_back({"Scene " + std::to_string(i), "scene-" + std::to_string(i) + ".json"});
    SceneOrderEditor editor;
    editor.takeFirstLoadedOrder(order);
    // Targets run up to 400, the slot after the last entry: i = 229 gives 1603 % 401 = 400. At i =
    // 0 and i = 67 (469 % 401 = 68, the slot right behind the entry) the entry stays where it is,
    // so the count below is a ceiling and not an exact number.
    for (int i = 0; i < 300; ++i)
        editor._onReorder(i % 400, (i * 7) % 401);
    std::size_t kept = 0;
    // forEachEntry hands out entries that can be changed, so it cannot be called through the const
    // history(); here it only counts. Keeping whole orders would come to 300 times 400 entries.
    const_cast<OrderHistory&>(editor.history()).forEachEntry([&](OrderEntry&) { ++kept; });
    EXPECT_LE(kept, 2u * 300u);  // two entries a move, never whole orders
    while (editor._undo()) {
    }
    // This holds only if none of the steps was dropped: a history with a cap below their number
    // would stop short of the loaded order.
    EXPECT_EQ(*editor.currentOrder(), order);
    EXPECT_FALSE(editor.hasUnsavedChanges());
}

// A step of many entries keeps the stretch from the first entry it moved to the last, not
// the whole order.
TEST(OrderHistoryTest, AnEditOfManyKeepsOnlyTheStretchItChanged) {
    SceneOrder order;
    for (int i = 0; i < 6400; ++i)
        order.push_back({"Scene " + std::to_string(i), "scene-" + std::to_string(i) + ".json"});
    // The number kept is the stretch before the edit plus the stretch after it. Moving 6398 and
    // 6399 up by one changes three places, 3 + 3 = 6. Deleting 2, 4 and 6 takes out the five
    // entries from 2 to 6 and puts back 3 and 5. Moving the even ones from 3200 on to the end
    // changes the whole second half, 3200 before and 3200 after.
    const struct {
        const char* what;
        std::function<void(SceneOrderEditor&)> act;
        std::size_t kept;
    } cases[] = {
        {"two near the end a place up",
         [](auto& e) {
             e._moveEntriesBy({6398, 6399}, -1);
         },
         6},
        {"three near the top deleted",
         [](auto& e) {
             e._deleteEntries({2, 4, 6});
         },
         5 + 2},
        {"every other one of the second half to the end",
         [](auto& e) {
             std::vector<int> chosen;
             for (int i = 3200; i < 6400; i += 2)
                 chosen.push_back(i);
             e._moveEntries(chosen, 6400);
         },
         2 * 3200},
    };
    for (const auto& c : cases) {
        SceneOrderEditor editor;
        editor.takeFirstLoadedOrder(order);
        c.act(editor);
        std::size_t kept = 0;
        const_cast<OrderHistory&>(editor.history()).forEachEntry([&](OrderEntry&) { ++kept; });
        EXPECT_EQ(kept, c.kept) << c.what;
        // The stretch alone must be enough to rebuild all 6400 entries.
        ASSERT_TRUE(editor._undo()) << c.what;
        EXPECT_EQ(*editor.currentOrder(), order) << c.what;
    }
}

TEST(OrderHistoryTest, ALoadFromTheDeviceStartsAFreshHistoryAndRenamesReachIt) {
    SceneOrderEditor editor;
    editor.takeFirstLoadedOrder({historyEntry("A"), historyEntry("B")});
    editor._toggleOrDeleteAt(0);
    editor._toggleOrDeleteAt(0);
    // At this point A is in no order, only in the deletion step. The new name has to be written
    // into the history as well, or undo would bring the scene back under its old name.
    editor._sceneRenamed("A.json", "Alpha");
    ASSERT_TRUE(editor._undo());
    EXPECT_EQ(orderShown(editor), "AlphaB");
    // Unlike _restored, which adds a step, a refresh empties the history. The deletion undone
    // above could still be redone until here.
    editor._refreshed({historyEntry("B")});
    EXPECT_FALSE(editor.history().canUndo());
    EXPECT_FALSE(editor.history().canRedo());
}

}  // namespace
}  // namespace lanternmoth
