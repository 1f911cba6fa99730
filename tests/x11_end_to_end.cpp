// SPDX-License-Identifier: GPL-3.0-or-later
// Drives the real program in its own X server (Xvfb with the openbox window
// manager) with real pointer and key events from xdotool, and judges it from
// screenshots and from the records file it writes. Mouse capture, modal boxes and
// the closing of windows by a person only show their faults this way.

#include "board/geometry.h"
#include "records_fixture.h"
#include "x11_display.h"

#include <QtTest>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

#include <memory>
#include <optional>

namespace {

const QString kTitle = QStringLiteral("Kugelix");
const QString kPromptTitle = QString::fromUtf8("Игрок");

constexpr QSize kMainClient(273, 177);
constexpr QSize kBoardClient(289, 317);
constexpr QRect kVeryEasyButton(0, 0, 89, 33);

constexpr int kBoardEnd = 280;
constexpr int kDots = 35;
// Points inside a cell image.
constexpr QPoint kNearCorner(29, 29);
constexpr QPoint kNearLeftEdge(2, 16);
// Dots from here on are still shown during the first ten seconds of a game.
constexpr int kFirstLateDot = 20;
// A dot hidden two seconds into the countdown, shown again when it restarts.
constexpr int kWatchedDot = 3;

constexpr QRgb kGrid = qRgb(153, 153, 204);
constexpr QRgb kTeal = qRgb(0, 102, 102);
constexpr QRgb kBlack = qRgb(0, 0, 0);
constexpr QRgb kGrey = qRgb(128, 128, 128);

// The names in Windows-1251 bytes.
const QByteArray kTypedNameCp1251 = QByteArray("\xC2\xE0\xF1\xFF"); // Вася
const QString kTypedName = QString::fromUtf8("Вася");

using Entries = QList<QByteArray>;

// Board geometry, in client coordinates of the board window.
QRect CellRect(QPoint cell)
{
    return ::CellRect(cell.x(), cell.y());
}

// The middle of a cell: black in an empty hole, coloured in every ball picture.
QRect CellMiddle(QPoint cell)
{
    return CellRect(cell).adjusted(8, 8, -8, -8);
}

bool IsEmptyHole(const QImage &board, QPoint cell)
{
    const QRect middle = CellMiddle(cell);
    for (int y = middle.top(); y <= middle.bottom(); ++y) {
        for (int x = middle.left(); x <= middle.right(); ++x) {
            if (board.pixel(x, y) != kBlack)
                return false;
        }
    }
    return true;
}

QList<QPoint> AllCells()
{
    QList<QPoint> cells;
    for (int y = 0; y < kBoardSide; ++y) {
        for (int x = 0; x < kBoardSide; ++x)
            cells << QPoint(x, y);
    }
    return cells;
}

QList<QPoint> BallCells(const QImage &board)
{
    QList<QPoint> balls;
    for (QPoint cell : AllCells()) {
        if (!IsEmptyHole(board, cell))
            balls << cell;
    }
    return balls;
}

QImage CellPicture(const QImage &board, QPoint cell)
{
    return board.copy(CellRect(cell));
}

// The cells and grid lines, left of the countdown dots.
QImage PlayingField(const QImage &board)
{
    return board.copy(0, 0, kBoardEnd, kBoardEnd);
}

QImage LabelRows(const QImage &board)
{
    return board.copy(0, kBoardEnd + 1, kBoardClient.width(), kBoardClient.height() - kBoardEnd - 1);
}

// An empty cell away from the origin and from the board's right column, which a
// ball floating over the dots would cover.
QPoint FarCell(QPoint origin)
{
    return QPoint(origin.x() < 4 ? 5 : 2, origin.y() < 4 ? 5 : 2);
}

int DotMiddleRow(int k)
{
    return 8 * (k - 1) + 4;
}

bool DotShown(const QImage &board, int k)
{
    return board.pixel(284, DotMiddleRow(k)) == kGrey;
}

// Every grid pixel of the board except column 280, on which the dots lie.
QList<QPoint> GridPixels()
{
    QList<QPoint> pixels;
    for (int line = 0; line <= kBoardEnd; line += kCellPitch) {
        for (int along = 0; along < kBoardEnd; ++along) {
            pixels << QPoint(along, line);
            if (line < kBoardEnd)
                pixels << QPoint(line, along);
        }
    }
    return pixels;
}

QList<QPoint> SquareCorners()
{
    QList<QPoint> corners;
    for (QPoint cell : AllCells()) {
        const QRect square = CellRect(cell);
        corners << square.topLeft() << square.topRight() << square.bottomLeft()
                << square.bottomRight();
    }
    return corners;
}

QList<QPoint> LateDotPixels(int column)
{
    QList<QPoint> pixels;
    for (int k = kFirstLateDot; k <= kDots; ++k)
        pixels << QPoint(column, DotMiddleRow(k));
    return pixels;
}

// Describes the first pixel that does not have the expected colour; empty when all do.
QString FirstMismatch(const QImage &image, const QList<QPoint> &pixels, QRgb expected)
{
    for (QPoint pixel : pixels) {
        const QRgb actual = image.pixel(pixel);
        if (actual != expected) {
            return QStringLiteral("pixel (%1, %2) is #%3, expected #%4")
                    .arg(pixel.x())
                    .arg(pixel.y())
                    .arg(actual & 0xFFFFFF, 6, 16, QLatin1Char('0'))
                    .arg(expected & 0xFFFFFF, 6, 16, QLatin1Char('0'));
        }
    }
    return QString();
}

QString CellList(const QList<QPoint> &cells)
{
    QStringList parts;
    for (QPoint cell : cells)
        parts << QStringLiteral("(%1,%2)").arg(cell.x()).arg(cell.y());
    return parts.join(QLatin1Char(' '));
}

} // namespace

class X11EndToEndTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void firstStartReportsMissingFileThenDrawsBoard();
    void dragLandsBallOnEmptyCell();
    void firstGameStartsNoThread();
    void releaseOffBoardPutsBallBack();
    void firstRunSavesDefaultTable();
    void typedNamesEnterTableAndSurviveRestart();

    // The look on a desktop with a window manager.
    void mainWindowShowsNoBoxesAndTheFrameLineAboveRankOne();
    void shortErrorBoxShowsItsWholeCaption();
    void longErrorBoxStaysWithinTheScreen();
    void namePromptFrameIsCentred();

private:
    bool StartProgram();
    bool ProgramExitedCleanly();

    std::optional<Window> StartExpectingMainWindow();
    std::optional<Window> OpenBoard(const Window &main);
    std::optional<Window> OpenBoardWindow();
    bool CloseBoardAnswering(const Window &board, const QString &typedName);
    bool CloseMainWindow(const Window &main);

    bool WriteRecords(const Entries &entries);

    QImage CaptionInk(const Window &window);
    QByteArray RecordsFile();

    QString binary_;
    QTemporaryDir scratch_;                 // configuration and runtime folder of the children
    std::unique_ptr<QTemporaryDir> folder_; // the program's working directory
    X11Display display_;
    Child program_;
};

bool X11EndToEndTest::StartProgram()
{
    program_ = display_.StartProgram(binary_, folder_->path());
    return program_->waitForStarted(kX11TimeoutMs);
}

bool X11EndToEndTest::ProgramExitedCleanly()
{
    return program_->waitForFinished(kX11TimeoutMs)
            && program_->exitStatus() == QProcess::NormalExit && program_->exitCode() == 0;
}

// With a readable records file the main window is the first and only window.
std::optional<Window> X11EndToEndTest::StartExpectingMainWindow()
{
    if (!StartProgram())
        return std::nullopt;
    const QList<Window> first = display_.FirstWindows(kTitle);
    if (first.size() != 1 || first.first().dialog || first.first().client.size() != kMainClient)
        return std::nullopt;
    return first.first();
}

std::optional<Window> X11EndToEndTest::OpenBoard(const Window &main)
{
    if (!display_.Focus(main))
        return std::nullopt;
    display_.Click(main.client.topLeft() + kVeryEasyButton.center());
    const auto board = display_.WaitForWindow(kTitle, kBoardClient);
    if (!board || !display_.Focus(*board))
        return std::nullopt;
    return board;
}

// A very easy game, in a folder with a records file so that no box comes first.
std::optional<Window> X11EndToEndTest::OpenBoardWindow()
{
    if (!WriteRecords(kDefaultEntries))
        return std::nullopt;
    const auto main = StartExpectingMainWindow();
    return main ? OpenBoard(*main) : std::nullopt;
}

bool X11EndToEndTest::CloseBoardAnswering(const Window &board, const QString &typedName)
{
    if (!display_.Keys(board, QStringLiteral("alt+F4")))
        return false;
    const auto prompt = display_.WaitForWindow(kPromptTitle);
    if (!prompt || !prompt->dialog)
        return false;
    if (!typedName.isEmpty() && !display_.Type(*prompt, typedName))
        return false;
    return display_.Keys(*prompt, QStringLiteral("Return")) && display_.WaitUntilGone(kPromptTitle)
            && display_.WaitUntilGone(kTitle, kBoardClient);
}

bool X11EndToEndTest::CloseMainWindow(const Window &main)
{
    return display_.Keys(main, QStringLiteral("alt+F4")) && ProgramExitedCleanly();
}

bool X11EndToEndTest::WriteRecords(const Entries &entries)
{
    QFile file(folder_->filePath(QString::fromLatin1(kRecordsFileName)));
    const QByteArray bytes = FileOfEntries(entries);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray X11EndToEndTest::RecordsFile()
{
    return ReadFile(folder_->filePath(QString::fromLatin1(kRecordsFileName)));
}

void X11EndToEndTest::initTestCase()
{
    binary_ = qEnvironmentVariable("KUGELIX_BINARY");
    QVERIFY2(QFileInfo(binary_).isExecutable(), "KUGELIX_BINARY names no program");
    QVERIFY(scratch_.isValid());
    // Cyrillic letters on the keys: otherwise xdotool remaps a spare key for each
    // letter, and a letter that arrives before the program has read the new keymap
    // is lost.
    QVERIFY2(display_.Start(scratch_.path(), QStringLiteral("ru")),
             "Xvfb, setxkbmap or openbox did not start");
}

void X11EndToEndTest::init()
{
    folder_ = std::make_unique<QTemporaryDir>();
    QVERIFY(folder_->isValid());
}

void X11EndToEndTest::cleanup()
{
    if (QTest::currentTestFailed())
        display_.ReleaseButton(); // a drag may have been left in progress
    program_.reset();
    folder_.reset();
}

void X11EndToEndTest::cleanupTestCase()
{
    program_.reset();
    display_.Stop();
}

void X11EndToEndTest::firstStartReportsMissingFileThenDrawsBoard()
{
    QVERIFY(StartProgram());
    const QList<Window> first = display_.FirstWindows(kTitle);
    QCOMPARE(first.size(), 1);
    QVERIFY2(first.first().dialog, "the first window is not a message box");
    QVERIFY2(first.first().client.size() != kMainClient,
             "the main window came before the error box");

    QVERIFY2(display_.Keys(first.first(), QStringLiteral("Return")),
             "the error box does not take the keyboard");
    const auto main = display_.WaitForWindow(kTitle, kMainClient);
    QVERIFY2(main, "no main window after the error box");
    QVERIFY2(display_.WaitUntilGone(kTitle, first.first().client.size()), "the error box stays");

    const auto board = OpenBoard(*main);
    QVERIFY2(board, "no board window after a click on the very easy level");
    // Waits for the first drawing; should it never come, the checks say what is wrong.
    QImage shot;
    display_.WaitForClientImage(*board, shot, [&](const QImage &image) {
        return image.pixel(0, 0) == kGrid && BallCells(image).size() == 1;
    });
    QVERIFY2(BallCells(shot).size() == 1,
             qPrintable(QStringLiteral("want one ball at start; balls at ")
                        + CellList(BallCells(shot))));
    QString mismatch = FirstMismatch(shot, GridPixels(), kGrid);
    QVERIFY2(mismatch.isEmpty(), qPrintable(QStringLiteral("grid: ") + mismatch));
    mismatch = FirstMismatch(shot, SquareCorners(), kTeal);
    QVERIFY2(mismatch.isEmpty(), qPrintable(QStringLiteral("square corner: ") + mismatch));
    mismatch = FirstMismatch(shot, LateDotPixels(284), kGrey);
    QVERIFY2(mismatch.isEmpty(), qPrintable(QStringLiteral("dot middle: ") + mismatch));
    mismatch = FirstMismatch(shot, LateDotPixels(280) + LateDotPixels(288), kBlack);
    QVERIFY2(mismatch.isEmpty(), qPrintable(QStringLiteral("dot outline: ") + mismatch));

    const bool countdownRuns = display_.WaitForClientImage(
            *board, shot, [&](const QImage &image) { return !DotShown(image, 1); });
    QVERIFY2(countdownRuns, "the first countdown dot is never hidden");
    QVERIFY2(DotShown(shot, kDots), "the last countdown dot went with the first");
}

void X11EndToEndTest::dragLandsBallOnEmptyCell()
{
    const auto board = OpenBoardWindow();
    QVERIFY2(board, "no board window");
    QImage before;
    const bool ready = display_.WaitForClientImage(*board, before, [&](const QImage &image) {
        return BallCells(image).size() == 1 && !DotShown(image, kWatchedDot);
    });
    QVERIFY2(ready,
             qPrintable(QStringLiteral("want one ball and a running countdown; balls at ")
                        + CellList(BallCells(before))));
    const QPoint origin = BallCells(before).first();
    const QPoint target = FarCell(origin);
    const QImage ball = CellPicture(before, origin);
    const auto onScreen = [&](QPoint client) { return board->client.topLeft() + client; };
    const auto cellOnScreen = [&](QPoint cell, QPoint inCell) {
        return onScreen(CellRect(cell).topLeft() + inCell);
    };

    // Gripped near its lower-right corner and carried out of the window and back,
    // the ball keeps its offset from the pointer: over the target it covers it exactly.
    display_.PressAndCarry(cellOnScreen(origin, kNearCorner),
                           {onScreen({kBoardClient.width() + 60, 100}), onScreen({140, 140}),
                            cellOnScreen(target, kNearCorner)});
    QImage shot;
    const bool carried = display_.WaitForClientImage(*board, shot, [&](const QImage &image) {
        return IsEmptyHole(image, origin) && CellPicture(image, target) == ball;
    });
    // The ball now floats mostly over the cell up and left; the pointer decides.
    display_.ReleaseAt(cellOnScreen(target, {2, 2}));
    QVERIFY2(carried, "the lifted ball does not follow the pointer");

    const bool landed = display_.WaitForClientImage(*board, shot, [&](const QImage &image) {
        return BallCells(image).size() == 2 && CellPicture(image, target) == ball;
    });
    QVERIFY2(landed,
             qPrintable(QStringLiteral("want the ball on its new cell and one new ball; balls at ")
                        + CellList(BallCells(shot))));
    QVERIFY2(LabelRows(shot) == LabelRows(before), "the bonus or the score changed");
    const bool restarted =
            PollUntil([&] { return DotShown(display_.ClientImage(*board), kWatchedDot); }, 3000);
    QVERIFY2(restarted, "the countdown did not restart after the move");
}

// The board's first drawing and its countdown need no thread of their own; a
// pool of them would also hold a descriptor each.
void X11EndToEndTest::firstGameStartsNoThread()
{
    QVERIFY(WriteRecords(kDefaultEntries));
    const auto main = StartExpectingMainWindow();
    QVERIFY2(main, "no main window");
    const QString tasks = QStringLiteral("/proc/%1/task").arg(program_->processId());
    const auto threads = [&] { return QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot); };
    const QStringList before = threads();
    QVERIFY(!before.isEmpty());
    const auto board = OpenBoard(*main);
    QVERIFY2(board, "no board window");
    QImage shot;
    const bool ticked = display_.WaitForClientImage(*board, shot, [&](const QImage &image) {
        return BallCells(image).size() == 1 && !DotShown(image, 1);
    });
    QVERIFY2(ticked, "the board is not drawn or its countdown does not run");
    QCOMPARE(threads(), before);
}

// Over the dots, over the labels and outside the window. Gripped at its left
// edge, the floating ball covers no cell at any of these places.
void X11EndToEndTest::releaseOffBoardPutsBallBack()
{
    const auto board = OpenBoardWindow();
    QVERIFY2(board, "no board window");
    QImage field;
    const bool ready = display_.WaitForClientImage(
            *board, field, [&](const QImage &image) { return BallCells(image).size() == 1; });
    QVERIFY2(ready,
             qPrintable(QStringLiteral("want one ball; balls at ") + CellList(BallCells(field))));
    const QPoint cell = BallCells(field).first();
    const QRect square = CellRect(cell);
    field = PlayingField(field);
    const auto onScreen = [&](QPoint client) { return board->client.topLeft() + client; };

    const QList<QPoint> offBoard = {{284, square.center().y()},
                                    {square.center().x(), 300},
                                    {kBoardClient.width() + 60, square.center().y()}};
    for (QPoint release : offBoard) {
        const QString where =
                QStringLiteral(" (release at client %1,%2)").arg(release.x()).arg(release.y());
        display_.PressAndCarry(onScreen(square.topLeft() + kNearLeftEdge),
                               {onScreen({140, 140}), onScreen(release)});
        const bool lifted =
                PollUntil([&] { return IsEmptyHole(display_.ClientImage(*board), cell); });
        display_.ReleaseAt(onScreen(release));
        QVERIFY2(lifted, qPrintable(QStringLiteral("the ball was not lifted") + where));
        const bool back =
                PollUntil([&] { return PlayingField(display_.ClientImage(*board)) == field; });
        QVERIFY2(back, qPrintable(QStringLiteral("the board differs from before the drag") + where));
    }
}

void X11EndToEndTest::firstRunSavesDefaultTable()
{
    QVERIFY(StartProgram());
    const QList<Window> first = display_.FirstWindows(kTitle);
    QCOMPARE(first.size(), 1);
    QVERIFY2(display_.Keys(first.first(), QStringLiteral("Return")),
             "the error box does not take the keyboard");
    const auto main = display_.WaitForWindow(kTitle, kMainClient);
    QVERIFY2(main, "no main window after the error box");
    const auto board = OpenBoard(*main);
    QVERIFY2(board, "no board window");
    QVERIFY2(CloseBoardAnswering(*board, QString()),
             "closing the board window did not ask for a name");
    QVERIFY2(CloseMainWindow(*main), "the program did not end when its main window was closed");
    QCOMPARE(RecordsFile(), kDefaultRecordsFile);
}

void X11EndToEndTest::typedNamesEnterTableAndSurviveRestart()
{
    QVERIFY(WriteRecords(kHandMadeEntries));
    auto main = StartExpectingMainWindow();
    QVERIFY2(main, "the main window is not the only window at start");

    // The first score 0 beats rank 9 with the offered name, the second rank 10 with a typed one.
    for (const QString &typedName : {QString(), kTypedName}) {
        const auto board = OpenBoard(*main);
        QVERIFY2(board, "no board window");
        QVERIFY2(CloseBoardAnswering(*board, typedName),
                 "closing the board window did not ask for a name");
    }
    QVERIFY2(CloseMainWindow(*main), "the program did not end when its main window was closed");
    Entries expected = kHandMadeEntries.mid(0, 16);
    expected << kPlayerNameCp1251 << "0" << kTypedNameCp1251 << "0";
    const QByteArray saved = RecordsFile();
    QCOMPARE(saved, FileOfEntries(expected));

    main = StartExpectingMainWindow();
    QVERIFY2(main, "the saved file does not start the program without a box");
    QVERIFY2(CloseMainWindow(*main), "the program did not end when its main window was closed");
    QCOMPARE(RecordsFile(), saved);
}

namespace {

const QRect kScreen(QPoint(0, 0), kX11ScreenSize);
constexpr QPoint kGroupBoxAt(88, 0);
constexpr QSize kGroupBoxSize(185, 177);
constexpr int kRankOneTop = 16;

// The title bar's label lies between the window icon and the three buttons.
constexpr int kTitleIconRoom = 24;
constexpr int kTitleButtonsRoom = 64;
constexpr QRgb kCaptionInk = qRgb(255, 255, 255);

// The caption's white letters in the title bar, cropped to their bounds.
QImage WhiteInk(const QImage &titleBar)
{
    QImage mask(titleBar.size(), QImage::Format_Mono);
    mask.fill(0);
    QRect bounds;
    for (int y = 0; y < titleBar.height(); ++y) {
        for (int x = 0; x < titleBar.width(); ++x) {
            if (titleBar.pixel(x, y) == kCaptionInk) {
                mask.setPixel(x, y, 1);
                bounds |= QRect(x, y, 1, 1);
            }
        }
    }
    return mask.copy(bounds);
}

} // namespace

// The caption as drawn in the title bar of the focused window.
QImage X11EndToEndTest::CaptionInk(const Window &window)
{
    const auto frame = display_.Frame(window);
    if (!frame || !display_.Focus(window))
        return QImage();
    const QRect label(frame->left() + kTitleIconRoom, frame->top(),
                      frame->width() - kTitleIconRoom - kTitleButtonsRoom,
                      window.client.top() - frame->top());
    return WhiteInk(display_.Screenshot().copy(label));
}

// Records of empty texts: the labels are there but show nothing, so only the
// frame and the title may differ from the window's colour inside the group box.
void X11EndToEndTest::mainWindowShowsNoBoxesAndTheFrameLineAboveRankOne()
{
    QVERIFY(WriteRecords(Entries(20)));
    const auto main = StartExpectingMainWindow();
    QVERIFY2(main, "the main window is not the only window at start");
    QImage box;
    PollUntil([&] {
        box = display_.ClientImage(*main).copy(QRect(kGroupBoxAt, kGroupBoxSize));
        return box.pixel(box.width() - 6, box.height() - 6) != kBlack;
    });

    const QRgb inside = box.pixel(box.width() / 2, box.height() / 2);
    const QRect labels(3, kRankOneTop - 2, box.width() - 6, box.height() - kRankOneTop - 2);
    QList<QPoint> pixels;
    for (int y = labels.top(); y <= labels.bottom(); ++y) {
        for (int x = labels.left(); x <= labels.right(); ++x)
            pixels << QPoint(x, y);
    }
    const QString mismatch = FirstMismatch(box, pixels, inside);
    QVERIFY2(mismatch.isEmpty(), qPrintable(QStringLiteral("inside the group box: ") + mismatch));

    QList<int> lineRows;
    for (int y = 0; y < kRankOneTop + 13; ++y) {
        if (box.pixel(box.width() - 6, y) != inside)
            lineRows << y;
    }
    QVERIFY2(!lineRows.isEmpty(), "no top line of the frame");
    QVERIFY2(lineRows.last() < kRankOneTop,
             qPrintable(QStringLiteral("the frame line reaches row %1").arg(lineRows.last())));
}

// With no records file the first window is the box "File not found."; its
// caption must look as it does over the wide main window.
void X11EndToEndTest::shortErrorBoxShowsItsWholeCaption()
{
    QVERIFY(StartProgram());
    const auto box = display_.WaitForDialog(kTitle);
    QVERIFY2(box, "no error box at start");
    const QImage boxCaption = CaptionInk(*box);
    QVERIFY2(display_.Keys(*box, QStringLiteral("Return")),
             "the error box does not take the keyboard");
    const auto main = display_.WaitForWindow(kTitle, kMainClient);
    QVERIFY2(main, "no main window after the error box");
    const QImage mainCaption = CaptionInk(*main);
    QVERIFY2(!mainCaption.isNull() && mainCaption.width() > 20, "no caption on the main window");
    QCOMPARE(boxCaption, mainCaption);
}

// A score text of 400 digits in rank 1 fails to convert when the board window closes.
void X11EndToEndTest::longErrorBoxStaysWithinTheScreen()
{
    Entries table = kDefaultEntries;
    table[1] = QByteArray(400, '9');
    QVERIFY(WriteRecords(table));
    const auto main = StartExpectingMainWindow();
    QVERIFY2(main, "the main window is not the only window at start");
    const auto board = OpenBoard(*main);
    QVERIFY2(board, "no board window");
    QVERIFY(display_.Keys(*board, QStringLiteral("alt+F4")));
    const auto box = display_.WaitForDialog(kTitle);
    QVERIFY2(box, "no error box on closing the board window");
    const auto frame = display_.Frame(*box);
    QVERIFY2(frame, "the error box has no frame");
    QVERIFY2(kScreen.contains(*frame),
             qPrintable(QStringLiteral("error box frame at %1,%2, %3 by %4")
                                .arg(frame->x())
                                .arg(frame->y())
                                .arg(frame->width())
                                .arg(frame->height())));
}

void X11EndToEndTest::namePromptFrameIsCentred()
{
    const auto board = OpenBoardWindow();
    QVERIFY2(board, "no board window");
    QVERIFY(display_.Keys(*board, QStringLiteral("alt+F4")));
    const auto prompt = display_.WaitForWindow(kPromptTitle);
    QVERIFY2(prompt, "no name prompt");
    QPointF offset;
    const bool centred = PollUntil([&] {
        const auto window = display_.DescribeWindow(prompt->id);
        const auto frame = window ? display_.Frame(*window) : std::nullopt;
        if (!frame)
            return false;
        offset = QRectF(*frame).center() - QRectF(kScreen).center();
        return std::abs(offset.x()) <= 1 && std::abs(offset.y()) <= 1;
    });
    QVERIFY2(centred,
             qPrintable(
                     QStringLiteral("frame centre off by %1, %2").arg(offset.x()).arg(offset.y())));
}

QTEST_GUILESS_MAIN(X11EndToEndTest)
#include "x11_end_to_end.moc"
