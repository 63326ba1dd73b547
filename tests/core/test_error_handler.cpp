#include <gtest/gtest.h>

#include <stdexcept>

#include "util/error_handler.h"

namespace lanternmoth {
namespace {

struct RuleCase {
    const char* failureText;
    const char* message;
};

TEST(ErrorHandlerTest, MapsFailureTextsByTheFirstMatchingRule) {
    const RuleCase cases[] = {
        {"Cannot replace file /d/showcard.json: Read-only file system", "The device is read-only."},
        {"Cannot write file /a: No space left on device", "The device is full."},
        {"disk full", "The device is full."},
        // A refusal that knows the figures shows them.
        {"Cannot write file /a: No space left on device: 120.0 KB needed, 80.0 KB free",
         "The device is full: 120.0 KB needed, 80.0 KB free."},
        {"Permission Denied", "You do not have permission to change this device."},
        {"ACCESS DENIED to /x", "You do not have permission to change this device."},
        {"Cannot replace file /d/x.json: Operation not permitted",
         "You do not have permission to change this device."},
        // A refused read is not a refused change.
        {"Cannot list folder /d/animations: Permission denied",
         "You do not have permission to read this device."},
        // Both phrases present: the earlier rule wins.
        {"not found after permission denied", "You do not have permission to change this device."},
        {"Cannot read folder /x: Input/output error",
         "The device could not be read or written (input/output error)."},
        {"Cannot read file /d/a.json: File too large", "The file is too large (over 8 MiB)."},
        {"Cannot list folder /d: Stale file handle", "The device was removed."},
        {"Cannot open file /d/a.json: No such device", "The device was removed."},
        {"Cannot open file /a: No such file or directory", "File or directory not found."},
        {"Device not found", "File or directory not found."},
        {"Exception: showcard.json not found at /d", "File or directory not found."},
        {"Network is unreachable", "Network error. Please check your connection."},
        // A network failure, not a timeout, because the network rule comes first.
        {"Connection timed out", "Network error. Please check your connection."},
        {"Read TIMEOUT", "Operation timed out. Please try again."},
        // "timed out" alone is not the timeout phrase.
        {"Operation timed out", "An error occurred: Operation timed out"},
        {"Bad state: Invalid data", "An error occurred: Bad state: Invalid data"},
        {"", "An error occurred: "},
        // Texts that already say what failed are shown as they are.
        {"Exception: Could not find actual filename for display name: x",
         "Exception: Could not find actual filename for display name: x"},
        {"Cannot read file /d/p: not a regular file", "Cannot read file /d/p: not a regular file"},
        // What is wrong with a file's content. The decoder's quote of the file itself stays
        // out, and cannot pass for a system failure.
        {"Invalid JSON: [json.exception.parse_error.101] parse error at line 3, column 5: "
         "syntax error while parsing value - invalid literal; last read: 'read-only file system'",
         "The file is not valid JSON (line 3, column 5)."},
        {"Invalid JSON: something else", "The file is not valid JSON."},
        {"Invalid JSON: the top level is not an object", "The file does not hold a JSON object."},
        {"JSON nested deeper than 512 levels", "The file is nested too deeply to be read."},
        {"showcard.json: \"order\" is not a list", "The playlist's \"order\" is not a list."},
        {"The scene's \"frames\" is not a list", "The scene's \"frames\" is not a list."},
    };
    for (const RuleCase& c : cases) {
        EXPECT_EQ(ErrorHandler::getErrorMessage(c.failureText), c.message) << c.failureText;
    }
}

TEST(ErrorHandlerTest, TakesAnExceptionsText) {
    EXPECT_EQ(ErrorHandler::getErrorMessage(std::runtime_error("Odd Thing")),
              "An error occurred: Odd Thing");
}

}  // namespace
}  // namespace lanternmoth
