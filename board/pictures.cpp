// SPDX-License-Identifier: GPL-3.0-or-later
#include "board/pictures.h"

// Outside any namespace, where Q_INIT_RESOURCE must stand.
void LoadAssetResources()
{
    // Resources in a static library need this explicit call, as the linker may drop their
    // initialiser when nothing refers to it.
    Q_INIT_RESOURCE(assets);
}

namespace {

toolkit::Picture LoadPicture(const QString &name)
{
    // Must come before the load, because the :/assets paths resolve only once the resources are
    // registered.
    LoadAssetResources();
    return toolkit::Picture::FromFiles(QStringLiteral(":/assets/%1.png").arg(name),
                                       QStringLiteral(":/assets/%1@2x.png").arg(name));
}

} // namespace

toolkit::Picture BoardBackground()
{
    return LoadPicture(QStringLiteral("board"));
}

toolkit::Picture BallPicture(int code)
{
    return LoadPicture(QStringLiteral("ball%1").arg(code));
}
