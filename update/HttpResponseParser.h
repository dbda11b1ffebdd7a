// HttpResponseParser: an HTTP/1.1 answer read as its bytes arrive: the status, the headers that frame the body, and the body.
#ifndef UPDATE_HTTPRESPONSEPARSER_H
#define UPDATE_HTTPRESPONSEPARSER_H

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <functional>

// Pure: bytes in, events out, no network. The body is framed as RFC 9112
// (section 6.3) says: none for 1xx, 204 and 304; chunked when the last
// transfer coding is "chunked"; else Content-Length; else everything up to
// the connection's close. Interim 1xx answers are passed over, at most
// kMaxInterimAnswers before the answer itself.
//
// Hostile input: the status line and headers may hold at most kMaxHeadBytes
// (the trailers of a chunked body too), a chunk-size line kMaxLineBytes;
// Content-Length and chunk sizes are checked for overflow; conflicting
// lengths, folded header lines and anything that is not HTTP/1.x are
// errors. Nothing is allocated from a size the server states, and the bytes
// fed are read where they lie: only a head or a line not yet whole is kept.
class HttpResponseParser {
public:
    static constexpr qsizetype kMaxHeadBytes = 64 * 1024;
    static constexpr qsizetype kMaxLineBytes = 4096;
    static constexpr int kMaxInterimAnswers = 8;

    using BodySink = std::function<void(QByteArrayView)>;

    // Ready for a new answer.
    void reset();

    // Takes the next bytes of the connection. Body bytes go to body as
    // they come; false, with error() set, on an answer that is not valid
    // HTTP. Bytes after the end of the answer are kept as leftover().
    bool feed(QByteArrayView bytes, const BodySink& body);
    // The connection has closed: true when that ends the answer (its body
    // runs to the close); false otherwise.
    bool closed();

    bool headComplete() const { return m_state > State::Head; }
    bool complete() const { return m_state == State::Done; }
    const QString& error() const { return m_error; }

    int status() const { return m_status; }
    // The body's length when the answer states it; -1 otherwise.
    qint64 contentLength() const { return m_chunked ? -1 : m_contentLength; }
    // The Location header, for a redirection.
    const QByteArray& location() const { return m_location; }
    // Whether the connection may carry another request after this answer.
    bool keepAlive() const { return m_keepAlive && m_state == State::Done && m_leftover == 0; }
    qsizetype leftover() const { return m_leftover; }

private:
    enum class State { Head, Body, ChunkSize, ChunkData, ChunkEnd, Trailers, UntilClose, Done, Failed };

    bool fail(const QString& reason);
    bool parseHead(QByteArrayView head);
    bool parseHeader(QByteArrayView line, bool& transferEncoding, bool& lengthSeen);
    // The head, from m_line and bytes up to its blank line, which is passed
    // over; found false (every byte kept in m_line) while it is not whole.
    bool takeHead(QByteArrayView& bytes, QByteArray& head, bool& found);
    void startBody();
    // A line of the current section, taken from m_line and bytes; none yet.
    bool takeLine(QByteArrayView& bytes, qsizetype limit, QByteArray& line, bool& found);

    State m_state = State::Head;
    QByteArray m_line; // an incomplete line, or the head so far
    QString m_error;
    int m_status = 0;
    bool m_http11 = true;
    bool m_keepAlive = true;
    bool m_chunked = false;
    qint64 m_contentLength = -1;
    qint64 m_remaining = 0; // of the body or the current chunk
    qsizetype m_trailerBytes = 0;
    int m_interimAnswers = 0;
    qsizetype m_leftover = 0;
    QByteArray m_location;
};

#endif // UPDATE_HTTPRESPONSEPARSER_H
