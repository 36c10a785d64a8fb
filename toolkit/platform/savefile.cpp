#include "savefile.h"

#include <QFileInfo>
#include <QSaveFile>
#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace tk {

QString systemError(int code)
{
    return QString::fromLocal8Bit(std::strerror(code));
}

namespace {

// Writes straight to the file that QSaveFile opened. Qt's own write path
// reports a write that the disk cut short as an "Unknown error" and forgets
// why; here every write goes to the system whole or fails with its reason,
// and once one fails so does every later one.
class CheckedWriter : public QIODevice {
public:
    explicit CheckedWriter(int fd)
        : fd_(fd)
    {
        open(WriteOnly | Unbuffered);
    }

    // The system's error number of the first failed write, or 0.
    int failure() const { return failure_; }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override
    {
        if (failure_)
            return -1;
        for (qint64 done = 0; done < size;) {
            const ssize_t n = ::write(fd_, data + done, size_t(size - done));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                failure_ = n < 0 ? errno : EIO;
                setErrorString(systemError(failure_));
                return -1;
            }
            done += n;
        }
        return size;
    }

private:
    int fd_ = -1;
    int failure_ = 0;
};

QString describe(const QFileDevice& file)
{
    const QString description = file.errorString();
    return description.isEmpty() ? systemError(EIO) : description;
}

} // namespace

QString SaveFile(const QString& path, const std::function<bool(QIODevice&)>& write)
{
    // Qt words these two in its own words; the system's are the plain ones.
    const QFileInfo target(path);
    if (target.isDir())
        return systemError(EISDIR);
    // A FIFO or a device is no file to replace: the rename would put a
    // plain file in its place.
    if (target.exists() && !target.isFile())
        return QStringLiteral("Not a regular file");
    if (target.exists() && ::access(QFile::encodeName(path).constData(), W_OK) != 0)
        return systemError(errno);

    QSaveFile file(path);
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly))
        return describe(file);
    CheckedWriter out(file.handle());
    QString failure;
    if (!write(out) || out.failure())
        failure = out.failure() ? systemError(out.failure()) : out.errorString();
    // A failure that the disk reports late shows here.
    else if (::fsync(file.handle()) != 0 && errno != EINVAL)
        failure = systemError(errno);
    if (!failure.isEmpty()) {
        file.cancelWriting();
        return failure;
    }
    if (!file.commit())
        return describe(file);
    return {};
}

} // namespace tk
