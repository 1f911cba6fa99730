// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/announcer.h"

#include <QAccessible>

namespace toolkit {

Notice::Notice(QWidget *parent)
    : QWidget(parent)
{
    setGeometry(0, 0, 0, 0);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    hide();
}

Announcer::Announcer(QWidget *parent, const QString &name, int gatherMilliseconds)
    : QWidget(parent)
{
    setObjectName(name);
    setGeometry(0, 0, 0, 0);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // As children of the announcer, the notices are deleted with it.
    for (Notice *&notice : notices_)
        notice = new Notice(this);
    gathering_.setSingleShot(true);
    gathering_.setInterval(gatherMilliseconds);
    connect(&gathering_, &QTimer::timeout, this, &Announcer::Speak);
}

bool Announcer::Listening() const
{
    return listeningForTesting_ || QAccessible::isActive();
}

void Announcer::Tell(const QString &text)
{
    if (text.isEmpty())
        return;
    if (!gathered_.isEmpty())
        gathered_ += QStringLiteral(". ");
    gathered_ += text;
    // Later texts do not restart a running timer, so a steady stream of them cannot put off the
    // speaking.
    if (!gathering_.isActive())
        gathering_.start();
}

void Announcer::hideEvent(QHideEvent *event)
{
    for (Notice *notice : notices_)
        notice->hide();
    QWidget::hideEvent(event);
}

// Shown anew, the notification is spoken anew, also with the same words.
void Announcer::Speak()
{
    // A direct call may come while the timer runs; left running, it would cut short the next
    // gathering.
    gathering_.stop();
    if (gathered_.isEmpty())
        return;
    Notice &notice = *notices_[next_];
    next_ = (next_ + 1) % notices_.size();
    // From the fifth message on, the notice may still be shown from its last turn, and show()
    // alone would do nothing.
    notice.hide();
    notice.setAccessibleName(gathered_);
    notice.show();
    gathered_.clear();
}

} // namespace toolkit
