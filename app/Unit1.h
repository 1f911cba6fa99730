// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/records_store.h"
#include "board/game_state.h"
#include "board/record_labels.h"
#include "toolkit/form.h"
#include "toolkit/group_box.h"

#include <QPushButton>

#include <array>

class TForm2;

// The main window: five difficulty buttons and the records table.
class TForm1 : public toolkit::Form
{
    Q_OBJECT
public:
    // Loads the records file while it is created.
    explicit TForm1(GameState &game);

    // The board window the difficulty buttons show; created after this window.
    void SetBoardWindow(TForm2 *form2) { form2_ = form2; }
    RecordLabels Records() const { return records_; }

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
    void StartLevel(int level);

    GameState &game_;
    RecordLabels records_;
    TForm2 *form2_ = nullptr;
    RecordsStore store_;
};
