#include "toolkit/error.h"

#include <QCoreApplication>
#include <QMessageBox>

namespace toolkit {

Error::Error(QString message)
    : message_(std::move(message))
    , utf8_(message_.toUtf8())
{ }

QString ErrorBoxText(const QString &message)
{
    if (!message.isEmpty() && message.back() > QLatin1Char('.'))
        return message + QLatin1Char('.');
    return message;
}

void ShowErrorBox(const QString &message)
{
    QMessageBox box(QMessageBox::Critical, QCoreApplication::applicationName(),
                    ErrorBoxText(message), QMessageBox::Ok);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

} // namespace toolkit
