/*
 * Creates the QApplication, then returns ProgramRun::run()'s result as exit status.
 */
#include "mainwindow/ProgramRun.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    return ProgramRun::run(application);
}
