#pragma once

#include <QIcon>
#include <QStringList>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "config/InstallerLanguage.h"

class QLocalServer;
class QLockFile;

namespace velorith {

// What the window asks of the desktop it runs on. QtPlatform is the real one; tests supply
// their own so that nothing opens a browser or touches the user's trash.
class Platform : public InstallerLanguageSource {
  public:
    // Takes the single-instance guard for the rest of the process. False when another running
    // instance holds it; a guard left behind by a crashed instance does not count.
    virtual bool AcquireSingleInstanceGuard() = 0;
    // Takes the paths a later start of the program hands over.
    using HandOverReceiver = std::function<void(std::vector<std::string> paths)>;
    // While this instance holds the guard: the paths of every later start go to receiver, called
    // from the event loop. False when nothing can listen; the program runs on without it.
    virtual bool ListenForHandOvers(HandOverReceiver receiver) = 0;
    // From a start that found the guard taken: sends paths to the running instance and waits
    // until it has taken them. Empty when it has, else the reason in one line.
    virtual std::string HandOverToRunningInstance(const std::vector<std::string>& paths) = 0;
    // The user's documents folder, without a trailing "/".
    virtual std::string DocumentsFolder() = 0;
    // The character set number of the system's stock font.
    virtual int StockFontCharset() = 0;
    // Moves a file to the desktop's trash; false when it could not.
    virtual bool MoveToTrash(const std::string& path) = 0;
    // Opens a web address with the default handler; failures stay silent.
    virtual void OpenWebAddress(const std::string& address) = 0;
    // Opens a file with the default program for its type, as a double click would.
    virtual void OpenFileWithDefaultProgram(const std::string& path) = 0;
    // The small icon of a file, or of files of its type when the file has none of its own.
    virtual QIcon SmallFileIcon(const std::string& path) = 0;
};

// The arguments of a start as absolute, cleaned paths, relative ones taken against folder (the
// starting process's working folder), so that another process can open them.
std::vector<std::string> AbsolutePaths(const QStringList& arguments, const QString& folder);

// The desktop through Qt: a lock file for the guard, a local socket beside it for the hand-over,
// QStandardPaths, QDesktopServices, QFileIconProvider, QFile::moveToTrash and the system locale.
class QtPlatform : public Platform {
  public:
    // lockFilePath: where the guard lives; empty takes "Velorith.lock" in the user's runtime
    // folder.
    explicit QtPlatform(std::string lockFilePath = {});
    ~QtPlatform() override;

    bool AcquireSingleInstanceGuard() override;
    bool ListenForHandOvers(HandOverReceiver receiver) override;
    std::string HandOverToRunningInstance(const std::vector<std::string>& paths) override;
    std::string DocumentsFolder() override;
    int StockFontCharset() override;
    bool MoveToTrash(const std::string& path) override;
    void OpenWebAddress(const std::string& address) override;
    void OpenFileWithDefaultProgram(const std::string& path) override;
    QIcon SmallFileIcon(const std::string& path) override;
    std::string InstallerLanguage() const override;

    // The default place of the guard's lock file.
    static std::string DefaultLockFilePath();
    // The local socket of the hand-over: the lock file's path with ".socket" for ".lock".
    std::string HandOverSocketPath() const;

  private:
    void TakeHandOverConnections();

    std::string lockFilePath_;
    std::unique_ptr<QLockFile> guard_;
    HandOverReceiver receiver_;
    std::unique_ptr<QLocalServer> server_;  // goes before the receiver its connections call
    std::unique_ptr<class QFileIconProvider> icons_;
};

}  // namespace velorith
