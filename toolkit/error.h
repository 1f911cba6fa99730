// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

#include <exception>

class QWidget;

namespace toolkit {

// An error raised inside an event handler. Dispatch ends the handler at the throw
// and shows the message in the application's error box; the program goes on.
class Error : public std::exception
{
public:
    explicit Error(QString message);
    const QString &Message() const { return message_; }
    const char *what() const noexcept override { return utf8_.constData(); }

private:
    QString message_;
    QByteArray utf8_;
};

// The error box's text: the message, with a full stop appended when its last
// character sorts above the full stop.
QString ErrorBoxText(const QString &message);

// Modal box titled with the application's name, error icon, one OK button. It
// belongs to (is transient for) the top-level window of window while that is
// shown; with no window, or before it is shown, it stands alone.
void ShowErrorBox(const QString &message, QWidget *window = nullptr);

// Runs one event handler of window (or of none). An error ends it where it was
// raised and is shown in the error box, which belongs to that window; whatever the
// handler did before stays done. Returns false on an error. Every handler the
// toolkit raises goes through here, so no exception crosses Qt's own event dispatch.
template<class Handler>
bool Dispatch(QWidget *window, Handler &&handler)
{
    try {
        handler();
        return true;
    } catch (const Error &error) {
        ShowErrorBox(error.Message(), window);
    } catch (const std::exception &error) {
        ShowErrorBox(QString::fromUtf8(error.what()), window);
    }
    return false;
}

} // namespace toolkit
