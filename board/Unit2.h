// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "board/game_state.h"
#include "board/placement.h"
#include "board/record_labels.h"
#include "toolkit/form.h"
#include "toolkit/label.h"
#include "toolkit/picture.h"
#include "toolkit/shape.h"
#include "toolkit/timer.h"

#include <array>
#include <cstdint>

// The board window. Its handlers carry the game; the rules they apply live in
// plain functions over the game state (placement, drop, runs, countdown).
class TForm2 : public toolkit::Form, private CellWriter, private JudgedInputs::Judge
{
    Q_OBJECT
public:
    // records: the main window's table, which a closing of this window may change.
    TForm2(GameState &game, const RecordLabels &records);
    ~TForm2() override;

    // Controls in the order of their creation, which is also their drawing order.
    toolkit::PictureControl *Image1 = nullptr;
    std::array<toolkit::Shape *, 35> S {};                  // S[k - 1] is dot Sk
    std::array<toolkit::PictureControl *, kCellCount> a {}; // by image number y * 8 + x
    toolkit::PictureControl *cur = nullptr;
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
    void a11MouseDown(toolkit::PictureControl &Sender, Qt::MouseButton Button,
                      Qt::KeyboardModifiers Shift, int X, int Y);
    void a11MouseMove(toolkit::PictureControl &Sender, Qt::KeyboardModifiers Shift, int X, int Y);
    void a11MouseUp(toolkit::PictureControl &Sender, Qt::MouseButton Button,
                    Qt::KeyboardModifiers Shift, int X, int Y);
    void TTimer();
    void Timer1Timer();

    // The only ways the rules store and show a cell.
    void SetCell(std::uint8_t x, std::uint8_t y, ColourCode code) override;
    void PaintCell(std::uint8_t x, std::uint8_t y, ColourCode code);
    void SetCellPicture(toolkit::PictureControl &image, ColourCode code);
    // The cell image of number n, or nullptr above 63.
    toolkit::PictureControl *CellImage(unsigned n) const;

    void ShowCountdownDot(std::uint8_t k, bool visible);
    void ShowSecondsLeft(int seconds);
    std::int64_t RecordScore(std::uint8_t index) const;

private:
    void CreateBoardControls();
    void CreateLabels();
    void CreatePalette();
    void CreateTimers();
    void CountMove();
    bool ShowBonus();
    void SleepJudge();
    void WakeJudge() override;
    void CheckSleepingJudge() const;

    GameState &game_;
    RecordLabels records_;
    QWidget *countdown_ = nullptr; // what screen readers read for the dots
    // What screen readers read for each cell image and colour code, made once so
    // that painting a cell allocates no name.
    std::array<std::array<QString, kLastColour + 1>, kCellCount> cellNames_;
    // The inputs as the judge last judged them before it slept: debug builds check
    // that they stay so, that is, that no write gets past the setters that wake it.
    JudgedInputs::Values asleepOn_;
};
