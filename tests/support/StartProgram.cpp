// The program's start in a process of its own, as a user's start of Mervolin runs it, for a test that holds it where
// it wants (a stop signal) while another program uses the file:
//
//   start_program <sql>    runs the application's opening in the folders the environment names, then the statement
//                          on the connection it opened, and prints each row's values separated by tabs; where the
//                          start fails, prints its words on the error output and ends with status 1
#include "app/App.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <sql>\n", argv[0]);
        return 2;
    }
    App app;
    try {
        app.Event_Opening();
        Stmt rows = app.p_db.prepare(QString::fromUtf8(argv[1]));
        while (rows.step()) {
            QStringList values;
            for (int c = 0; c < rows.columnCount(); ++c)
                values << rows.text(c);
            std::printf("%s\n", values.join(QLatin1Char('\t')).toUtf8().constData());
        }
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
