/*
 * Implements Platform with Qt. A QLockFile guards against a second instance. The holder listens on
 * a local socket whose path comes from the lock file's path; later starts send it their paths as
 * an encoded message, and it answers with a one-byte acknowledgement. AcquireSingleInstanceGuard
 * must succeed before ListenForHandOvers, because listening clears whatever socket is left at that
 * path; a start that fails to get the guard calls HandOverToRunningInstance instead. The remaining
 * methods pass straight through to QStandardPaths, QDesktopServices, QFile, QFileIconProvider and
 * QLocale.
 */
#include <QDeadlineTimer>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLocale>
#include <QLockFile>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>
#include <QUrl>

#include "ui/HandOverMessage.h"
#include "ui/Platform.h"
#include "ui/ProgramInfo.h"
#include "ui/QtText.h"

namespace velorith {

namespace {

// The running instance listens only once its window is built, so a start right after it waits.
constexpr int kConnectWaitMs = 8000;
// The sender waits this long once for its bytes to be written and once more for the
// acknowledgement.
constexpr int kAnswerWaitMs = 10000;
// A peer that connects and stalls is not kept.
constexpr int kReceiveWaitMs = 10000;

}  // namespace

// For example, folder "/home/u/docs" with argument "../a//b.txt" gives "/home/u/a/b.txt"; absolute
// arguments are only cleaned, and empty ones are skipped.
std::vector<std::string> AbsolutePaths(const QStringList& arguments, const QString& folder) {
    std::vector<std::string> paths;
    const QDir base(folder);
    for (const QString& argument : arguments)
        if (!argument.isEmpty())
            paths.push_back(ToStdString(QDir::cleanPath(base.absoluteFilePath(argument))));
    return paths;
}

QtPlatform::QtPlatform(std::string lockFilePath)
    : lockFilePath_(lockFilePath.empty() ? DefaultLockFilePath() : std::move(lockFilePath)),
      icons_(std::make_unique<QFileIconProvider>()) {}

QtPlatform::~QtPlatform() = default;

// RuntimeLocation can be empty on some systems, so the temp folder stands in, giving
// "<folder>/Velorith.lock".
std::string QtPlatform::DefaultLockFilePath() {
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QDir::tempPath();
    return ToStdString(folder + QLatin1Char('/') + QLatin1String(kInstanceGuardName) +
                       QLatin1String(".lock"));
}

bool QtPlatform::AcquireSingleInstanceGuard() {
    // Calling again while the lock is held returns true without taking a second lock.
    if (guard_)
        return true;
    auto lock = std::make_unique<QLockFile>(ToQString(lockFilePath_));
    // The lock lives as long as the process, so age says nothing; only a lock whose process
    // has gone (a crash) is stale, and QLockFile tells that by the process id it recorded.
    lock->setStaleLockTime(0);
    // A timeout of 0 means no waiting: a lock held by a live process returns false at once.
    if (!lock->tryLock(0))
        return false;
    guard_ = std::move(lock);
    return true;
}

std::string QtPlatform::HandOverSocketPath() const {
    // ".../Velorith.lock" becomes ".../Velorith.socket"; a path without ".lock" just gets
    // ".socket" added.
    std::string path = lockFilePath_;
    if (path.ends_with(".lock"))
        path.resize(path.size() - 5);
    return path + ".socket";
}

bool QtPlatform::ListenForHandOvers(HandOverReceiver receiver) {
    // A second call keeps the first server and its receiver; the new receiver is discarded.
    if (server_)
        return true;
    auto server = std::make_unique<QLocalServer>();
    // Only this user may connect.
    server->setSocketOptions(QLocalServer::UserAccessOption);
    const QString name = ToQString(HandOverSocketPath());
    // Only the guard's holder listens, so a socket left there is a crashed instance's.
    QLocalServer::removeServer(name);
    // On failure the receiver is not stored and the server is destroyed with this scope.
    if (!server->listen(name))
        return false;
    receiver_ = std::move(receiver);
    // The server is the connection's context, so the connection ends when server_ is destroyed.
    QObject::connect(server.get(), &QLocalServer::newConnection, server.get(),
                     [this] { TakeHandOverConnections(); });
    server_ = std::move(server);
    return true;
}

void QtPlatform::TakeHandOverConnections() {
    // One newConnection signal can stand for several waiting peers, so the loop takes every
    // pending connection.
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        // Never more than a whole message is buffered, whatever the peer sends.
        socket->setReadBufferSize(static_cast<qint64>(kHandOverHeaderSize + kHandOverMaxBody + 1));
        // The timer belongs to the socket and dies with it; if a message is still unfinished after
        // 10 seconds, the peer is cut off.
        auto* stall = new QTimer(socket);
        stall->setSingleShot(true);
        QObject::connect(stall, &QTimer::timeout, socket, [socket] {
            socket->abort();
            socket->deleteLater();
        });
        stall->start(kReceiveWaitMs);
        QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        // Every connection has its own buffer and flag, shared by the copies of the lambda that
        // the signal connection keeps.
        auto received = std::make_shared<std::string>();
        auto done = std::make_shared<bool>(false);
        auto read = [this, socket, received, done] {
            // After a message has been accepted or rejected, later readyRead signals are ignored.
            if (*done)
                return;
            const QByteArray bytes = socket->readAll();
            received->append(bytes.constData(), static_cast<std::size_t>(bytes.size()));
            std::vector<std::string> paths;
            // Bytes build up across reads until the decoder has a whole message; Incomplete waits
            // for more.
            switch (DecodeHandOver(*received, paths)) {
                case HandOverDecoding::Incomplete:
                    return;
                case HandOverDecoding::Invalid:
                    *done = true;
                    socket->abort();
                    socket->deleteLater();
                    return;
                case HandOverDecoding::Complete:
                    *done = true;
                    // The acknowledgement goes out, and disconnectFromServer flushes it, before
                    // the receiver runs, so the sender is released however long the receiver
                    // takes.
                    socket->write(&kHandOverAcknowledge, 1);
                    socket->disconnectFromServer();
                    if (receiver_)
                        receiver_(std::move(paths));
                    return;
            }
        };
        QObject::connect(socket, &QLocalSocket::readyRead, socket, read);
        // Bytes that came with the connection are read at once.
        if (socket->bytesAvailable() > 0)
            read();
    }
}

std::string QtPlatform::HandOverToRunningInstance(const std::vector<std::string>& paths) {
    // An empty encoding means the paths would not fit in one message.
    const std::string message = EncodeHandOver(paths);
    if (message.empty())
        return "the files are too many to hand over to the running instance";
    const QString name = ToQString(HandOverSocketPath());
    QLocalSocket socket;
    // The deadline covers the whole retry loop: each attempt waits up to 1 s, then pauses 100 ms,
    // until about 8 s have passed.
    const QDeadlineTimer deadline(kConnectWaitMs);
    for (;;) {
        socket.connectToServer(name);
        if (socket.waitForConnected(1000))
            break;
        // The failed attempt is reset so that connectToServer can start afresh.
        socket.abort();
        if (deadline.hasExpired())
            return "another instance holds " + lockFilePath_ + " but does not answer at " +
                   HandOverSocketPath();
        QThread::msleep(100);
    }
    socket.write(message.data(), static_cast<qint64>(message.size()));
    // Blocking waits let this run before any event loop exists.
    while (socket.bytesToWrite() > 0)
        if (!socket.waitForBytesWritten(kAnswerWaitMs))
            return "the running instance did not take the files";
    // The acknowledgement may have arrived already, in which case there is no wait.
    if (socket.bytesAvailable() == 0 && !socket.waitForReadyRead(kAnswerWaitMs))
        return "the running instance did not acknowledge the files";
    char answer = 0;
    if (socket.read(&answer, 1) != 1 || answer != kHandOverAcknowledge)
        return "the running instance gave an unexpected answer";
    return {};
}

// A missing or non-folder documents location falls back to home. Trailing slashes are removed
// except from a lone "/": "/home/u/Documents/" becomes "/home/u/Documents".
std::string QtPlatform::DocumentsFolder() {
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        folder = QDir::homePath();
    while (folder.size() > 1 && folder.endsWith(QLatin1Char('/')))
        folder.chop(1);
    return ToStdString(folder);
}

int QtPlatform::StockFontCharset() {
    // Qt has no character set numbers; this is the value of the Windows default charset, which
    // the settings file records and the font code applies modulo 256 without effect here.
    return 1;
}

bool QtPlatform::MoveToTrash(const std::string& path) {
    return QFile::moveToTrash(ToQString(path));
}

void QtPlatform::OpenWebAddress(const std::string& address) {
    QDesktopServices::openUrl(QUrl(ToQString(address)));
}

void QtPlatform::OpenFileWithDefaultProgram(const std::string& path) {
    QDesktopServices::openUrl(QUrl::fromLocalFile(ToQString(path)));
}

// The provider may give no icon for a path that does not exist; the generic file icon is used
// then.
QIcon QtPlatform::SmallFileIcon(const std::string& path) {
    const QFileInfo info(ToQString(path));
    QIcon icon = icons_->icon(info);
    if (icon.isNull())
        icon = icons_->icon(QFileIconProvider::File);
    return icon;
}

std::string QtPlatform::InstallerLanguage() const {
    // QLocale gives names in the form "language_territory", which WindowsLanguageIdForLocale maps
    // to the installer's language id.
    return WindowsLanguageIdForLocale(ToStdString(QLocale::system().name()));
}

}  // namespace velorith
