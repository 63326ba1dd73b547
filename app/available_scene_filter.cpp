#include "available_scene_filter.h"

#include <algorithm>
#include <utility>

#include "search_folding.h"

namespace lanternmoth {

namespace {

// Past this many runs of rows that go or come, the view is reset instead of told of each.
constexpr int kMostRunsTold = 64;

// How many runs of rows go or come from `from` to `to` (both in the panel's order).
int changedRuns(const QList<int>& from, const QList<int>& to) {
    int runs = 0;
    bool inRun = false;
    qsizetype a = 0;
    qsizetype b = 0;
    while (a < from.size() || b < to.size()) {
        const bool same = a < from.size() && b < to.size() && from[a] == to[b];
        if (same) {
            ++a;
            ++b;
        } else if (b == to.size() || (a < from.size() && from[a] < to[b])) {
            ++a;
        } else {
            ++b;
        }
        if (!same && !inRun)
            ++runs;
        inRun = !same;
    }
    return runs;
}

// A row's name before its answer arrives: its file name without ".json", as the row shows.
QString unansweredSceneName(const QString& fileName) {
    return fileName.endsWith(QStringLiteral(".json")) ? fileName.chopped(5) : fileName;
}

// The row's first line: the text of a text animation that can be played and shows
// something, the scene's name otherwise.
QString filterRowLabel(const AvailableShown& answer) {
    const bool showsText = answer.isTextAnimation && answer.damage.isEmpty() &&
                           !answer.textStandIn && !answer.text.isEmpty();
    return showsText ? answer.text : answer.title;
}

}  // namespace

AvailableSceneFilter::AvailableSceneFilter(QObject* parent) : QAbstractListModel(parent) {}

void AvailableSceneFilter::setScenes(const QStringList& scenes) {
    if (scenes == _scenes)
        return;
    QStringList before = std::exchange(_scenes, scenes);
    _indexStale = true;
    const QList<int> shown = matchingRows();
    // Another program added or removed a file while the page is open: the rows of the
    // files still there keep their place in the view (the scroll position and the row the
    // keyboard is on stay); a first list, or an unknown order, is built anew.
    if (!before.isEmpty() && !_shown.isEmpty() && followScenes(std::move(before), shown)) {
        emit scenesChanged();
        emit countChanged();
        return;
    }
    emit scenesChanged();
    updateShown(true);
}

QList<int> AvailableSceneFilter::matchingRows() const {
    QList<int> shown;
    shown.reserve(_scenes.size());
    if (_words.isEmpty()) {
        for (int i = 0; i < _scenes.size(); ++i)
            shown.append(i);
        return shown;
    }
    updateIndex();
    for (int i = 0; i < _scenes.size(); ++i) {
        const QString& haystack = _index.value(_scenes[i]).haystack;
        bool matches = true;
        for (const QString& word : _words) {
            if (!haystack.contains(word)) {
                matches = false;
                break;
            }
        }
        if (matches)
            shown.append(i);
    }
    return shown;
}

// From the rows shown for the files `before` to `shown` (rows of the files now in _scenes),
// telling the view each run of rows that goes or comes, with the model whole at each step:
// rows go while their names are still those of `before`, the rows that stay then take
// their new numbers (the same names), and the new rows come last. False, with nothing
// changed, when the rows that stay would change their order.
bool AvailableSceneFilter::followScenes(QStringList before, const QList<int>& shown) {
    QHash<QString, qsizetype> placeNow;
    placeNow.reserve(shown.size());
    for (qsizetype i = 0; i < shown.size(); ++i)
        placeNow.insert(_scenes[shown[i]], i);
    QList<qsizetype> places;  // each row's place in `shown`; -1 for a row that goes
    places.reserve(_shown.size());
    qsizetype lastKept = -1;
    for (const int file : _shown) {
        const qsizetype place = placeNow.value(before[file], -1);
        if (place >= 0 && place <= lastKept)
            return false;
        lastKept = place >= 0 ? place : lastKept;
        places.append(place);
    }
    // Runs that go and runs that come: past a few, building the rows again is cheaper.
    int runs = 0;
    for (qsizetype row = 0; row < places.size(); ++row)
        runs += places[row] < 0 && (row == 0 || places[row - 1] >= 0) ? 1 : 0;
    qsizetype expected = 0;
    for (const qsizetype place : places) {
        if (place < 0)
            continue;
        runs += place > expected ? 1 : 0;
        expected = place + 1;
    }
    runs += expected < shown.size() ? 1 : 0;
    if (runs > kMostRunsTold)
        return false;
    std::swap(_scenes, before);  // the rows' names are the old ones while rows go
    for (qsizetype last = places.size() - 1; last >= 0;) {
        if (places[last] >= 0) {
            --last;
            continue;
        }
        qsizetype first = last;
        while (first > 0 && places[first - 1] < 0)
            --first;
        beginRemoveRows({}, static_cast<int>(first), static_cast<int>(last));
        places.remove(first, last - first + 1);
        _shown.remove(first, last - first + 1);
        endRemoveRows();
        last = first - 1;
    }
    std::swap(_scenes, before);
    for (qsizetype row = 0; row < places.size(); ++row)
        _shown[row] = shown[places[row]];
    qsizetype row = 0;
    for (qsizetype next = 0; next < shown.size();) {
        if (row < places.size() && places[row] == next) {
            ++row;
            ++next;
            continue;
        }
        qsizetype end = next;
        while (end + 1 < shown.size() && !(row < places.size() && places[row] == end + 1))
            ++end;
        const qsizetype coming = end - next + 1;
        beginInsertRows({}, static_cast<int>(row), static_cast<int>(row + coming - 1));
        for (qsizetype k = 0; k < coming; ++k) {
            _shown.insert(row + k, shown[next + k]);
            places.insert(row + k, next + k);
        }
        endInsertRows();
        row += coming;
        next = end + 1;
    }
    return true;
}

void AvailableSceneFilter::setAnswers(SceneRowAnswers* answers) {
    if (answers == _answersSource)
        return;
    if (_answersSource)
        disconnect(_answersSource, nullptr, this, nullptr);
    _answersSource = answers;
    if (answers) {
        connect(answers, &SceneRowAnswers::answersChanged, this,
                &AvailableSceneFilter::takeAnswersFromSource);
    }
    emit answersSourceChanged();
    takeAnswersFromSource();
}

void AvailableSceneFilter::takeAnswersFromSource() {
    setShownAnswers(_answersSource ? _answersSource->availableShown()
                                   : QHash<QString, AvailableShown>());
}

void AvailableSceneFilter::setShownAnswers(const QHash<QString, AvailableShown>& answers) {
    _answers = answers;
    _indexStale = true;
    // Without a filter new answers change no row's place: nothing to work out.
    if (filtering())
        updateShown(false);
}

void AvailableSceneFilter::setQuery(const QString& query) {
    if (query == _query)
        return;
    _query = query;
    const QStringList words = foldedSearchWords(query);
    const bool wordsChanged = words != _words;
    _words = words;
    emit queryChanged();
    if (wordsChanged)
        updateShown(false);
}

void AvailableSceneFilter::updateIndex() const {
    if (!_indexStale)
        return;
    QHash<QString, FoldedRow> index;
    index.reserve(_scenes.size());
    for (const QString& fileName : _scenes) {
        const auto answer = _answers.constFind(fileName);
        const bool answered = answer != _answers.cend();
        // A row whose answer is the one it was folded from keeps its folding.
        auto kept = _index.find(fileName);
        if (kept != _index.end() && kept->answered == answered &&
            (!answered || kept->foldedFrom == *answer)) {
            index.insert(fileName, std::move(*kept));
            continue;
        }
        FoldedRow row;
        row.answered = answered;
        if (answered) {
            row.foldedFrom = *answer;
            row.label = foldForSearch(filterRowLabel(*answer));
            row.haystack =
                foldForSearch({&answer->title, &answer->text, &fileName, &answer->dragLabel});
        } else {
            row.label = foldForSearch(unansweredSceneName(fileName));
            row.haystack = foldForSearch(fileName);
        }
        index.insert(fileName, std::move(row));
    }
    _index = std::move(index);
    _indexStale = false;
}

void AvailableSceneFilter::updateShown(bool scenesReplaced) {
    QList<int> shown = matchingRows();
    if (!scenesReplaced && shown == _shown)
        return;
    if (scenesReplaced || changedRuns(_shown, shown) > kMostRunsTold) {
        // Other files (every row is new), or rows that go and come in so many runs that
        // telling each costs the view more than building the rows it shows again.
        beginResetModel();
        _shown = std::move(shown);
        endResetModel();
    } else {
        moveToShown(shown);
    }
    emit countChanged();
}

// The same files, another filter: the rows that stay keep their place in the view (and the
// view keeps what it built for them); only the rows that go or come are told.
void AvailableSceneFilter::moveToShown(const QList<int>& shown) {
    // Both lists are in the panel's order: one walk finds the runs that go and that come.
    qsizetype row = 0;
    qsizetype next = 0;
    while (row < _shown.size() || next < shown.size()) {
        if (row < _shown.size() && next < shown.size() && _shown[row] == shown[next]) {
            ++row;
            ++next;
        } else if (next == shown.size() || (row < _shown.size() && _shown[row] < shown[next])) {
            qsizetype last = row;
            while (last + 1 < _shown.size() &&
                   (next == shown.size() || _shown[last + 1] < shown[next]))
                ++last;
            beginRemoveRows({}, static_cast<int>(row), static_cast<int>(last));
            _shown.remove(row, last - row + 1);
            endRemoveRows();
        } else {
            qsizetype last = next;
            while (last + 1 < shown.size() &&
                   (row == _shown.size() || shown[last + 1] < _shown[row]))
                ++last;
            beginInsertRows({}, static_cast<int>(row), static_cast<int>(row + last - next));
            _shown.insert(row, last - next + 1, 0);
            std::copy(shown.begin() + next, shown.begin() + last + 1, _shown.begin() + row);
            endInsertRows();
            row += last - next + 1;
            next = last + 1;
        }
    }
}

QString AvailableSceneFilter::fileNameAt(int row) const {
    if (row < 0 || row >= _shown.size())
        return {};
    return _scenes[_shown[row]];
}

int AvailableSceneFilter::rowOf(const QString& fileName) const {
    for (int row = 0; row < _shown.size(); ++row) {
        if (_scenes[_shown[row]] == fileName)
            return row;
    }
    return -1;
}

int AvailableSceneFilter::nextStartingWith(const QString& typed, int from) const {
    const QString prefix = foldForSearch(typed);
    const int rows = count();
    if (prefix.isEmpty() || rows == 0)
        return -1;
    updateIndex();
    // From the row after the last one (the keyboard is on the last) goes round to the first.
    const int start = from < 0 ? 0 : from % rows;
    for (int step = 0; step < rows; ++step) {
        const int row = (start + step) % rows;
        if (_index.value(_scenes[_shown[row]]).label.startsWith(prefix))
            return row;
    }
    return -1;
}

int AvailableSceneFilter::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : count();
}

QVariant AvailableSceneFilter::data(const QModelIndex& index, int role) const {
    if (role != FileNameRole || !index.isValid() || index.row() >= count())
        return {};
    return _scenes[_shown[index.row()]];
}

QHash<int, QByteArray> AvailableSceneFilter::roleNames() const {
    return {{FileNameRole, QByteArrayLiteral("fileName")}};
}

}  // namespace lanternmoth
