// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/font.h"

#include <QFontDatabase>

static void LoadWindowFontResource()
{
    Q_INIT_RESOURCE(window_font);
}

namespace toolkit {
namespace {

bool AddCompiledInFonts()
{
    LoadWindowFontResource();
    bool added = true;
    for (const char *face : {"Regular", "Bold"}) {
        const QString path =
                QStringLiteral(":/fonts/LiberationSans-%1.ttf").arg(QLatin1String(face));
        added &= QFontDatabase::addApplicationFont(path) >= 0;
    }
    return added;
}

} // namespace

// Windows has no Liberation Sans: the copy compiled into the program keeps every
// caption as wide as on Linux. Added once, when the first window asks for it.
void InstallWindowFont()
{
    static const bool added = AddCompiledInFonts();
    Q_UNUSED(added);
}

} // namespace toolkit
