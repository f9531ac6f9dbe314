#include "print_relay/pdf_pages.h"

#include <QCoreApplication>
#include <QPdfDocument>
#include <QString>

#include <memory>

namespace korvi::relay {

std::optional<PageSize> firstPageSize(const std::string& path) {
    // Qt Pdf wants an application object; reading page boxes draws nothing, so no display is needed.
    std::unique_ptr<QCoreApplication> app;
    if (!QCoreApplication::instance()) {
        static int argc = 1;
        static char name[] = "print_relay";
        static char* argv[] = {name, nullptr};
        app = std::make_unique<QCoreApplication>(argc, argv);
    }
    QPdfDocument document;
    if (document.load(QString::fromLocal8Bit(path.c_str())) != QPdfDocument::Error::None || document.pageCount() < 1)
        return std::nullopt;
    const QSizeF size = document.pagePointSize(0);
    if (size.width() <= 0 || size.height() <= 0) return std::nullopt;
    return PageSize{size.width(), size.height()};
}

}  // namespace korvi::relay
