// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/Unit1.h"

#include "app/records_format.h"
#include "board/Unit2.h"
#include "toolkit/application.h"
#include "toolkit/error.h"
#include "toolkit/push_button.h"
#include "toolkit/screen_reader_table.h"
#include "toolkit/text.h"

#include <cstdlib>

namespace {

// Builds the main window and keeps the records table in its labels, which are its only store here.
// The constructor fills the labels with defaults, then FormCreate loads the file over them, and
// FormClose reads them back to save. A button click passes through Dispatch to StartLevel, which
// puts the level into the shared game state before it asks boardWindow_ for the board and shows
// it. SetBoardWindow must therefore have been called before the first click.
struct ButtonLayout
{
    int top;
    int height;
    const char *caption;
};

// In level order: row 0 belongs to Button1 and level 0. Each button starts one pixel above the
// previous one's end (0 + 33 = 33, the next top is 32), and the last ends at 144 + 33 = 177, the
// window's height.
constexpr ButtonLayout kButtons[] = {
        {0, 33, "Очень легкая"}, {32, 41, "Легкая"},         {72, 33, "Нормальная"},
        {104, 41, "Сложная"},    {144, 33, "Очень сложная"},
};

// Score colours belong to the ranks, not to the results.
const QColor kRankColours[kRanks] = {
        {0, 255, 0}, {0, 128, 0},     {128, 128, 0},   {0, 128, 128},   {128, 0, 0},
        {255, 0, 0}, {255, 255, 255}, {192, 192, 192}, {128, 128, 128}, {0, 0, 0},
};

toolkit::Label *NewRecordLabel(QWidget *parent, const QString &name, QRect geometry,
                               toolkit::Label::Sizing sizing, const QByteArray &caption,
                               const QColor &colour)
{
    auto *label = new toolkit::Label(parent, name, geometry, sizing, caption);
    label->SetBold(true);
    label->SetColour(colour);
    return label;
}

} // namespace

TForm1::TForm1(GameState &game)
    : toolkit::Form(QStringLiteral("Form1"), QStringLiteral("Kugelix"), QPoint(192, 114),
                    QSize(273, 177))
    , game_(game)
    , store_(QString::fromLatin1(kRecordsFileName))
{
    SetMainForm(true);
    // Both windows are titled "Kugelix": screen readers tell them apart by name.
    setAccessibleName(QString::fromUtf8("Kugelix: уровни и рекорды"));
    CreateButtons();
    CreateRecordsTable();
    OnClose = [this] { CloseUnlessSaveFails(); };
    toolkit::Dispatch(this, [this] { FormCreate(); });
}

void TForm1::CreateButtons()
{
    // Same order as kButtons: k = 3 takes row 2 and Button3Click, which starts level 2.
    const std::array<void (TForm1::*)(), 5> clicks = {&TForm1::Button1Click, &TForm1::Button2Click,
                                                      &TForm1::Button3Click, &TForm1::Button4Click,
                                                      &TForm1::Button5Click};
    for (int k = 1; k <= 5; ++k) {
        const ButtonLayout &layout = kButtons[k - 1];
        auto *button = new toolkit::PushButton(QString::fromUtf8(layout.caption), this);
        button->setObjectName(QStringLiteral("Button%1").arg(k));
        button->setGeometry(0, layout.top, 89, layout.height);
        // The member pointer is copied into the slot, because the clicks array is gone once this
        // method returns.
        connect(button, &QPushButton::clicked, this, [this, click = clicks[k - 1]] {
            toolkit::Dispatch(this, [&] { (this->*click)(); });
        });
    }
}

void TForm1::CreateRecordsTable()
{
    GroupBox1 = new toolkit::GroupBox(this, QStringLiteral("GroupBox1"), QRect(88, 0, 185, 177),
                                      QString::fromUtf8("Рекорды"));
    const RecordsTable defaults = DefaultRecordsTable();
    for (int k = 1; k <= kRanks; ++k) {
        records_.names[k - 1] =
                NewRecordLabel(GroupBox1, QStringLiteral("n%1").arg(k), QRect(8, 16 * k, 65, 13),
                               toolkit::Label::Sizing::Fixed, defaults.names[k - 1], NamesColour());
        records_.scores[k - 1] = NewRecordLabel(
                GroupBox1, QStringLiteral("s%1").arg(k), QRect(72, 16 * k, 0, 13),
                toolkit::Label::Sizing::ToText, defaults.scores[k - 1], kRankColours[k - 1]);
    }
    CreateRanksForScreenReaders();
}

// Screen readers read the table as ten ranks, each its number, name and score
// ("1. Анна 950"), which Tab reaches after the buttons. The ranks draw nothing,
// so the labels show as before.
void TForm1::CreateRanksForScreenReaders()
{
    auto *ranks = new toolkit::ScreenReaderTable(
            GroupBox1, QStringLiteral("Ranks"),
            QRect(8, 16, GroupBox1->width() - 10, 16 * (kRanks - 1) + 13), 1);
    ranks->setAttribute(Qt::WA_TransparentForMouseEvents);
    ranks->setAccessibleName(GroupBox1->title());
    for (int k = 1; k <= kRanks; ++k) {
        auto *rank = new toolkit::ReadOut(ranks, QStringLiteral("Rank%1").arg(k),
                                          QRect(0, 16 * (k - 1), ranks->width(), 13));
        rank->setFocusPolicy(Qt::TabFocus);
        records_.ranks[k - 1] = rank;
        rank->Text = [this, k] {
            return QStringLiteral("%1. %2 %3")
                    .arg(k)
                    .arg(records_.names[k - 1]->ShownText(), records_.scores[k - 1]->ShownText());
        };
    }
}

void TForm1::StartLevel(int level)
{
    game_.Level = std::uint8_t(level);
    boardWindow_().ShowForm();
}

// A load that fails part-way shows the entries read before the error.
void TForm1::FormCreate()
{
    // Starts from the labels' defaults, so entries that the load doesn't reach keep them.
    RecordsTable table = ReadRecordLabels(records_);
    const std::optional<toolkit::Error> failure = store_.Load(table);
    ShowInRecordLabels(records_, table);
    if (failure)
        throw *failure;
    game_.PlayerName = toolkit::ToCp1251(QString::fromUtf8("Игрок"));
}

// The table saved is shown: it holds the records another copy saved meanwhile too.
void TForm1::FormClose()
{
    ShowInRecordLabels(records_, store_.Save(ReadRecordLabels(records_)));
}

// A failed save keeps the window open, so that the player may mend the cause and
// close again. A close right after that fails the same way was not mended: it shows
// the box and ends the program with status 1, so that no folder or table the
// player cannot write keeps the program from ending.
void TForm1::CloseUnlessSaveFails()
{
    try {
        FormClose();
        lastSaveFailure_.reset();
    } catch (const toolkit::Error &error) {
        const bool again = lastSaveFailure_ == error.Message();
        lastSaveFailure_ = error.Message();
        if (!again)
            throw;
        toolkit::ShowErrorBox(error.Message(), this);
        toolkit::Application::Terminate(EXIT_FAILURE);
    }
}
