// Exceptions of the zip component's platform layer.
#include "Exceptions.h"

#include <utility>

// The message and the number are kept exactly as given. The number is 0 unless the caller passes
// one.
RuntimeException::RuntimeException(std::string message, std::int64_t errorNumber)
    : mMessage(std::move(message)), mErrorNumber(errorNumber)
{
}

RuntimeException::~RuntimeException() = default;

const char* RuntimeException::what() const noexcept
{
    // The pointer stays valid while the exception lives, until SetMessage replaces the message.
    return mMessage.c_str();
}

std::string RuntimeException::ClassName() const
{
    return "RuntimeException";
}

// The message names the function and the library, for example Function "inflate" not found in
// "libz". The error number is 0.
FunctionNotFoundException::FunctionNotFoundException(const std::string& function,
                                                     const std::string& library)
    : RuntimeException("Function \"" + function + "\" not found in \"" + library + "\"")
{
}
