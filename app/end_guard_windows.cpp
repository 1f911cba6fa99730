// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/end_guard.h"

#include "toolkit/application.h"
#include "toolkit/input_query.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>

#include <cstdlib>
#include <memory>
#include <optional>

#include <windows.h>

// A logoff or a shutdown first asks every top-level window whether the session may
// end (WM_QUERYENDSESSION): the table is saved as it stands at the first question,
// and the answer is yes. The program ends when the end is confirmed (WM_ENDSESSION), and
// goes on when another program has cancelled it. Both messages are taken in Qt's
// native event filter, before Qt's own handling, which would close every shown
// window at the confirmed end (asking for the player's name on an open board) and
// end with status 0 whatever the save did.
//
// A game started from a console does not take that console: its Ctrl+C and its
// closing end the console's programs, not a program with windows, and Qt's
// warnings would reach it in the wrong code page. A WM_CLOSE posted from outside (taskkill without
// /F posts one to every top-level window) ends the program as closing the main window does, without
// the name prompt that the board window's close would bring up; the player's own close comes from
// the window's system command, which sends WM_CLOSE rather than posting it.

namespace {

int EndStatus(bool saved)
{
    return saved ? EXIT_SUCCESS : EXIT_FAILURE;
}

// The message hook takes no context, so the guard it ends the program through is
// kept here, for the whole process; the hook runs on the GUI thread, as the guard.
struct EndTarget
{
    QObject *receiver = nullptr;
    std::function<void()> end;
};

EndTarget &TheEndTarget()
{
    static EndTarget target;
    return target;
}

// Sees only the messages taken from the GUI thread's queue, the posted ones. A
// posted WM_CLOSE becomes a message that does nothing, and the end is queued
// instead.
LRESULT CALLBACK EndOnPostedClose(int code, WPARAM removal, LPARAM message)
{
    auto *msg = reinterpret_cast<MSG *>(message);
    if (code == HC_ACTION && removal == PM_REMOVE && msg->message == WM_CLOSE) {
        msg->message = WM_NULL;
        EndTarget &target = TheEndTarget();
        if (target.receiver)
            QMetaObject::invokeMethod(target.receiver, target.end, Qt::QueuedConnection);
    }
    return ::CallNextHookEx(nullptr, code, removal, message);
}

} // namespace

struct EndGuard::Watch : QObject, QAbstractNativeEventFilter
{
    explicit Watch(std::function<void()> saveTable);
    ~Watch() override;

    void End();
    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;
    LRESULT SessionMayEnd();
    void SessionEnds(bool confirmed);

    std::function<void()> save;
    std::optional<int> sessionEndStatus; // set once the table is saved for a session end
    HHOOK postedCloseHook = nullptr;
};

// The program keeps to its windows: it attaches to no console (see above), and has
// nothing else to ready.
void EndGuard::PrepareProcess() { }

EndGuard::EndGuard(std::function<void()> save)
    : watch_(std::make_unique<Watch>(std::move(save)))
{ }

EndGuard::~EndGuard() = default;

EndGuard::Watch::Watch(std::function<void()> saveTable)
    : save(std::move(saveTable))
{
    QCoreApplication::instance()->installNativeEventFilter(this);
    EndTarget &target = TheEndTarget();
    target.receiver = this;
    target.end = [this] { End(); };
    postedCloseHook =
            ::SetWindowsHookExW(WH_GETMESSAGE, &EndOnPostedClose, nullptr, ::GetCurrentThreadId());
}

EndGuard::Watch::~Watch()
{
    EndTarget &target = TheEndTarget();
    if (postedCloseHook)
        ::UnhookWindowsHookEx(postedCloseHook);
    target.receiver = nullptr;
    target.end = nullptr;
}

void EndGuard::Watch::End()
{
    toolkit::Application::Terminate(EndStatus(AnswerPromptAndSave(save)));
}

bool EndGuard::Watch::nativeEventFilter(const QByteArray &, void *message, qintptr *result)
{
    const MSG *msg = static_cast<const MSG *>(message);
    switch (msg->message) {
    case WM_QUERYENDSESSION:
        *result = SessionMayEnd();
        return true;
    case WM_ENDSESSION:
        SessionEnds(msg->wParam != FALSE);
        *result = 0;
        return true;
    default:
        return false;
    }
}

LRESULT EndGuard::Watch::SessionMayEnd()
{
    if (!sessionEndStatus)
        sessionEndStatus = EndStatus(TrySave(save));
    return TRUE;
}

// Every top-level window hears of the end; the first message ends the program. The
// question saved the table as it stood: an open name prompt is answered only now,
// when the end is sure, and the table saved again with its result. A cancelled end
// leaves the prompt open, as the player left it.
void EndGuard::Watch::SessionEnds(bool confirmed)
{
    if (!confirmed) {
        sessionEndStatus.reset();
        return;
    }
    if (toolkit::AnswerOpenQuery())
        sessionEndStatus = EndStatus(TrySave(save));
    else
        SessionMayEnd();
    toolkit::Application::Terminate(*sessionEndStatus);
}
