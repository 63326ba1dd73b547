// The desktop's own file dialogs for the views: the portal's (portal_file_request.h) where
// one answers, otherwise Qt's full widget dialog, with its places, typed paths (a relative
// name is taken in the folder it shows) and its own question before replacing a file. Never
// Qt Quick's stand-in. The dialogs look at the computer's folders only; what is done with
// the files chosen is the caller's, off the UI thread.
#pragma once

#include <QtQml/qqmlregistration.h>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>

class QFileDialog;

namespace lanternmoth {

class PortalFileRequest;

class FileChooser : public QObject {
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(Mode mode READ mode WRITE setMode NOTIFY askChanged)
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY askChanged)
    // The accept button's word ("Save", "Add"): the dialog's own when empty.
    Q_PROPERTY(QString acceptLabel READ acceptLabel WRITE setAcceptLabel NOTIFY askChanged)
    Q_PROPERTY(QStringList nameFilters READ nameFilters WRITE setNameFilters NOTIFY askChanged)
    // Where the dialog starts (the user's documents when not set), and the name a save
    // dialog offers there.
    Q_PROPERTY(QUrl folder READ folder WRITE setFolder NOTIFY askChanged)
    Q_PROPERTY(QString fileName READ fileName WRITE setFileName NOTIFY askChanged)
    // What Qt's dialog adds to a typed name without one ("zip"); a portal's dialog keeps
    // the name as typed.
    Q_PROPERTY(QString defaultSuffix READ defaultSuffix WRITE setDefaultSuffix NOTIFY askChanged)
    // A dialog is being shown (or asked of the portal).
    Q_PROPERTY(bool opened READ opened NOTIFY openedChanged)
    // Which dialog is shown: "portal", "widgets", or "" when none is.
    Q_PROPERTY(QString shownBy READ shownBy NOTIFY openedChanged)

public:
    enum class Mode { OpenFile, OpenFiles, SaveFile };
    Q_ENUM(Mode)

    explicit FileChooser(QObject* parent = nullptr);
    ~FileChooser() override;

    Mode mode() const { return _mode; }
    void setMode(Mode mode);
    QString title() const { return _title; }
    void setTitle(const QString& title);
    QString acceptLabel() const { return _acceptLabel; }
    void setAcceptLabel(const QString& label);
    QStringList nameFilters() const { return _nameFilters; }
    void setNameFilters(const QStringList& filters);
    QUrl folder() const { return _folder; }
    void setFolder(const QUrl& folder);
    QString fileName() const { return _fileName; }
    void setFileName(const QString& name);
    QString defaultSuffix() const { return _defaultSuffix; }
    void setDefaultSuffix(const QString& suffix);
    bool opened() const { return !_shownBy.isEmpty(); }
    QString shownBy() const { return _shownBy; }

    // Shows the dialog; accepted or rejected follows once. Asked again while a portal's
    // dialog has not answered, the question is asked anew (a portal that went quiet does
    // not lock the user out).
    Q_INVOKABLE void open();

signals:
    void askChanged();
    void openedChanged();
    // The files chosen, as local file URLs with absolute paths.
    void accepted(const QList<QUrl>& files);
    void rejected();

private:
    void showWidgetDialog();
    void finish(const QStringList& paths);
    void setShownBy(const QString& shownBy);

    Mode _mode = Mode::OpenFile;
    QString _title;
    QString _acceptLabel;
    QStringList _nameFilters;
    QUrl _folder;
    QString _fileName;
    QString _defaultSuffix;
    QString _shownBy;
    QPointer<PortalFileRequest> _portal;
    QPointer<QFileDialog> _dialog;
};

}  // namespace lanternmoth
