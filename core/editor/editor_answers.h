// What the editor's rows show, answered for a whole refresh from one scan: each entry's
// label and editability, each available scene's title, text and drag label. An entry that
// knows its scene file is answered from that file, so two entries of one name show their
// own texts.
#pragma once

#include <string>
#include <vector>

#include "content/scene_scan.h"
#include "content/stock_scenes.h"
#include "editor/order_entry.h"

namespace lanternmoth {

struct EntryAnswer {
    std::string label;  // the scene's text, or its name when it shows none
    bool editable = false;
    std::string damage;  // why the gadget cannot play the entry's own file; "" when it can

    bool operator==(const EntryAnswer&) const = default;
};

struct AvailableSceneAnswer {
    std::string title;             // the device file's name, or the default name
    bool isTextAnimation = false;  // by the stock scene of that file name
    std::string text;              // the device file's text, for text animations
    std::string dragLabel;         // the dragged card's label
    std::string damage;            // why the gadget cannot play the file; "" when it can

    bool operator==(const AvailableSceneAnswer&) const = default;
};

EntryAnswer answerEntry(SceneScan& scan, const StockScenes& stock, const OrderEntry& entry);
AvailableSceneAnswer answerAvailableScene(SceneScan& scan, const StockScenes& stock,
                                          const std::string& fileName);

}  // namespace lanternmoth
