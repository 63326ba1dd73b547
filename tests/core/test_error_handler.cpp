#include <gtest/gtest.h>

#include <stdexcept>

#include "util/error_handler.h"

namespace lanternmoth {
namespace {

struct Case {
    const char* failureText;
    const char* message;
};

TEST(ErrorHandlerTest, MapsFailureTextsByTheFirstMatchingRule) {
    const Case cases[] = {
        {"Permission Denied", "Permission denied. Please check file access permissions."},
        {"ACCESS DENIED to /x", "Permission denied. Please check file access permissions."},
        // Both phrases present: the earlier rule wins.
        {"not found after permission denied",
         "Permission denied. Please check file access permissions."},
        {"Cannot open file /a: No such file or directory", "File or directory not found."},
        {"Device not found", "File or directory not found."},
        {"Network is unreachable", "Network error. Please check your connection."},
        // A network failure, not a timeout, because the network rule comes first.
        {"Connection timed out", "Network error. Please check your connection."},
        {"Read TIMEOUT", "Operation timed out. Please try again."},
        {"Cannot write file /a: No space left on device", "Insufficient disk space."},
        {"disk full", "Insufficient disk space."},
        // "timed out" alone is not the timeout phrase.
        {"Operation timed out", "An error occurred: Operation timed out"},
        {"Bad state: Invalid data", "An error occurred: Bad state: Invalid data"},
        {"", "An error occurred: "},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ErrorHandler::getErrorMessage(c.failureText), c.message) << c.failureText;
    }
}

TEST(ErrorHandlerTest, TakesAnExceptionsText) {
    EXPECT_EQ(ErrorHandler::getErrorMessage(std::runtime_error("Odd Thing")),
              "An error occurred: Odd Thing");
}

}  // namespace
}  // namespace lanternmoth
