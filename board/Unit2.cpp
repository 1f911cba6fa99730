// SPDX-License-Identifier: GPL-3.0-or-later
#include "board/Unit2.h"

#include "board/announcements.h"
#include "board/cells.h"
#include "board/countdown.h"
#include "board/geometry.h"
#include "board/pictures.h"
#include "toolkit/text.h"

#include <QKeyEvent>

namespace {

toolkit::Label *NewLabel(QWidget *parent, const char *name, QPoint position, const char *caption)
{
    return new toolkit::Label(parent, QString::fromLatin1(name), QRect(position, QSize(0, 13)),
                              toolkit::Label::Sizing::ToText,
                              toolkit::ToCp1251(QString::fromUtf8(caption)));
}

// Shift, Ctrl, Alt and the like, pressed alone or to begin a chord.
bool IsModifierKey(int key)
{
    return key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt
            || key == Qt::Key_AltGr || key == Qt::Key_Meta;
}

} // namespace

TForm2::TForm2(GameState &game, const RecordLabels &records)
    : toolkit::Form(QStringLiteral("Form2"), QStringLiteral("Kugelix"), QPoint(209, 126),
                    QSize(289, 317))
    , game_(game)
    , records_(records)
{
    setFixedSize(289, 317);
    CreateControls();
    MoveRule &moves = *this;
    keyboard_ = std::make_unique<KeyboardPlay>(moves, *pictureGrid_, *keyCursorFrame_);
    narrator_ = std::make_unique<Narrator>(*announcer_, game_);
    ShowSecondsLeft(SecondsLeft(0));
    setAccessibleName(QString::fromUtf8("Kugelix: игра"));
    OnShow = [this] { FormShow(); };
    OnClose = [this] { FormClose(); };
    game_.SetJudge(this);
}

// Hiding cancels a capture still in progress; done here, the release it raises
// runs while this window is whole, rather than from QWidget's destructor.
TForm2::~TForm2()
{
    hide();
    game_.SetJudge(nullptr);
}

// Every control, in the order of their creation, which is their drawing order:
// the key cursor's frame is drawn above the cells and above a floating ball.
void TForm2::CreateControls()
{
    CreateBoard();
    CreateLabels();
    CreatePalette();
    CreateTimers();
    keyCursorFrame_ =
            new toolkit::FocusFrame(this, QStringLiteral("KeyCursor"), QSize(kCellSide, kCellSide));
    announcer_ = new toolkit::Announcer(this, QStringLiteral("Announcer"),
                                        Narrator::kGatherMilliseconds);
}

void TForm2::CreateBoard()
{
    Image1 = new toolkit::PictureControl(this, QStringLiteral("Image1"),
                                         QRect(0, 0, kBackgroundSide, kBackgroundSide));
    Image1->SetPicture(BoardBackground());
    // One control draws the dots above its part of the background picture: hiding or
    // showing a dot repaints that dot alone, and nothing beneath it.
    countdown_ = new toolkit::ShapeLayer(this, QStringLiteral("Countdown"),
                                         QRect(280, 0, 9, 8 * (kCountdownDots - 1) + 9));
    countdown_->SetBackdrop(Image1->ShownPicture(), Image1->pos());
    countdown_->setAttribute(Qt::WA_TransparentForMouseEvents);
    countdown_->LiveText = [this] { return CountdownReadOut(); };
    for (int k = 1; k <= int(S.size()); ++k) {
        S[k - 1] = countdown_->AddShape(QStringLiteral("S%1").arg(k), QRect(280, 8 * (k - 1), 9, 9),
                                        QColor(128, 128, 128), Qt::black);
        // The dots are hidden from the top, so a visible dot's bottom row always lies
        // under the next dot's identical top row. Masked off, it keeps the repaints of
        // two neighbours apart, so that no repaint waits for the transfer of the last.
        if (k < int(S.size()))
            S[k - 1]->SetMask(QRegion(0, 0, 9, 8));
    }
    // One control draws the cells over its part of the background picture, and the
    // floating ball over them: a drag over the board repaints that control alone.
    pictureGrid_ = new toolkit::PictureGrid(
            this, QStringLiteral("PictureGrid"),
            QRect(0, 0, kBoardSide * kCellPitch, kBoardSide * kCellPitch), kBoardSide);
    pictureGrid_->setAccessibleDescription(BoardKeysText());
    pictureGrid_->OnMouseDown = [this](auto &sender, auto button, auto shift, int px, int py) {
        a11MouseDown(sender, button, shift, px, py);
    };
    pictureGrid_->OnMouseMove = [this](auto &sender, auto shift, int px, int py) {
        a11MouseMove(sender, shift, px, py);
    };
    pictureGrid_->OnMouseUp = [this](auto &sender, auto button, auto shift, int px, int py) {
        a11MouseUp(sender, button, shift, px, py);
    };
    for (int y = 0; y < kBoardSide; ++y) {
        for (int x = 0; x < kBoardSide; ++x) {
            toolkit::PictureCell *image =
                    pictureGrid_->AddCell(CellImageName(x, y), CellRect(x, y));
            for (ColourCode code = 0; code <= kLastColour; ++code)
                cellNames_[RowMajorImageNumber(x, y)][code] = CellAccessibleName(x, y, code);
            image->SetAccessibleName(cellNames_[RowMajorImageNumber(x, y)][kEmpty]);
            a[RowMajorImageNumber(x, y)] = image;
        }
    }
    pictureGrid_->SetBackdrop(Image1->ShownPicture(), Image1->pos());
    // A drag holds the pointer's capture on its cell; any other press on cur, such
    // as on a ball carried by keys, is one on the cell beneath it.
    cur = std::make_unique<toolkit::FloatingPicture>(*pictureGrid_, QStringLiteral("cur"),
                                                     QRect(254, 281, kCellSide, kCellSide));
}

void TForm2::CreateLabels()
{
    score = NewLabel(this, "score", QPoint(56, 304), "0");
    score->SetBold(true);
    score->SetColour(QColor(0, 128, 0));
    Label1 = NewLabel(this, "Label1", QPoint(0, 304), "Ваш счет:");
    dop_ = NewLabel(this, "dop_", QPoint(56, 288), "0");
    Label2 = NewLabel(this, "Label2", QPoint(8, 288), "Бонус");
    score->SetCaptionLabel(Label1);
    dop_->SetCaptionLabel(Label2);
}

void TForm2::CreatePalette()
{
    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setGeometry(120, 160, 105, 65);
    Panel1->hide();
    struct Slot
    {
        int code;
        QPoint position;
    };
    const Slot paletteSlots[] = {{1, {1, 1}},  {3, {8, 0}},  {2, {16, 0}},
                                 {4, {24, 0}}, {5, {32, 0}}, {6, {40, 0}},
                                 {7, {48, 0}}, {8, {56, 0}}, {0, {63, -1}}};
    for (const Slot &slot : paletteSlots) {
        auto *image =
                new toolkit::PictureControl(Panel1, QStringLiteral("C%1").arg(slot.code),
                                            QRect(slot.position, QSize(kCellSide, kCellSide)));
        image->SetTransparent(true);
        if (slot.code != 0)
            image->SetPicture(BallPicture(slot.code));
        C[slot.code] = image;
    }
}

void TForm2::CreateTimers()
{
    // Precise, so that the countdown keeps its 500 ms and its first tick comes 500 ms
    // after the new game; a coarse timer would move its ticks by up to 25 ms.
    T = new toolkit::Timer(this, QStringLiteral("T"), 500, false, Qt::PreciseTimer);
    T->OnTimer = [this] { TTimer(); };
    Timer1 = new toolkit::Timer(this, QStringLiteral("Timer1"), 25, true);
    Timer1->OnTimer = [this] { Timer1Timer(); };
}

void TForm2::keyPressEvent(QKeyEvent *event)
{
    const bool plain = !(event->modifiers() & ~Qt::KeypadModifier);
    // A modifier on its way to a chord is not yet a key of its own.
    const bool chordStarted = IsModifierKey(event->key());
    if (!chordStarted)
        narrator_->TellKeyDown();
    if (!plain || !(keyboard_->Key(*event) || AnswerSurvey(event->key())))
        toolkit::Form::keyPressEvent(event);
    if (!chordStarted)
        narrator_->TellKeyPressed(score->Caption(), keyboard_->KeyCursor().At());
}

bool TForm2::AnswerSurvey(int key)
{
    const std::optional<Survey> survey = SurveyFor(key);
    if (!survey)
        return false;
    const KeyboardCursor &keyCursor = keyboard_->KeyCursor();
    const Cell cell = keyCursor.At();
    const ColourCode colour =
            keyCursor.Carrying() ? game_.DragColor : game_.Board()[ColumnMajorIndex(cell)];
    narrator_->TellSurvey(*survey, SurveyPlace {cell, colour, score->Caption(), secondsShown_});
    return true;
}

// A modal window (the name prompt) or the window's hiding ends a carry by keys, as
// it ends a drag by the mouse. Keyboard play and the narrator are made after the
// controls, when the window has already had events of its own.
bool TForm2::event(QEvent *event)
{
    const bool endsCarry = event->type() == QEvent::WindowBlocked || event->type() == QEvent::Hide;
    if (endsCarry && keyboard_)
        keyboard_->PutCarriedBallBack();
    // A screen reader reads the window that comes to the front and its focused
    // cell's row, cutting off what it was saying, such as the news of a new game.
    if (event->type() == QEvent::WindowActivate && narrator_)
        narrator_->TellWindowActivated(accessibleName(), keyboard_->KeyCursor().At());
    return toolkit::Form::event(event);
}
