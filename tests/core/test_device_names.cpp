// The names a device can hold and the names it takes for one, under FAT's rules and a plain
// disk's.
#include <gtest/gtest.h>

#include <string>

#include "content/device_names.h"
#include "fake_device.h"

namespace lanternmoth {
namespace {

// Both flags stay off here: case counts and FAT's extra restrictions don't apply. kFat below turns
// both on. The tests ask the same names of the two, so each row shows what the flags change.
constexpr DeviceNames kPlain{};
constexpr DeviceNames kFat{true, true};

// Builds names of an exact length for the rows around the 255 limit. A count of 0 gives an empty
// string.
std::string repeated(const std::string& part, int times) {
    std::string text;
    for (int i = 0; i < times; ++i)
        text += part;
    return text;
}

// Puts a reason into the full sentence that problem() returns, so the table holds only the
// reasons. The match is exact: a change to the sentence's wording must be made here too.
std::string cannotHold(const std::string& why) {
    return "is not a name the device can hold (" + why + ")";
}

// An empty expected text means the name can be held. FAT's limit counts UTF-16 units and the plain
// one counts bytes: 125 smileys plus ".json" are 250 + 5 = 255 units, which FAT takes, but 500 + 5
// = 505 bytes, which a plain disk refuses. One more "a" makes 256 units and fails on both. A
// reserved name is found in any case, before the first dot and despite a space there, and is
// reported in capitals.
TEST(DeviceNamesTest, NamesTheDeviceCannotHoldAreRefusedInWords) {
    const std::string smiley = "\xF0\x9F\x98\x80";  // two UTF-16 units, four bytes
    // Names are std::string because one row holds a NUL byte. Its explicit length of 9 keeps the
    // text after that byte, where a plain literal would end at "nul".
    const struct {
        std::string name;
        std::string onFat;    // the problem under FAT's rules
        std::string onPlain;  // on a plain disk
    } cases[] = {
        {"sunrise.json", "", ""},
        {"café ☕.json", "", ""},
        {"a:b.json", cannotHold("it contains \":\""), ""},
        {"a*b.json", cannotHold("it contains \"*\""), ""},
        {"a?b.json", cannotHold("it contains \"?\""), ""},
        {"a\"b.json", cannotHold("it contains \"\"\""), ""},
        {"a<b.json", cannotHold("it contains \"<\""), ""},
        {"a>b.json", cannotHold("it contains \">\""), ""},
        {"a|b.json", cannotHold("it contains \"|\""), ""},
        {"evil\\ok.json", cannotHold("it contains \"\\\""), cannotHold("it contains \"\\\"")},
        {"a/b.json", cannotHold("it contains \"/\""), cannotHold("it contains \"/\"")},
        {"tab\there.json", cannotHold("it contains a control character"), ""},
        {"line\nbreak.json", cannotHold("it contains a control character"), ""},
        {"\x1f.json", cannotHold("it contains a control character"), ""},
        {std::string("nul\0.json", 9), cannotHold("it contains a control character"),
         cannotHold("it contains a control character")},
        {"sunrise.", cannotHold("it ends with a dot"), ""},
        {"sunrise.json ", cannotHold("it ends with a space"), ""},
        {"CON", cannotHold("\"CON\" is a reserved device name"), ""},
        {"con.json", cannotHold("\"CON\" is a reserved device name"), ""},
        {"Aux.tar.json", cannotHold("\"AUX\" is a reserved device name"), ""},
        {"NUL .json", cannotHold("\"NUL\" is a reserved device name"), ""},
        {"prn.json", cannotHold("\"PRN\" is a reserved device name"), ""},
        {"COM1.json", cannotHold("\"COM1\" is a reserved device name"), ""},
        {"lpt9.json", cannotHold("\"LPT9\" is a reserved device name"), ""},
        {"COM0.json", "", ""},
        {"COM10.json", "", ""},
        {"console.json", "", ""},
        {"nul-and-void.json", "", ""},
        {repeated("a", 250) + ".json", "", ""},  // 255 units and bytes
        {repeated("a", 251) + ".json", cannotHold("it is longer than 255 characters"),
         cannotHold("it is longer than 255 bytes")},
        {repeated(smiley, 125) + ".json", "", cannotHold("it is longer than 255 bytes")},
        {repeated(smiley, 125) + "a.json", cannotHold("it is longer than 255 characters"),
         cannotHold("it is longer than 255 bytes")},
        {".sunrise.json.tmp-Ab12Cd",
         cannotHold("the app keeps names of this form for its temporary files"),
         cannotHold("the app keeps names of this form for its temporary files")},
        {".sunrise.json.tmp-Ab12C", "", ""},
        {"caf\xe9.json", cannotHold("it is not UTF-8 text"), ""},
        {"", cannotHold("it is empty"), cannotHold("it is empty")},
        {".", cannotHold("it stands for a folder"), cannotHold("it stands for a folder")},
        {"..", cannotHold("it stands for a folder"), cannotHold("it stands for a folder")},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(kFat.problem(c.name), c.onFat) << c.name;
        EXPECT_EQ(kPlain.problem(c.name), c.onPlain) << c.name;
    }
}

// Folding goes character by character: all three forms of sigma are one, while "ß" and "SS" stay
// apart, as do a composed and a decomposed "é".
TEST(DeviceNamesTest, ADeviceThatIgnoresCaseTakesNamesAlikeButForCaseForOne) {
    const struct {
        const char* a;
        const char* b;
        bool same;
    } cases[] = {
        {"sunrise.json", "SUNRISE.JSON", true},
        {"Émile.json", "émile.json", true},
        {"Łódź.json", "łÓDŹ.json", true},
        {"Ÿ.json", "ÿ.json", true},
        {"ΣΟΦΙΑ.json", "σοφια.json", true},
        {"ς.json", "Σ.json", true},
        {"МОСКВА Ёж.json", "москва ёж.json", true},
        {"ＡＢＣ.json", "ａｂｃ.json", true},
        // Beyond the common scripts: what exFAT's upcase table folds must fold here too.
        {"tẠ.json", "tạ.json", true},
        {"Ș Ț Ǎ.json", "ș ț ǎ.json", true},
        {"Ơ Ế.json", "ơ ế.json", true},
        {"Ⓐ Ⅰ.json", "ⓐ ⅰ.json", true},
        {"caf\xe9.json", "CAF\xe9.json", true},  // the byte that is not UTF-8 stays as it is
        {"caf\xe9.json", "caf\xc9.json", false},
        {"straße.json", "STRASSE.json", false},      // a fold that changes the length
        {"\xc3\xa9.json", "e\xcc\x81.json", false},  // composed é, e with a combining accent
        {"sunrise.json", "sunrise-2.json", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(kFat.same(c.a, c.b), c.same) << c.a << " / " << c.b;
        // Keys must be equal exactly when same() says yes, so that comparing keys gives the same
        // answer as comparing the names in pairs.
        EXPECT_EQ(kFat.key(c.a) == kFat.key(c.b), c.same) << c.a << " / " << c.b;
        // Without the flags only identical bytes match. The std::string makes this compare the
        // text, not the two pointers.
        EXPECT_EQ(kPlain.same(c.a, c.b), std::string(c.a) == c.b) << c.a << " / " << c.b;
    }
}

// Each pair holds the index of a name's first occurrence and then that of the later one, in the
// order of the later ones. "a.JSON" at 4 is therefore paired with 0, not with "A.json" at 2, and
// "c.json" is in no pair.
TEST(DeviceNamesTest, NamesOfOneListThatTheDeviceTakesForOneArePaired) {
    const std::vector<std::string> names{"a.json", "b.json", "A.json",
                                         "B.JSON", "a.JSON", "c.json"};
    EXPECT_EQ(sameNamesIn(names, kFat), (std::vector<SameNames>{{0, 2}, {1, 3}, {0, 4}}));
    EXPECT_EQ(sameNamesIn(names, kPlain), std::vector<SameNames>{});
    // The name looked for need not be spelled as in the list: "C.Json" finds "c.json" at index 5.
    EXPECT_EQ(findSameName(names, "C.Json", kFat), std::optional<std::size_t>(5));
    EXPECT_EQ(findSameName(names, "C.Json", kPlain), std::nullopt);
}

// Here the rules come from a real folder instead of being set by hand. The result depends on where
// the temporary folder lies: on a disk that ignores case the first expectation would fail.
TEST(DeviceNamesTest, AFolderOnACaseSensitiveDiskKeepsCaseAndPlainRules) {
    testing::TempDir dir;
    // Writing the file also creates the folder, which has to exist before at() examines it.
    dir.write("LANTERNMOTH/showcard.json", "{}");
    const DeviceNames rules = DeviceNames::at(dir / "LANTERNMOTH");
    EXPECT_FALSE(rules.ignoreCase);
    EXPECT_FALSE(rules.fatRules);
}

}  // namespace
}  // namespace lanternmoth
