// Helpers shared by the manifest tests: scratch folders, files and peer processes.
#ifndef TESTS_MANIFEST_MANIFESTTESTSUPPORT_H
#define TESTS_MANIFEST_MANIFESTTESTSUPPORT_H

#include "manifest/DiskPath.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <ostream>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// Readable failure messages for Qt's texts.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

inline void PrintTo(const QByteArray& bytes, std::ostream* out)
{
    *out << '"' << bytes.toStdString() << '"';
}

namespace ManifestTest {

// Writes bytes to root/relative, making the folders on the way. The path is
// the bytes it stands for (DiskPath): a name that is not UTF-8 is given as
// DiskPath::text of its bytes.
inline QString writeFile(const QString& root, const QString& relative, const QByteArray& bytes)
{
    const QString path = root + u'/' + relative;
    const QByteArray native = DiskPath::bytes(path);
    for (qsizetype slash = native.indexOf('/', 1); slash > 0; slash = native.indexOf('/', slash + 1))
        ::mkdir(native.left(slash).constData(), 0777);
    const int fd = ::open(native.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    EXPECT_GE(fd, 0) << qPrintable(path);
    if (fd >= 0) {
        EXPECT_EQ(::write(fd, bytes.constData(), std::size_t(bytes.size())), bytes.size()) << qPrintable(path);
        ::close(fd);
    }
    return path;
}

inline QByteArray readFile(const QString& path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << qPrintable(path);
    return file.readAll();
}

struct ProcessResult {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// Runs a peer tool to its end (no fixed wait: the process's own end).
inline ProcessResult run(const QString& program, const QStringList& arguments, const QByteArray& input = {})
{
    QProcess process;
    process.start(program, arguments);
    ProcessResult result;
    if (!process.waitForStarted(-1)) {
        ADD_FAILURE() << "cannot start " << qPrintable(program);
        return result;
    }
    process.write(input);
    process.closeWriteChannel();
    process.waitForFinished(-1);
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.out = process.readAllStandardOutput();
    result.err = process.readAllStandardError();
    return result;
}

} // namespace ManifestTest

#endif // TESTS_MANIFEST_MANIFESTTESTSUPPORT_H
