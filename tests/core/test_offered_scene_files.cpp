// The questions asked about offered scene files whose names the device has already.
#include <gtest/gtest.h>

#include "files/offered_scene_files.h"

namespace lanternmoth {
namespace {

// A check that passed: the problem text is empty and there is content to write. A refused file,
// like b.json in the first test, is the reverse: a problem and empty content.
SceneFileCheck good(const std::string& name) {
    return {name, {}, "{}"};
}

TEST(OfferedSceneFilesTest, OnlyFilesThatCanGoAreAskedAboutInTheOrderOffered) {
    // The device lists its names in another order than the offer, so the questions below can only
    // follow the offer: a.json first, then c.json. The refused b.json is passed over although its
    // name is taken.
    OfferedSceneFiles offered(
        {good("a.json"), {"b.json", "is not a scene file", {}}, good("new.json"), good("c.json")},
        {"c.json", "b.json", "a.json"}, {});
    auto question = offered.nextQuestion();
    ASSERT_TRUE(question);
    EXPECT_EQ(question->fileName, "a.json");
    // The count includes the question being asked: 2 at a.json, 1 at c.json.
    EXPECT_EQ(question->clashesLeft, 2);
    offered.answer(NameClash::Replace, false);
    question = offered.nextQuestion();
    ASSERT_TRUE(question);
    EXPECT_EQ(question->fileName, "c.json");
    EXPECT_EQ(question->clashesLeft, 1);
    offered.answer(NameClash::KeepBoth, false);
    EXPECT_FALSE(offered.nextQuestion());

    // The batch holds an entry for each offered file, the refused one too, in the order offered,
    // so its indices match the list above.
    const std::vector<SceneFileToAdd> batch = offered.take();
    ASSERT_EQ(batch.size(), 4u);
    EXPECT_EQ(batch[0].clash, NameClash::Replace);
    EXPECT_EQ(batch[1].clash, std::nullopt);  // refused: it is reported, not asked about
    EXPECT_EQ(batch[2].clash, std::nullopt);  // a new name
    EXPECT_EQ(batch[3].clash, NameClash::KeepBoth);
}

TEST(OfferedSceneFilesTest, AnAnswerForTheRestAnswersEveryLaterClash) {
    OfferedSceneFiles offered({good("a.json"), good("b.json"), good("c.json")},
                              {"a.json", "b.json", "c.json"}, {});
    // An answer goes to the first clash still open, whether or not nextQuestion() was called
    // before it. Replace settles a.json alone; Skip with the flag set then settles both b.json and
    // c.json.
    offered.answer(NameClash::Replace, false);
    offered.answer(NameClash::Skip, true);
    EXPECT_FALSE(offered.nextQuestion());
    const std::vector<SceneFileToAdd> batch = offered.take();
    EXPECT_EQ(batch[0].clash, NameClash::Replace);
    EXPECT_EQ(batch[1].clash, NameClash::Skip);
    EXPECT_EQ(batch[2].clash, NameClash::Skip);
}

TEST(OfferedSceneFilesTest, NoClashAsksNothing) {
    OfferedSceneFiles offered({good("a.json")}, {"b.json"}, {});
    EXPECT_FALSE(offered.nextQuestion());
    offered.answer(NameClash::Skip, true);  // no question open: ignored
    EXPECT_EQ(offered.take()[0].clash, std::nullopt);
}

TEST(OfferedSceneFilesTest, OnADeviceThatIgnoresCaseANameDifferingInCaseIsAskedAbout) {
    const DeviceNames ignoringCase{true, true};
    OfferedSceneFiles offered({good("SUNRISE.json"), good("dusk.json")},
                              {"sunrise.json", "Dusk.json"}, ignoringCase);
    auto question = offered.nextQuestion();
    ASSERT_TRUE(question);
    EXPECT_EQ(question->fileName, "SUNRISE.json");
    // The question carries both spellings, the offered one and the one the device has.
    EXPECT_EQ(question->onDevice, "sunrise.json");
    EXPECT_EQ(question->clashesLeft, 2);
    offered.answer(NameClash::Replace, false);
    question = offered.nextQuestion();
    ASSERT_TRUE(question);
    EXPECT_EQ(question->onDevice, "Dusk.json");

    // Where case counts, neither clashes.
    EXPECT_FALSE(OfferedSceneFiles({good("SUNRISE.json")}, {"sunrise.json"}, {}).nextQuestion());
}

TEST(OfferedSceneFilesTest, AFileOfferedUnderTheNameOfAnEarlierOneIsRefusedNotAsked) {
    // With these rules A.json would clash with the device's a.json as well. Being refused as a
    // second a.json comes first, so it adds nothing to the count of clashes.
    const DeviceNames ignoringCase{true, true};
    const struct {
        DeviceNames rules;
        std::vector<std::string> offeredNames;
        std::vector<std::string> problems;
    } cases[] = {
        {{}, {"a.json", "a.json"}, {"", "is offered twice"}},
        {{}, {"a.json", "A.json"}, {"", ""}},
        {ignoringCase,
         {"a.json", "A.json", "b.json"},
         {"", "is offered with a.json, which the device takes for the same name", ""}},
    };
    for (const auto& c : cases) {
        std::vector<SceneFileCheck> files;
        for (const std::string& name : c.offeredNames)
            files.push_back(good(name));
        // Both are on the device already: only the first is asked about.
        OfferedSceneFiles offered(files, {"a.json"}, c.rules);
        ASSERT_TRUE(offered.nextQuestion());
        // Asking again without an answer gives the same question; only answer() moves on.
        EXPECT_EQ(offered.nextQuestion()->clashesLeft, 1) << c.offeredNames[1];
        const std::vector<SceneFileToAdd> batch = offered.take();
        for (std::size_t i = 0; i < batch.size(); ++i) {
            EXPECT_EQ(batch[i].file.problem, c.problems[i]) << c.offeredNames[i];
            // A refusal for the name also drops the content that good() had put in.
            EXPECT_EQ(batch[i].file.content.empty(), !batch[i].file.ok()) << c.offeredNames[i];
        }
    }
}

}  // namespace
}  // namespace lanternmoth
