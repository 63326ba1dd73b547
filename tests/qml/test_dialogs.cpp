/*
 * Looks for the visible QFileDialog among the application's top-level widgets afresh on each
 * query, then reads it or sends it key and mouse events through QTest. No dialog pointer is kept
 * between calls, so a query works on what is shown at that moment and gives an empty string or
 * false when there is no dialog. Accepting a name is the involved path: a timer runs beside the
 * Return key to answer a message box that blocks inside it, and the box's text is stored for the
 * tests.
 */
#include "test_dialogs.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

namespace {

QFileDialog* shownDialog() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* dialog = qobject_cast<QFileDialog*>(widget); dialog && dialog->isVisible())
            return dialog;
    }
    return nullptr;
}

// A button's text carries an ampersand before its shortcut letter, so "&Yes" has to become "Yes"
// before it can match the answer a test passes.
QString withoutMnemonic(QString text) {
    return text.remove(QLatin1Char('&'));
}

QAbstractButton* buttonOf(QDialogButtonBox::StandardButton which) {
    QFileDialog* dialog = shownDialog();
    auto* box = dialog ? dialog->findChild<QDialogButtonBox*>() : nullptr;
    // Null both without a dialog and when the box lacks that button, so callers check the result
    // before using it.
    return box ? box->button(which) : nullptr;
}

}  // namespace

QString TestDialogs::title() const {
    QFileDialog* dialog = shownDialog();
    return dialog ? dialog->windowTitle() : QString();
}

QString TestDialogs::folder() const {
    QFileDialog* dialog = shownDialog();
    return dialog ? dialog->directory().absolutePath() : QString();
}

QString TestDialogs::acceptText() const {
    QFileDialog* dialog = shownDialog();
    if (!dialog)
        return {};
    auto* accept =
        buttonOf(dialog->acceptMode() == QFileDialog::AcceptSave ? QDialogButtonBox::Save
                                                                 : QDialogButtonBox::Open);
    return accept ? withoutMnemonic(accept->text()) : QString();
}

QString TestDialogs::typedName() const {
    QFileDialog* dialog = shownDialog();
    auto* edit = dialog ? dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")) : nullptr;
    return edit ? edit->text() : QString();
}

bool TestDialogs::picksMany() const {
    QFileDialog* dialog = shownDialog();
    return dialog && dialog->fileMode() == QFileDialog::ExistingFiles;
}

bool TestDialogs::typeAndAccept(const QString& text, const QString& answer) {
    QFileDialog* dialog = shownDialog();
    auto* edit = dialog ? dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")) : nullptr;
    if (!edit)
        return false;
    // Ctrl+A selects the old name and the first typed character replaces it. With an empty text no
    // character follows, so the old name stays and is what Return accepts.
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(edit, text);
    // Return on the completion list would take the completion, not the name.
    if (QCompleter* completer = edit->completer(); completer && completer->popup()->isVisible())
        QTest::keyClick(completer->popup(), Qt::Key_Escape);
    // The question is asked in an event loop of its own inside the Return: it is answered
    // from there.
    QTimer answering;
    answering.setInterval(20);
    connect(&answering, &QTimer::timeout, this, [this, answer] {
        // Ticks that come before the question find no message box and return, leaving the timer to
        // try again 20 ms later.
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        _questions.append(box->text());
        emit questionsChanged();
        // Under a real display, a picture of the question as drawn.
        if (const QString folder = qEnvironmentVariable("LANTERNMOTH_SCREENSHOT_DIR");
            !folder.isEmpty()) {
            QTest::qWait(300);
            box->grab().save(folder + QStringLiteral("/file-dialog-question.png"));
        }
        for (QAbstractButton* button : box->buttons()) {
            if (withoutMnemonic(button->text()) == answer) {
                QTest::mouseClick(button, Qt::LeftButton);
                return;
            }
        }
        // No button bears the wanted text. Rejecting ends the box's own event loop, without which
        // the Return key click below would not come back.
        box->reject();
    });
    // Started before the Return, since that call does not come back while a question is open. The
    // timer is local, so it ends with this method and cannot answer a later box.
    answering.start();
    QTest::keyClick(edit, Qt::Key_Return);
    return true;
}

bool TestDialogs::clickCancel() {
    QAbstractButton* cancel = buttonOf(QDialogButtonBox::Cancel);
    if (!cancel)
        return false;
    QTest::mouseClick(cancel, Qt::LeftButton);
    return true;
}

bool TestDialogs::grab(const QString& path) const {
    QFileDialog* dialog = shownDialog();
    return dialog && dialog->grab().save(path);
}

void TestDialogs::clearQuestions() {
    _questions.clear();
    emit questionsChanged();
}
