// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/new_file_name.h"

#include <QByteArray>
#include <QRandomGenerator>

std::string RandomNewFileSuffix()
{
    const quint64 bits = QRandomGenerator::system()->generate64();
    const QByteArray digits =
            QByteArray::number(bits, 16).rightJustified(qsizetype(kNewFileDigits), '0');
    return std::string(kNewFileInfix) + digits.toStdString();
}
