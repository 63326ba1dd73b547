// A "device" is any folder named LANTERNMOTH, so its content is outside input. Each case
// builds a hostile device beside a folder of the user's own files and runs the real
// operations on it: the available list, the playlist reader, every lookup, the text
// rewrite and the scene order editor's loaders and save. Every case must end in the operation's
// fall-back or a clear failure, without reading or changing anything off the device and without
// waiting on a pipe (a test that hangs here is a failure).
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "content/content_error.h"
#include "content/json_file.h"
#include "content/scene_lookups.h"
#include "content/scene_scan.h"
#include "content/text_animation_update.h"
#include "editor/scene_order_loading.h"
#include "editor/scene_order_saving.h"
#include "fake_device.h"
#include "scene_fixtures.h"
#include "util/log.h"

namespace lanternmoth {
namespace {

namespace fs = std::filesystem;
using testing::makeSocket;
using testing::TempDir;
using Names = std::vector<std::string>;
using Status = SceneScan::Status;

constexpr const char* kScene = R"({"name":"Intro","frames":[[["text","Hello"]]]})";
// What the user's own files say; no answer of any operation may ever hold it.
constexpr const char* kSecret = "Secret";
constexpr const char* kSecretScene = R"({"name":"Secret","frames":[[["text","Secret"]]]})";

// The user's own folder beside a device with one text scene and a playlist whose entries
// also name files off the device, special files and the hostile names of the cases.
struct Setting {
    TempDir root;
    std::string device;
    std::string outside;

    Setting() {
        outside = root.makeDir("users-own");
        root.write("users-own/showcard.json", R"({"scenes":"animations"})");
        root.write("users-own/secret.json", kSecretScene);
        root.write("users-own/animations/secret.json", kSecretScene);
        device = root.makeDir("LANTERNMOTH");
        write("showcard.json", R"({"scenes":"animations","order":["intro","secret",)"
                               R"("../users-own/secret","/etc/hostname","..","pipe","socket",)"
                               R"("loop-a","relative","huge","line\nbreak"]})");
        write("animations/intro.json", kScene);
    }
    std::string at(const std::string& relative) const { return device + "/" + relative; }
    void write(const std::string& relative, const std::string& content) const {
        root.write("LANTERNMOTH/" + relative, content);
    }
    void link(const std::string& target, const std::string& relative) const {
        root.link(target, "LANTERNMOTH/" + relative);
    }
    void remove(const std::string& relative) const { fs::remove(at(relative)); }
};

// Every file below `folder` (links not followed) with its content, to see changes.
std::map<std::string, std::string> snapshot(const std::string& folder) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        std::error_code error;
        const bool regular = entry.is_regular_file(error) && !entry.is_symlink(error);
        files[entry.path().string()] = regular ? testing::readFile(entry.path()) : "(not a file)";
    }
    return files;
}

// A small regular file's content; for anything else (a pipe would block the test, a
// huge file fill its memory) a description that still changes when the file does.
std::string fileState(const std::string& path) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0)
        return "(missing)";
    if (!S_ISREG(info.st_mode) || info.st_size > 1024 * 1024)
        return "(mode " + std::to_string(info.st_mode) + ", size " + std::to_string(info.st_size) +
               ")";
    return testing::readFile(path);
}

bool liesOnDevice(const std::string& device, const std::string& path) {
    std::error_code error;
    const fs::path resolved = fs::weakly_canonical(path, error);
    const std::string root = fs::canonical(device).string();
    return !error && (resolved.string() == root || resolved.string().starts_with(root + "/"));
}

std::string deepPath(int depth) {
    std::string path = "a";
    for (int i = 1; i < depth; ++i)
        path += "/a";
    return path;
}

struct Update {
    std::string sceneRef;
    bool written;
    std::string failure;  // a part of the logged failure
};

struct HostileCase {
    const char* what;
    std::function<void(const Setting&)> make;
    Status status;
    Names available;  // sorted
    std::vector<Update> updates;
    Names order;              // the loaded order's display names
    std::string saveFailure;  // a part of the save's failure; empty when it saves
};

constexpr const char* kNoPlaylist = "Exception: showcard.json not found";
constexpr const char* kNoScenes = "Exception: Scenes directory not found";

const std::vector<HostileCase>& hostileCases() {
    static const std::vector<HostileCase> cases = {
        {"scene files linked off the device",
         [](const Setting& s) {
             s.link(s.outside + "/secret.json", "animations/secret.json");
             s.link("../../users-own/secret.json", "animations/relative.json");
         },
         Status::Listed,
         {"intro.json"},
         {{"secret.json", false, "Animation file not found"},
          {"relative.json", false, "Animation file not found"},
          {"Secret", false, "Could not find actual filename"}},
         {"Intro"},
         ""},
        {"scenes folder linked off the device",
         [](const Setting& s) {
             s.write("showcard.json", R"({"scenes":"escape"})");
             s.link(s.outside + "/animations", "escape");
         },
         Status::NoScenesDirectory,
         {},
         {{"secret.json", false, "Scenes directory not found"}},
         {},
         kNoScenes},
        {"playlist linked off the device",
         [](const Setting& s) {
             s.remove("showcard.json");
             s.link(s.outside + "/showcard.json", "showcard.json");
         },
         Status::NoPlaylist,
         {},
         {{"intro.json", false, "showcard.json not found at"}},
         {},
         kNoPlaylist},
        {"link loops",
         [](const Setting& s) {
             s.link("loop-b.json", "animations/loop-a.json");
             s.link("loop-a.json", "animations/loop-b.json");
             s.link("self.json", "animations/self.json");
             s.link("loop", "loop");
         },
         Status::Listed,
         {"intro.json"},
         {{"loop-a.json", false, "Animation file not found"},
          {"self.json", false, "Animation file not found"}},
         {"Intro"},
         ""},
        {"scenes folder that is a link loop",
         [](const Setting& s) {
             s.write("showcard.json", R"({"scenes":"loop"})");
             s.link("loop", "loop");
         },
         Status::NoScenesDirectory,
         {},
         {{"intro.json", false, "Scenes directory not found"}},
         {},
         kNoScenes},
        {"scenes folder climbing out",
         [](const Setting& s) {
             s.write("showcard.json", R"({"scenes":"../users-own/animations"})");
         },
         Status::NoScenesDirectory,
         {},
         {{"secret.json", false, "Scenes directory not found"}},
         {},
         kNoScenes},
        {"scenes folder climbing out after a step in",
         [](const Setting& s) {
             s.write("showcard.json", R"({"scenes":"animations/../../users-own/animations"})");
         },
         Status::NoScenesDirectory,
         {},
         {{"secret.json", false, "Scenes directory not found"}},
         {},
         kNoScenes},
        {"scenes folder climbing out behind a NUL",
         [](const Setting& s) {
             s.write("showcard.json", R"({"scenes":"animations/../..\u0000/x"})");
         },
         Status::NoScenesDirectory,
         {},
         {{"secret.json", false, "Scenes directory not found"}},
         {},
         kNoScenes},
        {"absolute scenes folder",
         [](const Setting& s) {
             s.write("showcard.json", R"({"scenes":")" + s.outside + R"(/animations"})");
         },
         Status::NoScenesDirectory,
         {},
         {{"secret.json", false, "Scenes directory not found"}},
         {},
         kNoScenes},
        {"scenes folder 10,000 levels deep",
         [](const Setting& s) {
             s.write("showcard.json", R"({"scenes":")" + deepPath(10000) + R"("})");
         },
         Status::NoScenesDirectory,
         {},
         {{"intro.json", false, "Scenes directory not found"}},
         {},
         kNoScenes},
        {"scene references that are paths",
         [](const Setting& s) { s.write("playlist-copy.json", kScene); },
         Status::Listed,
         {"intro.json"},
         {{"../showcard.json", false, "Animation file not found"},
          {"../playlist-copy.json", false, "Animation file not found"},
          {"..\\playlist-copy.json", false, "Animation file not found"},
          {"/etc/hostname.json", false, "Animation file not found"},
          {"..", false, "Could not find actual filename"},
          {".json", false, "Animation file not found"}},
         {"Intro"},
         ""},
        {"names with separators and control characters",
         [](const Setting& s) {
             s.write("animations/tab\there.json", kScene);
             s.write("animations/line\nbreak.json", kScene);
             s.write("animations/\x1b[2Jclear.json", kScene);
             s.write("animations/\x01\x7f.json", kScene);
             // Each under its own name: neither stands for "..", nor for slash.json.
             s.write("animations/dir\\..", kScene);
             s.write("animations/back\\slash.json", kScene);
         },
         Status::Listed,
         {"\x01\x7f.json", "\x1b[2Jclear.json", "back\\slash.json", "dir\\..", "intro.json",
          "line\nbreak.json", "tab\there.json"},
         {{"line\nbreak.json", true, ""},
          {"\x1b[2Jclear.json", true, ""},
          {"slash.json", false, "Animation file not found"}},
         {"Intro", "Intro"},
         ""},
        {"names that are not UTF-8",
         [](const Setting& s) { s.write("animations/caf\xe9-\xff.json", kScene); },
         Status::Listed,
         {"caf\xe9-\xff.json", "intro.json"},
         {{"caf\xe9-\xff.json", true, ""}, {"Intro", true, ""}},
         {"Intro"},
         ""},
        {"a pipe and a socket among the scene files",
         [](const Setting& s) {
             ASSERT_EQ(::mkfifo(s.at("animations/pipe.json").c_str(), 0644), 0);
             makeSocket(s.at("animations/socket.json"));
         },
         Status::Listed,
         {"intro.json"},
         {{"pipe.json", false, "Animation file not found"},
          {"socket.json", false, "Animation file not found"},
          {"pipe", false, "Could not find actual filename"}},
         {"Intro"},
         ""},
        {"a pipe as the playlist",
         [](const Setting& s) {
             s.remove("showcard.json");
             ASSERT_EQ(::mkfifo(s.at("showcard.json").c_str(), 0644), 0);
         },
         Status::NoPlaylist,
         {},
         {{"intro.json", false, "showcard.json not found at"}},
         {},
         kNoPlaylist},
        {"a scene file of 1 GB",
         [](const Setting& s) {
             s.write("animations/huge.json", "");
             fs::resize_file(s.at("animations/huge.json"), std::uintmax_t{1} << 30);
         },
         Status::Listed,
         {"huge.json", "intro.json"},
         {{"huge.json", false, "File too large"}, {"huge", false, "File too large"}},
         {"Intro", "huge"},
         ""},
        {"a playlist of 1 GB",
         [](const Setting& s) { fs::resize_file(s.at("showcard.json"), std::uintmax_t{1} << 30); },
         Status::PlaylistUnreadable,
         // Its folder is still offered and edited in, to make a new playlist from.
         {"intro.json"},
         {{"intro.json", true, ""}},
         {},
         "File too large"},
    };
    return cases;
}

Names fileNamesOf(const SceneOrder& order) {
    Names names;
    for (const OrderEntry& entry : order)
        names.push_back(entry.fileName.value_or("(no file)"));
    return names;
}

// A file reader that notes every path it is asked to read.
SceneScan::FileReader recordingReader(Names& reads) {
    return [&reads](const std::string& path) {
        reads.push_back(path);
        return readWholeFile(path);
    };
}

void expectAllOnDevice(const std::string& device, const Names& reads) {
    for (const std::string& path : reads)
        EXPECT_TRUE(liesOnDevice(device, path)) << "read " << path;
}

// Loads the editor's two lists and asks every lookup about the listed files, the given
// references and the device's display names, through one scan that records every file
// it reads. Returns the loaded order.
SceneOrder loadAndAskEveryLookup(const std::string& device, const HostileCase& c,
                                 const StockScenes& stock) {
    Names reads;
    SceneScan scan(device, recordingReader(reads));
    EXPECT_EQ(scan.status(), c.status);
    EXPECT_EQ(loadAvailableScenes(scan), c.available);
    EXPECT_EQ(loadAvailableScenesFromDevice(device), c.available);
    const SceneOrder order = getOrderedSceneFiles(scan);
    // Entries that stand for no file of the device are kept as missing ones, with no file.
    Names shown;
    for (const OrderEntry& entry : order) {
        if (!entry.missing())
            shown.push_back(entry.displayName);
    }
    EXPECT_EQ(shown, c.order);
    EXPECT_EQ(getOrderedSceneFilesFromDevice(device), order);

    SceneLookups lookups(scan, stock);
    Names names = scan.fileNames();
    for (const Update& u : c.updates)
        names.push_back(u.sceneRef);
    names.insert(names.end(), {"Intro", "Hello", kSecret});
    for (const std::string& name : names) {
        const std::string answers[] = {
            lookups.getSceneNameFromDevice(name),
            lookups.getTextContentFromDevice(name),
            lookups.getTextContentFromDisplayNameDevice(name),
        };
        for (const std::string& answer : answers) {
            if (name != kSecret) {
                EXPECT_EQ(answer.find(kSecret), std::string::npos) << name;
            }
        }
        EXPECT_FALSE(lookups.isTextAnimationByTextContentFromDevice(kSecret));
        (void)lookups.isEditableSceneWithDevice(name);
    }
    expectAllOnDevice(device, reads);
    return order;
}

// Saves the loaded order with two entries naming the user's own scene. Where the device
// can be saved, they stand for none of its files, so the order reloads as it was;
// otherwise the save fails with its text and the playlist stays as it was.
void saveOrder(const Setting& s, const HostileCase& c, SceneOrder order) {
    const Names loaded = fileNamesOf(order);
    order.push_back({kSecret, std::nullopt});
    order.push_back({"../users-own/secret.json", std::nullopt});
    const std::string playlistBefore = fileState(s.at("showcard.json"));
    Names reads;
    std::string failure;
    try {
        updateShowcardOrder(s.device, order, FileReplaceSteps::system(), recordingReader(reads));
    } catch (const ContentError& error) {
        failure = error.what();
    }
    if (c.saveFailure.empty()) {
        EXPECT_EQ(failure, "");
        Names reloaded = loaded;
        reloaded.insert(reloaded.end(), 2, "(no file)");  // the two, kept as missing entries
        EXPECT_EQ(fileNamesOf(getOrderedSceneFilesFromDevice(s.device)), reloaded);
    } else {
        EXPECT_NE(failure.find(c.saveFailure), std::string::npos) << failure;
        EXPECT_EQ(fileState(s.at("showcard.json")), playlistBefore);
    }
    expectAllOnDevice(s.device, reads);
}

class HostileDevicesTest : public ::testing::Test {
protected:
    void SetUp() override {
        log().setSink([this](LogLevel, const std::string& text) { _logged += text; });
    }
    void TearDown() override { log().setSink(nullptr); }
    std::string takeLogged() { return std::exchange(_logged, {}); }

private:
    std::string _logged;
};

TEST_F(HostileDevicesTest, EveryOperationFallsBackOrFailsClearlyAndStaysOnTheDevice) {
    const testing::FixtureStock stock(testing::SceneFiles{{"intro.json", kScene}});
    for (const HostileCase& c : hostileCases()) {
        SCOPED_TRACE(c.what);
        Setting setting;
        c.make(setting);
        const auto outsideBefore = snapshot(setting.outside);
        const std::string playlistBefore = fileState(setting.at("showcard.json"));

        const SceneOrder loaded = loadAndAskEveryLookup(setting.device, c, *stock.scenes);

        for (const Update& u : c.updates) {
            SCOPED_TRACE(u.sceneRef);
            takeLogged();
            const TextUpdateOutcome outcome =
                updateTextAnimationFile(u.sceneRef, "Renamed|New text", setting.device);
            EXPECT_EQ(outcome.written, u.written) << outcome.failure;
            EXPECT_NE(outcome.failure.find(u.failure), std::string::npos) << outcome.failure;
            if (!u.written) {
                EXPECT_NE(takeLogged().find("Error updating text animation file: "),
                          std::string::npos);
            }
        }
        EXPECT_EQ(fileState(setting.at("showcard.json")), playlistBefore);
        saveOrder(setting, c, loaded);
        EXPECT_EQ(snapshot(setting.outside), outsideBefore);
    }
}

// An edit result with bytes that are not UTF-8 would make a scene file that no reader
// accepts any more: the rewrite fails and the file stays as it was.
TEST_F(HostileDevicesTest, AnEditResultThatIsNotUtf8LeavesTheSceneAlone) {
    Setting setting;
    for (const char* editResult : {"caf\xe9|text", "Name|\xff\xfe", "\xc0\xaf"}) {
        const auto outcome = updateTextAnimationFile("intro.json", editResult, setting.device);
        EXPECT_FALSE(outcome.written) << editResult;
        EXPECT_NE(outcome.failure.find("not valid UTF-8"), std::string::npos) << outcome.failure;
        EXPECT_EQ(testing::readFile(setting.at("animations/intro.json")), kScene);
    }
    EXPECT_EQ(testing::listFolder(setting.at("animations")), "intro.json");
}

// 100,000 entries are far more than a 2 MB gadget holds; the playlist still reads, every
// lookup still answers, the rewrite still works and the editor loads and saves it.
TEST_F(HostileDevicesTest, APlaylistOfAHundredThousandEntries) {
    Setting setting;
    std::string playlist = R"({"scenes":"animations","order":[)";
    for (int i = 0; i < 100000; ++i)
        playlist += "\"scene-" + std::to_string(i) + "\",";
    playlist += R"("intro"]})";
    setting.write("showcard.json", playlist);

    SceneScan scan(setting.device);
    ASSERT_EQ(scan.status(), Status::Listed);
    EXPECT_EQ(scan.showcard()->order().size(), 100001u);
    EXPECT_EQ(scan.showcard()->order().front(), "scene-0");
    EXPECT_EQ(getSceneNameFromDevice("intro.json", setting.device), "Intro");
    EXPECT_EQ(getTextContentFromDisplayNameDevice("Intro", setting.device), "Hello");
    EXPECT_TRUE(updateTextAnimationFile("Intro", "Renamed|Hi", setting.device).written);
    EXPECT_EQ(testing::readFile(setting.at("showcard.json")), playlist);

    const SceneOrder loaded = getOrderedSceneFilesFromDevice(setting.device);
    ASSERT_EQ(loaded.size(), 100001u);
    EXPECT_EQ(loaded.front(), (OrderEntry{"scene-0", std::nullopt, Json("scene-0")}));
    EXPECT_EQ(loaded.back(), (OrderEntry{"Renamed", "intro.json"}));
    EXPECT_EQ(loadAvailableScenesFromDevice(setting.device), Names{"intro.json"});
    SceneOrder order;
    for (const std::string& entry : scan.showcard()->order())
        order.push_back({entry, std::nullopt});
    updateShowcardOrder(setting.device, order);
    SceneScan saved(setting.device);
    ASSERT_EQ(saved.status(), Status::Listed);
    EXPECT_EQ(saved.showcard()->order(), scan.showcard()->order());
}

}  // namespace
}  // namespace lanternmoth
