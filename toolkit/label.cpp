// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/label.h"

#include "toolkit/palette.h"
#include "toolkit/text.h"

#include <QGuiApplication>
#include <QPainter>

namespace toolkit {
namespace {

constexpr int kTextFlags = Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine | Qt::TextShowMnemonic;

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
    FitWidth();
}

QString Label::ShownText() const
{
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
    captionLabel_ = caption;
    caption->captionFor_ = this;
}

void Label::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(rect(), kTextFlags, text_);
}

void Label::FitWidth()
{
    if (sizing_ == Sizing::ToText)
        resize(fontMetrics().size(kTextFlags, text_).width(), height());
}

} // namespace toolkit
