// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/input_query.h"

#include "toolkit/font.h"
#include "toolkit/text.h"

#include <QCoreApplication>
#include <QDialog>
#include <QEvent>
#include <QScreen>
#include <QWindow>

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QValidator>

#include <cstdlib>
#include <optional>

namespace toolkit {
namespace {

// Runs a modal one-line text box and passes its answer to a callback. InputQuery builds the dialog
// on its stack, registers an answer with Application through OpenQuery, and waits in the dialog's
// own event loop. AnswerOpenQuery can take that registered answer and call it during the wait; a
// flag local to InputQuery then stops a second answer once the loop ends.
constexpr int kMaxLength = 255;

// Removes CR, LF and Ctrl-Z from whatever is typed or pasted.
class OneLineValidator : public QValidator
{
public:
    using QValidator::QValidator;
    State validate(QString &input, int &position) const override
    {
        // Runs from the end so that a removal shifts only characters already checked.
        for (qsizetype i = input.size() - 1; i >= 0; --i) {
            const QChar c = input[i];
            if (c == QLatin1Char('\r') || c == QLatin1Char('\n') || c == QChar(0x1A)) {
                input.remove(i, 1);
                // Keeps the cursor beside the same character: in "ab\ncd" with the cursor at 5,
                // removing index 2 moves it to 4.
                if (position > i)
                    --position;
            }
        }
        // The text has been repaired in place, so no input is ever refused.
        return Acceptable;
    }
};

// Centres a window's frame on its screen. Until the window manager has framed the
// window only its client area is known, which is centred meanwhile; the frame is
// centred once its extents are known. Later moves, the user's own, are left alone.
class FrameCentring : public QObject
{
public:
    // The window owns the filter as its child, so the reference to it stays valid while events
    // arrive.
    explicit FrameCentring(QWidget &window)
        : QObject(&window)
        , window_(window)
    {
        window.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::Show:
        case QEvent::Move:
        case QEvent::WindowActivate:
        case QEvent::Paint:
            Centre();
            break;
        default:
            break;
        }
        // The events are only watched; the window still handles them itself.
        return false;
    }

private:
    void Centre()
    {
        // A widget has no window handle until its native window is created.
        QWindow *handle = window_.windowHandle();
        if (!handle)
            return;
        const QMargins frame = handle->frameMargins();
        // An empty optional equals no margins, so the first call centres even when the frame's
        // extents are all zero.
        if (centredFor_ == frame)
            return;
        // Stored before the move below, whose own Move event would otherwise centre the window
        // again.
        centredFor_ = frame;
        const QRect screen = handle->screen()->geometry();
        const QSize frameSize = handle->size().grownBy(frame);
        // The position set is that of the client area, hence the added margin. On a screen 1920
        // wide, a 300 wide client with margins of 4 has a frame of 308, which starts at 806, and
        // the client at 810.
        handle->setPosition(screen.x() + (screen.width() - frameSize.width()) / 2 + frame.left(),
                            screen.y() + (screen.height() - frameSize.height()) / 2 + frame.top());
    }

    QWidget &window_;
    std::optional<QMargins> centredFor_;
};

QPushButton *AddButton(QHBoxLayout *row, const QString &text, QDialog *dialog, bool accept)
{
    auto *button = new QPushButton(text, dialog);
    QObject::connect(button, &QPushButton::clicked, dialog,
                     accept ? &QDialog::accept : &QDialog::reject);
    row->addWidget(button);
    return button;
}

// The answer of the box that is open, kept by the application: an ending the
// program does not see coming (an exit the toolkit forces after a lost display)
// still finds it. Its exit handler is made when the first box opens, after
// everything that the box and the labels its answer changes use: exit handlers
// run in the reverse order of their making, so this one answers while those
// still work.
class OpenQueryRegistry : public QObject
{
    Q_OBJECT
public:
    static OpenQueryRegistry *Of(QCoreApplication *application)
    {
        if (!application)
            return nullptr;
        auto *registry =
                application->findChild<OpenQueryRegistry *>(QString(), Qt::FindDirectChildrenOnly);
        return registry ? registry : new OpenQueryRegistry(application);
    }

    std::function<void()> Swap(std::function<void()> answer)
    {
        if (answer && !answersAtExit_)
            answersAtExit_ = std::atexit(&AnswerOpenQuery) == 0;
        std::swap(answer_, answer);
        return answer;
    }

private:
    using QObject::QObject;

    bool answersAtExit_ = false;
    std::function<void()> answer_;
};

std::function<void()> SwapOpenQuery(std::function<void()> answer)
{
    OpenQueryRegistry *registry = OpenQueryRegistry::Of(QCoreApplication::instance());
    return registry ? registry->Swap(std::move(answer)) : std::function<void()>();
}

// Makes the box's answer the open query's for as long as the box is open.
class OpenQuery
{
public:
    explicit OpenQuery(std::function<void()> answer)
        : outer_(SwapOpenQuery(std::move(answer)))
    { }
    OpenQuery(const OpenQuery &) = delete;
    OpenQuery &operator=(const OpenQuery &) = delete;
    ~OpenQuery() { SwapOpenQuery(std::move(outer_)); }

private:
    std::function<void()> outer_;
};

} // namespace

void InputQuery(QWidget *owner, const QString &caption, const QString &prompt,
                const QByteArray &defaultText,
                const std::function<void(const QByteArray &answer)> &answered)
{
    QDialog dialog(owner ? owner->window() : nullptr);
    dialog.setObjectName(QStringLiteral("InputQuery"));
    dialog.setWindowTitle(caption);
    dialog.setFont(WindowFont());
    dialog.setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    auto *layout = new QVBoxLayout(&dialog);
    auto *label = new QLabel(prompt, &dialog);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    layout->addWidget(label);
    auto *field = new QLineEdit(&dialog);
    // A longer default is cut in the field only; cancelling still answers with the whole of
    // defaultText.
    field->setMaxLength(kMaxLength);
    field->setValidator(new OneLineValidator(field));
    field->setText(FromCp1251(defaultText));
    field->selectAll();
    label->setBuddy(field);
    layout->addWidget(field);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    AddButton(buttons, QStringLiteral("OK"), &dialog, true)->setDefault(true);
    AddButton(buttons, QStringLiteral("Cancel"), &dialog, false);
    layout->addLayout(buttons);
    // A dialog border: the box keeps the size of its contents.
    field->setMinimumWidth(276);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    new FrameCentring(dialog);
    bool answeredYet = false;
    const auto answer = [&](const QByteArray &text) {
        // Set before the callback runs, so a callback that throws is not called a second time.
        answeredYet = true;
        answered(text);
    };
    // Declared after the dialog and the lambda it refers to, so it is withdrawn before either is
    // destroyed.
    const OpenQuery open([&] { answer(ToCp1251(field->text())); });
    const bool accepted = dialog.exec() == QDialog::Accepted;
    if (!answeredYet)
        answer(accepted ? ToCp1251(field->text()) : defaultText);
}

void AnswerOpenQuery()
{
    const std::function<void()> answer = SwapOpenQuery({});
    if (!answer)
        return;
    try {
        answer();
    } catch (const std::exception &) { }
}

} // namespace toolkit

#include "input_query.moc"
