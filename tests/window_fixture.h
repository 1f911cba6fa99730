// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Fixtures for tests of the windows: a current folder with a records file, an
// answerer for the modal dialogs the program opens, one run of the program, and
// the suites' main.

#include "app/Unit1.h"
#include "app/records_format.h"
#include "board/Unit2.h"
#include "records_fixture.h"
#include "toolkit/application.h"
#include "toolkit/input_query.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <optional>

// An empty folder, made current for its lifetime, holding a records file or none.
class Folder
{
public:
    explicit Folder(const std::optional<QByteArray> &recordsFile)
        : previous_(QDir::currentPath())
    {
        QDir::setCurrent(dir_.path());
        QFile file(QString::fromLatin1(kRecordsFileName));
        if (recordsFile && file.open(QIODevice::WriteOnly))
            file.write(*recordsFile);
    }
    ~Folder() { QDir::setCurrent(previous_); }

private:
    QTemporaryDir dir_;
    QString previous_;
};

// Answers every modal dialog the program opens, from a single-shot once its own
// event loop runs: the name prompt with the scripted reply, the error box with OK.
// Lists what came up, in order: "prompt", or "error", the box's title and text.
class ModalAnswerer : public QObject
{
public:
    // ProgramEnds: the program is ended with the prompt open, which the end guard
    // answers, and then its event loops end.
    enum class Reply { Ok, Cancel, Escape, CloseBox, ProgramEnds };

    ModalAnswerer() { qApp->installEventFilter(this); }
    ~ModalAnswerer() override { qApp->removeEventFilter(this); }

    void SetReply(Reply reply, const QString &typed)
    {
        reply_ = reply;
        typed_ = typed;
    }

    QStringList shown;
    QStringList promptCaptions;
    QStringList promptTexts;
    QStringList promptDefaults;
    bool allModal = true;
    // Runs while the prompt is open, before it is answered.
    std::function<void()> whilePromptOpen;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *dialog = qobject_cast<QDialog *>(watched);
        if (event->type() == QEvent::Show && dialog) {
            Record(*dialog);
            QTimer::singleShot(0, dialog, [this, dialog] { Respond(*dialog); });
        }
        return false;
    }

private:
    void Record(QDialog &dialog)
    {
        if (auto *box = qobject_cast<QMessageBox *>(&dialog)) {
            shown << QStringLiteral("error %1: %2").arg(box->windowTitle(), box->text());
            return;
        }
        shown << QStringLiteral("prompt");
        promptCaptions << dialog.windowTitle();
        promptTexts << dialog.findChild<QLabel *>()->text();
        promptDefaults << dialog.findChild<QLineEdit *>()->text();
    }

    void Respond(QDialog &dialog)
    {
        allModal = allModal && QApplication::activeModalWidget() == &dialog;
        if (auto *box = qobject_cast<QMessageBox *>(&dialog)) {
            box->button(QMessageBox::Ok)->click();
            return;
        }
        if (whilePromptOpen)
            whilePromptOpen();
        Type(*dialog.findChild<QLineEdit *>());
        switch (reply_) {
        case Reply::Ok:
            Button(dialog, "OK")->click();
            break;
        case Reply::Cancel:
            Button(dialog, "Cancel")->click();
            break;
        case Reply::Escape:
            QTest::keyClick(&dialog, Qt::Key_Escape);
            break;
        case Reply::CloseBox:
            dialog.close();
            break;
        case Reply::ProgramEnds:
            toolkit::AnswerOpenQuery();
            dialog.reject();
            break;
        }
    }

    // Replaces the selected default text, as the player's first keystroke does.
    void Type(QLineEdit &field)
    {
        field.selectAll();
        QTest::keyClick(&field, Qt::Key_Delete);
        for (const QChar c : typed_)
            QTest::sendKeyEvent(QTest::Click, &field, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }

    static QPushButton *Button(QDialog &dialog, const char *text)
    {
        for (QPushButton *button : dialog.findChildren<QPushButton *>()) {
            if (button->text() == QLatin1String(text))
                return button;
        }
        return nullptr;
    }

    Reply reply_ = Reply::Ok;
    QString typed_ = QStringLiteral("Eve");
};

// One run of the program from its start in a folder of its own, as main makes it:
// the game state, the main window, loaded and shown, and the hidden board window.
struct Session
{
    explicit Session(const std::optional<QByteArray> &recordsFile = std::nullopt)
        : folder(recordsFile)
        , form1(game)
        , form2(game, form1.TableLabels())
    {
        form1.SetBoardWindow([this]() -> TForm2 & { return form2; });
        form1.show();
    }

    RecordsTable Table() const { return ReadRecordLabels(form1.TableLabels()); }

    Folder folder;
    ModalAnswerer answerer;
    GameState game;
    TForm1 form1;
    TForm2 form2;
};

// Runs a suite in the application as the program makes it, titled "Kugelix" for
// the error box's caption, at the 96 pixels per inch the layout is given in.
template<class Suite>
int RunSuite(int argc, char *argv[])
{
    toolkit::Application application(argc, argv, QStringLiteral("Kugelix"), TForm1::NamesColour());
    application.setAttribute(Qt::AA_Use96Dpi, true);
    Suite suite;
    return QTest::qExec(&suite, argc, argv);
}

#define KUGELIX_TEST_MAIN(Suite) \
    int main(int argc, char *argv[]) \
    { \
        return RunSuite<Suite>(argc, argv); \
    }
