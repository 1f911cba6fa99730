// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QWidget>

namespace toolkit {

// A text label. Its caption is 8-bit Windows-1251 text, shown as plain text only,
// never read as markup. "&" is a mnemonic prefix: "&&" shows one "&", a single "&"
// is not drawn and underlines the character after it. The label fills its own
// rectangle with the window's background. It either keeps a fixed width and cuts
// the text at its right edge, or sizes its width to the text, measured as far as
// its parent shows it.
// Its accessible name is the text it shows.
class Label : public QWidget
{
    Q_OBJECT
public:
    enum class Sizing { Fixed, ToText };

    Label(QWidget *parent, const QString &name, const QRect &geometry, Sizing sizing,
          const QByteArray &caption);

    const QByteArray &Caption() const { return caption_; }
    // An unchanged caption draws nothing and allocates nothing; false then.
    bool SetCaption(QByteArrayView caption);
    // The text's colour, where the desktop does not ask for high contrast.
    void SetColour(const QColor &colour);
    void SetBold(bool bold);

    // The characters as drawn: the mnemonic prefixes removed.
    QString ShownText() const;

    // The label that says what this one shows, such as "Ваш счет:" for the score:
    // screen readers read this label as labelled by it.
    void SetCaptionLabel(Label *caption);
    Label *CaptionLabel() const { return captionLabel_; }
    Label *CaptionFor() const { return captionFor_; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    struct Part
    {
        QString text;
        int width = 0;
    };
    void FitWidth();
    Part PartReaching(int x) const;

    QByteArray caption_;
    QString text_;
    Sizing sizing_;
    Label *captionLabel_ = nullptr;
    Label *captionFor_ = nullptr;
};

} // namespace toolkit
