#include <QApplication>
#include <QIcon>

#include "app/identity.h"
#include "forms/qt/window.h"
#include "ui/frm_chargevelocity.h"

namespace {

QString qs(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

int main(int argc, char* argv[])
{
    // The program takes no command line, not even Qt's own options: only the
    // program's name is passed on.
    (void)argc;
    int arguments = 1;
    QApplication app(arguments, argv);
    QApplication::setApplicationName(qs(keldora::kExecutableName));
    QApplication::setApplicationVersion(qs(keldora::kVersionText));
    QApplication::setOrganizationName(qs(keldora::kApplicationTitle));
    // Lets the desktop match the windows to the menu entry and its icon.
    QGuiApplication::setDesktopFileName(qs(keldora::kDesktopId));
    forms::setApplicationTitle(keldora::kApplicationTitle);
    QIcon icon;
    icon.addPixmap(forms::loadPicture(QStringLiteral(":/icon-16-colour.png")));
    icon.addPixmap(forms::loadPicture(QStringLiteral(":/icon-32-colour.png")));
    QApplication::setWindowIcon(icon);

    forms::Show<Frm_ChargeVelocity>();
    return app.exec();
}
