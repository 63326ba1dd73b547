// The small line icons of the scene editor as images: each kind, colour and size is drawn
// once and then shared from the image cache by every row that shows it, so a list of
// rows costs no drawing per row (a paint surface per icon cost a frame of its own).
#pragma once

#include <QtQml/qqmlregistration.h>
#include <QColor>
#include <QQuickImageProvider>
#include <QUrl>

class QJSEngine;
class QQmlEngine;

namespace lanternmoth {

// Draws "edit" (pencil), "deleteForever" (bin with a cross), "animation" (three rings),
// "film" (a film strip), "dragHandle" (two bars), "save" (a disk) and "reset" (a circular
// arrow) on a 24-unit grid scaled to the size asked for. Image ids are "kind/AARRGGBB".
class SceneIconProvider : public QQuickImageProvider {
public:
    SceneIconProvider() : QQuickImageProvider(QQuickImageProvider::Image) {}

    QImage requestImage(const QString& id, QSize* size, const QSize& requestedSize) override;
};

// What the views ask for an icon's image address; the first use in an engine registers
// the provider with it.
class SceneIcons : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    static SceneIcons* create(QQmlEngine* engine, QJSEngine*);

    Q_INVOKABLE QUrl source(const QString& kind, const QColor& color) const;

private:
    // Private, so that the engine makes it through create(), which registers the provider.
    SceneIcons() = default;
};

}  // namespace lanternmoth
