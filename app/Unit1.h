// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/records_store.h"
#include "board/game_state.h"
#include "board/record_labels.h"
#include "toolkit/form.h"
#include "toolkit/group_box.h"

#include <QColor>
#include <QPushButton>

#include <array>
#include <functional>

class TForm2;

// The main window: five difficulty buttons and the records table.
class TForm1 : public toolkit::Form
{
    Q_OBJECT
public:
    // Loads the records file while it is created.
    explicit TForm1(GameState &game);

    // What gives the board window the difficulty buttons show, which may make it
    // when it is first asked for.
    void SetBoardWindow(std::function<TForm2 &()> boardWindow)
    {
        boardWindow_ = std::move(boardWindow);
    }
    // The twenty labels of the records table.
    RecordLabels TableLabels() const { return records_; }
    // The names' navy, the darkest of the colours the windows' texts keep on any
    // desktop: the desktop's palette stays only where it reads on its faces.
    static QColor NamesColour() { return QColor(0, 0, 128); }

    toolkit::GroupBox *GroupBox1 = nullptr;

    void Button1Click() { StartLevel(0); }
    void Button2Click() { StartLevel(1); }
    void Button3Click() { StartLevel(2); }
    void Button4Click() { StartLevel(3); }
    void Button5Click() { StartLevel(4); }
    void FormCreate();
    void FormClose();

private:
    void CreateButtons();
    void CreateRecordsTable();
    void CreateRanksForScreenReaders();
    void StartLevel(int level);

    GameState &game_;
    RecordLabels records_;
    std::function<TForm2 &()> boardWindow_;
    RecordsStore store_;
};
