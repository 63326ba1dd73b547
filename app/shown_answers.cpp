/*
 * Turns the editor's answers about order entries and scene files into Qt values that views can
 * read directly. refreshOnPool hands one job to attemptOnDevice: it sets the watch, reads the
 * device through refreshEditor, converts the answers with showAnswers and builds the order's rows
 * from them. Rows find their answers through entryKey, so storing and looking up must both use it.
 * The job works on its own copies of the path and folder name, and its result comes back through
 * the future.
 */
#include "shown_answers.h"

#include "content/scene_scan.h"
#include "device/mount_point.h"
#include "stock_scenes_instance.h"

namespace lanternmoth {

QVariantMap AvailableShown::toMap() const {
    return {{QStringLiteral("title"), title},
            {QStringLiteral("isTextAnimation"), isTextAnimation},
            {QStringLiteral("text"), text},
            {QStringLiteral("dragLabel"), dragLabel},
            {QStringLiteral("damage"), damage},
            {QStringLiteral("sharesLabel"), sharesLabel},
            {QStringLiteral("textStandIn"), textStandIn}};
}

namespace {

// What tells an available row apart on its first line: the text of a text animation that
// can be played, the scene's name otherwise (also under a stand-in for an empty text).
QString availableFirstLine(const AvailableSceneAnswer& answer) {
    const bool showsText = answer.isTextAnimation && answer.damage.empty() && !answer.textStandIn;
    return QString::fromStdString(showsText ? answer.text : answer.title);
}

}  // namespace

QString entryKey(const OrderEntry& entry) {
    // The null character keeps name and file apart: "ab" with "c" and "a" with "bc" would
    // otherwise share a key. The suffix separates a missing entry from one that merely has no file
    // name, since both have an empty file part.
    return QString::fromStdString(entry.displayName) + QChar(0) +
           QString::fromStdString(entry.fileName.value_or("")) +
           (entry.missing() ? QStringLiteral("\1missing") : QString());
}

ShownAnswers showAnswers(const RowAnswers& answers) {
    ShownAnswers shown;
    shown.entries.reserve(static_cast<qsizetype>(answers.entries.size()));
    for (const auto& [entry, answer] : answers.entries)
        shown.entries.insert(entryKey(entry),
                             {QString::fromStdString(answer.label), answer.editable,
                              QString::fromStdString(answer.damage), answer.standIn,
                              answer.fileGone});
    shown.available.reserve(static_cast<qsizetype>(answers.available.size()));
    // Rows whose first line reads the same show their file name too.
    QHash<QString, int> firstLineUses;
    // Counting needs its own pass, because a row cannot know about a match further on. First lines
    // "Rain", "Rain", "Snow" count 2, 2 and 1, so only the first two get sharesLabel. The match is
    // exact, including letter case.
    for (const auto& [file, answer] : answers.available)
        ++firstLineUses[availableFirstLine(answer)];
    for (const auto& [file, answer] : answers.available) {
        shown.available.insert(
            QString::fromStdString(file),
            {QString::fromStdString(answer.title), answer.isTextAnimation,
             QString::fromStdString(answer.text), QString::fromStdString(answer.dragLabel),
             QString::fromStdString(answer.damage),
             firstLineUses.value(availableFirstLine(answer)) > 1, answer.textStandIn});
    }
    return shown;
}

QFuture<Attempt<PreparedRefresh>> refreshOnPool(const QString& devicePath,
                                                std::shared_ptr<DeviceChangeWatch> watch,
                                                std::string scenesName) {
    return attemptOnDevice(devicePath.toStdString(), [device = devicePath.toStdString(),
                                                      watch = std::move(watch),
                                                      scenesName = std::move(scenesName)] {
        bool watched = watch && watch->watchDevice(device, scenesName);
        const bool mountPoint = isMountPoint(device);
        EditorRefresh refresh = refreshEditor(device, appStockScenes());
        const std::string named = scenesNameOfPlaylist(refresh.loaded.playlistText);
        // The playlist's folder is known only after the read. When it differs, the second call's
        // result replaces the first in `watched`.
        if (watch && named != scenesName)
            watched = watch->watchDevice(device, named);
        // `refresh.loaded` is moved from here, so later steps read `prepared.loaded`. The empty
        // braces are filled below.
        PreparedRefresh prepared{std::move(refresh.loaded), {}, showAnswers(refresh.answers), {},
                                 {}, watched, mountPoint};
        prepared.sceneNames.insert(std::make_move_iterator(refresh.sceneNames.begin()),
                                   std::make_move_iterator(refresh.sceneNames.end()));
        for (const std::string& name : prepared.loaded.availableScenes)
            prepared.availableScenes.append(QString::fromStdString(name));
        // Comes after the order and answers are in `prepared`, as it reads both.
        prepared.rows =
            orderRows(prepared.loaded.order, prepared.answers.entries, [](int) { return false; });
        return prepared;
    });
}

}  // namespace lanternmoth
