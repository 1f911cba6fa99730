// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/label.h"

#include "toolkit/palette.h"
#include "toolkit/text.h"

#include <QGuiApplication>
#include <QPaintEvent>
#include <QPainter>

#include <limits>

namespace toolkit {
namespace {

constexpr int kTextFlags = Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine | Qt::TextShowMnemonic;
// The characters a long text is first measured by; each later try takes four times more.
constexpr qsizetype kFirstPart = 64;

} // namespace

Label::Label(QWidget *parent, const QString &name, const QRect &geometry, Sizing sizing,
             const QByteArray &caption)
    : QWidget(parent)
    , caption_(caption)
    , text_(FromCp1251(caption))
    , sizing_(sizing)
{
    setObjectName(name);
    setGeometry(geometry);
    setAutoFillBackground(true);
    FitWidth();
    setAccessibleName(ShownText());
}

// Both texts are made before either is stored: should memory run out, the label
// keeps showing the caption it holds.
bool Label::SetCaption(QByteArrayView caption)
{
    if (caption == caption_)
        return false;
    QByteArray bytes = caption.toByteArray();
    QString text = FromCp1251(bytes);
    caption_.swap(bytes);
    text_.swap(text);
    FitWidth();
    setAccessibleName(ShownText());
    update();
    return true;
}

// Under high contrast the label keeps the system's text colour.
void Label::SetColour(const QColor &colour)
{
    if (DesktopAsksForHighContrast(QGuiApplication::palette()))
        return;
    QPalette palette = this->palette();
    palette.setColor(QPalette::WindowText, colour);
    setPalette(palette);
}

void Label::SetBold(bool bold)
{
    QFont font = this->font();
    font.setBold(bold);
    setFont(font);
    // Must follow setFont, as the width is measured with the widget's current font.
    FitWidth();
}

QString Label::ShownText() const
{
    if (!text_.contains(QLatin1Char('&')))
        return text_;
    QString shown;
    for (qsizetype i = 0; i < text_.size(); ++i) {
        if (text_[i] == QLatin1Char('&') && ++i == text_.size())
            break;
        shown += text_[i];
    }
    return shown;
}

void Label::SetCaptionLabel(Label *caption)
{
    // Links both labels, so that either can be found from the other; caption must not be null.
    captionLabel_ = caption;
    caption->captionFor_ = this;
}

// Lays out only the part of the text that reaches into the repainted area: a long
// text costs no more than what is shown of it.
void Label::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(rect(), kTextFlags, PartReaching(event->rect().right()).text);
}

// Nothing of a label is drawn past its parent's right edge, so a text reaching
// beyond it is measured only that far.
void Label::FitWidth()
{
    if (sizing_ != Sizing::ToText)
        return;
    const int edge =
            parentWidget() ? parentWidget()->width() - x() : std::numeric_limits<int>::max();
    resize(PartReaching(edge).width, height());
}

// The shortest start of the text, tried in growing lengths, that reaches past x
// by a line's height, which covers glyphs leaning back over their start: the text
// after it draws nothing up to x. The whole text when it reaches no farther.
Label::Part Label::PartReaching(int x) const
{
    const QFontMetrics metrics = fontMetrics();
    const int reach = x > std::numeric_limits<int>::max() - metrics.height()
            ? std::numeric_limits<int>::max()
            : x + metrics.height();
    for (qsizetype length = kFirstPart;; length *= 4) {
        const QString part = text_.left(length);
        const int width = metrics.size(kTextFlags, part).width();
        if (length >= text_.size() || width > reach)
            return {part, width};
    }
}

} // namespace toolkit
