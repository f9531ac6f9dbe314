#pragma once
#include <QString>
#include <optional>

namespace korvi::platform {

// The per-user data protection of secrets kept in files and database rows: AES-256-GCM under a
// per-user key file (mode 0600) in the application-support folder. A protected value carries the
// prefix below, so that a value stored in the clear by an older writer still reads.
class SecretProtector {
public:
    static constexpr const char* kPrefix = "kvp1:";

    static QString protect(const QString& plain);
    // The plain text of a protected value; an unprefixed value is returned as it is. Fails
    // (nullopt) when the value was protected under another key or was tampered with.
    static std::optional<QString> unprotect(const QString& stored);
    static bool isProtected(const QString& stored) { return stored.startsWith(QLatin1String(kPrefix)); }

    // Cryptographically random bytes from OpenSSL, for tokens, codes and keys.
    static QByteArray randomBytes(int count);
};

}  // namespace korvi::platform
