/*
 * Draws line icons on demand for Qt Quick's image provider mechanism. SceneIcons::source() puts
 * kind and colour into an address; Qt Quick passes what follows the provider's id to
 * requestImage(), which takes the two apart again and lets drawKind() paint. The address is the
 * only link between both ends, so its layout must change in both together. Shapes are given in
 * grid units, and the painter's scale fits them to the image.
 */
#include "scene_icon_images.h"

#include <QPainter>
#include <QPainterPath>
#include <QTransform>
#include <QQmlEngine>

namespace lanternmoth {

namespace {

// Stands as the host of the image address, and hosts in a URL are lower-cased, so the id must stay
// in lower case.
const QString kProviderId = QStringLiteral("lanternmoth-icons");
constexpr int kGrid = 24;

// Needs at least one point, as the first is read untested. Each call starts a subpath of its own,
// so several shapes can share one path.
void polyline(QPainterPath& path, std::initializer_list<QPointF> points, bool closed = false) {
    auto point = points.begin();
    path.moveTo(*point);
    for (++point; point != points.end(); ++point)
        path.lineTo(*point);
    if (closed)
        path.closeSubpath();
}

void circle(QPainterPath& path, QPointF centre, qreal radius) {
    path.addEllipse(centre, radius, radius);
}

// The strokes of one kind on the 24-unit grid, and the parts that are filled.
void drawKind(QPainter& painter, const QString& kind) {
    // Kept apart because outlines are painted with the pen and solid parts with the brush. A kind
    // not matched below leaves both empty, and the image stays transparent.
    QPainterPath stroked;
    QPainterPath filled;
    if (kind == u"edit") {
        polyline(stroked, {{4, 20}, {5, 15}, {15.5, 4.5}, {19.5, 8.5}, {9, 19}}, true);
        polyline(stroked, {{13, 7}, {17, 11}});
    } else if (kind == u"deleteForever") {
        polyline(stroked, {{4, 6}, {20, 6}});
        polyline(stroked, {{9, 6}, {9.5, 3.5}, {14.5, 3.5}, {15, 6}});
        polyline(stroked, {{6, 6}, {7, 21}, {17, 21}, {18, 6}});
        polyline(stroked, {{9.5, 10.5}, {14.5, 16.5}});
        polyline(stroked, {{14.5, 10.5}, {9.5, 16.5}});
    } else if (kind == u"animation") {
        circle(stroked, {8, 16}, 5);
        circle(stroked, {12, 12}, 5);
        circle(stroked, {16, 8}, 5);
    } else if (kind == u"film") {
        stroked.addRect(5, 3, 14, 18);
        polyline(stroked, {{9, 3}, {9, 21}});
        polyline(stroked, {{15, 3}, {15, 21}});
        // Runs for y = 6, 10, 14 and 18: four holes on each side, each 1.5 high and centred on y,
        // between the frame and the inner lines at 9 and 15.
        for (int y = 6; y <= 18; y += 4) {
            filled.addRect(6, y - 0.75, 2, 1.5);
            filled.addRect(16, y - 0.75, 2, 1.5);
        }
    } else if (kind == u"dragHandle") {
        polyline(stroked, {{5, 9.5}, {19, 9.5}});
        polyline(stroked, {{5, 14.5}, {19, 14.5}});
    } else if (kind == u"save") {
        polyline(stroked, {{4, 4}, {17, 4}, {20, 7}, {20, 20}, {4, 20}}, true);
        stroked.addRect(8, 4, 7, 5);
        circle(stroked, {12, 14.5}, 2.5);
    } else if (kind == u"undo" || kind == u"redo") {
        // A hook bending back over a line, with its arrow head; redo is its mirror image.
        QPainterPath hook;
        hook.moveTo(5, 10);
        hook.lineTo(15, 10);
        hook.cubicTo(22, 10, 22, 19, 15, 19);
        hook.lineTo(8, 19);
        polyline(hook, {{9, 6}, {5, 10}, {9, 14}});
        // The matrix maps x to 24 - x and keeps y, so the arrow's tip moves from x = 5 to x = 19.
        stroked.addPath(kind == u"undo" ? hook : QTransform(-1, 0, 0, 1, 24, 0).map(hook));
    } else if (kind == u"refresh") {
        const QRectF ring(5, 5, 14, 14);
        // Moves to the arc's start first; arcTo() alone would join it with a line from the path's
        // current position.
        stroked.arcMoveTo(ring, 45);
        // Runs anticlockwise from 45° to 345°, leaving a gap of 60° on the right.
        stroked.arcTo(ring, 45, 300);
        polyline(stroked, {{17.5, 3}, {17.5, 7.5}, {13, 7.5}});
    } else if (kind == u"warning") {
        polyline(stroked, {{12, 3}, {22, 20.5}, {2, 20.5}}, true);
        polyline(stroked, {{12, 9.5}, {12, 14}});
        circle(filled, {12, 17.25}, 1.25);
    } else if (kind == u"eject") {
        // The media keys' eject: a triangle over a bar.
        polyline(filled, {{12, 4}, {20, 14}, {4, 14}}, true);
        filled.addRect(4, 17, 16, 3);
    } else if (kind == u"reset") {
        // Most of a circle, open at the top right, and the arrow head there: from 63°
        // above the right-hand side, 324° clockwise (negative: Qt counts anticlockwise).
        const QRectF ring(5, 5, 14, 14);
        stroked.arcMoveTo(ring, 63);
        // Ends at 63 - 324 = -261°, which is the same as 99°, so 36° stay open.
        stroked.arcTo(ring, 63, -324);
        polyline(stroked, {{16.5, 2.5}, {16.5, 7}, {12, 7}});
    }
    painter.strokePath(stroked, painter.pen());
    painter.fillPath(filled, painter.brush());
}

}  // namespace

// Touches no members, so calls do not depend on each other, even when Qt Quick loads images on
// another thread.
QImage SceneIconProvider::requestImage(const QString& id, QSize* size, const QSize& requestedSize) {
    const QString kind = id.section(u'/', 0, 0);
    // The digits are alpha, red, green, blue: "ff336699" is opaque with red 0x33. A missing or
    // unreadable part gives 0, which is fully transparent.
    const QColor color = QColor::fromRgba(id.section(u'/', 1, 1).toUInt(nullptr, 16));
    // Each side falls back to the grid by itself: a width of 48 without a height gives 48 by 24.
    const QSize imageSize(requestedSize.width() > 0 ? requestedSize.width() : kGrid,
                          requestedSize.height() > 0 ? requestedSize.height() : kGrid);
    QImage image(imageSize, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // The smaller side decides, so the whole grid fits. At 48 by 48 the scale is 2, and the pen, 2
    // units wide, draws 4 pixels.
    const qreal scale = std::min(imageSize.width(), imageSize.height()) / qreal(kGrid);
    painter.scale(scale, scale);
    painter.setPen(QPen(color, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(color);
    drawKind(painter, kind);
    painter.end();
    if (size)
        *size = imageSize;
    return image;
}

SceneIcons* SceneIcons::create(QQmlEngine* engine, QJSEngine*) {
    // Tested per engine, so that a provider already registered there is not replaced. The engine
    // takes ownership of the one added.
    if (!engine->imageProvider(kProviderId))
        engine->addImageProvider(kProviderId, new SceneIconProvider);
    return new SceneIcons;
}

QUrl SceneIcons::source(const QString& kind, const QColor& color) const {
    // Zero-padded to eight hexadecimal digits, alpha first: half-transparent red becomes
    // "80ff0000". Each colour thus has an address, and so a cached image, of its own.
    return QUrl(QStringLiteral("image://%1/%2/%3")
                    .arg(kProviderId, kind)
                    .arg(color.rgba(), 8, 16, QLatin1Char('0')));
}

}  // namespace lanternmoth
