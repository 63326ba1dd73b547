// Runs the views' tests (tst_*.qml) against the app's own QML module, in Material style.
#include <QQmlEngine>
#include <QQuickStyle>
#include <QtQml/QQmlExtensionPlugin>
#include <QtQuickTest>

Q_IMPORT_QML_PLUGIN(LanternMothPlugin)

class Setup : public QObject {
    Q_OBJECT

public:
    Setup() { QQuickStyle::setStyle(QStringLiteral("Material")); }

public slots:
    void qmlEngineAvailable(QQmlEngine* engine) { engine->addImportPath(QStringLiteral("qrc:/")); }
};

QUICK_TEST_MAIN_WITH_SETUP(lanternmoth_views, Setup)

#include "qml_tests_main.moc"
