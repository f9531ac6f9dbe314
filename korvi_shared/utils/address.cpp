/*
 * Splits an address text into six parts on construction and joins them again in address(), with
 * static helpers for the form fields. The checks hand back a message key, so an empty result means
 * the field passed.
 */
#include "korvi_shared/utils/address.h"

#include <QStringList>

#include <algorithm>

namespace korvi {

AddressUtils::AddressUtils(const std::optional<QString>& text) {
    // Blank parts keep their place: "1234, , Olaya" gives an empty street and the district Olaya.
    const QStringList pieces = text.value_or(QString()).split(QLatin1String(kSeparator));
    // An absent or short text leaves the remaining parts empty.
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

QString AddressUtils::requiredError(const QString& text) {
    return text.trimmed().isEmpty() ? QStringLiteral("fieldRequired") : QString();
}

QString AddressUtils::digitsError(const QString& text, int length, const char* wrongKey) {
    const QString t = text.trimmed();
    if (t.isEmpty()) return QStringLiteral("fieldRequired");
    // Accepts ASCII digits only; QChar::isDigit() would also take those of other scripts, such as
    // Arabic-Indic ones.
    const bool allDigits = std::all_of(t.begin(), t.end(), [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); });
    return t.size() == length && allDigits ? QString() : QString::fromLatin1(wrongKey);
}

QString AddressUtils::digitsOnly(const QString& typed, int most) {
    QString kept;
    // Other characters are skipped and do not end the scan: "12-34" with most 3 gives "123".
    for (const QChar c : typed)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9') && kept.size() < most) kept.append(c);
    return kept;
}

bool AddressUtils::isZatcaValid() const {
    return buildingNo.trimmed().size() == 4 && !streetName.trimmed().isEmpty() && !district.trimmed().isEmpty() &&
           !city.trimmed().isEmpty() && postalCode.trimmed().size() == 5 && !country.trimmed().isEmpty();
}

}  // namespace korvi
