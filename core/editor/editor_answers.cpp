#include "editor/editor_answers.h"

#include "content/scene_lookups.h"
#include "util/white_space.h"

namespace lanternmoth {

namespace {

bool isBlank(std::string_view text) {
    return trimWhiteSpace(text).empty();
}

// What a row shows for a scene: its text when it has one that shows something, else its
// name. One that would show nothing shows, in grey, the name for a blank text, and a word
// in brackets when the name is blank too.
EntryAnswer labelled(const std::string& name, const std::string* text, bool textScene) {
    if (text && !isBlank(*text))
        return {*text, false, {}, false};
    if (!isBlank(name))
        return {name, false, {}, textScene};
    return {std::string(textScene ? kEmptyTextLabel : kNoNameLabel), false, {}, true};
}

// The text a scene file shows, when it has one.
const std::string* shownTextOf(const SceneFacts& facts) {
    return facts.textCommand.hasText() ? &facts.textCommand.textContent : nullptr;
}

}  // namespace

const SceneFacts* entrySceneFile(SceneScan& scan, const OrderEntry& entry) {
    if (entry.missing())
        return nullptr;
    if (entry.fileName)
        return scan.presentFacts(*entry.fileName);
    const auto showing = scan.firstFileShowing(entry.displayName);
    if (!showing || scan.facts(*showing).source == SceneFacts::Source::Gone)
        return nullptr;
    return &scan.facts(*showing);
}

EntryAnswer answerEntry(SceneScan& scan, const StockScenes& stock, const OrderEntry& entry) {
    const std::string& name = entry.displayName;
    // No file of the device stands for it: nothing to show but its name, nothing to edit.
    if (entry.missing())
        return labelled(name, nullptr, false);
    if (const SceneFacts* file = entrySceneFile(scan, entry)) {
        EntryAnswer answer = labelled(name, shownTextOf(*file), file->hasTextCommand());
        answer.editable = file->hasTextCommand();
        answer.damage = file->damage;
        return answer;
    }
    SceneLookups lookups(scan, stock);
    const std::string text = lookups.getTextContentFromDisplayNameDevice(name);
    if (entry.fileName) {
        // Its own file has gone: shown as its name's scene shows, but not editable, since
        // its edit rewrites that file and no other.
        EntryAnswer answer = labelled(name, &text, false);
        answer.fileGone = true;
        return answer;
    }
    // A name no device file shows: the stock scenes and the device's texts answer.
    const bool editable = lookups.isEditableSceneWithDevice(name);
    EntryAnswer answer = labelled(name, &text, editable);
    answer.editable = editable;
    return answer;
}

AvailableSceneAnswer answerAvailableScene(SceneScan& scan, const StockScenes& stock,
                                          const std::string& fileName) {
    SceneLookups lookups(scan, stock);
    AvailableSceneAnswer answer;
    answer.title = lookups.getSceneNameFromDevice(fileName);
    if (const SceneFacts* facts = scan.presentFacts(fileName)) {
        // The device's file decides, whatever stock scene has its file name.
        answer.isTextAnimation = facts->hasTextCommand();
        if (answer.isTextAnimation && facts->textCommand.hasText())
            answer.text = facts->textCommand.textContent;
        answer.damage = facts->damage;
    } else {
        // Gone since the listing: the stock scene of that file name, as before.
        answer.isTextAnimation = stock.isTextAnimation(fileName);
        if (answer.isTextAnimation)
            answer.text = lookups.getTextContentFromDevice(fileName);
    }
    if (answer.isTextAnimation && isBlank(answer.text)) {
        answer.text = std::string(kEmptyTextLabel);
        answer.textStandIn = true;
    }
    answer.dragLabel =
        lookups.getTextContentFromDisplayNameDevice(stock.getSceneNameFromBundledAsset(fileName));
    if (isBlank(answer.dragLabel))
        answer.dragLabel = answer.title;
    return answer;
}

}  // namespace lanternmoth
