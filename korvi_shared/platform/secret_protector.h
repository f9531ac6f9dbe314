#pragma once
#include <QString>
#include <optional>
#include <stdexcept>

namespace korvi::platform {

// The per-user data protection of secrets kept in files and database rows: AES-256-GCM under a
// per-user key file (mode 0600) in the application-support folder. A protected value carries the
// prefix below, so that a value stored in the clear by an older writer still reads.
class SecretProtector {
public:
    // The state of the key file. An existing file is never deleted, replaced or rewritten: stored
    // passwords and e-invoice secrets can only be read with it.
    struct KeyStatus {
        enum class Kind { Present, Missing, WrongSize, Unreadable };
        Kind kind = Kind::Missing;
        QString path;
        qint64 size = 0;   // WrongSize: the bytes the file holds
        QString reason;    // Unreadable: why
        bool usable() const { return kind == Kind::Present || kind == Kind::Missing; }
        // For the log: which file and what is wrong with it.
        QString describe() const;
    };
    static constexpr int kKeyLength = 32;
    static KeyStatus checkKey();

    static constexpr const char* kPrefix = "kvp1:";

    // Throws SecretKeyError when the key file exists but cannot be used; a missing key is made.
    static QString protect(const QString& plain);
    // The plain text of a protected value; an unprefixed value is returned as it is. Fails
    // (nullopt) when the value was protected under another key or was tampered with.
    static std::optional<QString> unprotect(const QString& stored);
    static bool isProtected(const QString& stored) { return stored.startsWith(QLatin1String(kPrefix)); }

    // Cryptographically random bytes from OpenSSL, for tokens, codes and keys.
    static QByteArray randomBytes(int count);
};

// The key file exists but cannot be used (or could not be made); what() names the file and the fault.
class SecretKeyError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace korvi::platform
