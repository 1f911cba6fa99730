// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "board/game_state.h"
#include "board/keyboard_play.h"
#include "board/move_rule.h"
#include "board/narrator.h"
#include "board/placement.h"
#include "board/record_labels.h"
#include "toolkit/announcer.h"
#include "toolkit/floating_picture.h"
#include "toolkit/focus_frame.h"
#include "toolkit/form.h"
#include "toolkit/label.h"
#include "toolkit/picture.h"
#include "toolkit/picture_grid.h"
#include "toolkit/shape.h"
#include "toolkit/timer.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>

struct Run;

// The board window. Its handlers carry the game; the rules they apply live in
// plain functions over the game state (placement, drop, runs, countdown). Keyboard
// play and what a screen reader is told are classes of their own that it owns.
class TForm2 : public toolkit::Form,
               private CellWriter,
               private JudgedInputs::Judge,
               private MoveRule
{
    Q_OBJECT
public:
    // records: the main window's table, which a closing of this window may change.
    TForm2(GameState &game, const RecordLabels &records);
    ~TForm2() override;

    // The window's controls. The dots S are drawn by one shape layer above Image1
    // and the cells a by one picture grid above that; cur floats above the cells,
    // drawn by the grid while it lies within it.
    toolkit::PictureControl *Image1 = nullptr;
    std::array<toolkit::Shape *, kCountdownDots> S {};   // S[k - 1] is dot Sk
    std::array<toolkit::PictureCell *, kCellCount> a {}; // by RowMajorImageNumber
    std::unique_ptr<toolkit::FloatingPicture> cur;
    toolkit::Label *score = nullptr;
    toolkit::Label *Label1 = nullptr;
    toolkit::Label *dop_ = nullptr;
    toolkit::Label *Label2 = nullptr;
    QWidget *Panel1 = nullptr;
    std::array<toolkit::PictureControl *, kLastColour + 1> C {}; // C[n] is palette image Cn
    toolkit::Timer *T = nullptr;
    toolkit::Timer *Timer1 = nullptr;

    void FormShow();
    void FormClose();
    void a11MouseDown(toolkit::PictureCell &Sender, Qt::MouseButton Button,
                      Qt::KeyboardModifiers Shift, int X, int Y);
    void a11MouseMove(toolkit::PictureCell &Sender, Qt::KeyboardModifiers Shift, int X, int Y);
    void a11MouseUp(toolkit::PictureCell &Sender, Qt::MouseButton Button,
                    Qt::KeyboardModifiers Shift, int X, int Y);
    void TTimer();
    void Timer1Timer();

    // The only ways the rules store and show a cell.
    void SetCell(std::uint8_t x, std::uint8_t y, ColourCode code) override;
    void PaintCell(std::uint8_t x, std::uint8_t y, ColourCode code);
    void SetCellPicture(toolkit::PictureCell &image, ColourCode code);
    // The cell image of number n, or nullptr above 63.
    toolkit::PictureCell *CellImage(unsigned n) const;

    const KeyboardPlay &Keyboard() const { return *keyboard_; }
    // What the game's events tell a screen reader, and what decides it.
    toolkit::Announcer &Announcements() const { return *announcer_; }
    Narrator &Narration() const { return *narrator_; }

    void ShowCountdownDot(std::uint8_t k, bool visible);
    void ShowSecondsLeft(int seconds);
    std::optional<std::int64_t> RecordScore(std::uint8_t index) const;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool event(QEvent *event) override;

private:
    void CreateControls();
    void CreateBoard();
    // What screen readers read of the countdown: the seconds its dots show.
    QString CountdownReadOut() const;
    void CreateLabels();
    void CreatePalette();
    void CreateTimers();
    void EnterResult(std::int64_t result, std::optional<std::int64_t> rank1Score);
    void FocusRank(int rank);

    bool LiftBall(Cell cell) override;
    void DropBall(Cell origin, Cell drop) override;
    bool BallFloats() const override;
    void FloatBallOver(Cell cell) override;
    void CountMove();
    SpawnOutcome PlaceBatch();
    bool AnswerSurvey(int key);

    bool ShowBonus();
    void SleepJudge();
    void WakeJudge() override;
    void CheckSleepingJudge() const;

    GameState &game_;
    RecordLabels records_;
    toolkit::ShapeLayer *countdown_ = nullptr; // draws the dots; screen readers read it
    int secondsShown_ = -1;                    // the seconds its text tells
    // Draws the cell images; screen readers read it as one table of them.
    toolkit::PictureGrid *pictureGrid_ = nullptr;
    toolkit::FocusFrame *keyCursorFrame_ = nullptr;
    toolkit::Announcer *announcer_ = nullptr;
    std::unique_ptr<KeyboardPlay> keyboard_;
    std::unique_ptr<Narrator> narrator_;

    // What screen readers read for each cell image and colour code, made once so
    // that painting a cell allocates no name.
    std::array<std::array<QString, kLastColour + 1>, kCellCount> cellNames_;
    // The inputs as the judge last judged them before it slept: debug builds check
    // that they stay so, that is, that no write gets past the setters that wake it.
    JudgedInputs::Values asleepOn_;
};
