#include "korvi_shared/utils/address.h"

#include <QStringList>

namespace korvi {

AddressUtils::AddressUtils(const std::optional<QString>& text) {
    const QStringList pieces = text.value_or(QString()).split(QLatin1String(kSeparator));
    auto piece = [&](int i) { return i < pieces.size() ? pieces[i] : QString(); };
    buildingNo = piece(0);
    streetName = piece(1);
    district = piece(2);
    city = piece(3);
    postalCode = piece(4);
    const QString sixth = piece(5).trimmed();
    country = sixth.isEmpty() ? QStringLiteral("SA") : sixth;
}

QString AddressUtils::address() const {
    return QStringList{buildingNo.trimmed(), streetName.trimmed(), district.trimmed(),
                       city.trimmed(),       postalCode.trimmed(), country.trimmed()}
        .join(QLatin1String(kSeparator));
}

bool AddressUtils::isZatcaValid() const {
    return buildingNo.trimmed().size() == 4 && !streetName.trimmed().isEmpty() && !district.trimmed().isEmpty() &&
           !city.trimmed().isEmpty() && postalCode.trimmed().size() == 5 && !country.trimmed().isEmpty();
}

}  // namespace korvi
