/*
 * Turns a ProgramCall's strings into Qt strings and starts the program detached through QProcess
 * with its own argument list; an empty program name fails at once.
 */
#include "frontend/program_start.h"

#include <QProcess>
#include <QStringList>

namespace frontend {

bool start_detached(const ProgramCall& call) {
    if (call.program.empty()) return false;
    QStringList arguments;
    for (const std::string& argument : call.arguments) arguments << QString::fromStdString(argument);
    return QProcess::startDetached(QString::fromStdString(call.program), arguments,
                                   QString::fromStdString(call.working_folder));
}

}  // namespace frontend
