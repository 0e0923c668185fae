/*
 * Keeps a single log file open for the whole program. Opening again while it is already open does
 * nothing, and "w+" empties the file. Writing and flushing do nothing while it is closed, and
 * closing clears the pointer so that the log can be reopened.
 */
#include "game/debug_log.h"

#include <cstdarg>
#include <cstdio>

#include "game/game_folder.h"
#include "host/host.h"

namespace {
std::FILE* log_file = nullptr;
}

void debug_log_open()
{
    if (!log_file)
        log_file = host::open_file(GAME_FOLDER "debugfile.txt", "w+");
}

void debug_log_close()
{
    if (log_file)
        std::fclose(log_file);
    log_file = nullptr;
}

void debug_log(const char* format, ...)
{
    if (!log_file)
        return;
    va_list arguments;
    va_start(arguments, format);
    std::vfprintf(log_file, format, arguments);
    va_end(arguments);
}

void debug_log_flush()
{
    if (log_file)
        std::fflush(log_file);
}
