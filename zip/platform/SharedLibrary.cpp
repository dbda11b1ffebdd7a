// SharedLibrary: finding functions by name in shared libraries at run time.
#include "SharedLibrary.h"

#include "Exceptions.h"

#include <dlfcn.h>

namespace {

void* Lookup(const std::string& library, const std::string& function)
{
    // The handle is never closed: callers keep the addresses for good.
    void* handle = ::dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr)
        return nullptr;
    return ::dlsym(handle, function.c_str());
}

} // namespace

bool SharedLibrary::ExportsFunction(const std::string& library, const std::string& function)
{
    return Lookup(library, function) != nullptr;
}

void* SharedLibrary::Function(const std::string& library, const std::string& function)
{
    void* address = Lookup(library, function);
    if (address == nullptr)
        throw FunctionNotFoundException(function, library);
    return address;
}
