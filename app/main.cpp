#include <QApplication>
#include <QIcon>

#include "app/identity.h"
#include "ui/frm_chargevelocity.h"

int main(int argc, char* argv[])
{
    // Qt reads its own options here; the program itself takes no command line.
    QApplication app(argc, argv);
    QApplication::setApplicationName(QString::fromUtf8(keldora::kExecutableName.data()));
    QApplication::setApplicationVersion(QString::fromUtf8(keldora::kVersionText.data()));
    QApplication::setOrganizationName(QString::fromUtf8(keldora::kApplicationTitle.data()));
    // Lets the desktop match the windows to the menu entry and its icon.
    QGuiApplication::setDesktopFileName(QString::fromUtf8(keldora::kDesktopId.data()));
    QIcon icon;
    icon.addFile(QStringLiteral(":/icon-16-colour.png"));
    icon.addFile(QStringLiteral(":/icon-32-colour.png"));
    QApplication::setWindowIcon(icon);

    forms::Show<Frm_ChargeVelocity>();
    return app.exec();
}
