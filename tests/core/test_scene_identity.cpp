/*
 * Checks in one table how a path is cut down to three names. sceneFileName keeps what follows the
 * last slash, and the other two functions work from its result: sceneBaseName cuts at the first
 * dot, while nameWithoutJson drops one lower-case ".json" from the end, so "a.json.json" gives "a"
 * and "a.json".
 */
#include <gtest/gtest.h>

#include "content/scene_identity.h"

namespace lanternmoth {
namespace {

struct IdentityCase {
    const char* path;
    const char* fileName;
    // Empty when the file name starts with a dot, because the cut then falls at position 0.
    const char* baseName;
    const char* withoutJson;
};

TEST(SceneIdentityTest, DerivesEachFormFromAPath) {
    const IdentityCase cases[] = {
        {"/d/animations/intro.json", "intro.json", "intro", "intro"},
        {"/d/animations/intro.night.json", "intro.night.json", "intro", "intro.night"},
        {"/d/animations/README", "README", "README", "README"},
        {"/d/animations/.hidden.json", ".hidden.json", "", ".hidden"},
        {"/d/animations/dir\\scene.json", "dir\\scene.json", "dir\\scene", "dir\\scene"},
        {"/d/animations/7.txt", "7.txt", "7", "7.txt"},
        {"/d/animations/Intro.JSON", "Intro.JSON", "Intro", "Intro.JSON"},
        {"/d/animations/.json", ".json", "", ""},
        {"/d/animations/json", "json", "json", "json"},
        {"/d/animations/a.json.json", "a.json.json", "a", "a.json"},
        {"plain.json", "plain.json", "plain", "plain"},
    };
    for (const IdentityCase& c : cases) {
        const std::string fileName = sceneFileName(c.path);
        EXPECT_EQ(fileName, c.fileName) << c.path;
        EXPECT_EQ(sceneBaseName(fileName), c.baseName) << c.path;
        EXPECT_EQ(nameWithoutJson(fileName), c.withoutJson) << c.path;
    }
}

}  // namespace
}  // namespace lanternmoth
