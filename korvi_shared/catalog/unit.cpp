#include "korvi_shared/catalog/unit.h"

#include "korvi_shared/models/record_forms.h"
#include "korvi_shared/models/record_io.h"

namespace korvi {

Json Unit::toMap() const {
    Json m = Json::object();
    m["id"] = rowId(id).toStdString();
    m["name"] = wr::text(name);
    m["nameEn"] = wr::optionalText(nameEn);
    m["syncStatus"] = syncStatus;
    m["lastModified"] = wr::date(lastModified);
    return m;
}

Unit Unit::fromMap(const Json& m) {
    Unit u;
    u.id = rd::optionalText(m, "id");
    u.name = rd::requiredText(m, "name");
    u.nameEn = rd::optionalText(m, "nameEn");
    u.syncStatus = rd::integer(m, "syncStatus", 0);
    u.lastModified = rd::strictDate(m, "lastModified");
    return u;
}

Unit Unit::fromServer(const Json& server) { return fromMap(forms::withCloudId(server)); }

Json Unit::toServerUpdate() const {
    Json m = Json::object();
    m["_id"] = wr::optionalText(id);
    m["name"] = wr::text(name);
    m["nameEn"] = wr::optionalText(nameEn);
    m["lastModified"] = wr::date(lastModified);
    return m;
}

QString Unit::displayName() const {
    return forms::localisedName(name, nameEn, forms::ArabicCodes::ArabicAndUrdu, forms::EnglishName::NonEmpty);
}

}  // namespace korvi
