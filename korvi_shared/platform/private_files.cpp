/*
 * Sets owner-only modes through POSIX calls, for a single path, a new file or a whole folder tree.
 * The tree walk reports what it changed, and a path that already has the right mode is left alone
 * there.
 */
#include "korvi_shared/platform/private_files.h"

#include <QDirIterator>
#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace korvi::platform {
namespace {

// True when the mode was changed; symbolic links are never followed (their target may lie
// outside the folder).
bool tighten(const QString& path) {
    const QByteArray native = QFile::encodeName(path);
    struct stat st {};
    if (::lstat(native.constData(), &st) != 0 || S_ISLNK(st.st_mode)) return false;
    const mode_t wanted = S_ISDIR(st.st_mode) ? 0700 : 0600;
    // The mask takes in the setuid, setgid and sticky bits, so a file with 04600 is set back to
    // 0600 too.
    if ((st.st_mode & 07777) == wanted) return false;
    return ::chmod(native.constData(), wanted) == 0;
}

}  // namespace

bool restrictToOwner(const QString& path) {
    const QByteArray native = QFile::encodeName(path);
    struct stat st {};
    // Unlike tighten, stat and chmod follow a symbolic link, so the target's mode is set.
    if (::stat(native.constData(), &st) != 0) return false;
    return ::chmod(native.constData(), S_ISDIR(st.st_mode) ? 0700 : 0600) == 0;
}

bool createPrivateFile(const QString& path) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    // Something already there counts as success and keeps its content and mode.
    if (fd < 0) return errno == EEXIST;
    ::close(fd);
    return true;
}

QStringList tightenFolder(const QString& folder) {
    QStringList changed;
    // The iterator lists only what lies inside, so the folder itself is handled here.
    if (tighten(folder)) changed << folder;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (tighten(path)) changed << path;
    }
    return changed;
}

}  // namespace korvi::platform
