#include "util/error_handler.h"

#include <array>

#include "util/ascii_case.h"

namespace lanternmoth {

namespace {

struct Rule {
    std::string_view phrase;
    std::string_view otherPhrase;
    std::string_view message;
};

// Order matters: "Connection timed out" is a network problem, not a timeout.
constexpr std::array<Rule, 5> kRules{{
    {"permission denied", "access denied",
     "Permission denied. Please check file access permissions."},
    {"not found", "no such file", "File or directory not found."},
    {"network", "connection", "Network error. Please check your connection."},
    {"timeout", "", "Operation timed out. Please try again."},
    {"disk full", "no space", "Insufficient disk space."},
}};

bool contains(std::string_view text, std::string_view phrase) {
    return !phrase.empty() && text.find(phrase) != std::string_view::npos;
}

}  // namespace

std::string ErrorHandler::getErrorMessage(std::string_view failureText) {
    const std::string lowered = asciiLower(failureText);
    for (const Rule& rule : kRules) {
        if (contains(lowered, rule.phrase) || contains(lowered, rule.otherPhrase)) {
            return std::string(rule.message);
        }
    }
    return "An error occurred: " + std::string(failureText);
}

std::string ErrorHandler::getErrorMessage(const std::exception& failure) {
    return getErrorMessage(std::string_view(failure.what()));
}

}  // namespace lanternmoth
