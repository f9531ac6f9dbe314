#include "korvi_shared/platform/secret_protector.h"

#include "tests/support/test_env.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>

using korvi::platform::SecretProtector;
using korvi::test::TempAppSupport;

TEST(PlatformSecrets, ProtectRoundTripsAndHidesThePlainText) {
    TempAppSupport dir;
    const QString plain = QStringLiteral("-----BEGIN EC PRIVATE KEY----- مفتاح");
    const QString stored = SecretProtector::protect(plain);
    EXPECT_TRUE(SecretProtector::isProtected(stored));
    EXPECT_FALSE(stored.contains(QStringLiteral("PRIVATE")));
    EXPECT_NE(stored, SecretProtector::protect(plain));  // a fresh nonce every time
    EXPECT_EQ(SecretProtector::unprotect(stored), plain);
    EXPECT_EQ(SecretProtector::unprotect(SecretProtector::protect(QString())), QString());
}

TEST(PlatformSecrets, PlainStoredValueStillReads) {
    TempAppSupport dir;
    EXPECT_EQ(SecretProtector::unprotect(QStringLiteral("legacy-secret")), QStringLiteral("legacy-secret"));
}

TEST(PlatformSecrets, TamperedOrForeignValuesFail) {
    TempAppSupport dir;
    QString stored = SecretProtector::protect(QStringLiteral("807192"));
    QString tampered = stored;
    // A character inside the nonce: every one of its six bits is significant (unlike the padding bits
    // at the end of the base64 text).
    const int at = int(strlen(SecretProtector::kPrefix)) + 4;
    tampered[at] = tampered[at] == QLatin1Char('A') ? QLatin1Char('B') : QLatin1Char('A');
    EXPECT_FALSE(SecretProtector::unprotect(tampered).has_value());
    EXPECT_FALSE(SecretProtector::unprotect(QStringLiteral("kvp1:short")).has_value());
    TempAppSupport other;  // another user's key
    EXPECT_FALSE(SecretProtector::unprotect(stored).has_value());
}

TEST(PlatformSecrets, KeyFileIsPrivateToTheUser) {
    TempAppSupport dir;
    SecretProtector::protect(QStringLiteral("x"));
    struct stat st {};
    ASSERT_EQ(::stat(dir.file("secret.key").toLocal8Bit().constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(QFileInfo(dir.file("secret.key")).size(), 32);
    EXPECT_EQ(SecretProtector::randomBytes(16).size(), 16);
    EXPECT_NE(SecretProtector::randomBytes(16), SecretProtector::randomBytes(16));
}

namespace {

QStringList folderEntries(const TempAppSupport& dir) {
    return QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

}  // namespace

// A key file that exists but cannot be used is reported and never touched: protecting fails,
// reading fails, the file keeps its bytes and no temporary file is left beside it.
TEST(PlatformSecrets, UnusableKeyIsReportedAndLeftAsItIs) {
    using Kind = SecretProtector::KeyStatus::Kind;
    struct Case {
        const char* name;
        std::function<void(const QString& path, const QByteArray& good)> damage;
        Kind kind;
        qint64 size;
    } cases[] = {
        {"one byte added", [](const QString& p, const QByteArray& g) { korvi::test::writeAll(p, g + 'x'); }, Kind::WrongSize, 33},
        {"one byte short", [](const QString& p, const QByteArray& g) { korvi::test::writeAll(p, g.left(31)); }, Kind::WrongSize, 31},
        {"emptied", [](const QString& p, const QByteArray&) { korvi::test::writeAll(p, {}); }, Kind::WrongSize, 0},
        {"a folder", [](const QString& p, const QByteArray&) { QFile::remove(p); QDir().mkdir(p); }, Kind::Unreadable, 0},
        {"a dangling link", [](const QString& p, const QByteArray&) { QFile::remove(p); QFile::link(p + ".gone", p); }, Kind::Unreadable, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempAppSupport dir;
        const QString path = dir.file("secret.key");
        const QString stored = SecretProtector::protect(QStringLiteral("807192"));
        const QByteArray good = korvi::test::readAll(path);
        c.damage(path, good);
        const QStringList entriesBefore = folderEntries(dir);
        const QByteArray bytesBefore = QFileInfo(path).isFile() ? korvi::test::readAll(path) : QByteArray();

        const auto status = SecretProtector::checkKey();
        EXPECT_EQ(status.kind, c.kind);
        EXPECT_FALSE(status.usable());
        EXPECT_EQ(status.size, c.size);
        EXPECT_TRUE(status.describe().contains(path)) << status.describe().toStdString();
        EXPECT_TRUE(status.describe().contains(QStringLiteral("passwords"))) << status.describe().toStdString();
        EXPECT_THROW(SecretProtector::protect(QStringLiteral("x")), korvi::platform::SecretKeyError);
        EXPECT_FALSE(SecretProtector::unprotect(stored).has_value());

        EXPECT_EQ(folderEntries(dir), entriesBefore);
        if (QFileInfo(path).isFile()) {
            EXPECT_EQ(korvi::test::readAll(path), bytesBefore);
        }
        EXPECT_EQ(QFileInfo(path).isDir(), QString(c.name) == "a folder");

        // Putting the original back gives every stored value back.
        QFile::remove(path);
        QDir().rmdir(path);
        korvi::test::writeAll(path, good);
        EXPECT_EQ(SecretProtector::unprotect(stored), QStringLiteral("807192"));
    }
}

// A missing key is made once, atomically, and only then: values protected under the lost key
// stay unreadable instead of being read with a wrong key.
TEST(PlatformSecrets, MissingKeyIsMadeWithoutLeftovers) {
    TempAppSupport dir;
    const QString path = dir.file("secret.key");
    EXPECT_EQ(SecretProtector::checkKey().kind, SecretProtector::KeyStatus::Kind::Missing);
    EXPECT_TRUE(SecretProtector::checkKey().usable());
    const QString stored = SecretProtector::protect(QStringLiteral("807192"));
    EXPECT_EQ(SecretProtector::checkKey().kind, SecretProtector::KeyStatus::Kind::Present);
    EXPECT_EQ(folderEntries(dir), QStringList{QStringLiteral("secret.key")});
    const QByteArray first = korvi::test::readAll(path);
    SecretProtector::protect(QStringLiteral("again"));
    EXPECT_EQ(korvi::test::readAll(path), first);  // never rewritten

    QFile::remove(path);
    EXPECT_FALSE(SecretProtector::unprotect(stored).has_value());
    EXPECT_EQ(QFileInfo(path).size(), SecretProtector::kKeyLength);
    EXPECT_NE(korvi::test::readAll(path), first);
    EXPECT_EQ(folderEntries(dir), QStringList{QStringLiteral("secret.key")});
}
