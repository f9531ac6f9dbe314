/*
 * Turns argv into Qt strings, with a new decoder for each argument so that one argument's error
 * cannot mark the next.
 */
#include "host/host_args.h"

#include <QStringDecoder>

namespace korvi::host {

QStringList commandLineArguments(int argc, char** argv) {
    QStringList out;
    for (int i = 1; i < argc; ++i) {
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString arg = utf8.decode(QByteArrayView(argv[i]));
        out << (utf8.hasError() ? QString() : arg);
    }
    return out;
}

}  // namespace korvi::host
