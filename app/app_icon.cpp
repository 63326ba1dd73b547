#include "app_icon.h"

#include <QDirIterator>
#include <QIconEngine>
#include <QImage>
#include <QMap>
#include <QPainter>
#include <QPixmap>

namespace lanternmoth {

namespace {

// Decodes a size's picture when it is asked for and keeps none. The window system takes
// every size once, when the icon is set; an icon made from the files would hold every
// decoded size for the app's whole life (1.4 MiB, most of it the 256 and 512 px pictures
// meant for the desktops' app grids).
class DecodeOnRequestIconEngine : public QIconEngine {
public:
    explicit DecodeOnRequestIconEngine(QMap<int, QString> fileByWidth)
        : _fileByWidth(std::move(fileByWidth)) {}

    QPixmap pixmap(const QSize& size, QIcon::Mode, QIcon::State) override {
        if (_fileByWidth.isEmpty() || size.isEmpty())
            return {};
        // The smallest picture at least as large, else the largest: scaled down, never up
        // where it can be helped.
        auto file = _fileByWidth.lowerBound(std::max(size.width(), size.height()));
        if (file == _fileByWidth.end())
            file = std::prev(file);
        QImage image(file.value());
        if (image.isNull())
            return {};
        if (image.size() != size)
            image = image.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        return QPixmap::fromImage(std::move(image));
    }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode,
               QIcon::State state) override {
        painter->drawPixmap(rect, pixmap(rect.size(), mode, state));
    }

    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override {
        if (_fileByWidth.isEmpty())
            return {};
        const int largest = _fileByWidth.lastKey();
        return size.boundedTo(QSize(largest, largest));
    }

    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override {
        QList<QSize> sizes;
        for (const int width : _fileByWidth.keys())
            sizes << QSize(width, width);
        return sizes;
    }

    QIconEngine* clone() const override { return new DecodeOnRequestIconEngine(_fileByWidth); }
    QString key() const override { return QStringLiteral("DecodeOnRequestIconEngine"); }

private:
    QMap<int, QString> _fileByWidth;  // square pictures
};

}  // namespace

QIcon appIcon() {
    QMap<int, QString> fileByWidth;
    // One folder per size ("16x16/apps/<id>.png"), as in the hicolor theme.
    QDirIterator sizes(QStringLiteral(":/icons/hicolor"), QDir::Dirs | QDir::NoDotAndDotDot);
    while (sizes.hasNext()) {
        const QString folder = sizes.next();
        const QString file = folder + QStringLiteral("/apps/") + kAppId + QStringLiteral(".png");
        bool isSize = false;
        const int width = folder.section(u'/', -1).section(u'x', 0, 0).toInt(&isSize);
        if (isSize && width > 0 && QFile::exists(file))
            fileByWidth.insert(width, file);
    }
    return QIcon(new DecodeOnRequestIconEngine(std::move(fileByWidth)));
}

}  // namespace lanternmoth
