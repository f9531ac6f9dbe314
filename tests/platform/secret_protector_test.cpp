#include "korvi_shared/platform/secret_protector.h"

#include "tests/support/test_env.h"

#include <QFileInfo>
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
    tampered[tampered.size() - 3] = tampered[tampered.size() - 3] == QLatin1Char('A') ? QLatin1Char('B') : QLatin1Char('A');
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
