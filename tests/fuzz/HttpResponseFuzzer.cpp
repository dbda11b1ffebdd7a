// Fuzz target of HttpResponseParser: any bytes as a server's answer, read whole and in pieces, which must agree.
#include "update/HttpResponseParser.h"

#include <QByteArray>
#include <QByteArrayView>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

[[noreturn]] void fail(const char* what)
{
    std::fprintf(stderr, "HttpResponseParser: %s\n", what);
    std::abort();
}

// What one reading of the answer saw.
struct Reading {
    bool accepted = true; // every feed gave true
    bool headComplete = false;
    bool complete = false;
    bool endedByClose = false;
    int status = 0;
    qint64 contentLength = -1;
    QByteArray location;
    QByteArray body;
    qsizetype leftover = 0;
    bool keepAlive = false;
};

// Feeds answer to a parser in pieces of at most piece bytes (all at once
// when piece is 0), as the socket would hand them over, then closes.
Reading read(QByteArrayView answer, qsizetype piece)
{
    HttpResponseParser parser;
    Reading reading;
    const auto sink = [&reading](QByteArrayView bytes) { reading.body.append(bytes); };
    while (!answer.isEmpty() && reading.accepted) {
        const qsizetype take = piece == 0 ? answer.size() : std::min(piece, answer.size());
        reading.accepted = parser.feed(answer.first(take), sink);
        answer = answer.sliced(take);
    }
    if (reading.accepted != parser.error().isEmpty())
        fail("a feed's answer and error() disagree");
    reading.headComplete = parser.headComplete();
    reading.complete = parser.complete();
    reading.status = parser.status();
    reading.contentLength = parser.contentLength();
    reading.location = parser.location();
    reading.leftover = parser.leftover();
    reading.keepAlive = parser.keepAlive();
    if (reading.accepted)
        reading.endedByClose = parser.closed();
    return reading;
}

bool same(const Reading& a, const Reading& b)
{
    return a.accepted == b.accepted && a.headComplete == b.headComplete && a.complete == b.complete
        && a.endedByClose == b.endedByClose && a.status == b.status && a.contentLength == b.contentLength
        && a.location == b.location && a.body == b.body && a.leftover == b.leftover && a.keepAlive == b.keepAlive;
}

} // namespace

// The first byte chooses the size of the pieces (1 to 255 bytes); the rest
// is the answer. Read whole and read in pieces, it must give the same
// status, headers, body and end, and the body never holds more than the
// answer's bytes; a complete body is as long as the answer states.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    const qsizetype piece = qsizetype(data[0] == 0 ? 1 : data[0]);
    const QByteArrayView answer(reinterpret_cast<const char*>(data) + 1, qsizetype(size - 1));

    const Reading whole = read(answer, 0);
    const Reading pieces = read(answer, piece);
    if (!same(whole, pieces))
        fail("the answer read in pieces differs from the answer read whole");
    if (whole.body.size() > answer.size())
        fail("the body holds more bytes than the answer");
    // 204 and 304 have no body, whatever length their headers state.
    const bool bodyless = whole.status == 204 || whole.status == 304;
    if (whole.complete && whole.contentLength >= 0 && whole.body.size() != (bodyless ? 0 : whole.contentLength))
        fail("a complete body differs from the length the answer states");
    if (whole.leftover > 0 && !whole.complete)
        fail("bytes are left over from an answer that has not ended");
    return 0;
}
