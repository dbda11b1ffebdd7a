// SharedLibrary: finding functions by name in shared libraries at run time.
#ifndef ZIP_PLATFORM_SHAREDLIBRARY_H
#define ZIP_PLATFORM_SHAREDLIBRARY_H

#include <string>

// A library, once loaded, stays loaded for the life of the process, so the
// addresses handed out stay valid. Thread-safe (dlopen and dlsym are).
namespace SharedLibrary {

// Whether the library at path (a file name is searched the usual way) can be
// loaded and exports a function of that name. Never raises.
bool ExportsFunction(const std::string& library, const std::string& function);

// The function's address. Raises FunctionNotFoundException naming the
// function and the library when the library cannot be loaded or lacks it.
void* Function(const std::string& library, const std::string& function);

} // namespace SharedLibrary

#endif // ZIP_PLATFORM_SHAREDLIBRARY_H
