#include <gtest/gtest.h>

#include <QApplication>

int main(int argc, char* argv[])
{
    // Headless unless told otherwise; the window tests never need a screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
