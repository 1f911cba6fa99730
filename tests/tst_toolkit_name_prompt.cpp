// SPDX-License-Identifier: GPL-3.0-or-later
#include "records_fixture.h"
#include "toolkit/application.h"
#include "toolkit/error.h"
#include "toolkit/input_query.h"
#include "toolkit/push_button.h"
#include "toolkit/text.h"
#include "toolkit_fixture.h"

#include <QAccessible>
#include <QClipboard>
#include <QDialog>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <functional>

// The name prompt: its box, its answers and its one-line field.

namespace {

// Tests the modal prompt that InputQuery opens and the Windows-1251 bytes it returns. InputQuery
// does not return while its box is open, so AskWith sets up the work beforehand: when the box
// appears, it gathers the dialog's parts in this struct, hands them to the test's callback, and
// closes the box if the callback did not. The pointers belong to the dialog, so callbacks copy
// values into locals for the checks after AskWith. Each test checks boxSeen first, since the
// callback is skipped when a part is missing.
struct QueryBox
{
    QDialog *dialog;
    QLabel *prompt;
    QLineEdit *field;
    QPushButton *ok;
    QPushButton *cancel;
};

// The whole caption must match, so "&OK" is not found as "OK". The null returned then makes
// AskWith report the box as not seen.
QPushButton *ButtonWithText(const QDialog *dialog, const QString &text)
{
    for (QPushButton *button : dialog->findChildren<QPushButton *>()) {
        if (button->text() == text)
            return button;
    }
    return nullptr;
}

struct Answer
{
    bool boxSeen = false;
    bool leftOpen = false;
    QByteArray text;
};

// Runs InputQuery while act works its box. A box act leaves open is cancelled,
// and that is reported, so a broken closing cannot pass for a cancel.
Answer AskWith(const QByteArray &defaultText, std::function<void(const QueryBox &)> act,
               const QString &caption = QStringLiteral("New record"),
               const QString &prompt = QStringLiteral("Your name:"))
{
    Answer answer;
    WhenModalOpens([&answer, act](QWidget *modal) {
        auto *dialog = qobject_cast<QDialog *>(modal);
        if (!dialog)
            return;
        const QueryBox box {dialog, dialog->findChild<QLabel *>(), dialog->findChild<QLineEdit *>(),
                            ButtonWithText(dialog, QStringLiteral("OK")),
                            ButtonWithText(dialog, QStringLiteral("Cancel"))};
        answer.boxSeen = box.prompt && box.field && box.ok && box.cancel;
        if (answer.boxSeen)
            act(box);
        answer.leftOpen = dialog->isVisible();
        if (answer.leftOpen)
            dialog->done(QDialog::Rejected);
    });
    toolkit::InputQuery(nullptr, caption, prompt, defaultText,
                        [&answer](const QByteArray &text) { answer.text = text; });
    return answer;
}

// The first two accept the typed text; the other three must return the default unchanged.
enum class Closing { OkButton, EnterKey, CancelButton, EscapeKey, CloseBox };

enum class Entry { Insert, Paste, InputMethod };

} // namespace

Q_DECLARE_METATYPE(Closing)
Q_DECLARE_METATYPE(Entry)

class NamePromptTest : public QObject
{
    Q_OBJECT

private slots:
    void inputQueryShowsItsBox();
    void inputQueryFieldIsNamedByItsPrompt();
    void inputQueryAnswers_data();
    void inputQueryAnswers();
    void inputQueryFieldTakesOneLine_data();
    void inputQueryFieldTakesOneLine();
    void anEndingAnswersTheOpenQueryOnce_data();
    void anEndingAnswersTheOpenQueryOnce();
};

void NamePromptTest::inputQueryShowsItsBox()
{
    struct
    {
        QString name, title, prompt, text, selected;
        int maxLength = 0;
        bool okIsDefault = false;
    } seen;
    const Answer answer = AskWith(
            kPlayerNameCp1251,
            [&seen](const QueryBox &box) {
                // The values have to follow the order in which the members are declared: five
                // strings, the length, then the flag.
                seen = {box.dialog->objectName(), box.dialog->windowTitle(), box.prompt->text(),
                        box.field->text(),        box.field->selectedText(), box.field->maxLength(),
                        box.ok->isDefault()};
                box.cancel->click();
            },
            QStringLiteral("New record"), QStringLiteral("You are in the table. Your name:"));
    QVERIFY(answer.boxSeen);
    QVERIFY(!answer.leftOpen);
    QCOMPARE(seen.name, QStringLiteral("InputQuery"));
    QCOMPARE(seen.title, QStringLiteral("New record"));
    QCOMPARE(seen.prompt, QStringLiteral("You are in the table. Your name:"));
    QCOMPARE(seen.text, QStringLiteral("Игрок"));
    // The default starts fully selected, so the first key typed replaces it. The answer tests rely
    // on this.
    QCOMPARE(seen.selected, QStringLiteral("Игрок"));
    QCOMPARE(seen.maxLength, 255);
    QVERIFY(seen.okIsDefault);
}

// A screen reader names the field after the prompt above it.
void NamePromptTest::inputQueryFieldIsNamedByItsPrompt()
{
    QString fieldName;
    QObject *buddy = nullptr;
    const Answer answer = AskWith(
            kPlayerNameCp1251,
            [&](const QueryBox &box) {
                // After the box has closed, this pointer is only compared with null and never
                // followed.
                buddy = box.prompt->buddy();
                fieldName =
                        QAccessible::queryAccessibleInterface(box.field)->text(QAccessible::Name);
                box.cancel->click();
            },
            QStringLiteral("Игрок"), QStringLiteral("Введите ваше имя"));
    QVERIFY(answer.boxSeen);
    QVERIFY(buddy != nullptr);
    QCOMPARE(fieldName, QStringLiteral("Введите ваше имя"));
}

void NamePromptTest::inputQueryAnswers_data()
{
    QTest::addColumn<QByteArray>("defaultText");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<Closing>("closing");
    QTest::addColumn<QByteArray>("answer");
    const QByteArray player = "Player";
    // Windows-1251 assigns no character to 0x98, so the byte is at risk when the default is turned
    // into text and back. It must survive both OK and Cancel.
    const QByteArray withNoCharacter = "a\x98z";
    QTest::newRow("OK, default untouched")
            << kPlayerNameCp1251 << QString() << Closing::OkButton << kPlayerNameCp1251;
    // The expected bytes are split after \xB9 because a hex escape takes in all hex digits that
    // follow and would read \xB91 as one value.
    QTest::newRow("OK, edited text in Windows-1251")
            << player << QStringLiteral("Иван №1") << Closing::OkButton
            << QByteArray("\xC8\xE2\xE0\xED \xB9"
                          "1");
    QTest::newRow("OK, field emptied")
            << player << QStringLiteral("") << Closing::OkButton << QByteArray("");
    QTest::newRow("OK keeps surrounding spaces") << player << QStringLiteral("  Anna Berg ")
                                                 << Closing::OkButton << QByteArray("  Anna Berg ");
    QTest::newRow("Enter takes OK")
            << player << QStringLiteral("Anna") << Closing::EnterKey << QByteArray("Anna");
    QTest::newRow("Cancel") << player << QStringLiteral("Anna") << Closing::CancelButton << player;
    QTest::newRow("Esc") << player << QStringLiteral("Anna") << Closing::EscapeKey << player;
    QTest::newRow("box closed") << player << QStringLiteral("Anna") << Closing::CloseBox << player;
    QTest::newRow("OK keeps byte 0x98")
            << withNoCharacter << QString() << Closing::OkButton << withNoCharacter;
    QTest::newRow("Cancel keeps byte 0x98") << withNoCharacter << QStringLiteral("Anna")
                                            << Closing::CancelButton << withNoCharacter;
}

void NamePromptTest::inputQueryAnswers()
{
    QFETCH(QByteArray, defaultText);
    QFETCH(QString, typed);
    QFETCH(Closing, closing);
    QFETCH(QByteArray, answer);
    const Answer asked = AskWith(defaultText, [&](const QueryBox &box) {
        // Null means the default is left alone, while an empty string that is not null still
        // clears the field.
        if (!typed.isNull()) {
            // One Backspace removes the whole default, since it is selected. Were it not, the rest
            // of it would turn up in the answer.
            QTest::keyClick(box.field, Qt::Key_Backspace);
            box.field->insert(typed);
        }
        switch (closing) {
        case Closing::OkButton:
            box.ok->click();
            break;
        case Closing::EnterKey:
            // The key goes to the field, where the user's focus would be, and must act on the
            // dialog from there; the same holds for Esc below.
            QTest::keyClick(box.field, Qt::Key_Return);
            break;
        case Closing::CancelButton:
            box.cancel->click();
            break;
        case Closing::EscapeKey:
            QTest::keyClick(box.field, Qt::Key_Escape);
            break;
        case Closing::CloseBox:
            box.dialog->close();
            break;
        }
    });
    QVERIFY(asked.boxSeen);
    QVERIFY(!asked.leftOpen);
    QCOMPARE(asked.text, answer);
}

void NamePromptTest::inputQueryFieldTakesOneLine_data()
{
    QTest::addColumn<Entry>("entry");
    QTest::addColumn<QByteArray>("defaultText");
    QTest::addColumn<int>("cursor");
    QTest::addColumn<QString>("entered");
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("cursorAfter");
    // Both line breaks and the 0x1A must vanish and the text around them close up: "abcd" with the
    // cursor at 4. The literal is split so that the 'd' is not read as part of the hex escape.
    const QString breaks = QStringLiteral("a\rb\nc\x1A"
                                          "d");
    QTest::newRow("inserted") << Entry::Insert << QByteArray() << 0 << breaks
                              << QStringLiteral("abcd") << 4;
    // Dropped characters must not move the cursor: it starts at 1, "a" and "b" go in, and it ends
    // at 3, not at 5.
    QTest::newRow("inserted inside") << Entry::Insert << QByteArray("XY") << 1
                                     << QStringLiteral("a\r\nb") << QStringLiteral("XabY") << 3;
    QTest::newRow("pasted") << Entry::Paste << QByteArray("XY") << 1 << breaks
                            << QStringLiteral("XabcdY") << 5;
    QTest::newRow("typed through an input method")
            << Entry::InputMethod << QByteArray("XY") << 1 << QStringLiteral("\x1Az\n")
            << QStringLiteral("XzY") << 2;
    // Of the 300 characters the first 255 are kept, the field's maximum length, and the cursor
    // stands after them.
    QTest::newRow("paste cut at 255")
            << Entry::Paste << QByteArray() << 0 << QString(300, QLatin1Char('a'))
            << QString(255, QLatin1Char('a')) << 255;
}

void NamePromptTest::inputQueryFieldTakesOneLine()
{
    QFETCH(Entry, entry);
    QFETCH(QByteArray, defaultText);
    QFETCH(int, cursor);
    QFETCH(QString, entered);
    QFETCH(QString, field);
    QFETCH(int, cursorAfter);
    QString seenText;
    int seenCursor = -1;
    const Answer asked = AskWith(defaultText, [&](const QueryBox &box) {
        // Setting the cursor also drops the selection the box opens with; otherwise the new text
        // would replace "XY" instead of going between the letters.
        box.field->setCursorPosition(cursor);
        switch (entry) {
        case Entry::Insert:
            box.field->insert(entered);
            break;
        case Entry::Paste:
            QGuiApplication::clipboard()->setText(entered);
            box.field->paste();
            break;
        case Entry::InputMethod: {
            QInputMethodEvent event;
            // Committed text reaches the field as an event, a different way in from insert() and
            // paste(), and must be filtered as well.
            event.setCommitString(entered);
            QCoreApplication::sendEvent(box.field, &event);
            break;
        }
        }
        // Read before OK is clicked, while the field is certain to exist.
        seenText = box.field->text();
        seenCursor = box.field->cursorPosition();
        box.ok->click();
    });
    QVERIFY(asked.boxSeen);
    QVERIFY(!asked.leftOpen);
    QCOMPARE(seenText, field);
    QCOMPARE(seenCursor, cursorAfter);
    // The answer must be the filtered text in Windows-1251, not the text as it was entered.
    QCOMPARE(asked.text, toolkit::ToCp1251(field));
}

void NamePromptTest::anEndingAnswersTheOpenQueryOnce_data()
{
    QTest::addColumn<bool>("answerFails");
    QTest::newRow("answer taken") << false;
    QTest::newRow("answer raises an error") << true;
}

// The field's text is the answer, as OK would give it, and the box closing after it
// answers nothing more; an error of that answer does not reach the ending.
void NamePromptTest::anEndingAnswersTheOpenQueryOnce()
{
    QFETCH(bool, answerFails);
    QByteArrayList answers;
    bool endingRaised = false;
    WhenModalOpens([&](QWidget *modal) {
        auto *dialog = qobject_cast<QDialog *>(modal);
        if (!dialog)
            return;
        dialog->findChild<QLineEdit *>()->setText(QStringLiteral("typed"));
        try {
            toolkit::AnswerOpenQuery();
        } catch (...) {
            endingRaised = true;
        }
        toolkit::AnswerOpenQuery();
        dialog->done(QDialog::Rejected);
    });
    toolkit::InputQuery(nullptr, QStringLiteral("Caption"), QStringLiteral("Prompt"), "default",
                        [&](const QByteArray &answer) {
                            answers << answer;
                            if (answerFails)
                                throw toolkit::Error(QStringLiteral("failed"));
                        });
    QCOMPARE(answers, QByteArrayList {"typed"});
    QVERIFY(!endingRaised);
    toolkit::AnswerOpenQuery();
    QCOMPARE(answers.size(), 1);
}

// The toolkit's own application, as the program makes it.
int main(int argc, char *argv[])
{
    toolkit::Application application(argc, argv, QStringLiteral("Kugelix"), Qt::black);
    application.setAttribute(Qt::AA_Use96Dpi, true);
    NamePromptTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_toolkit_name_prompt.moc"
