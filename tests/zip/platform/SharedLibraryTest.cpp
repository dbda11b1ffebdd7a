// Tests of SharedLibrary lookups.
#include "zip/platform/Exceptions.h"
#include "zip/platform/SharedLibrary.h"

#include <gtest/gtest.h>

#include <string>

// A library that cannot be loaded makes ExportsFunction return false rather than throw, just as a
// missing symbol in a loaded library does.
TEST(SharedLibraryTest, FindsExportedFunctionsAndNamesWhatIsMissing)
{
    EXPECT_TRUE(SharedLibrary::ExportsFunction("libc.so.6", "readlink"));
    EXPECT_NE(SharedLibrary::Function("libc.so.6", "readlink"), nullptr);
    EXPECT_FALSE(SharedLibrary::ExportsFunction("libc.so.6", "noSuchFunctionHere"));
    EXPECT_FALSE(SharedLibrary::ExportsFunction("libqmd-no-such-library.so.9", "readlink"));
    try {
        // For a missing symbol Function throws FunctionNotFoundException, whose message names both
        // the symbol and the library; FAIL is reached only when nothing was thrown.
        SharedLibrary::Function("libc.so.6", "noSuchFunctionHere");
        FAIL() << "no exception";
    } catch (const FunctionNotFoundException& e) {
        EXPECT_NE(e.Message().find("noSuchFunctionHere"), std::string::npos);
        EXPECT_NE(e.Message().find("libc.so.6"), std::string::npos);
    }
}
