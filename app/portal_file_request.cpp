#include "portal_file_request.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QFile>
#include <QMetaType>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTimer>
#include <QUrl>

namespace {

// The portal's filters, a(sa(us)): a name and its patterns, each a kind (0: a glob such as
// "*.zip", 1: a MIME type) and the pattern.
struct PortalPattern {
    uint kind = 0;
    QString pattern;
};
struct PortalFilter {
    QString name;
    QList<PortalPattern> patterns;
};

QDBusArgument& operator<<(QDBusArgument& out, const PortalPattern& pattern) {
    out.beginStructure();
    out << pattern.kind << pattern.pattern;
    out.endStructure();
    return out;
}
const QDBusArgument& operator>>(const QDBusArgument& in, PortalPattern& pattern) {
    in.beginStructure();
    in >> pattern.kind >> pattern.pattern;
    in.endStructure();
    return in;
}
QDBusArgument& operator<<(QDBusArgument& out, const PortalFilter& filter) {
    out.beginStructure();
    out << filter.name << filter.patterns;
    out.endStructure();
    return out;
}
const QDBusArgument& operator>>(const QDBusArgument& in, PortalFilter& filter) {
    in.beginStructure();
    in >> filter.name >> filter.patterns;
    in.endStructure();
    return in;
}

}  // namespace

Q_DECLARE_METATYPE(PortalPattern)
Q_DECLARE_METATYPE(PortalFilter)

namespace lanternmoth {

namespace {

const QString kPortal = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
// A portal that is being started by the bus may take a moment; one that has not answered
// by then is taken for none, and the app's own dialog is shown.
constexpr int kAnswerLimitMs = 8000;

// "Zip archives (*.zip)" → {"Zip archives", [(0, "*.zip")]}; a filter without patterns is
// passed over.
QList<PortalFilter> portalFilters(const QStringList& nameFilters) {
    static const QRegularExpression shape(QStringLiteral("^(.*)\\(([^()]*)\\)\\s*$"));
    QList<PortalFilter> filters;
    for (const QString& text : nameFilters) {
        const QRegularExpressionMatch match = shape.match(text);
        PortalFilter filter;
        filter.name = match.hasMatch() ? match.captured(1).trimmed() : text;
        const QString globs = match.hasMatch() ? match.captured(2) : text;
        for (const QString& glob : globs.split(QLatin1Char(' '), Qt::SkipEmptyParts))
            filter.patterns.append({0, glob});
        if (!filter.patterns.isEmpty())
            filters.append(filter);
    }
    return filters;
}

// The portal takes a folder as bytes ending in a NUL.
QByteArray portalPath(const QString& path) {
    return QFile::encodeName(path) + '\0';
}

}  // namespace

PortalFileRequest::PortalFileRequest(QObject* parent) : QObject(parent) {
    qDBusRegisterMetaType<PortalPattern>();
    qDBusRegisterMetaType<QList<PortalPattern>>();
    qDBusRegisterMetaType<PortalFilter>();
    qDBusRegisterMetaType<QList<PortalFilter>>();
}

QString PortalFileRequest::portalParentWindow(unsigned long long windowId,
                                              const QString& platform) {
    // Wayland needs an exported handle the app has no means to make here: no parent then,
    // which the portal allows.
    return platform == QLatin1String("xcb") && windowId != 0
               ? QStringLiteral("x11:") + QString::number(windowId, 16)
               : QString();
}

void PortalFileRequest::start(const Ask& ask) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        QTimer::singleShot(0, this, [this] {
            _done = true;
            emit unavailable();
        });
        return;
    }
    // The answer comes as a signal on a path made of this connection's name and a token of
    // ours: listened for before asking, so that a quick answer is not missed.
    const QString token =
        QStringLiteral("lanternmoth%1").arg(QRandomGenerator::global()->generate());
    QString sender = bus.baseService().mid(1);
    sender.replace(QLatin1Char('.'), QLatin1Char('_'));
    _requestPath = kPortalPath + QStringLiteral("/request/") + sender + QLatin1Char('/') + token;
    bus.connect(kPortal, _requestPath, QStringLiteral("org.freedesktop.portal.Request"),
                QStringLiteral("Response"), this, SLOT(takeResponse(uint, QVariantMap)));

    const bool save = ask.kind == Ask::Kind::SaveFile;
    QVariantMap options{{QStringLiteral("handle_token"), token}, {QStringLiteral("modal"), true}};
    if (!ask.acceptLabel.isEmpty())
        options.insert(QStringLiteral("accept_label"), ask.acceptLabel);
    if (ask.kind == Ask::Kind::OpenFiles)
        options.insert(QStringLiteral("multiple"), true);
    const QList<PortalFilter> filters = portalFilters(ask.nameFilters);
    if (!filters.isEmpty()) {
        options.insert(QStringLiteral("filters"), QVariant::fromValue(filters));
        options.insert(QStringLiteral("current_filter"), QVariant::fromValue(filters.first()));
    }
    if (!ask.folder.isEmpty())
        options.insert(QStringLiteral("current_folder"), portalPath(ask.folder));
    if (save && !ask.fileName.isEmpty())
        options.insert(QStringLiteral("current_name"), ask.fileName);

    QDBusMessage call = QDBusMessage::createMethodCall(
        kPortal, kPortalPath, QStringLiteral("org.freedesktop.portal.FileChooser"),
        save ? QStringLiteral("SaveFile") : QStringLiteral("OpenFile"));
    call << ask.parentWindow << ask.title << options;
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, kAnswerLimitMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this](QDBusPendingCallWatcher* finished) {
                finished->deleteLater();
                const QDBusPendingReply<QDBusObjectPath> reply = *finished;
                if (_done)
                    return;
                if (reply.isError()) {
                    stopListening();
                    _done = true;
                    emit unavailable();
                    return;
                }
                // A portal older than the token's rule answers on a path of its own.
                if (const QString path = reply.value().path(); path != _requestPath) {
                    stopListening();
                    _requestPath = path;
                    QDBusConnection::sessionBus().connect(
                        kPortal, _requestPath, QStringLiteral("org.freedesktop.portal.Request"),
                        QStringLiteral("Response"), this, SLOT(takeResponse(uint, QVariantMap)));
                }
            });
}

void PortalFileRequest::takeResponse(uint response, const QVariantMap& results) {
    if (_done)
        return;
    _done = true;
    stopListening();
    // 0: chosen; 1: cancelled; 2: ended otherwise (its window closed): the user's answer
    // either way, so no dialog of the app's own follows.
    if (response != 0) {
        emit cancelled();
        return;
    }
    QStringList paths;
    for (const QString& uri : results.value(QStringLiteral("uris")).toStringList()) {
        const QUrl url(uri);
        if (url.isLocalFile())
            paths.append(url.toLocalFile());
    }
    if (paths.isEmpty())
        emit cancelled();
    else
        emit answered(paths);
}

void PortalFileRequest::stopListening() {
    QDBusConnection::sessionBus().disconnect(
        kPortal, _requestPath, QStringLiteral("org.freedesktop.portal.Request"),
        QStringLiteral("Response"), this, SLOT(takeResponse(uint, QVariantMap)));
}

}  // namespace lanternmoth
