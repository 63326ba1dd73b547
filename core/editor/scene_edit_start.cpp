#include "editor/scene_edit_start.h"

#include "content/scene_lookups.h"
#include "editor/editor_answers.h"
#include "util/white_space.h"

namespace lanternmoth {

namespace {

// The text the file shows; none for a file without one (its text command, if the edit
// finds one, gets what the user types).
std::string textOf(const SceneFacts& facts) {
    return facts.textCommand.hasText() ? facts.textCommand.textContent : std::string();
}

}  // namespace

SceneEditStart editStartForEntry(SceneScan& scan, const StockScenes& stock,
                                 const OrderEntry& entry) {
    SceneEditStart start;
    start.target.displayName = entry.displayName;
    start.name = entry.displayName;
    // Its own file and no other, even when that file has gone: the edit then fails
    // rather than rewriting another scene of the same name.
    start.target.fileName = entry.fileName;
    if (const SceneFacts* file = entrySceneFile(scan, entry))
        start.text = textOf(*file);
    else if (!entry.fileName)
        start.text =
            SceneLookups(scan, stock).getTextContentFromDisplayNameDevice(entry.displayName);
    return start;
}

SceneEditStart editStartForFile(SceneScan& scan, std::string_view fileName) {
    SceneEditStart start;
    start.target.fileName = std::string(fileName);
    start.name = SceneLookups(scan, StockScenes()).getSceneNameFromDevice(fileName);
    if (const SceneFacts* facts = scan.presentFacts(fileName))
        start.text = textOf(*facts);
    return start;
}

EditResultParts editedParts(const SceneEditStart& start, const std::string& name,
                            const std::string& text, bool nameEdited, bool textEdited) {
    EditResultParts parts;
    const std::string typedName(trimWhiteSpace(name));
    if (nameEdited && !typedName.empty() && typedName != trimWhiteSpace(start.name))
        parts.newName = typedName;
    if (textEdited && text != start.text)
        parts.newText = text;
    return parts;
}

}  // namespace lanternmoth
