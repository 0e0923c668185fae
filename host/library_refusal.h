// Why a shared object did not load: refused by the loader, or not there.
#pragma once

namespace host {

// Whether the last load_library failed on a file that is there (in the named folder or
// the program's own): the loader refused it, for an unresolved symbol, another
// architecture or no library at all. False when it loaded or no such file was found.
bool last_library_refused();

}  // namespace host
