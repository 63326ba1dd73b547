// What the editor's rows show, answered for a whole refresh from one scan: each entry's
// label and editability, each available scene's title, text and drag label. A scene with
// a file on the device is answered from that file alone (an entry that knows its file
// from that file, so two entries of one name show their own texts); the stock scenes
// answer only for a name no device file shows. No row is left blank.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "content/scene_scan.h"
#include "content/stock_scenes.h"
#include "editor/order_entry.h"

namespace lanternmoth {

// What a row shows in grey for a scene whose text or name would show nothing.
inline constexpr std::string_view kEmptyTextLabel = "(empty text)";
inline constexpr std::string_view kNoNameLabel = "(no name)";

struct EntryAnswer {
    std::string label;  // the scene's text, or its name when it shows none
    bool editable = false;
    std::string damage;  // why the gadget cannot play the entry's own file; "" when it can
    // The label stands in for a text the gadget shows as nothing (or a blank name): the
    // row draws it in grey.
    bool standIn = false;
    // The entry's own file is no longer on the device: the row shows it as not there.
    bool fileGone = false;

    bool operator==(const EntryAnswer&) const = default;
};

struct AvailableSceneAnswer {
    std::string title;             // the device file's name, or the default name
    bool isTextAnimation = false;  // the device file has a text command
    std::string text;              // the device file's text, for text animations
    std::string dragLabel;         // the dragged card's label
    std::string damage;            // why the gadget cannot play the file; "" when it can
    // `text` is kEmptyTextLabel for a text the gadget shows as nothing: drawn in grey.
    bool textStandIn = false;

    bool operator==(const AvailableSceneAnswer&) const = default;
};

EntryAnswer answerEntry(SceneScan& scan, const StockScenes& stock, const OrderEntry& entry);
AvailableSceneAnswer answerAvailableScene(SceneScan& scan, const StockScenes& stock,
                                          const std::string& fileName);

// The scene file an entry's edit rewrites, while the device has it: its own file when it
// knows one, else the first file showing its name. Nothing for a missing entry.
const SceneFacts* entrySceneFile(SceneScan& scan, const OrderEntry& entry);

}  // namespace lanternmoth
