// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QTimer>
#include <QWidget>

#include <array>

namespace toolkit {

// One message of the announcer: screen readers read it as a notification, which
// Orca speaks each time it is shown.
class Notice : public QWidget
{
    Q_OBJECT
public:
    explicit Notice(QWidget *parent);
};

// What a program tells a screen reader as it happens. It draws nothing and takes
// no room. Texts told within a short while are said together, in order, so that
// no one cuts off the one before it. Each message is shown in the next of a few
// notices in turn: a screen reader reads a notice's text when it comes to the
// event, which may be after the next message, and finds it unchanged.
class Announcer : public QWidget
{
    Q_OBJECT
public:
    Announcer(QWidget *parent, const QString &name, int gatherMilliseconds);

    // Whether a screen reader listens: only then is anything worth telling made.
    bool Listening() const;
    // Listens as if a screen reader were running, for tests without one.
    void ListenForTesting() { listeningForTesting_ = true; }

    // Adds text to what is to be said; an empty text adds nothing.
    void Tell(const QString &text);
    // Says what was gathered, at once; the gathering single-shot calls it.
    void Speak();
    // What is gathered and not yet said.
    const QString &Gathered() const { return gathered_; }
    // The notices that show the messages, in turn.
    const std::array<Notice *, 4> &Notices() const { return notices_; }

protected:
    // A window shown again shows its notices again, and a screen reader would read
    // the last messages as new: they are hidden with the window.
    void hideEvent(QHideEvent *event) override;

private:
    std::array<Notice *, 4> notices_ {};
    std::size_t next_ = 0;
    QString gathered_;
    QTimer gathering_;
    bool listeningForTesting_ = false;
};

} // namespace toolkit
