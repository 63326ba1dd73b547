// Rewrites a text animation's scene file with the name and text from the text edit
// dialog. The file is replaced in one atomic write, or left exactly as it was.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "content/atomic_file.h"

namespace lanternmoth {

// The dialog's edit result taken apart at its first "|": the name before it (trimmed;
// nothing when empty) and the text after it, bars included. Without a bar there is no
// new name and the whole result is the text. No text leaves the scene's text as it is.
struct EditResultParts {
    std::optional<std::string> newName;
    std::optional<std::string> newText;

    static EditResultParts split(std::string_view editResult);
};

// Which scene an edit rewrites: the scene file itself when the caller knows it, else the
// first file showing the display name.
struct SceneTarget {
    std::optional<std::string> fileName;
    std::string displayName;
};

struct TextUpdateOutcome {
    bool written = false;
    std::string failure;      // why nothing was written, as logged
    std::string fileName;     // the scene file rewritten
    std::string displayName;  // its "name" as written, or its base name when it has none

    explicit operator bool() const { return written; }
};

// Why an edit of a scene without a text command writes nothing, in the user's words. Such
// a scene offers no edit; this is for a file that changed since the dialog opened.
inline constexpr std::string_view kNoTextToChange = "This scene has no text to change.";

// Finds the scene (`sceneRef` is its file name when it ends in ".json", else its display
// name), sets its "name" and the text of its text command, and rewrites the file. Only the
// bytes of those two values change (scene_text_splice.h); a scene without a text command
// is not rewritten and fails with kNoTextToChange. Never throws: a failure is logged as
// "Error updating text animation file: " + its text and answered with written == false.
TextUpdateOutcome updateTextAnimationFile(
    std::string_view sceneRef, std::string_view editResult, const std::string& devicePath,
    const FileReplaceSteps& steps = FileReplaceSteps::system());

// The same rewrite with the target and the new name and text as separate values, so that
// neither a file name that does not end in ".json" nor a "|" in a name is ever
// reinterpreted. A named file that is no longer there fails with "Animation file not
// found: "; the display name is consulted only when no file is named. No new name (or an
// empty one) leaves "name" exactly as it was, and no new text leaves the text.
// The device's root and its scenes folder are held from the start and the file read and
// written by name in that folder (pinned_file.h): a scene file that is a link is not found,
// and a device that goes at any point fails with "The device was removed.", nothing
// written anywhere else.
TextUpdateOutcome updateTextAnimation(const SceneTarget& target, const EditResultParts& edit,
                                      const std::string& devicePath,
                                      const FileReplaceSteps& steps = FileReplaceSteps::system());

}  // namespace lanternmoth
