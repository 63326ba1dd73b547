/*
 * Asks the user for files to open or a name to save under, first through a portal request and,
 * when that reports itself unavailable, through Qt's own widget dialog. The properties only
 * describe the next ask: open() copies them into the request, and showWidgetDialog() reads them
 * again when it builds the dialog. Both routes end in finish(), which turns the chosen paths into
 * one accepted or rejected signal. The shown-by text tells which route is up and is empty when
 * neither is.
 */
#include "file_chooser.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStandardPaths>
#include <QWindow>

#include "portal_file_request.h"
#include "util/log.h"

namespace lanternmoth {

namespace {

// The window of the view that holds the chooser, for the dialog to stay above.
QWindow* viewWindow(QObject* object) {
    // The walk starts at the object itself and ends at the first item or window. An item that is
    // in no scene yet gives null, even if a window stands further up.
    for (; object; object = object->parent()) {
        if (auto* item = qobject_cast<QQuickItem*>(object))
            return item->window();
        if (auto* window = qobject_cast<QWindow*>(object))
            return window;
    }
    return nullptr;
}

// Where a dialog without a folder of its own starts: the user's documents, or home.
QString startFolder() {
    // The reported documents folder may be empty or not exist on disk, so it is checked before
    // use.
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return !documents.isEmpty() && QFileInfo(documents).isDir() ? documents : QDir::homePath();
}

}  // namespace

FileChooser::FileChooser(QObject* parent) : QObject(parent) {}

FileChooser::~FileChooser() {
    // The dialog is created without a parent, so nothing else deletes it if the chooser goes while
    // it is open. The portal request is a child and goes with the chooser.
    delete _dialog;
}

void FileChooser::setMode(Mode mode) {
    if (mode != _mode) {
        _mode = mode;
        emit askChanged();
    }
}

void FileChooser::setTitle(const QString& title) {
    if (title != _title) {
        _title = title;
        emit askChanged();
    }
}

void FileChooser::setAcceptLabel(const QString& label) {
    if (label != _acceptLabel) {
        _acceptLabel = label;
        emit askChanged();
    }
}

void FileChooser::setNameFilters(const QStringList& filters) {
    if (filters != _nameFilters) {
        _nameFilters = filters;
        emit askChanged();
    }
}

void FileChooser::setFolder(const QUrl& folder) {
    if (folder != _folder) {
        _folder = folder;
        emit askChanged();
    }
}

void FileChooser::setFileName(const QString& name) {
    if (name != _fileName) {
        _fileName = name;
        emit askChanged();
    }
}

void FileChooser::setDefaultSuffix(const QString& suffix) {
    if (suffix != _defaultSuffix) {
        _defaultSuffix = suffix;
        emit askChanged();
    }
}

void FileChooser::setShownBy(const QString& shownBy) {
    if (shownBy != _shownBy) {
        _shownBy = shownBy;
        emit openedChanged();
    }
}

void FileChooser::open() {
    if (_dialog)
        return;  // the widget dialog is up: it answers
    // A second open() replaces a request still waiting; the old one's answer can then no longer
    // reach finish().
    delete _portal;
    PortalFileRequest::Ask ask;
    ask.kind = _mode == Mode::SaveFile    ? PortalFileRequest::Ask::Kind::SaveFile
               : _mode == Mode::OpenFiles ? PortalFileRequest::Ask::Kind::OpenFiles
                                          : PortalFileRequest::Ask::Kind::OpenFile;
    ask.title = _title;
    ask.acceptLabel = _acceptLabel;
    ask.nameFilters = _nameFilters;
    // An unset folder or a remote URL is not a local file, so both start in the fallback folder.
    ask.folder = _folder.isLocalFile() ? _folder.toLocalFile() : startFolder();
    ask.fileName = _fileName;
    if (QWindow* window = viewWindow(parent()))
        ask.parentWindow =
            PortalFileRequest::portalParentWindow(window->winId(), QGuiApplication::platformName());
    _portal = new PortalFileRequest(this);
    connect(_portal, &PortalFileRequest::answered, this, [this](const QStringList& paths) {
        // The request is still emitting this signal, so it is deleted later, not here.
        _portal->deleteLater();
        finish(paths);
    });
    connect(_portal, &PortalFileRequest::cancelled, this, [this] {
        _portal->deleteLater();
        finish({});
    });
    // No finish() here: the ask goes on in the widget dialog, and the caller sees no rejection in
    // between.
    connect(_portal, &PortalFileRequest::unavailable, this, [this] {
        _portal->deleteLater();
        showWidgetDialog();
    });
    // Set before start(), so that an answer arriving during that call is not overwritten by a
    // stale "portal".
    setShownBy(QStringLiteral("portal"));
    _portal->start(ask);
}

void FileChooser::showWidgetDialog() {
    // Widgets need a QApplication; under a plain QGuiApplication the cast gives null, and the ask
    // ends as rejected so the caller is not left waiting.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
        log().error("No file dialog can be shown: the app runs without widgets");
        finish({});
        return;
    }
    const QString folder = _folder.isLocalFile() ? _folder.toLocalFile() : startFolder();
    _dialog = new QFileDialog(nullptr, _title, folder);
    _dialog->setObjectName(QStringLiteral("lanternmothFileDialog"));
    // Qt's own dialog, not one a platform theme would put in its place.
    _dialog->setOption(QFileDialog::DontUseNativeDialog);
    _dialog->setAcceptMode(_mode == Mode::SaveFile ? QFileDialog::AcceptSave
                                                   : QFileDialog::AcceptOpen);
    // AnyFile lets the user name a file that does not exist yet; the other two modes accept
    // existing files only.
    _dialog->setFileMode(_mode == Mode::SaveFile    ? QFileDialog::AnyFile
                         : _mode == Mode::OpenFiles ? QFileDialog::ExistingFiles
                                                    : QFileDialog::ExistingFile);
    if (!_nameFilters.isEmpty())
        _dialog->setNameFilters(_nameFilters);
    if (!_acceptLabel.isEmpty())
        _dialog->setLabelText(QFileDialog::Accept, _acceptLabel);
    if (_mode == Mode::SaveFile && !_defaultSuffix.isEmpty())
        _dialog->setDefaultSuffix(_defaultSuffix);
    if (_mode == Mode::SaveFile && !_fileName.isEmpty())
        _dialog->selectFile(_fileName);
    _dialog->setWindowModality(Qt::WindowModal);
    if (QWindow* window = viewWindow(parent())) {
        _dialog->winId();  // makes the dialog's window, which then stays above the app's
        if (QWindow* own = _dialog->windowHandle())
            own->setTransientParent(window);
    }
    connect(_dialog, &QFileDialog::finished, this, [this](int result) {
        QStringList paths;
        if (result == QDialog::Accepted) {
            // Typed names come back whole; one that is not is taken in the folder shown.
            const QDir shown = _dialog->directory();
            // With /home/u/docs shown, "a/../b.txt" becomes /home/u/docs/b.txt; an absolute path
            // keeps its own folder.
            for (const QString& path : _dialog->selectedFiles())
                paths.append(QDir::cleanPath(shown.absoluteFilePath(path)));
        }
        _dialog->deleteLater();
        finish(paths);
    });
    setShownBy(QStringLiteral("widgets"));
    // Returns at once; the result comes through the finished handler above.
    _dialog->open();
}

void FileChooser::finish(const QStringList& paths) {
    // Cleared before either signal, so their handlers already find the chooser closed.
    setShownBy({});
    if (paths.isEmpty()) {
        emit rejected();
        return;
    }
    QList<QUrl> files;
    for (const QString& path : paths)
        files.append(QUrl::fromLocalFile(path));
    emit accepted(files);
}

}  // namespace lanternmoth
