// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/announcer.h"

#include <QAccessible>

namespace toolkit {

Announcer::Announcer(QWidget *parent, const QString &name, int gatherMilliseconds)
    : QWidget(parent)
{
    setObjectName(name);
    setGeometry(0, 0, 0, 0);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    hide();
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
    if (!gathering_.isActive())
        gathering_.start();
}

// Shown anew, the notification is spoken anew, also with the same words.
void Announcer::Speak()
{
    gathering_.stop();
    if (gathered_.isEmpty())
        return;
    hide();
    setAccessibleName(gathered_);
    show();
    gathered_.clear();
}

} // namespace toolkit
