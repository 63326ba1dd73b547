// Qt's widget file dialog, as the view tests drive it: real keys into its file name box and
// real clicks on its buttons and on the question it asks before replacing a file.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

class TestDialogs : public QObject {
    Q_OBJECT

    // The questions the dialogs asked, in order ("x.zip already exists. Do you want…").
    Q_PROPERTY(QStringList questions READ questions NOTIFY questionsChanged)

public:
    QStringList questions() const { return _questions; }

    // The file dialog shown now: its title, the folder it shows, its accept button's text
    // as drawn and what its file name box holds; "" for each when none is shown.
    Q_INVOKABLE QString title() const;
    Q_INVOKABLE QString folder() const;
    Q_INVOKABLE QString acceptText() const;
    Q_INVOKABLE QString typedName() const;
    // The files it lists, for a dialog that lets several be picked at once.
    Q_INVOKABLE bool picksMany() const;
    // Types `text` into the file name box over what it holds and presses Return. A
    // question asked meanwhile is kept and answered by a click on its button `answer`
    // ("Yes", "No"). Answers whether there was a dialog to type into.
    Q_INVOKABLE bool typeAndAccept(const QString& text,
                                   const QString& answer = QStringLiteral("No"));
    Q_INVOKABLE bool clickCancel();
    // A picture of the dialog as it is drawn.
    Q_INVOKABLE bool grab(const QString& path) const;
    Q_INVOKABLE void clearQuestions();

signals:
    void questionsChanged();

private:
    QStringList _questions;
};
