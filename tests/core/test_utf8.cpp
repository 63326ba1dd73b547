#include <gtest/gtest.h>

#include <string>

#include "content/json_file.h"
#include "util/utf8.h"

namespace lanternmoth {
namespace {

TEST(Utf8Test, AcceptsWhatTheJsonReaderAccepts) {
    const struct {
        std::string text;
        bool valid;
    } cases[] = {
        {"", true},
        {"plain ascii", true},
        {"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x8e\x86", true},  // é € 🎆
        {"\xed\x9f\xbf", true},                               // U+D7FF
        {"\xf4\x8f\xbf\xbf", true},                           // U+10FFFF
        {"caf\xe9", false},                                   // Latin-1
        {"\xc0\xaf", false},                                  // overlong "/"
        {"\xe0\x80\xaf", false},                              // overlong
        {"\xf0\x80\x80\xaf", false},                          // overlong
        {"\xed\xa0\x80", false},                              // surrogate U+D800
        {"\xf4\x90\x80\x80", false},                          // above U+10FFFF
        {"\xf5\x80\x80\x80", false},
        {"\xe2\x82", false},  // cut short
        {"\x80", false},      // continuation byte alone
        {"\xe2\x28\xa1", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(isValidUtf8(c.text), c.valid) << c.text;
        // The reader agrees, so whatever the writer accepts can be read back.
        bool parsed = true;
        try {
            parseJsonObject("{\"a\":\"" + c.text + "\"}");
        } catch (...) {
            parsed = false;
        }
        EXPECT_EQ(parsed, c.valid) << c.text;
    }
}

}  // namespace
}  // namespace lanternmoth
