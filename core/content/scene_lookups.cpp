/*
 * Answers questions about a scene's name, text and editability from the facts one SceneScan holds,
 * with a fall-back value in place of an error. Questions by file name go straight to that file's
 * facts, while questions by display name or text let the scan index files in listing order until
 * one answers. Since the scan keeps what it has read, later questions on the same SceneLookups
 * reuse it. The free functions build a scan for one question and drop it afterwards.
 */
#include "content/scene_lookups.h"

#include "content/scene_identity.h"

namespace lanternmoth {

using Source = SceneFacts::Source;

// Only references are kept, so the scan and the stock must outlive this object. The scan is not
// const because a question may make it read further files.
SceneLookups::SceneLookups(SceneScan& scan, const StockScenes& stock,
                           const MyScenesService& myScenes)
    : _scan(scan), _stock(stock), _myScenes(myScenes) {}

std::string SceneLookups::getSceneNameFromDevice(std::string_view fileName) {
    // Null when the name is not in the listing, which covers a scan that listed nothing.
    const SceneFacts* facts = _scan.factsOf(fileName);
    if (!facts)
        return nameWithoutJson(fileName);
    return trimmedNameOrFileName(*facts, fileName);
}

// The two fall-backs differ: a missing "a.b.json" gives "a.b", while one that is present but has
// no text gives "a.b.json".
std::string SceneLookups::getTextContentFromDevice(std::string_view fileName) {
    switch (_scan.status()) {
        case SceneScan::Status::NoPlaylist:
        case SceneScan::Status::NoScenesDirectory:
            return nameWithoutJson(fileName);  // nothing there: the file is missing
        case SceneScan::Status::PlaylistUnreadable:
            if (_scan.scenesListed())
                break;  // its folder is listed still: answered from the file
            return std::string(fileName);
        case SceneScan::Status::ListingFailed:
            return std::string(fileName);
        case SceneScan::Status::Listed:
            break;
    }
    // Unlike factsOf, this also gives null for a file deleted since the listing, so that file is
    // answered as missing rather than as one without text.
    const SceneFacts* facts = _scan.presentFacts(fileName);
    if (!facts)
        return nameWithoutJson(fileName);
    if (facts->textCommand.hasText())
        return facts->textCommand.textContent;
    return std::string(fileName);
}

std::string SceneLookups::getTextContentFromDisplayNameDevice(std::string_view displayName) {
    // The user's own scenes come first: when one has this name, the device's files are not
    // consulted.
    if (isMyScene(displayName, _myScenes)) {
        for (const MyScene& scene : _myScenes.getScenes()) {
            if (scene.displayName == displayName)
                return scene.textContent;
        }
        // Reached only if getScenes() no longer gives the scene isMyScene has just found.
        return std::string(displayName);
    }
    // Files named so whose text command misreads are passed over.
    const auto named = _scan.firstNamed(displayName, [](const SceneFacts& facts) {
        // The lambda captures nothing because firstNamed takes a plain function pointer.
        return facts.textCommand.outcome != TextCommandLookup::Outcome::FailedRead;
    });
    if (!named)
        return std::string(displayName);
    const TextCommandLookup& text = _scan.facts(*named).textCommand;
    // The first file that qualifies decides even when it has no text; a later file of the same
    // name is not tried.
    return text.hasText() ? text.textContent : std::string(displayName);
}

bool SceneLookups::isTextAnimationByTextContentFromDevice(std::string_view searchText) {
    return _scan.anyWithTextContent(searchText);
}

bool SceneLookups::isTextAnimationBySceneNameFromDevice(std::string_view displayName) {
    // Files named so whose first command misreads are passed over.
    const auto named = _scan.firstNamed(displayName, [](const SceneFacts& facts) {
        return facts.lead != SceneFacts::Lead::FailedRead;
    });
    // With two files named "Hi", a misread first command in the first leaves the answer to the
    // second, but a first command that reads well and is not text gives false at once.
    return named && _scan.facts(*named).lead == SceneFacts::Lead::Text;
}

// When firstFileShowing finds nothing it has indexed the whole listing, so the text question
// further down is a plain set look-up and reads no more files.
bool SceneLookups::isEditableSceneWithDevice(std::string_view displayName) {
    // A stock scene of the same name says nothing about what the device's file holds.
    if (const auto file = _scan.firstFileShowing(displayName))
        return _scan.facts(*file).hasTextCommand();
    // No file is named so: the test of the device's names could only say no.
    return _stock.isTextAnimationByDisplayName(displayName) ||
           _stock.isTextAnimationByTextContent(displayName) ||
           isTextAnimationByTextContentFromDevice(displayName) || isMyScene(displayName, _myScenes);
}

bool isMyScene(std::string_view displayName, const MyScenesService& myScenes) {
    for (const MyScene& scene : myScenes.getScenes()) {
        if (scene.displayName == displayName)
            return true;
    }
    return false;
}

namespace {

// The device questions that need no stock scenes.
const StockScenes& noStockScenes() {
    // Built on first use and kept until the program ends, so the reference a SceneLookups stores
    // to it stays valid.
    static const StockScenes none;
    return none;
}

// The plain `auto` return type makes the answer a copy, which it must be: the scan and its strings
// are gone once this returns.
template <typename Question>
auto askOnce(const std::string& devicePath, Question question) {
    SceneScan scan(devicePath);
    SceneLookups lookups(scan, noStockScenes());
    return question(lookups);
}

}  // namespace

std::string getSceneNameFromDevice(std::string_view fileName, const std::string& devicePath) {
    return askOnce(devicePath, [&](SceneLookups& l) { return l.getSceneNameFromDevice(fileName); });
}

std::string getTextContentFromDevice(std::string_view fileName, const std::string& devicePath) {
    return askOnce(devicePath,
                   [&](SceneLookups& l) { return l.getTextContentFromDevice(fileName); });
}

std::string getTextContentFromDisplayNameDevice(std::string_view displayName,
                                                const std::string& devicePath) {
    return askOnce(devicePath, [&](SceneLookups& l) {
        return l.getTextContentFromDisplayNameDevice(displayName);
    });
}

bool isTextAnimationByTextContentFromDevice(std::string_view searchText,
                                            const std::string& devicePath) {
    return askOnce(devicePath, [&](SceneLookups& l) {
        return l.isTextAnimationByTextContentFromDevice(searchText);
    });
}

bool isTextAnimationBySceneNameFromDevice(std::string_view displayName,
                                          const std::string& devicePath) {
    return askOnce(devicePath, [&](SceneLookups& l) {
        return l.isTextAnimationBySceneNameFromDevice(displayName);
    });
}

// Builds its scan here instead of going through askOnce, because the answer depends on the
// caller's stock scenes.
bool isEditableSceneWithDevice(std::string_view displayName, const std::string& devicePath,
                               const StockScenes& stock) {
    SceneScan scan(devicePath);
    return SceneLookups(scan, stock).isEditableSceneWithDevice(displayName);
}

}  // namespace lanternmoth
