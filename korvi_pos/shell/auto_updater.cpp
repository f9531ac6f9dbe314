/*
 * Asks the configured address for a manifest and, when that names a newer version, downloads the
 * file, compares its digest and announces it. start() launches check() at once and from a timer;
 * check() wraps runCheck(), which goes through fetchManifest(), isNewer(), download(),
 * fileDigest() and announce() in that order. The steps report trouble by throwing, and check()
 * turns the exception into a log line and an empty result. _busy keeps two passes from
 * overlapping, and both requests share _client and the optional _ssl settings.
 */
#include "korvi_pos/shell/auto_updater.h"
#include "korvi_shared/utils/json_input.h"

#include "korvi_shared/l10n/logic_text.h"
#include "korvi_shared/alerts/alert_center.h"
#include "korvi_shared/alerts/alert_stack.h"
#include "korvi_shared/sync/network_clients.h"
#include "korvi_shared/utils/app_log.h"
#include "korvi_shared/utils/app_version.h"
#include "korvi_shared/utils/json.h"

#include <QCoro/QCoroNetworkReply>
#include <QCoro/QCoroThread>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QThread>

#include <unistd.h>

#include <stdexcept>

namespace korvi {

namespace {

bool isLoopbackHost(const QString& host) {
    if (host.compare(QStringLiteral("localhost"), Qt::CaseInsensitive) == 0) return true;
    QHostAddress address;
    return address.setAddress(host) && address.isLoopback();
}

// "1.4.2+77" is cut at the plus sign and gives 1, 4, 2.
QList<qint64> versionParts(const QString& version) {
    QList<qint64> parts;
    const QString core = version.section(QLatin1Char('+'), 0, 0);
    for (const QString& part : core.split(QLatin1Char('.'))) {
        bool ok = false;
        const qint64 n = part.toLongLong(&ok);
        // A part that is not wholly a number counts as 0 but keeps its place, so "1.4.3-rc1"
        // compares as 1.4.0.
        parts << (ok ? n : 0);
    }
    return parts;
}

// toStdString() writes UTF-8 and check() reads what() back as UTF-8, so paths with other letters
// survive into the log.
std::runtime_error failure(const QString& text) { return std::runtime_error(text.toStdString()); }

}  // namespace

AutoUpdater::AutoUpdater(QObject* parent) : QObject(parent), _client(makeNetworkClient(this)) {}

AutoUpdater::~AutoUpdater() = default;

AutoUpdater& AutoUpdater::instance() {
    // Created on first use and not deleted here, so no static destructor tears down a timer or
    // network client after the application object has gone.
    static auto* updater = new AutoUpdater();
    return *updater;
}

QString AutoUpdater::stagingFolder() const {
    return _stagingFolder.isEmpty() ? QDir::tempPath() + QStringLiteral("/korvi-update") : _stagingFolder;
}

// The argument of value_or() is evaluated either way, so AppVersion::ensureInitialized() runs even
// when a version has been set.
QString AutoUpdater::runningVersion() const { return _runningVersion.value_or(AppVersion::ensureInitialized()); }

void AutoUpdater::start() {
    // The task runs inside this call up to its first wait, so the address source has to be set
    // before start(); otherwise this pass ends at once and the next comes a full period later. The
    // empty callback drops the result, since announce() has already reported it.
    QCoro::connect(check(), this, [](const std::optional<QString>&) {});
    // Replacing the pointer destroys an earlier timer together with its connection, so repeated
    // calls leave one timer running.
    _timer = std::make_unique<QTimer>();
    connect(_timer.get(), &QTimer::timeout, this, [this] { QCoro::connect(check(), this, [](const std::optional<QString>&) {}); });
    _timer->start(kPeriodSeconds * 1000);
}

bool AutoUpdater::isNewer(const QString& candidate, const QString& running) {
    const QString dev = QStringLiteral("dev");
    // An unknown version on either side means no update, so a missing version string cannot start
    // a download.
    if (candidate.isEmpty() || running.isEmpty() || candidate == dev || running == dev) return false;
    const QList<qint64> a = versionParts(candidate);
    const QList<qint64> b = versionParts(running);
    // Parts compare as numbers and the first difference decides: "1.10" beats "1.9" because 10 >
    // 9. The shorter list is filled with zeros, so "1.4" and "1.4.0" are equal and neither is
    // newer.
    for (qsizetype i = 0; i < std::max(a.size(), b.size()); ++i) {
        const qint64 x = i < a.size() ? a[i] : 0;
        const qint64 y = i < b.size() ? b[i] : 0;
        if (x != y) return x > y;
    }
    return false;
}

// Two kinds of bad answer are kept apart: a body that is no JSON object throws and reaches the
// log, while an object lacking a field returns nothing and ends the pass quietly.
std::optional<UpdateManifest> AutoUpdater::readManifest(const QByteArray& body) {
    const Json answer = parseJsonInput(body.toStdString()).value_or(Json());
    if (!answer.is_object()) throw failure(QStringLiteral("the manifest is not a JSON object"));
    // A value of another type counts as missing, so a numeric "version" gives an empty string
    // instead of a conversion error.
    const auto field = [&answer](const char* key) {
        return answer.contains(key) && answer[key].is_string() ? qstr(answer[key]).trimmed() : QString();
    };
    UpdateManifest manifest{field("version"), field("url"), field("sha256")};
    if (manifest.version.isEmpty() || manifest.url.isEmpty() || manifest.sha256.isEmpty()) return std::nullopt;
    return manifest;
}

// One rule for three uses: the manifest address, the download address and each redirect of the
// download.
bool AutoUpdater::isAllowedUrl(const QUrl& url) {
    if (!url.isValid() || url.host().isEmpty()) return false;
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("https") || (scheme == QLatin1String("http") && isLoopbackHost(url.host()));
}

QString AutoUpdater::stagedFileName(const QUrl& url) {
    static const QRegularExpression allowed(QStringLiteral("^[A-Za-z0-9._-]+$"));
    const QString name = url.fileName();
    // An address ending in a slash has an empty file name; the pattern needs at least one
    // character, so it gets the fallback name.
    if (name == QLatin1String(".") || name == QLatin1String("..") || !allowed.match(name).hasMatch()) return kFallbackFileName;
    return name;
}

// The path is taken by value because the coroutine outlives the caller's expression while the
// worker reads.
QCoro::Task<QString> AutoUpdater::fileDigest(QString path) {
    auto digest = std::make_shared<QString>();
    auto error = std::make_shared<QString>();
    // The worker stores its error as text instead of throwing, since an exception leaving a
    // thread's function would end the program. The text contains at least ": ", so an empty string
    // reliably means success.
    QThread* worker = QThread::create([path, digest, error] {
        QFile file(path);
        QCryptographicHash hash(QCryptographicHash::Sha256);
        if (!file.open(QIODevice::ReadOnly) || !hash.addData(&file)) *error = path + QStringLiteral(": ") + file.errorString();
        else *digest = QString::fromLatin1(hash.result().toHex());
    });
    worker->start();
    // Suspends without blocking the event loop. The shared strings are read after this wait, so
    // they need no lock.
    co_await qCoro(worker).waitForFinished();
    // QThread::create() leaves ownership with the caller, and destroying a thread that still runs
    // is fatal, hence the order.
    delete worker;
    if (!error->isEmpty()) throw failure(*error);
    co_return *digest;
}

QCoro::Task<std::optional<QString>> AutoUpdater::check() {
    // No wait lies between this test and the assignment, so a timer tick cannot slip in between
    // them.
    if (_busy) co_return std::nullopt;
    _busy = true;
    std::optional<QString> staged;
    // Catching here lets the reset of _busy below run after a failure; otherwise every later check
    // would return at once.
    try {
        staged = co_await runCheck();
    } catch (const std::exception& e) {
        appLogError(QStringLiteral("updater.check"), QString::fromUtf8(e.what()));
    }
    _busy = false;
    co_return staged;
}

QCoro::Task<std::optional<QString>> AutoUpdater::runCheck() {
    // Calling an empty std::function throws, so an unset source is tested first and treated like
    // one that returns no address.
    const std::optional<QUrl> address = _address ? _address() : std::nullopt;
    if (!address) co_return std::nullopt;
    const std::optional<UpdateManifest> manifest = co_await fetchManifest(*address);
    if (!manifest || !isNewer(manifest->version, runningVersion())) co_return std::nullopt;

    // Strict mode makes a malformed address invalid instead of repairing it, and isAllowedUrl()
    // then refuses it.
    const QUrl url(manifest->url, QUrl::StrictMode);
    if (!isAllowedUrl(url)) throw failure(QStringLiteral("refused download address (https, or http to this machine only): ") + manifest->url);
    const QString folder = stagingFolder();
    if (!QDir().mkpath(folder)) throw failure(QStringLiteral("cannot make ") + folder);
    // The folder sits in a shared temporary place: it must be ours and not lead elsewhere.
    const QFileInfo info(folder);
    // mkpath() also succeeds when the folder already exists, so its success does not show whose
    // folder it is.
    if (info.isSymLink() || info.ownerId() != uint(::getuid())) throw failure(folder + QStringLiteral(" is not this user's own folder"));
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const QString target = folder + QLatin1Char('/') + stagedFileName(url);

    co_await download(url, target);
    const QString digest = co_await fileDigest(target);
    // fileDigest() gives lower-case hex, so the announced digest is lowered to match; a manifest
    // in capitals still passes.
    if (digest != manifest->sha256.toLower()) {
        appLogError(QStringLiteral("updater.sha_mismatch"), QStringLiteral("expected=") + manifest->sha256 + QStringLiteral(" file=") + target);
        // The rejected file already carries its final name, so it is removed before the pass ends
        // without a result.
        QFile::remove(target);
        co_return std::nullopt;
    }
    // Reached after the digest matched. No staged version is remembered, so a later pass that
    // still finds this version newer downloads and announces it again.
    announce(*manifest, target);
    co_return target;
}

QCoro::Task<std::optional<UpdateManifest>> AutoUpdater::fetchManifest(QUrl address) {
    if (!isAllowedUrl(address)) throw failure(QStringLiteral("refused cloud address (https, or http to this machine only): ") + address.toString());
    QUrl url = address;
    // Trailing slashes go before the fixed path is added: "/api/" becomes
    // "/api/sync/latest-version", without a double slash.
    QString path = url.path();
    while (path.endsWith(QLatin1Char('/'))) path.chop(1);
    url.setPath(path + QStringLiteral("/sync/latest-version"));
    url.setQuery(QString());
    // A plain request: no device header, no program user agent.
    QNetworkRequest request(url);
    request.setRawHeader("Accept", "application/json");
    request.setTransferTimeout(kManifestTimeoutMs);
    // Redirects are followed by Qt itself here, except those leading from https to http.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    if (_ssl) request.setSslConfiguration(*_ssl);
    QNetworkReply* reply = _client->get(request);
    co_await qCoro(reply).waitForFinished();
    // Deletion waits for the event loop, so the reply can still be read below and is released on
    // the throwing path too.
    reply->deleteLater();
    if (reply->error() != QNetworkReply::NoError)
        throw failure(QStringLiteral("manifest ") + url.toString() + QStringLiteral(": ") + reply->errorString());
    co_return readManifest(reply->readAll());
}

// Writes to a ".part" file and renames it at the end, so a transfer that breaks off does not
// appear under the target name.
QCoro::Task<void> AutoUpdater::download(QUrl url, QString target) {
    const QString partial = target + QStringLiteral(".part");
    // exists() follows links and is false for a dangling one, so the link test is needed too.
    // remove() deletes the link itself, not what it points to.
    if (QFileInfo::exists(partial) || QFileInfo(partial).isSymLink()) QFile::remove(partial);
    auto out = std::make_shared<QFile>(partial);
    if (!out->open(QIODevice::WriteOnly | QIODevice::Truncate)) throw failure(partial + QStringLiteral(": ") + out->errorString());

    QNetworkRequest request(url);
    // This limits the time without any data moving, not the whole transfer, so a slow but steady
    // download may take longer.
    request.setTransferTimeout(kDownloadTimeoutMs);
    // Every hop of a redirect must meet the same rule as the address itself.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
    if (_ssl) request.setSslConfiguration(*_ssl);
    QNetworkReply* reply = _client->get(request);
    auto writeFailed = std::make_shared<bool>(false);
    // Under this policy the reply waits for redirectAllowed() before it follows. abort() finishes
    // it with an error, which ends the wait below and becomes the exception.
    connect(reply, &QNetworkReply::redirected, reply, [reply](const QUrl& next) {
        if (isAllowedUrl(next)) Q_EMIT reply->redirectAllowed();
        else reply->abort();
    });
    // Each chunk goes to disk as it arrives, so the whole file is not gathered in memory.
    connect(reply, &QIODevice::readyRead, reply, [reply, out, writeFailed] {
        if (out->write(reply->readAll()) < 0) {
            *writeFailed = true;
            reply->abort();
        }
    });
    co_await qCoro(reply).waitForFinished();
    reply->deleteLater();
    // Data may still be buffered when the reply finishes; this writes the tail.
    if (!*writeFailed && out->write(reply->readAll()) < 0) *writeFailed = true;
    out->close();
    // Tested before the reply's error: a failed write aborts the reply, and the cancelled transfer
    // would otherwise hide the real cause.
    if (*writeFailed) throw failure(partial + QStringLiteral(": ") + out->errorString());
    if (reply->error() != QNetworkReply::NoError)
        throw failure(QStringLiteral("download ") + url.toString() + QStringLiteral(": ") + reply->errorString());
    // QFile::rename() does not overwrite, so a file left by an earlier pass has to go first.
    if (QFileInfo::exists(target) || QFileInfo(target).isSymLink()) QFile::remove(target);
    if (!QFile::rename(partial, target)) throw failure(QStringLiteral("cannot rename ") + partial + QStringLiteral(" to ") + target);
}

// Held through a QPointer: if the center is deleted, announce() falls back to the passing alert.
void AutoUpdater::setNoticeCenter(AlertCenter* center) { _notices = center; }

void AutoUpdater::announce(const UpdateManifest& manifest, const QString& path) {
    Q_EMIT updateStaged(manifest.version, path);
    const QString title = logicText("updateDownloadedTitle", QStringLiteral("Update downloaded"));
    const QString message = logicText("updateDownloadedMessage",
                                      QStringLiteral("Version %1 was downloaded and verified: %2. Your administrator installs it.")
                                          .arg(manifest.version, path),
                                      {manifest.version, path});
    if (_notices) _notices->postNotice(QStringLiteral("update:") + manifest.version, title, message);
    else AlertStack::instance().showAlert(MessageData{title, message}, false);
}

}  // namespace korvi
