#pragma once

class QApplication;

// The program's run from its start to its end, as main() gives it; a test's process of its own that presses what a
// user presses runs the same.
namespace ProgramRun
{

// The start, then the event loop to the program's end: the process's exit status.
int run(QApplication &application);

} // namespace ProgramRun
