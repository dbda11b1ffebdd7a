// Tests of HttpResponseParser: answers framed every way HTTP/1.1 frames them, fed whole and a byte at a time, and hostile ones refused.
#include "update/HttpResponseParser.h"

#include "UpdateTestSupport.h"

namespace {

// What one run of the parser ended with: whether every feed and the final close succeeded, and the
// parser's state read after the last of them.
struct Parsed {
    bool ok = false;
    int status = 0;
    QByteArray body;
    bool complete = false;
    bool keepAlive = false;
    // Starts at -1, the value the chunked case below expects from contentLength() when no length
    // was declared.
    qint64 length = -1;
    QString error;
};

// Feeds the answer in pieces of step bytes (0: whole), then, with close,
// ends the connection.
Parsed parse(const QByteArray& answer, qsizetype step, bool close = false)
{
    HttpResponseParser parser;
    Parsed out;
    // Starts true so that the loop runs at all; the first feed that returns false stops further
    // pieces and skips closed(), so the error kept is the first one met.
    out.ok = true;
    // Appends each piece the parser hands over, so body ends as the whole body however the answer
    // was cut.
    const auto sink = [&](QByteArrayView data) { out.body += data.toByteArray(); };
    // A step of 0 makes one piece of the whole answer. For 10 bytes with step 7, the pieces are
    // [0,7) and then [7,10), because the second slice is min(7, 10-7) = 3 bytes. An empty answer
    // feeds nothing at all, so only closed() decides the outcome, as in the "nothing at all" case.
    for (qsizetype at = 0; at < answer.size() && out.ok; at += step ? step : answer.size())
        out.ok = parser.feed(QByteArrayView(answer).sliced(at, std::min(step ? step : answer.size(), answer.size() - at)), sink);
    // Ending the connection is what completes an answer framed by the close, and it is what
    // refuses one cut short.
    if (out.ok && close)
        out.ok = parser.closed();
    // Read even after a failure, so that bad cases can check that complete() stays false and that
    // the error text names the reason.
    out.status = parser.status();
    out.complete = parser.complete();
    out.keepAlive = parser.keepAlive();
    out.length = parser.contentLength();
    out.error = parser.error();
    return out;
}

// count interim answers, of both kinds a server may send before its answer.
QByteArray interimAnswers(int count)
{
    // Even indexes give 100 Continue and odd ones give 103 with a header. For example, a count of
    // 3 gives 100, 103, 100, so both kinds occur whenever the count is at least 2.
    QByteArray answers;
    for (int i = 0; i < count; ++i)
        answers += i % 2 ? "HTTP/1.1 103 Early Hints\r\nLink: </a.css>; rel=preload\r\n\r\n" : "HTTP/1.1 100 Continue\r\n\r\n";
    return answers;
}

// close tells parse() to end the connection after the last piece; status, body and keepAlive are
// what the parser must report.
struct GoodCase {
    const char* name;
    QByteArray answer;
    bool close;
    int status;
    QByteArray body;
    bool keepAlive;
};

// Each case is fed whole, a byte at a time, and in 7-byte pieces, so that cuts fall inside status
// lines, headers, chunk-size lines and bodies. Framing must not depend on where a piece ends. The
// cases expect the following: chunked framing wins over a Content-Length beside it, bytes after
// the answer are not taken as body, and both of those end keep-alive.
TEST(HttpResponseParser, FramesTheBodyAsTheAnswerSaysHoweverTheBytesArrive)
{
    const GoodCase cases[] = {
        {"length", "HTTP/1.1 200 OK\r\nContent-Length: 5\r\nServer: nginx\r\n\r\nhello", false, 200, "hello", true},
        {"empty body", "HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n", false, 200, "", true},
        {"bare line ends", "HTTP/1.1 404 Not Found\ncontent-length: 3\n\nno!", false, 404, "no!", true},
        {"no reason", "HTTP/1.1 200\r\nContent-Length: 2\r\n\r\nok", false, 200, "ok", true},
        {"chunked with extensions and trailers",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: gzip, Chunked\r\n\r\n5;name=value\r\nhello\r\n1A\r\n abcdefghijklmnopqrstuvwxy\r\n0\r\nExpires: never\r\n\r\n",
         false, 200, "hello abcdefghijklmnopqrstuvwxy", true},
        {"to the close", "HTTP/1.1 200 OK\r\nServer: old\r\n\r\nwhatever comes", true, 200, "whatever comes", false},
        {"no body for 204 and 304", "HTTP/1.1 304 Not Modified\r\nContent-Length: 99\r\n\r\n", false, 304, "", true},
        {"an interim answer first", "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 200 OK\r\nContent-Length: 1\r\n\r\nx", false, 200, "x",
         true},
        {"as many interim answers as allowed",
         interimAnswers(HttpResponseParser::kMaxInterimAnswers) + "HTTP/1.1 200 OK\r\nContent-Length: 1\r\n\r\nx", false,
         200, "x", true},
        {"connection close", "HTTP/1.1 200 OK\r\nContent-Length: 1\r\nConnection: Close\r\n\r\nx", false, 200, "x", false},
        {"HTTP/1.0", "HTTP/1.0 200 OK\r\nContent-Length: 1\r\n\r\nx", false, 200, "x", false},
        {"HTTP/1.0 kept alive", "HTTP/1.0 200 OK\r\nContent-Length: 1\r\nConnection: keep-alive\r\n\r\nx", false, 200, "x",
         true},
        {"length beside chunked", "HTTP/1.1 200 OK\r\nContent-Length: 100\r\nTransfer-Encoding: chunked\r\n\r\n1\r\nx\r\n0\r\n\r\n",
         false, 200, "x", false},
        {"bytes after the answer", "HTTP/1.1 200 OK\r\nContent-Length: 1\r\n\r\nxHTTP/1.1 200 OK", false, 200, "x", false},
        {"a repeated equal length", "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nContent-Length: 2\r\n\r\nok", false, 200, "ok", true},
    };
    for (const GoodCase& c : cases) {
        for (qsizetype step : {qsizetype(0), qsizetype(1), qsizetype(7)}) {
            SCOPED_TRACE(std::string(c.name) + ", pieces of " + std::to_string(step));
            const Parsed p = parse(c.answer, step, c.close);
            EXPECT_TRUE(p.ok) << qPrintable(p.error);
            EXPECT_TRUE(p.complete);
            EXPECT_EQ(p.status, c.status);
            EXPECT_EQ(p.body, c.body);
            EXPECT_EQ(p.keepAlive, c.keepAlive);
        }
    }
    // A single whole piece: contentLength() gives the declared length before the body has arrived,
    // -1 under chunked framing, and complete() stays false while body bytes are missing.
    EXPECT_EQ(parse("HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhel", 0).length, 5);
    EXPECT_EQ(parse("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n", 0).length, -1);
    EXPECT_FALSE(parse("HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhel", 0).complete);
}

// error is a fragment that the parser's error text must contain, not the whole text.
struct BadCase {
    const char* name;
    QByteArray answer;
    bool close;
    const char* error;
};

// The 70000-byte header line never ends, so the headers pass the 65536-byte limit named in the
// expected error.
TEST(HttpResponseParser, RefusesWhatIsNotHttpOrCouldNotBeFramedSafely)
{
    const QByteArray hugeHeader = "HTTP/1.1 200 OK\r\nX: " + QByteArray(70000, 'a');
    const BadCase cases[] = {
        {"an HTML page", "<html><body>Bad gateway</body></html>\r\n\r\n", false, "not HTTP"},
        {"HTTP/2 status line", "HTTP/2 200\r\n\r\n", false, "not HTTP"},
        {"four-digit status", "HTTP/1.1 2000 OK\r\n\r\n", false, "not HTTP"},
        {"status below 100", "HTTP/1.1 099 OK\r\n\r\n", false, "not HTTP"},
        {"conflicting lengths", "HTTP/1.1 200 OK\r\nContent-Length: 1\r\nContent-Length: 2\r\n\r\nx", false, "Content-Length"},
        {"negative length", "HTTP/1.1 200 OK\r\nContent-Length: -1\r\n\r\n", false, "Content-Length"},
        {"enormous length", "HTTP/1.1 200 OK\r\nContent-Length: 99999999999999999999\r\n\r\n", false, "Content-Length"},
        {"length with a sign", "HTTP/1.1 200 OK\r\nContent-Length: +5\r\n\r\nhello", false, "Content-Length"},
        {"folded header", "HTTP/1.1 200 OK\r\nX-A: 1\r\n Content-Length: 5\r\n\r\nhello", false, "malformed header"},
        {"header without a name", "HTTP/1.1 200 OK\r\n: x\r\n\r\n", false, "malformed header"},
        {"blank in a header name", "HTTP/1.1 200 OK\r\nContent Length: 5\r\n\r\n", false, "malformed header"},
        {"endless headers", hugeHeader, false, "headers larger than 65536 bytes"},
        {"chunk size not hexadecimal", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n", false, "chunk size"},
        {"chunk size overflowing", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nFFFFFFFFFFFFFFFFFFFF\r\n", false,
         "chunk size"},
        {"chunk size line endless", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n1" + QByteArray(5000, '0'), false,
         "longer than 4096"},
        {"chunk data running on", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n1\r\nxy\r\n0\r\n\r\n", false, "malformed chunk"},
        {"one interim answer too many",
         interimAnswers(HttpResponseParser::kMaxInterimAnswers + 1) + "HTTP/1.1 200 OK\r\nContent-Length: 1\r\n\r\nx",
         false, "more than 8 interim answers"},
        {"switching protocols", "HTTP/1.1 101 Switching Protocols\r\nUpgrade: h2c\r\n\r\n", false, "switched protocols"},
        {"cut before the end of the length", "HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nhello", true, "closed before"},
        {"cut inside a chunk", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhe", true, "closed before"},
        {"cut in the headers", "HTTP/1.1 200 OK\r\nContent-Le", true, "closed before"},
        {"nothing at all", "", true, "closed before"},
    };
    // Whole and byte by byte only; each case must end with ok false and complete false, whichever
    // piece triggers the refusal.
    for (const BadCase& c : cases) {
        for (qsizetype step : {qsizetype(0), qsizetype(1)}) {
            SCOPED_TRACE(std::string(c.name) + ", pieces of " + std::to_string(step));
            const Parsed p = parse(c.answer, step, c.close);
            EXPECT_FALSE(p.ok);
            EXPECT_FALSE(p.complete);
            EXPECT_TRUE(p.error.contains(QLatin1String(c.error))) << qPrintable(p.error);
        }
    }
}

// Megabytes of interim answers arriving at once are refused as soon as the
// allowed number has passed; what follows them is never copied or parsed.
TEST(HttpResponseParser, EndlessInterimAnswersAreRefusedAtOnce)
{
    const QByteArray flood = interimAnswers(200000);
    ASSERT_GT(flood.size(), 4 * 1024 * 1024);
    HttpResponseParser parser;
    qsizetype bodyBytes = 0;
    // One feed of the whole flood must fail, and the sink must never be called, since no final
    // answer is ever reached.
    EXPECT_FALSE(parser.feed(flood, [&](QByteArrayView data) { bodyBytes += data.size(); }));
    EXPECT_TRUE(parser.error().contains(QLatin1String("more than 8 interim answers"))) << qPrintable(parser.error());
    EXPECT_FALSE(parser.complete());
    // No body bytes at all; the later feed of a valid answer checks that the failure persists
    // rather than resetting the parser.
    EXPECT_EQ(bodyBytes, 0);
    // A refused answer stays refused.
    EXPECT_FALSE(parser.feed("HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n", [](QByteArrayView) {}));
}

} // namespace
