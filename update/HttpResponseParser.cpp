// HttpResponseParser: an HTTP/1.1 answer read as its bytes arrive: the status, the headers that frame the body, and the body.
#include "update/HttpResponseParser.h"

#include "update/UpdatePrivate.h"

#include <QList>

#include <algorithm>

namespace {

// Largest body or chunk accepted as a number: far beyond any file, and far
// from overflowing the counters.
constexpr qint64 kMaxLength = qint64(1) << 50;

// The characters of an HTTP token, the only ones a header name may hold; a space before the colon,
// for one, makes the header malformed.
bool isTokenChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
        || QByteArrayView("!#$%&'*+-.^_`|~").contains(c);
}

// A decimal number of at most kMaxLength; -1 for anything else.
qint64 decimal(QByteArrayView text)
{
    // At most 16 digits keeps the value below 10^16, far inside qint64, so the sum never overflows
    // before it is checked; a longer run fails even when it is mostly leading zeros.
    if (text.isEmpty() || text.size() > 16)
        return -1;
    qint64 value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return -1;
        value = value * 10 + (c - '0');
    }
    // "12" gives 12; "", "1a" and a value above kMaxLength give -1.
    return value <= kMaxLength ? value : -1;
}

// The comma-separated elements of a header value, trimmed and in lower case.
QList<QByteArray> elements(QByteArrayView value)
{
    QList<QByteArray> list;
    for (const QByteArray& element : value.toByteArray().split(','))
        list.append(element.trimmed().toLower());
    return list;
}

} // namespace

// Assigning a new parser puts every field back as declared, the held line, the error and the
// leftover count included.
void HttpResponseParser::reset()
{
    *this = HttpResponseParser();
}

// Returns false so that callers can end with "return fail(...)"; feed and closed then treat the
// parser as finished.
bool HttpResponseParser::fail(const QString& reason)
{
    m_state = State::Failed;
    m_error = reason;
    return false;
}

// Bytes up to the newline join m_line and the newline is used up; without one, every byte is held
// and found is false, leaving line untouched. The limit counts what is held, so an endless line
// fails before its newline comes.
bool HttpResponseParser::takeLine(QByteArrayView& bytes, qsizetype limit, QByteArray& line, bool& found)
{
    const qsizetype end = bytes.indexOf('\n');
    found = end >= 0;
    m_line.append(found ? bytes.first(end) : bytes);
    bytes = found ? bytes.sliced(end + 1) : QByteArrayView();
    if (m_line.size() > limit)
        return fail(QStringLiteral("The server's answer has a line longer than %1 bytes").arg(limit));
    if (found) {
        line = std::move(m_line);
        m_line.clear();
        // A bare LF ends a line as CRLF does.
        if (line.endsWith('\r'))
            line.chop(1);
    }
    return true;
}

bool HttpResponseParser::takeHead(QByteArrayView& bytes, QByteArray& head, bool& found)
{
    // Never more than the largest head is looked at or held: a server cannot
    // make the client keep an endless header section.
    const qsizetype held = m_line.size();
    // held never exceeds kMaxHeadBytes + 3 after an earlier feed, so this count is at least 1.
    const QByteArrayView window = bytes.first(std::min(kMaxHeadBytes + 4 - held, bytes.size()));
    // The blank line may begin in the last bytes held from an earlier feed.
    const qsizetype seamStart = held - std::min<qsizetype>(3, held);
    // The last three held bytes and the first three new ones, so a blank line split across feeds
    // is found: held "\r\n\r" and new "\n" match at seamStart.
    const QByteArray seam =
        m_line.sliced(seamStart) + window.first(std::min<qsizetype>(3, window.size())).toByteArray();
    // Where pattern first begins in what is held followed by window; -1 when
    // nowhere.
    const auto first = [&](QByteArrayView pattern) -> qsizetype {
        // The seam is searched first because any match there begins before one lying wholly in
        // window.
        const qsizetype inSeam = QByteArrayView(seam).indexOf(pattern);
        if (inSeam >= 0)
            return seamStart + inSeam;
        const qsizetype inWindow = window.indexOf(pattern);
        return inWindow >= 0 ? held + inWindow : -1;
    };
    qsizetype end = first("\r\n\r\n");
    qsizetype length = 4;
    const qsizetype bare = first("\n\n");
    // The earlier ending wins: for "OK\r\n\n" only "\n\n" matches, and the head keeps a final
    // "\r", which parseHead strips.
    if (bare >= 0 && (end < 0 || bare < end)) {
        end = bare;
        length = 2;
    }
    if (end < 0 || end > kMaxHeadBytes) {
        // Fails when the end lies past the limit, when window was cut short, or when more than the
        // limit plus a blank line's first three bytes would be held; otherwise everything waits in
        // m_line.
        if (end >= 0 || window.size() < bytes.size() || held + window.size() > kMaxHeadBytes + 3)
            return fail(QStringLiteral("The server's answer has headers larger than %1 bytes").arg(kMaxHeadBytes));
        m_line.append(window);
        bytes = {};
        found = false;
        return true;
    }
    // Only the head's own bytes are copied; what follows it stays where it
    // lies, in bytes.
    if (end < held)
        m_line.truncate(end);
    else
        m_line.append(window.first(end - held));
    // With 100 bytes held ending "\r\n\r" and new bytes "\nBODY", end is 97, m_line is cut to 97
    // bytes, and bytes resumes at 101 - 100 = 1, at "BODY".
    bytes = bytes.sliced(end + length - held);
    head = std::move(m_line);
    m_line.clear();
    found = true;
    return true;
}

bool HttpResponseParser::parseHeader(QByteArrayView line, bool& transferEncoding, bool& lengthSeen)
{
    const qsizetype colon = line.indexOf(':');
    // No colon, or an empty name.
    if (colon <= 0)
        return fail(QStringLiteral("The server's answer has a malformed header"));
    const QByteArrayView name = line.first(colon);
    for (char c : name) {
        if (!isTokenChar(c))
            return fail(QStringLiteral("The server's answer has a malformed header"));
    }
    const QByteArrayView value = line.sliced(colon + 1).trimmed();
    if (name.compare("Content-Length", Qt::CaseInsensitive) == 0) {
        const qint64 length = decimal(value);
        // A repeated Content-Length is accepted only with the same value: "5" then "6" fails.
        if (length < 0 || (lengthSeen && length != m_contentLength))
            return fail(QStringLiteral("The server's answer has an invalid Content-Length"));
        m_contentLength = length;
        lengthSeen = true;
    } else if (name.compare("Transfer-Encoding", Qt::CaseInsensitive) == 0) {
        transferEncoding = true;
        // Only the last coding of the last such header decides: "gzip, chunked" is chunked,
        // "chunked, gzip" is not.
        m_chunked = elements(value).last() == "chunked";
    } else if (name.compare("Connection", Qt::CaseInsensitive) == 0) {
        const QList<QByteArray> options = elements(value);
        // "close" wins when both options are listed.
        if (options.contains("close"))
            m_keepAlive = false;
        else if (options.contains("keep-alive"))
            m_keepAlive = true;
    } else if (name.compare("Location", Qt::CaseInsensitive) == 0) {
        m_location = value.toByteArray();
    }
    return true;
}

bool HttpResponseParser::parseHead(QByteArrayView head)
{
    QList<QByteArrayView> lines;
    // Lines end at LF, with a trailing CR dropped.
    for (qsizetype start = 0; start < head.size();) {
        qsizetype end = head.indexOf('\n', start);
        if (end < 0)
            end = head.size();
        QByteArrayView line = head.sliced(start, end - start);
        if (line.endsWith('\r'))
            line.chop(1);
        lines.append(line);
        start = end + 1;
    }
    // "HTTP/1.x 200 OK": the reason may be empty or missing.
    const QByteArrayView statusLine = lines.value(0);
    // "HTTP/1.1 200" (12 bytes, no reason) passes; a longer line needs a space after the three
    // digits.
    if (statusLine.size() < 12 || !statusLine.startsWith("HTTP/1.") || statusLine[8] != ' '
        || (statusLine.size() > 12 && statusLine[12] != ' '))
        return fail(QStringLiteral("The server's answer is not HTTP"));
    const qint64 status = decimal(statusLine.sliced(9, 3));
    if (status < 100 || status > 999 || (statusLine[7] != '0' && statusLine[7] != '1'))
        return fail(QStringLiteral("The server's answer is not HTTP"));
    // These are set again for each head because interim answers pass through the same parser
    // before the final one; only HTTP/1.1 starts out keeping the connection.
    m_status = int(status);
    m_http11 = statusLine[7] == '1';
    m_keepAlive = m_http11;
    m_chunked = false;
    m_contentLength = -1;
    m_location.clear();

    bool transferEncoding = false;
    bool lengthSeen = false;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArrayView line = lines[i];
        if (line.isEmpty())
            continue;
        // Folded lines are obsolete and a way to smuggle headers.
        if (line.front() == ' ' || line.front() == '\t')
            return fail(QStringLiteral("The server's answer has a malformed header"));
        if (!parseHeader(line, transferEncoding, lengthSeen))
            return false;
    }
    if (transferEncoding) {
        // The transfer coding frames the body; a length beside it is not to
        // be trusted, nor the connection after it.
        if (lengthSeen || !m_chunked)
            m_keepAlive = false;
        m_contentLength = -1;
    }
    return true;
}

void HttpResponseParser::startBody()
{
    // The order matters: 204 and 304 have no body whatever their headers say, and chunked framing
    // comes before a length.
    if (m_status == 204 || m_status == 304) {
        m_state = State::Done;
    } else if (m_chunked) {
        m_state = State::ChunkSize;
    } else if (m_contentLength >= 0) {
        m_remaining = m_contentLength;
        m_state = m_remaining == 0 ? State::Done : State::Body;
    } else {
        // Only the close ends this body, so the connection cannot carry another request.
        m_keepAlive = false;
        m_state = State::UntilClose;
    }
}

bool HttpResponseParser::feed(QByteArrayView bytes, const BodySink& body)
{
    QByteArray line;
    bool found = false;
    // Each state uses up some of bytes; true is returned when a state needs more than has arrived.
    while (!bytes.isEmpty()) {
        switch (m_state) {
        case State::Head: {
            QByteArray head;
            if (!takeHead(bytes, head, found))
                return false;
            if (!found)
                return true;
            if (!parseHead(head))
                return false;
            // After an interim answer the state stays Head, so the next head is read in this same
            // loop.
            if (m_status == 101)
                return fail(QStringLiteral("The server switched protocols"));
            if (m_status >= 200) {
                startBody();
            } else if (++m_interimAnswers > kMaxInterimAnswers) {
                // Interim answers (100 Continue, 103 Early Hints) precede the
                // real one; a server that sends nothing else never ends.
                return fail(QStringLiteral("The server sent more than %1 interim answers").arg(kMaxInterimAnswers));
            }
            break;
        }
        case State::Body:
        case State::ChunkData: {
            const qsizetype take = qsizetype(std::min<qint64>(m_remaining, bytes.size()));
            // The sink gets views of the bytes fed, not copies.
            body(bytes.first(take));
            bytes = bytes.sliced(take);
            m_remaining -= take;
            if (m_remaining == 0)
                m_state = m_state == State::Body ? State::Done : State::ChunkEnd;
            break;
        }
        case State::UntilClose:
            body(bytes);
            bytes = {};
            break;
        case State::ChunkSize: {
            if (!takeLine(bytes, kMaxLineBytes, line, found))
                return false;
            if (!found)
                return true;
            qint64 size = 0;
            qsizetype digits = 0;
            // Checking after each digit keeps size at most kMaxLength * 16 + 15, which cannot
            // overflow; "1a;x=y" gives 26.
            for (; digits < line.size() && UpdatePrivate::hexValue(line[digits]) >= 0; ++digits) {
                size = size * 16 + UpdatePrivate::hexValue(line[digits]);
                if (size > kMaxLength)
                    return fail(QStringLiteral("The server's answer has an invalid chunk size"));
            }
            // After the digits only blanks or extensions (";name=value").
            const QByteArrayView after = QByteArrayView(line).sliced(digits).trimmed();
            // A line beginning with a blank has no digits and fails.
            if (digits == 0 || (!after.isEmpty() && after.front() != ';'))
                return fail(QStringLiteral("The server's answer has an invalid chunk size"));
            m_remaining = size;
            // Size 0 is the last chunk; trailers follow it.
            m_state = size == 0 ? State::Trailers : State::ChunkData;
            break;
        }
        case State::ChunkEnd:
            if (!takeLine(bytes, kMaxLineBytes, line, found))
                return false;
            if (!found)
                return true;
            // The CRLF after a chunk's data must stand alone.
            if (!line.isEmpty())
                return fail(QStringLiteral("The server's answer has a malformed chunk"));
            m_state = State::ChunkSize;
            break;
        case State::Trailers:
            if (!takeLine(bytes, kMaxLineBytes, line, found))
                return false;
            if (!found)
                return true;
            // Each line counts 2 bytes for its ending, even a bare LF; trailer contents are not
            // read.
            m_trailerBytes += line.size() + 2;
            if (m_trailerBytes > kMaxHeadBytes)
                return fail(QStringLiteral("The server's answer has headers larger than %1 bytes").arg(kMaxHeadBytes));
            if (line.isEmpty())
                m_state = State::Done;
            break;
        case State::Done:
            // Bytes past the answer are only counted, which also makes keepAlive false.
            m_leftover += bytes.size();
            bytes = {};
            break;
        case State::Failed:
            return false;
        }
    }
    return m_state != State::Failed;
}

bool HttpResponseParser::closed()
{
    if (m_state == State::UntilClose)
        m_state = State::Done;
    if (m_state == State::Done)
        return true;
    // A failure already recorded keeps its first reason.
    if (m_state != State::Failed)
        fail(QStringLiteral("The connection was closed before the whole answer arrived"));
    return false;
}
