/*
 * Checks how a message becomes boxed text and when that text reaches the sink. The second test
 * works on the logger that log() shares, so it has to leave that logger usable afterwards.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <vector>

#include "util/log.h"

namespace lanternmoth {
namespace {

// Columns of a UTF-8 line: every byte that does not continue a character.
std::size_t columns(const std::string& line) {
    std::size_t count = 0;
    // UTF-8 continuation bytes look like 10xxxxxx. The border "│" is E2 94 82, so only E2 counts
    // and it takes one column.
    for (const unsigned char c : line)
        count += (c & 0xC0) != 0x80;
    return count;
}

TEST(LogTest, PrettyPrintsInABox80ColumnsWide) {
    const std::string text = Logger::prettyPrint(LogLevel::Error, "first\nsecond");
    std::istringstream lines(text);
    std::vector<std::string> all;
    for (std::string line; std::getline(lines, line);)
        all.push_back(line);
    // Two borders plus one row for each line of the message, each with its own level label.
    ASSERT_EQ(all.size(), 4u);
    EXPECT_EQ(columns(all.front()), 80u);
    EXPECT_EQ(columns(all.back()), 80u);
    EXPECT_EQ(all[1], "│ ERROR first");
    EXPECT_EQ(all[2], "│ ERROR second");
}

TEST(LogTest, WritesToItsSinkOnlyWhileEnabled) {
    std::vector<std::pair<LogLevel, std::string>> seen;
    Logger& logger = log();
    const bool wasEnabled = logger.enabled();
    logger.setSink(
        [&](LogLevel level, const std::string& text) { seen.emplace_back(level, text); });

    logger.setEnabled(true);
    logger.info("started");
    logger.setEnabled(false);
    logger.error("hidden");

    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].first, LogLevel::Info);
    EXPECT_NE(seen[0].second.find("│ INFO  started"), std::string::npos);
    logger.setEnabled(wasEnabled);
    // The recording sink refers to the local vector, so it must be replaced before that vector
    // goes away.
    logger.setSink([](LogLevel, const std::string&) {});
}

}  // namespace
}  // namespace lanternmoth
