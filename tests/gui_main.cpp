#include <gtest/gtest.h>

#include <QApplication>

#include "app/identity.h"
#include "forms/forms.h"
#include "own_desktop.h"

int main(int argc, char* argv[])
{
    gui::holdOutTheDesktop();
    // Headless unless told otherwise; the window tests never need a screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    forms::setApplicationTitle(keldora::kApplicationTitle);
    return RUN_ALL_TESTS();
}
