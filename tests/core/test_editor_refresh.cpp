#include <gtest/gtest.h>

#include <map>

#include "editor/editor_refresh.h"
#include "editor/scene_order_saving.h"
#include "scene_fixtures.h"

namespace lanternmoth {
namespace {

using testing::FixtureDevice;
using testing::FixtureStock;
using testing::readFile;
using testing::SceneFiles;

// Names repeat, some files misread, one entry stands for two files, one for none.
const SceneFiles kScenes{
    {"slot1.json", R"({"name":"Scrolling","frames":[[["text","one"]]]})"},
    {"slot2.json", R"({"name":"Scrolling","frames":[[["text","two"]]]})"},
    {"intro.json", R"({"name":"Intro","frames":[[["fill",[0,0,0]]]]})"},
    {"intro.night.json", R"({"name":"Night","frames":[[["text",null]]]})"},
    {"broken.json", "{"},
    {"odd.json", R"({"name":"Odd","frames":[5]})"},
    {"list.json", "[1]"},
};

struct RefreshDevice : FixtureDevice {
    RefreshDevice() : FixtureDevice(kScenes) {
        dir.write("showcard.json",
                  R"({"scenes":"animations","order":["slot1","intro","gone","odd","slot2"]})");
    }
};

struct CountingReader {
    std::map<std::string, int> reads;
    SceneScan::FileReader reader() {
        return [this](const std::string& path) {
            ++reads[path];
            return readFile(path);
        };
    }
};

// The editor's whole refresh (the order, the available scenes and every row's answers)
// reads the playlist once and each scene file once, and answers as each question asked
// through a scan of its own does.
TEST(EditorRefreshTest, ReadsEachFileOnceAndAnswersAsSingleQuestionsDo) {
    const RefreshDevice device;
    const FixtureStock stock(SceneFiles{});
    CountingReader counting;
    const EditorRefresh refresh = refreshEditor(device.path(), *stock.scenes, counting.reader());

    EXPECT_EQ(counting.reads.size(), 8u);  // the playlist and the seven scene files
    for (const auto& [path, count] : counting.reads)
        EXPECT_EQ(count, 1) << path;

    EXPECT_EQ(refresh.loaded.order, loadSceneOrderFromDevice(device.path()).order);
    EXPECT_EQ(refresh.loaded.availableScenes.size(), 7u);
    ASSERT_EQ(refresh.answers.entries.size(), refresh.loaded.order.size());
    for (const auto& [entry, answer] : refresh.answers.entries) {
        SceneScan own(device.path());
        EXPECT_EQ(answer, answerEntry(own, *stock.scenes, entry)) << entry.displayName;
    }
    ASSERT_EQ(refresh.answers.available.size(), 7u);
    for (const auto& [file, answer] : refresh.answers.available) {
        SceneScan own(device.path());
        EXPECT_EQ(answer, answerAvailableScene(own, *stock.scenes, file)) << file;
    }
}

// A save reads the playlist once and a scene file only to map an entry that knows no file
// by its name, then each at most once.
TEST(EditorRefreshTest, ASaveReadsThePlaylistOnceAndSceneFilesOnlyForNames) {
    const RefreshDevice device;
    const SceneOrder loaded = loadSceneOrderFromDevice(device.path()).order;
    const struct {
        const char* what;
        SceneOrder order;
        std::size_t sceneReads;
    } cases[] = {
        {"entries that know their files", loaded, 0},
        {"an entry by name", {{"Night", std::nullopt}, loaded.front()}, 7},
        {"a name no file shows", {{"Nobody", std::nullopt}}, 7},
    };
    for (const auto& c : cases) {
        CountingReader counting;
        updateShowcardOrder(device.path(), c.order, FileReplaceSteps::system(), counting.reader());
        EXPECT_EQ(counting.reads[device.path() + "/showcard.json"], 1) << c.what;
        std::size_t sceneFilesRead = 0;
        for (const auto& [path, count] : counting.reads) {
            EXPECT_EQ(count, 1) << c.what << ": " << path;
            sceneFilesRead += path.ends_with("/showcard.json") ? 0 : 1;
        }
        EXPECT_LE(sceneFilesRead, c.sceneReads) << c.what;
    }
}

}  // namespace
}  // namespace lanternmoth
