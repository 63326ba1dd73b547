// What the text edit dialog opens on: the scene file the edit will rewrite and the name
// and text that file holds now, read from the device (never from the stock scene of the
// same file name, which the user may have changed on the device).
#pragma once

#include <string>
#include <string_view>

#include "content/scene_scan.h"
#include "content/stock_scenes.h"
#include "content/text_animation_update.h"
#include "editor/order_entry.h"

namespace lanternmoth {

struct SceneEditStart {
    SceneTarget target;
    std::string name;
    std::string text;
};

// An order entry: its own file, whatever that file is called, when it knows one;
// otherwise the first file showing its name.
SceneEditStart editStartForEntry(SceneScan& scan, const StockScenes& stock,
                                 const OrderEntry& entry);
// A file of the scenes folder, shown under the same name as its row in the panel.
SceneEditStart editStartForFile(SceneScan& scan, std::string_view fileName);

// What the dialog's fields ask to write over what it opened on: only what the user
// changed (`nameEdited`, `textEdited`), so that a name or text the fields show in their own
// form (a multi-line field turns "\r\n" into a line break) stays exactly as stored. A
// name that is blank, or the same but for white space around it, is not a change.
EditResultParts editedParts(const SceneEditStart& start, const std::string& name,
                            const std::string& text, bool nameEdited, bool textEdited);

}  // namespace lanternmoth
