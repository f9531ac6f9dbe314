/*
 * Reads or replaces whole files for tests; a failed open gives empty bytes or writes nothing,
 * without reporting.
 */
#include "tests/support/test_env.h"

#include <QFile>

namespace korvi::test {

QByteArray readAll(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}

void writeAll(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) f.write(bytes);
}

}  // namespace korvi::test
