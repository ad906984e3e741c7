#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QLocale>
#include <QLockFile>
#include <QStandardPaths>
#include <QUrl>

#include "ui/Platform.h"
#include "ui/ProgramInfo.h"
#include "ui/QtText.h"

namespace velorith {

QtPlatform::QtPlatform(std::string lockFilePath)
    : lockFilePath_(lockFilePath.empty() ? DefaultLockFilePath() : std::move(lockFilePath)),
      icons_(std::make_unique<QFileIconProvider>()) {}

QtPlatform::~QtPlatform() = default;

std::string QtPlatform::DefaultLockFilePath() {
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QDir::tempPath();
    return ToStdString(folder + QLatin1Char('/') + QLatin1String(kInstanceGuardName) +
                       QLatin1String(".lock"));
}

bool QtPlatform::AcquireSingleInstanceGuard() {
    if (guard_)
        return true;
    auto lock = std::make_unique<QLockFile>(ToQString(lockFilePath_));
    // The lock lives as long as the process, so age says nothing; only a lock whose process
    // has gone (a crash) is stale, and QLockFile tells that by the process id it recorded.
    lock->setStaleLockTime(0);
    if (!lock->tryLock(0))
        return false;
    guard_ = std::move(lock);
    return true;
}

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

QIcon QtPlatform::SmallFileIcon(const std::string& path) {
    const QFileInfo info(ToQString(path));
    QIcon icon = icons_->icon(info);
    if (icon.isNull())
        icon = icons_->icon(QFileIconProvider::File);
    return icon;
}

std::string QtPlatform::InstallerLanguage() const {
    return WindowsLanguageIdForLocale(ToStdString(QLocale::system().name()));
}

}  // namespace velorith
