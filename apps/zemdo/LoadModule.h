#pragma once
// Modules loaded at run time from the executable's folder.

#include <string>

namespace zemdo::app {

// Loads `file` (a name beside the executable) with dlopen and answers what its entry point
// `entry`, a function of no arguments, returns: the module's table. Null, with the reason in
// `error`, when the file cannot be loaded or has no such entry. A loaded module stays loaded to
// the end of the process: its libraries may have threads and handlers running.
const void* loadModule(const char* file, const char* entry, std::string& error);

}  // namespace zemdo::app
