// One question to the desktop portal's file chooser (org.freedesktop.portal.FileChooser over
// the session bus): the desktop's own open or save dialog, shown by the desktop. Asked
// asynchronously: the UI thread never waits for the bus. Where no portal answers (no bus,
// no portal, no file chooser in it) the caller is told so at once and shows a dialog of
// its own.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>

namespace lanternmoth {

class PortalFileRequest : public QObject {
    Q_OBJECT

public:
    struct Ask {
        enum class Kind { OpenFile, OpenFiles, SaveFile } kind = Kind::OpenFile;
        QString title;
        QString acceptLabel;
        QStringList nameFilters;  // "Zip archives (*.zip)"
        QString folder;           // where it starts
        QString fileName;         // the name a save dialog offers
        QString parentWindow;     // "x11:<id>" or "" (see portalParentWindow)
    };

    explicit PortalFileRequest(QObject* parent = nullptr);

    // Asks once; then exactly one of the signals follows.
    void start(const Ask& ask);

    // The portal's name for a window of this app, where the window system has one.
    static QString portalParentWindow(unsigned long long windowId, const QString& platform);

signals:
    // The files chosen, as absolute local paths.
    void answered(const QStringList& paths);
    void cancelled();
    // No portal took the question: nothing was shown.
    void unavailable();

private slots:
    void takeResponse(uint response, const QVariantMap& results);

private:
    void stopListening();

    QString _requestPath;
    bool _done = false;
};

}  // namespace lanternmoth
