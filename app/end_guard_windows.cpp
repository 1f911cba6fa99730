// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/end_guard.h"

#include "app/end_guard_windows.h"
#include "toolkit/form.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>

#include <cstdlib>
#include <future>
#include <memory>
#include <mutex>
#include <optional>

// A logoff or a shutdown first asks every top-level window whether the session may
// end (WM_QUERYENDSESSION): the table is saved at the first question, and the
// answer is yes. The program ends when the end is confirmed (WM_ENDSESSION), and
// goes on when another program has cancelled it. Both messages are taken in Qt's
// native event filter, before Qt's own handling, which would close every shown
// window at the confirmed end (asking for the player's name on an open board) and
// end with status 0 whatever the save did.
//
// A console's events reach the handler of SetConsoleCtrlHandler. A WM_CLOSE posted
// from outside (taskkill without /F posts one to every top-level window) ends the
// program as closing the main window does, without the name prompt that the board
// window's close would bring up; the player's own close comes from the window's
// system command, which sends WM_CLOSE rather than posting it.

namespace {

int EndStatus(bool saved)
{
    return saved ? EXIT_SUCCESS : EXIT_FAILURE;
}

// The console handler and the message hook take no context, so the guard they end
// the program through is kept here, for the whole process. The lock keeps the guard
// from going while the console handler hands it the end.
struct EndTarget
{
    std::mutex mutex;
    QObject *receiver = nullptr;
    std::function<void()> end;
};

EndTarget &TheEndTarget()
{
    static EndTarget target;
    return target;
}

bool IsConsoleEnd(DWORD event)
{
    return event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT || event == CTRL_CLOSE_EVENT;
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

// A program started from a console takes that console's events; one started
// otherwise has none to attach to.
void EndGuard::PrepareProcess()
{
    ::AttachConsole(ATTACH_PARENT_PROCESS);
}

EndGuard::EndGuard(std::function<void()> save)
    : watch_(std::make_unique<Watch>(std::move(save)))
{ }

EndGuard::~EndGuard() = default;

EndGuard::Watch::Watch(std::function<void()> saveTable)
    : save(std::move(saveTable))
{
    QCoreApplication::instance()->installNativeEventFilter(this);
    EndTarget &target = TheEndTarget();
    const std::lock_guard lock(target.mutex);
    target.receiver = this;
    target.end = [this] { End(); };
    ::SetConsoleCtrlHandler(&EndOnConsoleEvent, TRUE);
    postedCloseHook =
            ::SetWindowsHookExW(WH_GETMESSAGE, &EndOnPostedClose, nullptr, ::GetCurrentThreadId());
}

EndGuard::Watch::~Watch()
{
    EndTarget &target = TheEndTarget();
    const std::lock_guard lock(target.mutex);
    if (postedCloseHook)
        ::UnhookWindowsHookEx(postedCloseHook);
    ::SetConsoleCtrlHandler(&EndOnConsoleEvent, FALSE);
    target.receiver = nullptr;
    target.end = nullptr;
}

void EndGuard::Watch::End()
{
    toolkit::Application::Terminate(EndStatus(TrySave(save)));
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

// Every top-level window hears of the end; the first message ends the program.
void EndGuard::Watch::SessionEnds(bool confirmed)
{
    if (!confirmed) {
        sessionEndStatus.reset();
        return;
    }
    SessionMayEnd();
    toolkit::Application::Terminate(*sessionEndStatus);
}

// The end is queued to the GUI thread with the guard as its receiver: should the
// guard go first, the queued call goes with it and the wait ends at once.
BOOL WINAPI EndOnConsoleEvent(DWORD event)
{
    if (!IsConsoleEnd(event))
        return FALSE;
    std::future<void> ended;
    {
        EndTarget &target = TheEndTarget();
        const std::lock_guard lock(target.mutex);
        if (!target.receiver)
            return FALSE;
        auto done = std::make_shared<std::promise<void>>();
        ended = done->get_future();
        QMetaObject::invokeMethod(
                target.receiver,
                [end = target.end, done] {
                    end();
                    done->set_value();
                },
                Qt::QueuedConnection);
    }
    ended.wait();
    return TRUE;
}
