// What the device page's rows show: each order entry's label, editability and damage and
// each available scene's title, text and drag label. Answers come with each look of the
// session; rows the look did not answer (an entry dropped in, an edit) are answered again
// off the UI thread, and answers asked before a newer look are dropped when they come.
#pragma once

#include <QtQml/qqmlregistration.h>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QVariantMap>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "device_session.h"
#include "scene_order_model.h"
#include "scene_order_state.h"
#include "shown_answers.h"

namespace lanternmoth {

class SceneRowAnswers : public QObject {
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(
        lanternmoth::DeviceSession* session READ session WRITE setSession NOTIFY sessionChanged)
    Q_PROPERTY(lanternmoth::SceneOrderState* order READ order WRITE setOrder NOTIFY orderChanged)
    // The working order's rows as a list model for the order list.
    Q_PROPERTY(QAbstractItemModel* orderModel READ orderModel CONSTANT)
    // The same rows, each as {name, file, changed, label, editable, missing, damage,
    // labelStandIn}; file is "" when unknown; label and editable are the name and false
    // until answered; missing entries are in the playlist with no scene file on the
    // device; damage says why the gadget cannot play the entry's file ("" when it can);
    // labelStandIn says the label stands in for a text that shows nothing.
    Q_PROPERTY(QVariantList entries READ entries NOTIFY rowsChanged)
    // Per available file name: {title, isTextAnimation, text, dragLabel, damage,
    // sharesLabel: another row's first line reads the same, textStandIn: text stands in
    // for a text that shows nothing}, once answered.
    Q_PROPERTY(QVariantMap availableAnswers READ availableAnswers NOTIFY answersChanged)
    // Counts answer updates, so that a row can re-ask availableAnswer() for its own file
    // without converting every row's answers.
    Q_PROPERTY(int answersRevision READ answersRevision NOTIFY answersChanged)
    // Every row shows the answers of the working order as it stands (none pending).
    Q_PROPERTY(bool rowsAnswered READ rowsAnswered NOTIFY answersChanged)

public:
    explicit SceneRowAnswers(QObject* parent = nullptr);

    DeviceSession* session() const { return _session; }
    void setSession(DeviceSession* session);
    SceneOrderState* order() const { return _order; }
    void setOrder(SceneOrderState* order);
    QAbstractItemModel* orderModel() { return &_orderModel; }
    QVariantList entries() const;
    QVariantMap availableAnswers() const;
    int answersRevision() const { return _answersRevision; }
    bool rowsAnswered() const { return _rowsAnswered; }
    Q_INVOKABLE QVariantMap availableAnswer(const QString& fileName) const;
    // The available scenes' answers by file name, for the panel's filter.
    const QHash<QString, AvailableShown>& availableShown() const { return _availableAnswers; }

signals:
    void sessionChanged();
    void orderChanged();
    void rowsChanged();
    void answersChanged();

private:
    const SceneOrder& currentOrder() const;
    std::vector<SceneOrderModel::Row> rows() const;
    void updateModel();
    void followLook(bool orderTaken);
    // Swaps in new answers; true when the entries' differ from those shown.
    bool installAnswers(const ShownAnswers& answers);
    void setAnswered();
    void answerRows();
    void dropAnswersAsked();

    QPointer<DeviceSession> _session;
    QPointer<SceneOrderState> _order;
    SceneOrderModel _orderModel;
    // The rows the latest look made for the order it gave, for the model's next update.
    std::optional<std::vector<SceneOrderModel::Row>> _preparedRows;
    // Answers shown, by entry (name and file) and by file name.
    QHash<QString, EntryShown> _entryAnswers;
    QHash<QString, AvailableShown> _availableAnswers;
    int _lookShown = 0;  // the generation of the session's look last taken in
    bool _answering = false;
    // The order and the files the running answers are for: the same request joins it.
    std::pair<SceneOrder, std::vector<std::string>> _answeringFor;
    // Answers asked before a newer look was taken in are not shown when they come back.
    int _answersSerial = 0;
    int _answeringSerial = 0;
    bool _answersOutdated = false;
    bool _rowsAnswered = false;
    int _answersRevision = 0;
};

}  // namespace lanternmoth
