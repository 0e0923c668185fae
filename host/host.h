// The host layer: the only code of the package that calls the operating system.
//
// Paths given to these functions are in the Windows form the programs work with
// ("C:\tallowmere\games\x.bmp", "\tmp\a", "sub\b.txt"); forward slashes are accepted
// as separators too. The host layer maps them to host paths:
//   X:\a\b   the folder of drive X, then a/b. Drive C is $TALLOWMERE_DRIVE_C; unset, the
//            home folder when it holds tallowmere/games already, else
//            $XDG_DATA_HOME/snapduel/drive_c (~/.local/share/snapduel/drive_c). Any
//            other drive is $TALLOWMERE_DRIVE_<X>, missing when unset.
//   \a\b     /a/b
//   a\b      relative to the working directory
//   x:, x:a  the drive's folder, then a (no current folder per drive)
// Empty components collapse ("c:\\a.jpg" is "c:\a.jpg"). "." is dropped and ".." drops
// the component before it, without following links, and never climbs above the drive's
// folder (or "/"), as at a Windows drive's root. An existing component that differs only
// in ASCII case is found; new components are created as written.
#pragma once

#include <cstdint>
#include <cstdio>
#include <ctime>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace host {

// ---- paths -------------------------------------------------------------------------

// The host path for a Windows-form path; empty when the path names a drive that has
// no folder on this host (or the path is empty).
std::string map_path(std::string_view windows_path);

// The Windows form of a host path: "/home/me/x" becomes "\home\me\x".
std::string windows_form(std::string_view host_path);

// ---- files and folders ---------------------------------------------------------------

bool file_exists(std::string_view path);     // a file or a folder
bool folder_exists(std::string_view path);
bool is_readable(std::string_view path);
// Writable for this user and carrying at least one write bit: root may write anything,
// but an entry without write bits is read-only to the user, as on Windows.
bool is_writable(std::string_view path);
bool create_folder(std::string_view path);   // one level; true when created
bool delete_file(std::string_view path);     // a file, not a folder
// Creates the folder and every missing level above it; true when the folder exists then.
bool create_folder_path(std::string_view path);
// Gives the file's owner the right to write it, as clearing the read-only attribute does.
bool make_writable(std::string_view path);
// Whether the two paths name one and the same existing file (links followed).
bool same_file(std::string_view a, std::string_view b);

// A new, empty file with a name of its own in the folder, for a result to be written
// into before it takes its final name. Returns its path (the folder, "\", the name);
// empty on failure, with the system's reason in *reason.
std::string create_temporary_file(std::string_view folder, std::string* reason);
// Gives a file another name in the same file system, replacing whatever stands at the
// new name (a file, or a link, which is replaced and never followed). False on
// failure, with the system's reason in *reason.
bool replace_file(std::string_view from, std::string_view to, std::string* reason);

// Gives a file (Windows form) the host path `target`, taken as it stands and not looked up
// again. With `replace`, whatever stands there is replaced (a link is replaced, never
// followed); without it, an entry there keeps its place and the call fails. False on
// failure, with the system's reason in *reason.
bool move_to_host_path(std::string_view from, const std::string& target, bool replace, std::string* reason);

// The system's reason why a file cannot be opened for reading ("Permission denied",
// "No such file or directory"); empty when nothing stands in the way.
std::string read_problem(std::string_view path);
// The system's reason why files cannot be made in a folder; empty when they can.
std::string write_problem(std::string_view folder);
// Copies contents and permission bits; false when the target exists and !overwrite.
bool copy_file(std::string_view from, std::string_view to, bool overwrite);

// C stdio on a mapped path (mode as for fopen; "t" is accepted and means nothing here).
// Null when the path cannot be mapped or opened, or names a folder. Programs started
// later do not inherit the file.
std::FILE* open_file(std::string_view path, const char* mode);

// Length in bytes (counting buffered writes) and last-modification time of an open
// file; -1 (also for a file that is no regular file) and 0 on failure.
std::int64_t file_length(std::FILE* file);
std::time_t file_mod_time(std::FILE* file);

// The working directory, in Windows form ("\home\me\work"), and changing it.
std::string working_directory();
bool change_directory(std::string_view path);

// ---- folder search -------------------------------------------------------------------

struct FoundEntry {
    std::string name;     // as stored on disk
    bool is_folder;
    bool is_file = false;  // a regular file (through a link too); not a pipe, socket or device
};

// The entries of a folder whose names match a Windows wildcard pattern ("*.jpg",
// "a?.b*", "*.*"), ordered by name compared after folding to upper case, as Windows
// lists a folder of its usual disk (never in the host file system's own order); "." and
// ".." are included when the pattern matches them, as the Windows search does.
std::vector<FoundEntry> find_entries(std::string_view folder, std::string_view pattern);

// Windows wildcard matching of one name, ASCII case-insensitive: '*' any run,
// '?' any one character, "*.*" every name (also one without a dot).
bool wildcard_match(std::string_view pattern, std::string_view name);

// ---- the names of one folder ------------------------------------------------------------

// The entries of one folder (a host path), read once, so that many names can be found in it
// at a cost that does not grow with the folder. A name is found as map_path finds the last
// component of a path: as written, else an entry equal to it but for ASCII case. Every
// answer is confirmed on the drive: an entry gone since the reading is forgotten, and one
// that others made under the name as written is found; one they made in another case is
// not. Not for several threads at once.
class FolderNames {
public:
    explicit FolderNames(std::string host_folder);

    const std::string& host_folder() const { return folder_; }
    // The host path of the entry the name finds; empty when there is none.
    std::string find(std::string_view name);
    // Notes an entry made in the folder since the reading, by its name as stored.
    void add(std::string_view stored);

private:
    std::string folder_;
    std::unordered_map<std::string, std::vector<std::string>> by_upper_name_;
};

// ---- the running program ----------------------------------------------------------------

// Host path of the running program and of the folder it lives in.
std::string program_path();
std::string program_folder();

// The value of an environment variable, empty when unset.
std::string environment(const char* name);

// The host's stand-in for the Windows folder, where the installer leaves the Start-menu
// group file: a folder of the package's own in the user's configuration folder
// ($XDG_CONFIG_HOME, else ~/.config), "tallowmere/windows". Host form; not created here.
std::string windows_folder();
// The user's data folder ($XDG_DATA_HOME, else ~/.local/share), where menu entries go.
std::string user_data_folder();

// ---- a thread's error stream ---------------------------------------------------------------

// A file in memory for what one thread writes to its error stream; -1 when none can be
// made. Closed with close_error_capture.
int create_error_capture();
// From now on the calling thread's error stream (and only this thread's) writes into
// the capture; for a thread of its own that ends when its work is done. False when the
// stream could not be led there.
bool lead_thread_errors_into(int capture);
// The bytes written into the capture so far, and those from one length to another.
std::size_t error_capture_length(int capture);
std::string read_error_capture(int capture, std::size_t from, std::size_t to);
void close_error_capture(int capture);

// ---- memory ------------------------------------------------------------------------------

// Zero-filled pages for pixel blocks; null on failure, and null for 0 bytes (release_pages
// accepts that null). Released with the same size.
void* allocate_pages(std::size_t bytes);
void release_pages(void* block, std::size_t bytes);

// ---- shared objects -------------------------------------------------------------------------

// Loads "<name>.so": from the running program's folder first, then the system search.
// A name with a folder part is mapped and loaded from there. Null on failure.
void* load_library(std::string_view name);
void* library_symbol(void* library, const char* symbol);
void free_library(void* library);
// The loader's text for the last failure of load_library or library_symbol.
std::string last_library_error();

// ---- programs -----------------------------------------------------------------------------

// Starts a program (host path or a name found on PATH) with an argument list, never
// through a shell, in an optional working folder (Windows form). Returns the process
// id, or -1 when it could not be started. wait_for_exit(pid) returns its exit code as
// the host keeps it (0 to 255: exit(-2) reads 254), 128 + the signal number for a
// process ended by a signal, -1 when there is no such child to wait for.
int start_program(const std::string& program, const std::vector<std::string>& arguments,
                  std::string_view working_folder = {});
int wait_for_exit(int process_id);
// Runs a program (host path from the root) in this process's place, in a working folder
// (Windows form), with an argument list: the program takes over the process id, its
// signals and its exit code. Returns false, with nothing run, when it cannot be started
// (the working folder may have changed by then).
bool replace_program(const std::string& program, const std::vector<std::string>& arguments,
                     std::string_view working_folder);

// ---- system information ----------------------------------------------------------------------

// A line describing the host system, such as "Linux 6.1.0 x86_64"; empty when unknown.
std::string system_version_text();

// Milliseconds from a fixed point, for timing and the game's frame period.
std::uint64_t tick_count_ms();
// Sleeps until tick_count_ms() reaches `tick`, never returning before; at once when it has.
void sleep_until_tick(std::uint64_t tick);

}  // namespace host
