// Exceptions of the zip component's platform layer: the runtime errors its callers name.
#ifndef ZIP_PLATFORM_EXCEPTIONS_H
#define ZIP_PLATFORM_EXCEPTIONS_H

#include <cstdint>
#include <exception>
#include <string>

// The base of every error the zip component raises. It carries an English
// message (often empty: misuse of a stream raises a bare RuntimeException) and
// an optional numeric code. Which operations raise, and which kind, is stated
// on each operation; everything else reports through results and error states.
class RuntimeException : public std::exception {
public:
    explicit RuntimeException(std::string message = {}, std::int64_t errorNumber = 0);
    ~RuntimeException() override;

    const char* what() const noexcept override;
    const std::string& Message() const noexcept { return mMessage; }
    std::int64_t ErrorNumber() const noexcept { return mErrorNumber; }

    // The class's full name ("RuntimeException", "ZLibStreamException", ...),
    // used to name an error in a short description.
    virtual std::string ClassName() const;

protected:
    void SetMessage(std::string message) { mMessage = std::move(message); }

private:
    std::string mMessage;
    std::int64_t mErrorNumber;
};

// The kinds of runtime error that the component tells apart by name.
#define QMD_DECLARE_RUNTIME_EXCEPTION(Name)                        \
    class Name : public RuntimeException {                         \
    public:                                                        \
        using RuntimeException::RuntimeException;                  \
        std::string ClassName() const override { return #Name; }  \
    };

QMD_DECLARE_RUNTIME_EXCEPTION(IllegalCastException)
QMD_DECLARE_RUNTIME_EXCEPTION(KeyNotFoundException)
QMD_DECLARE_RUNTIME_EXCEPTION(NilObjectException)
QMD_DECLARE_RUNTIME_EXCEPTION(OutOfBoundsException)
QMD_DECLARE_RUNTIME_EXCEPTION(OutOfMemoryException)
QMD_DECLARE_RUNTIME_EXCEPTION(StackOverflowException)
QMD_DECLARE_RUNTIME_EXCEPTION(TypeMismatchException)
QMD_DECLARE_RUNTIME_EXCEPTION(UnsupportedFormatException)
QMD_DECLARE_RUNTIME_EXCEPTION(InvalidParentException)
// The application's request to quit, raised to unwind a running operation.
QMD_DECLARE_RUNTIME_EXCEPTION(EndException)
// A failure of the file layer that cannot be reported by a result (an
// operation on a closed binary stream).
QMD_DECLARE_RUNTIME_EXCEPTION(IOException)

#undef QMD_DECLARE_RUNTIME_EXCEPTION

// A function looked up by name in a shared library is not there. The message
// names the function and the library.
class FunctionNotFoundException : public RuntimeException {
public:
    FunctionNotFoundException(const std::string& function, const std::string& library);
    std::string ClassName() const override { return "FunctionNotFoundException"; }
};

#endif // ZIP_PLATFORM_EXCEPTIONS_H
