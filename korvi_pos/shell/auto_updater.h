#pragma once
// Keeps the installation current: once at start and every six hours the cloud is asked for its
// latest version ("/sync/latest-version" on the cloud's host); a newer one is downloaded into
// "korvi-update" in the temporary folder and its SHA-256 checked against the announced digest.
// The program never runs what it downloads: a verified file stays there and the user is told
// its version and place; installing it is the administrator's step.
#include <QObject>
#include <QPointer>
#include <QSslConfiguration>
#include <QString>
#include <QTimer>
#include <QUrl>

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>
#include <optional>

class QNetworkAccessManager;

namespace korvi {

class AlertCenter;

struct UpdateManifest {
    QString version;
    QString url;
    QString sha256;
};

class AutoUpdater : public QObject {
    Q_OBJECT
public:
    static constexpr int kPeriodSeconds = 21600;
    static constexpr int kManifestTimeoutMs = 10'000;
    static constexpr int kDownloadTimeoutMs = 600'000;
    static inline const QString kFallbackFileName = QStringLiteral("korvi_update.bin");

    explicit AutoUpdater(QObject* parent = nullptr);
    ~AutoUpdater() override;
    static AutoUpdater& instance();

    // The cloud's address (its host serves the manifest); none: nothing is checked.
    using AddressSource = std::function<std::optional<QUrl>()>;
    void setAddressSource(AddressSource source) { _address = std::move(source); }
    // The running version (AppVersion's unless set).
    void setRunningVersion(const QString& version) { _runningVersion = version; }
    // Tests trust their own certificate authority.
    void setSslConfiguration(const QSslConfiguration& config) { _ssl = config; }
    void setStagingFolder(const QString& path) { _stagingFolder = path; }
    // Where a downloaded update is announced so that it stays until closed; without one it is
    // only flashed.
    void setNoticeCenter(AlertCenter* center);
    QString stagingFolder() const;

    // One check at once (not waited for), then one every six hours; a second call replaces the timer.
    void start();
    bool isBusy() const { return _busy; }
    bool timerActive() const { return _timer && _timer->isActive(); }

    // One pass; returns at once while another runs. The path of a verified download, else none.
    QCoro::Task<std::optional<QString>> check();

    // Whether `candidate` is newer than `running` ("+build" ignored, missing parts 0, "dev" never).
    static bool isNewer(const QString& candidate, const QString& running);
    // The manifest when "version", "url" and "sha256" are all present and non-empty (trimmed).
    static std::optional<UpdateManifest> readManifest(const QByteArray& body);
    // https, or plain http to this machine only.
    static bool isAllowedUrl(const QUrl& url);
    // The URL's last path segment when it is only letters, digits, ".", "_" and "-" (and not "."
    // or ".."), else korvi_update.bin.
    static QString stagedFileName(const QUrl& url);
    // Lower-case hexadecimal SHA-256 of the file, read as a stream on a worker thread.
    static QCoro::Task<QString> fileDigest(QString path);

Q_SIGNALS:
    // A newer version was downloaded and verified.
    void updateStaged(const QString& version, const QString& path);

private:
    QCoro::Task<std::optional<UpdateManifest>> fetchManifest(QUrl address);
    QCoro::Task<void> download(QUrl url, QString target);
    QCoro::Task<std::optional<QString>> runCheck();
    QString runningVersion() const;
    void announce(const UpdateManifest& manifest, const QString& path);

    AddressSource _address;
    std::optional<QString> _runningVersion;
    std::optional<QSslConfiguration> _ssl;
    QString _stagingFolder;
    QNetworkAccessManager* _client;
    std::unique_ptr<QTimer> _timer;
    bool _busy = false;
    QPointer<AlertCenter> _notices;
};

}  // namespace korvi
