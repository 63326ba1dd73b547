// The available scenes panel's rows as a list model, narrowed to those that match what
// the user typed in the panel's filter (by name, text, file name and the row's label,
// ignoring case and accents), and the panel's type-ahead over the rows shown. Each row
// names its own scene file, so a gesture on a filtered row acts on that row's scene.
#pragma once

#include <QtQml/qqmlregistration.h>
#include <QAbstractListModel>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>

#include "scene_row_answers.h"
#include "shown_answers.h"

namespace lanternmoth {

class AvailableSceneFilter : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT

    // Every row of the panel, in its order: the scene files the device's session lists.
    Q_PROPERTY(QStringList scenes READ scenes WRITE setScenes NOTIFY scenesChanged)
    // What each row shows, once answered: matched as well as the file name.
    Q_PROPERTY(lanternmoth::SceneRowAnswers* answers READ answers WRITE setAnswers NOTIFY
                   answersSourceChanged)
    // What the user typed; blank shows every row.
    Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY queryChanged)
    Q_PROPERTY(bool filtering READ filtering NOTIFY queryChanged)
    // The rows shown, and all of them ("12 of 200").
    Q_PROPERTY(int count READ count NOTIFY countChanged)
    Q_PROPERTY(int totalCount READ totalCount NOTIFY countChanged)

public:
    enum Role { FileNameRole = Qt::UserRole + 1 };

    explicit AvailableSceneFilter(QObject* parent = nullptr);

    QStringList scenes() const { return _scenes; }
    void setScenes(const QStringList& scenes);
    SceneRowAnswers* answers() const { return _answersSource; }
    void setAnswers(SceneRowAnswers* answers);
    // The rows' answers by file name, for a caller without a SceneRowAnswers.
    void setShownAnswers(const QHash<QString, AvailableShown>& answers);
    QString query() const { return _query; }
    void setQuery(const QString& query);
    bool filtering() const { return !_words.isEmpty(); }
    int count() const { return static_cast<int>(_shown.size()); }
    int totalCount() const { return static_cast<int>(_scenes.size()); }

    // The scene file of the row shown at `row`; "" outside the rows.
    Q_INVOKABLE QString fileNameAt(int row) const;
    // The row that shows `fileName`; -1 when it is not shown.
    Q_INVOKABLE int rowOf(const QString& fileName) const;
    // The first row from `from` on (going round past the last) whose label, as the row's
    // first line shows it, starts with `typed`, ignoring case and accents; -1 for none.
    Q_INVOKABLE int nextStartingWith(const QString& typed, int from) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void scenesChanged();
    void answersSourceChanged();
    void queryChanged();
    void countChanged();

private:
    // A row's texts, folded, from the answer they were folded from.
    struct FoldedRow {
        bool answered = false;
        AvailableShown foldedFrom;
        QString haystack;  // every text that is matched, one a line
        QString label;     // the row's first line
    };

    void takeAnswersFromSource();
    // Folds the rows whose answers changed since they were last folded.
    void updateIndex() const;
    // Works out the rows shown again; the view is told only when they changed.
    void updateShown(bool scenesReplaced);
    // The rows of _scenes the query matches, in order.
    QList<int> matchingRows() const;
    bool followScenes(QStringList before, const QList<int>& shown);
    void moveToShown(const QList<int>& shown);

    QStringList _scenes;
    QPointer<SceneRowAnswers> _answersSource;
    QHash<QString, AvailableShown> _answers;
    QString _query;
    QStringList _words;
    QList<int> _shown;  // indices into _scenes
    // Folded only once a filter or the type-ahead needs it, and then only what changed.
    mutable QHash<QString, FoldedRow> _index;
    mutable bool _indexStale = true;
};

}  // namespace lanternmoth
