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

struct QueryBox
{
    QDialog *dialog;
    QLabel *prompt;
    QLineEdit *field;
    QPushButton *ok;
    QPushButton *cancel;
};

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

enum class Closing { OkButton, EnterKey, CancelButton, EscapeKey, CloseBox };

enum class Entry { Insert, Paste, InputMethod };

struct Part
{
    QString text;
    int start = -1;
    int end = -1;
    bool operator==(const Part &other) const
    {
        return text == other.text && start == other.start && end == other.end;
    }
};

char *toString(const Part &part)
{
    return QTest::toString(
            QStringLiteral("\"%1\" %2..%3").arg(part.text).arg(part.start).arg(part.end));
}

enum class Side { Before, At, After };

Part PartOf(QAccessibleTextInterface &text, Side side, QAccessible::TextBoundaryType boundary,
            int offset)
{
    Part part;
    switch (side) {
    case Side::Before:
        part.text = text.textBeforeOffset(offset, boundary, &part.start, &part.end);
        break;
    case Side::At:
        part.text = text.textAtOffset(offset, boundary, &part.start, &part.end);
        break;
    case Side::After:
        part.text = text.textAfterOffset(offset, boundary, &part.start, &part.end);
        break;
    }
    return part;
}

// What a reader expects of a text cut into parts: the part that holds offset, or
// the one before or after it. A cursor at the end of the text stands in its last
// word or line; after the last character there is none. Outside the text, nothing.
Part ExpectedPart(const QStringList &parts, Side side, bool characters, int offset)
{
    QList<int> starts {0};
    for (const QString &part : parts)
        starts << starts.last() + int(part.size());
    const int length = starts.last();
    if (offset < 0 || offset > length)
        return {};
    int at = 0;
    while (at < parts.size() && starts[at + 1] <= offset)
        ++at;
    if (offset == length && !characters && !parts.isEmpty())
        at = int(parts.size()) - 1;
    const int index = at + (side == Side::Before ? -1 : side == Side::After ? 1 : 0);
    if (index < 0 || index >= parts.size())
        return {};
    return {parts[index], starts[index], starts[index + 1]};
}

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
    void aFieldReadsEveryPartAtEveryOffset_data();
    void aFieldReadsEveryPartAtEveryOffset();
    void aFieldsTextIsOneRunOfAttributes_data();
    void aFieldsTextIsOneRunOfAttributes();
    void theNameIsReadWholeAsTheCursorMoves_data();
    void theNameIsReadWholeAsTheCursorMoves();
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
    const QByteArray withNoCharacter = "a\x98z";
    QTest::newRow("OK, default untouched")
            << kPlayerNameCp1251 << QString() << Closing::OkButton << kPlayerNameCp1251;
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
        if (!typed.isNull()) {
            QTest::keyClick(box.field, Qt::Key_Backspace);
            box.field->insert(typed);
        }
        switch (closing) {
        case Closing::OkButton:
            box.ok->click();
            break;
        case Closing::EnterKey:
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
    const QString breaks = QStringLiteral("a\rb\nc\x1A"
                                          "d");
    QTest::newRow("inserted") << Entry::Insert << QByteArray() << 0 << breaks
                              << QStringLiteral("abcd") << 4;
    QTest::newRow("inserted inside") << Entry::Insert << QByteArray("XY") << 1
                                     << QStringLiteral("a\r\nb") << QStringLiteral("XabY") << 3;
    QTest::newRow("pasted") << Entry::Paste << QByteArray("XY") << 1 << breaks
                            << QStringLiteral("XabcdY") << 5;
    QTest::newRow("typed through an input method")
            << Entry::InputMethod << QByteArray("XY") << 1 << QStringLiteral("\x1Az\n")
            << QStringLiteral("XzY") << 2;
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
            event.setCommitString(entered);
            QCoreApplication::sendEvent(box.field, &event);
            break;
        }
        }
        seenText = box.field->text();
        seenCursor = box.field->cursorPosition();
        box.ok->click();
    });
    QVERIFY(asked.boxSeen);
    QVERIFY(!asked.leftOpen);
    QCOMPARE(seenText, field);
    QCOMPARE(seenCursor, cursorAfter);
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

void NamePromptTest::aFieldReadsEveryPartAtEveryOffset_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("boundary");
    QTest::addColumn<QStringList>("parts");
    const QString name = QStringLiteral("Игрок");
    const QStringList whole {name};
    for (const auto &[boundary, label] : {std::pair {QAccessible::WordBoundary, "word"},
                                          {QAccessible::SentenceBoundary, "sentence"},
                                          {QAccessible::LineBoundary, "line"},
                                          {QAccessible::ParagraphBoundary, "paragraph"},
                                          {QAccessible::NoBoundary, "all"}}) {
        QTest::addRow("name, %s", label) << name << int(boundary) << whole;
        QTest::addRow("empty, %s", label) << QString() << int(boundary) << QStringList();
    }
    QTest::newRow("name, character")
            << name << int(QAccessible::CharBoundary)
            << QStringList {QStringLiteral("И"), QStringLiteral("г"), QStringLiteral("р"),
                            QStringLiteral("о"), QStringLiteral("к")};
    QTest::newRow("empty, character")
            << QString() << int(QAccessible::CharBoundary) << QStringList();
    // A word takes the spaces and punctuation after it: moving a word on, a screen
    // reader says the word passed.
    QTest::newRow("two words, word")
            << QStringLiteral("Анна Мария") << int(QAccessible::WordBoundary)
            << QStringList {QStringLiteral("Анна "), QStringLiteral("Мария")};
    QTest::newRow("spaces around, word")
            << QStringLiteral("  Игрок  Иванов ") << int(QAccessible::WordBoundary)
            << QStringList {QStringLiteral("  "), QStringLiteral("Игрок  "),
                            QStringLiteral("Иванов ")};
    QTest::newRow("spaces around, line")
            << QStringLiteral("  Игрок  Иванов ") << int(QAccessible::LineBoundary)
            << QStringList {QStringLiteral("  Игрок  Иванов ")};
    QTest::newRow("only spaces, word") << QStringLiteral("   ") << int(QAccessible::WordBoundary)
                                       << QStringList {QStringLiteral("   ")};
    QTest::newRow("two sentences, word")
            << QStringLiteral("Да. Нет.") << int(QAccessible::WordBoundary)
            << QStringList {QStringLiteral("Да. "), QStringLiteral("Нет.")};
    QTest::newRow("two sentences, sentence")
            << QStringLiteral("Да. Нет.") << int(QAccessible::SentenceBoundary)
            << QStringList {QStringLiteral("Да. "), QStringLiteral("Нет.")};
    // An accent typed after its letter is one character with it.
    QTest::newRow("accented letter, character")
            << QStringLiteral("е\u0301ж") << int(QAccessible::CharBoundary)
            << QStringList {QStringLiteral("е\u0301"), QStringLiteral("ж")};
}

// Screen readers ask for the character, word, sentence, line or paragraph at, before
// and after any offset, the end of the text and beyond included. Each answer is
// the part it asked for, whole, with its own offsets; -1 asks at the end and
// -2 at the cursor.
void NamePromptTest::aFieldReadsEveryPartAtEveryOffset()
{
    QFETCH(QString, text);
    QFETCH(int, boundary);
    QFETCH(QStringList, parts);
    QLineEdit field(text);
    QAccessibleTextInterface *reading =
            QAccessible::queryAccessibleInterface(&field)->textInterface();
    QVERIFY(reading);
    QCOMPARE(reading->characterCount(), text.size());
    const auto type = QAccessible::TextBoundaryType(boundary);
    const bool characters = type == QAccessible::CharBoundary;
    field.setCursorPosition(int(text.size()) / 2);
    for (const Side side : {Side::Before, Side::At, Side::After}) {
        for (int offset = -3; offset <= text.size() + 2; ++offset) {
            const int meant = offset == -1 ? int(text.size())
                    : offset == -2         ? field.cursorPosition()
                                           : offset;
            QCOMPARE(PartOf(*reading, side, type, offset),
                     ExpectedPart(parts, side, characters, meant));
        }
    }
}

void NamePromptTest::aFieldsTextIsOneRunOfAttributes_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("name") << QStringLiteral("Игрок");
    QTest::newRow("two words") << QStringLiteral("Анна Мария");
    QTest::newRow("empty") << QString();
}

// Orca speaks a line run by run of its attributes. A field has none, and its one
// run covers the whole text, wherever it is asked for: runs that ended where they
// were asked for left the last character unspoken ("Игро").
void NamePromptTest::aFieldsTextIsOneRunOfAttributes()
{
    QFETCH(QString, text);
    QLineEdit field(text);
    QAccessibleTextInterface *reading =
            QAccessible::queryAccessibleInterface(&field)->textInterface();
    QVERIFY(reading);
    const int length = int(text.size());
    for (int offset = -1; offset <= length + 1; ++offset) {
        Part run;
        run.text = reading->attributes(offset, &run.start, &run.end);
        const bool inText = offset >= 0 && offset <= length;
        const Part wholeText {QString(), 0, length};
        QCOMPARE(run, inText ? wholeText : Part());
    }
}

void NamePromptTest::theNameIsReadWholeAsTheCursorMoves_data()
{
    QTest::addColumn<QList<QKeyCombination>>("keys");
    QTest::addColumn<int>("cursor");
    QTest::addColumn<QString>("character");
    QTest::newRow("as the box opens") << QList<QKeyCombination>() << 5 << QString();
    QTest::newRow("home") << QList<QKeyCombination> {Qt::Key_Home} << 0 << QStringLiteral("И");
    QTest::newRow("home, next word")
            << QList<QKeyCombination> {Qt::Key_Home, Qt::ControlModifier | Qt::Key_Right} << 5
            << QString();
    QTest::newRow("home, next word, previous word")
            << QList<QKeyCombination> {Qt::Key_Home, Qt::ControlModifier | Qt::Key_Right,
                                       Qt::ControlModifier | Qt::Key_Left}
            << 0 << QStringLiteral("И");
    QTest::newRow("home, end") << QList<QKeyCombination> {Qt::Key_Home, Qt::Key_End} << 5
                               << QString();
}

// The default name, with the cursor moved as a player moves it, read as a screen
// reader reads a field: its whole text, the word and line at the cursor, the
// character at it and the one before.
void NamePromptTest::theNameIsReadWholeAsTheCursorMoves()
{
    QFETCH(QList<QKeyCombination>, keys);
    QFETCH(int, cursor);
    QFETCH(QString, character);
    const QString name = QStringLiteral("Игрок");
    struct
    {
        QString value, all;
        int cursor = -1;
        Part word, line, character, before;
    } read;
    const Answer answer = AskWith(kPlayerNameCp1251, [&](const QueryBox &box) {
        for (const QKeyCombination key : keys)
            QTest::keyClick(box.field, key.key(), key.keyboardModifiers());
        QAccessibleInterface *field = QAccessible::queryAccessibleInterface(box.field);
        QAccessibleTextInterface &text = *field->textInterface();
        constexpr int kAtCursor = -2;
        read = {field->text(QAccessible::Value),
                text.text(0, text.characterCount()),
                text.cursorPosition(),
                PartOf(text, Side::At, QAccessible::WordBoundary, kAtCursor),
                PartOf(text, Side::At, QAccessible::LineBoundary, kAtCursor),
                PartOf(text, Side::At, QAccessible::CharBoundary, kAtCursor),
                PartOf(text, Side::Before, QAccessible::CharBoundary, kAtCursor)};
        box.ok->click();
    });
    QVERIFY(answer.boxSeen);
    QCOMPARE(read.value, name);
    QCOMPARE(read.all, name);
    QCOMPARE(read.cursor, cursor);
    QCOMPARE(read.word, (Part {name, 0, 5}));
    QCOMPARE(read.line, (Part {name, 0, 5}));
    const Part atCursor = character.isEmpty() ? Part() : Part {character, cursor, cursor + 1};
    const Part beforeCursor =
            cursor == 0 ? Part() : Part {name.mid(cursor - 1, 1), cursor - 1, cursor};
    QCOMPARE(read.character, atCursor);
    QCOMPARE(read.before, beforeCursor);
    QCOMPARE(answer.text, kPlayerNameCp1251);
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
