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
    // that matches decides. A text that matches none is shown as it is when it already
    // says what failed ("Exception: …", "Cannot …", "Could not …"), and otherwise behind
    // "An error occurred: ".
    static std::string getErrorMessage(std::string_view failureText);
    static std::string getErrorMessage(const std::exception& failure);
};

}  // namespace lanternmoth
