/*
 * Checks how a folder of assets is listed and read as a bundle. The first two tests build small
 * temporary trees and pin down exact keys, file names and failures. The last one reads the app's
 * own assets, where it mainly asks for minimum counts, so that the library can gain scenes without
 * a change here.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "assets/folder_asset_bundle.h"
#include "content/content_error.h"
#include "content/json_file.h"
#include "content/text_command.h"
#include "fake_device.h"

namespace lanternmoth {
namespace {

using testing::TempDir;
using Names = std::vector<std::string>;

TEST(AssetBundleTest, ListsSortedKeysAndTheStockSceneFileNames) {
    TempDir root;
    root.write("static/face.png", "png");
    root.write("on_device/mk_I/animations/b.json", "{}");
    root.write("on_device/mk_I/animations/a.json", "{}");
    root.write("on_device/mk_I/animations/notes.txt", "");
    root.write("on_device/mk_I/other/c.json", "{}");
    FolderAssetBundle bundle(root.path());
    EXPECT_EQ(bundle.manifestKeys(),
              (Names{"on_device/mk_I/animations/a.json", "on_device/mk_I/animations/b.json",
                     "on_device/mk_I/animations/notes.txt", "on_device/mk_I/other/c.json",
                     "static/face.png"}));
    // notes.txt drops out for its extension and c.json for its folder; the names come back without
    // the folder prefix.
    EXPECT_EQ(stockSceneFileNames(bundle), (Names{"a.json", "b.json"}));
}

TEST(AssetBundleTest, KeepsAnAssetsTextAfterItsFirstLoad) {
    TempDir root;
    const std::string path = root.write("on_device/mk_I/animations/a.json", "first");
    FolderAssetBundle bundle(root.path());
    EXPECT_EQ(bundle.loadText("on_device/mk_I/animations/a.json"), "first");
    std::filesystem::remove(path);
    // The file is gone from the disk, so this text can only come from what the bundle kept.
    EXPECT_EQ(bundle.loadText("on_device/mk_I/animations/a.json"), "first");
    EXPECT_THROW(bundle.loadText("on_device/mk_I/animations/missing.json"), ContentError);
    EXPECT_THROW(bundle.loadText("on_device/mk_I/animations/../../../etc/passwd"), ContentError);
}

// The app's own stock library: enough scenes, each a readable scene with frames, and
// the kinds the editor needs to show (text scenes, a two-frame text scene, pixel scenes).
TEST(AssetBundleTest, StockLibraryHoldsReadableScenesOfEveryKind) {
    FolderAssetBundle bundle(LANTERNMOTH_ASSETS_DIR);
    const Names names = stockSceneFileNames(bundle);
    EXPECT_GE(names.size(), 8u);
    int textScenes = 0, pixelScenes = 0, multiFrameText = 0, renamed = 0;
    for (const std::string& name : names) {
        const Json scene = parseJsonObject(bundle.loadText(kStockScenesPrefix + name));
        // Stops the test here, because the lines below use "frames" as an array.
        ASSERT_TRUE(scene.contains("frames") && scene["frames"].is_array()) << name;
        const TextCommandLookup text = findTextCommand(scene);
        // Without this check, a scene whose text could not be read might be counted as a pixel
        // scene below.
        ASSERT_NE(text.outcome, TextCommandLookup::Outcome::FailedRead) << name;
        if (text.hasText()) {
            ++textScenes;
            if (scene["frames"].size() == 2)
                ++multiFrameText;
        } else {
            ++pixelScenes;
        }
        // The file name up to its first dot is the default: "clock.json" gives "clock", so a scene
        // named "Clock" counts as renamed. A scene without a name does not count.
        if (scene.contains("name") && scene["name"] != name.substr(0, name.find('.')))
            ++renamed;
    }
    EXPECT_GE(textScenes, 3);
    EXPECT_GE(pixelScenes, 3);
    EXPECT_GE(multiFrameText, 1);
    EXPECT_GE(renamed, 2);
    EXPECT_EQ(bundle.manifestKeys().back(), "static/lanternmoth_face2_square_full_white.png");
}

}  // namespace
}  // namespace lanternmoth
