// Fuzz target of LooseVersion: any bytes as version texts, whose ordering must stay a consistent order.
#include "manifest/LooseVersion.h"

#include <QString>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

[[noreturn]] void fail(const char* what)
{
    std::fprintf(stderr, "LooseVersion: %s\n", what);
    std::abort();
}

} // namespace

// The input holds three version texts: its first two bytes give the lengths
// of the first two (each cut to what remains), the rest is the third. The
// bytes are taken as UTF-8, as the version check takes the server's answer.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return 0;
    const char* text = reinterpret_cast<const char*>(data) + 2;
    std::size_t left = size - 2;
    const std::size_t first = std::size_t(data[0]) % (left + 1);
    const std::size_t second = std::size_t(data[1]) % (left - first + 1);
    const std::array<QString, 3> texts = {QString::fromUtf8(text, qsizetype(first)),
                                          QString::fromUtf8(text + first, qsizetype(second)),
                                          QString::fromUtf8(text + first + second, qsizetype(left - first - second))};
    const std::array<LooseVersion, 3> v = {LooseVersion(texts[0]), LooseVersion(texts[1]), LooseVersion(texts[2])};

    int order[3][3];
    for (int i = 0; i < 3; ++i) {
        if (v[i].Operator_Convert() != (texts[i].isEmpty() ? QString() : texts[i]))
            fail("the version does not convert back to its text");
        for (int j = 0; j < 3; ++j) {
            order[i][j] = v[i].Operator_Compare(v[j]);
            if (order[i][j] < -1 || order[i][j] > 1)
                fail("a comparison gives neither -1, 0 nor 1");
        }
    }
    for (int i = 0; i < 3; ++i) {
        if (order[i][i] != 0)
            fail("a version does not order alike with itself");
        for (int j = 0; j < 3; ++j) {
            if (order[i][j] != -order[j][i])
                fail("a < b does not give b > a");
            for (int k = 0; k < 3; ++k) {
                // Before is transitive, and so are at-most and alike.
                if (order[i][j] < 0 && order[j][k] < 0 && order[i][k] >= 0)
                    fail("a < b and b < c but not a < c");
                if (order[i][j] <= 0 && order[j][k] <= 0 && order[i][k] > 0)
                    fail("a <= b and b <= c but a > c");
                if (order[i][j] == 0 && order[j][k] == 0 && order[i][k] != 0)
                    fail("a == b and b == c but a != c");
            }
        }
    }
    return 0;
}
