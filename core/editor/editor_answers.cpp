#include "editor/editor_answers.h"

#include "content/scene_lookups.h"

namespace lanternmoth {

namespace {

// The facts of the entry's own file while the device still has it.
const SceneFacts* ownFile(SceneScan& scan, const OrderEntry& entry) {
    return entry.fileName ? scan.presentFacts(*entry.fileName) : nullptr;
}

}  // namespace

EntryAnswer answerEntry(SceneScan& scan, const StockScenes& stock, const OrderEntry& entry) {
    const std::string& name = entry.displayName;
    // No file of the device stands for it: nothing to show but its name, nothing to edit.
    if (entry.missing())
        return {name, false, {}};
    SceneLookups lookups(scan, stock);
    const SceneFacts* own = ownFile(scan, entry);
    if (!own)
        return {lookups.getTextContentFromDisplayNameDevice(name),
                lookups.isEditableSceneWithDevice(name), {}};

    const std::string label = own->textCommand.hasText() ? own->textCommand.textContent : name;
    // The stock and own-scene tests as for any name; the device tests on the entry's file.
    const bool editable =
        stock.isTextAnimationByDisplayName(name) || stock.isTextAnimationByTextContent(name) ||
        own->lead == SceneFacts::Lead::Text || own->hasTextContent(name) || isMyScene(name);
    return {label, editable, own->damage};
}

AvailableSceneAnswer answerAvailableScene(SceneScan& scan, const StockScenes& stock,
                                          const std::string& fileName) {
    SceneLookups lookups(scan, stock);
    AvailableSceneAnswer answer;
    answer.title = lookups.getSceneNameFromDevice(fileName);
    answer.isTextAnimation = stock.isTextAnimation(fileName);
    if (answer.isTextAnimation)
        answer.text = lookups.getTextContentFromDevice(fileName);
    answer.dragLabel =
        lookups.getTextContentFromDisplayNameDevice(stock.getSceneNameFromBundledAsset(fileName));
    if (const SceneFacts* facts = scan.presentFacts(fileName))
        answer.damage = facts->damage;
    return answer;
}

}  // namespace lanternmoth
