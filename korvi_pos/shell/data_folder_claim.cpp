#include "korvi_pos/shell/data_folder_claim.h"

#include "korvi_shared/l10n/language_resolution.h"
#include "korvi_shared/l10n/s.h"
#include "korvi_shared/platform/app_support.h"
#include "korvi_shared/platform/instance_lock.h"
#include "korvi_shared/utils/app_log.h"
#include "korvi_shared/utils/local_shared.h"

#include <QLocale>

#include <cstdio>

namespace korvi {
namespace {

// The language of the message, from a look at the stored choice that writes nothing: the
// other program owns store.bl.
S textsWithoutWriting() {
    LocalShared peek(platform::appSupportFile(QStringLiteral("store.bl")));
    peek.read();
    return S(resolveLanguage(peek.getString(QStringLiteral("locale")), QLocale::system().uiLanguages()));
}

}  // namespace

bool claimDataFolder() {
    static platform::InstanceLock lock;  // held until the process ends
    const QString folder = platform::appSupportDir();
    switch (lock.acquire(folder + QStringLiteral("/korvi.lock"))) {
    case platform::InstanceLock::Result::Acquired: return true;
    case platform::InstanceLock::Result::HeldElsewhere: {
        const QByteArray text = textsWithoutWriting().alreadyRunning(folder).toUtf8();
        std::fprintf(stderr, "%s\n", text.constData());
        return false;
    }
    case platform::InstanceLock::Result::Failed:
        // A folder where no lock can be taken (a file system without locks) still starts: the
        // lock guards against a second start, not against the folder itself.
        appLogError(QStringLiteral("startup.lock"), QStringLiteral("cannot lock %1/korvi.lock: %2").arg(folder, lock.error()));
        return true;
    }
    return true;
}

}  // namespace korvi
