// Turns a failure into the short message the user sees in a red message bar.
// Showing the bar is the view's job; this is the message table only.
#pragma once

#include <exception>
#include <string>
#include <string_view>

namespace lanternmoth {

class ErrorHandler {
public:
    // Looks for key phrases in the failure's text, ignoring letter case; the first rule
    // that matches decides. Falls back to "An error occurred: " and the text as it was.
    static std::string getErrorMessage(std::string_view failureText);
    static std::string getErrorMessage(const std::exception& failure);
};

}  // namespace lanternmoth
