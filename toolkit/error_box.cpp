// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/error.h"

#include "toolkit/font.h"

#include <QCoreApplication>
#include <QFontDatabase>
#include <QGridLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QScreen>
#include <QStyle>
#include <QTextLayout>

#include <cmath>

namespace toolkit {
namespace {

// Room in a title bar beside its caption: the window icon and the minimise,
// maximise and close buttons, each about as wide as the bar is high, and margins.
constexpr int kTitleBarCells = 6;
// Text wider than this wraps, as in Qt's own message box: at most half the screen.
constexpr int kWrapWidth = 500;

// The message as the box shows it: wrapped at word boundaries, and inside a word
// only where the word alone is wider than a line, so that no line runs past the
// box; below the lines that fit in half the screen's height it is cut off with an
// ellipsis. Only those lines are laid out, however long the message.
class MessageText : public QWidget
{
public:
    MessageText(const QString &message, QWidget *parent)
        : QWidget(parent)
    {
        const QRect screen = this->screen()->availableGeometry();
        wrapWidth_ = std::min(screen.width() / 2, kWrapWidth);
        maxLines_ = std::max(1, screen.height() / 2 / fontMetrics().lineSpacing());
        // No glyph is narrower than a pixel, so the lines hold no more than this.
        text_ = message.left(qsizetype(wrapWidth_) * maxLines_);
        shortened_ = text_.size() < message.size();
        text_.replace(QLatin1Char('\n'), QChar::LineSeparator);
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }

    QSize sizeHint() const override
    {
        LayOut(wrapWidth_);
        qreal widest = 0;
        for (int i = 0; i < layout_.lineCount(); ++i)
            widest = std::max(widest, layout_.lineAt(i).naturalTextWidth());
        return QSize(int(std::ceil(widest)), height_);
    }
    QSize minimumSizeHint() const override { return sizeHint(); }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override
    {
        LayOut(width);
        return height_;
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        LayOut(width());
        QPainter painter(this);
        painter.setPen(palette().color(QPalette::WindowText));
        const int whole = cut_ ? layout_.lineCount() - 1 : layout_.lineCount();
        for (int i = 0; i < whole; ++i)
            layout_.lineAt(i).draw(&painter, QPointF());
        if (cut_) {
            const QTextLine last = layout_.lineAt(whole);
            const QString rest = text_.mid(last.textStart());
            painter.drawText(QPointF(0, last.y() + last.ascent()),
                             fontMetrics().elidedText(rest, Qt::ElideRight, width()));
        }
    }

private:
    void LayOut(int width) const
    {
        if (width == laidOutWidth_)
            return;
        laidOutWidth_ = width;
        layout_.setText(text_);
        layout_.setFont(font());
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout_.setTextOption(option);
        layout_.beginLayout();
        qreal y = 0;
        for (int i = 0; i < maxLines_; ++i) {
            QTextLine line = layout_.createLine();
            if (!line.isValid())
                break;
            line.setLineWidth(width);
            line.setPosition(QPointF(0, y));
            y += line.height();
        }
        layout_.endLayout();
        height_ = int(std::ceil(y));
        cut_ = shortened_ || LaidOutLength() < text_.size();
    }

    // The characters that the laid-out lines hold.
    qsizetype LaidOutLength() const
    {
        if (layout_.lineCount() == 0)
            return 0;
        const QTextLine last = layout_.lineAt(layout_.lineCount() - 1);
        return last.textStart() + last.textLength();
    }

    QString text_;
    int wrapWidth_ = kWrapWidth;
    int maxLines_ = 1;
    bool shortened_ = false;
    mutable QTextLayout layout_;
    mutable int laidOutWidth_ = -1;
    mutable int height_ = 0;
    mutable bool cut_ = false;
};

// The width a title bar needs to show the whole caption. The window manager's
// font is unknown; the system's title font, bold, stands in for it.
int TitleBarWidth(const QWidget &window)
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::TitleFont);
    font.setBold(true);
    const int cell = window.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &window);
    return QFontMetrics(font).horizontalAdvance(window.windowTitle()) + kTitleBarCells * cell;
}

// Qt's message box, showing its text through MessageText in place of its own
// label, which can neither break a word wider than the screen nor stop at the
// screen's height. Its text, icon and buttons stay those of QMessageBox.
class ErrorBox : public QMessageBox
{
public:
    ErrorBox(const QString &text, QWidget *parent)
        : QMessageBox(QMessageBox::Critical, QCoreApplication::applicationName(), text,
                      QMessageBox::Ok, parent)
    {
        setTextFormat(Qt::PlainText);
        setFont(WindowFont());
        auto *grid = qobject_cast<QGridLayout *>(layout());
        auto *label = findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
        if (!grid || !label)
            return; // a box laid out otherwise keeps its own label

        delete grid->replaceWidget(label, new MessageText(text, this));
        label->hide();
        grid->addItem(new QSpacerItem(TitleBarWidth(*this), 0, QSizePolicy::Fixed),
                      grid->rowCount(), 0, 1, grid->columnCount());
    }
};

} // namespace

// A hidden window has no place on the screen that a box could belong to: the
// start-up box comes before the main window is shown.
void ShowErrorBox(const QString &message, QWidget *window)
{
    QWidget *owner = window ? window->window() : nullptr;
    ErrorBox box(ErrorBoxText(message), owner && owner->isVisible() ? owner : nullptr);
    box.exec();
}

} // namespace toolkit
