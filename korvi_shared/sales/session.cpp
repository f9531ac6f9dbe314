/*
 * Converts a cashier shift between its struct, its local row and its cloud form. The row keeps
 * syncStatus, which the cloud form lacks, and omits the closing time of an open shift, while the
 * cloud form always has that key.
 */
#include "korvi_shared/sales/session.h"

#include "korvi_shared/models/record_io.h"
#include "korvi_shared/models/record_read_extras.h"

namespace korvi {

Json Session::toMap() const {
    Json m = Json::object();
    // SessionHelper::createSession reads the id back from this row, since a session from
    // startSession has none of its own.
    m["id"] = rowId(id).toStdString();
    m["user"] = wr::text(user);
    m["userName"] = wr::text(userName);
    m["started"] = wr::date(started);
    m["syncStatus"] = syncStatus;
    m["lastModified"] = wr::date(lastModified);
    if (finished) m["finished"] = wr::date(*finished);
    return m;
}

Session Session::fromMap(const Json& m) {
    Session s;
    s.id = rd::optionalText(m, "id");
    s.user = rd::requiredText(m, "user");
    s.userName = rd::requiredText(m, "userName");
    s.started = rd::textFormDate(m, "started");
    s.syncStatus = rd::integer(m, "syncStatus", 0);
    s.lastModified = rd::strictDate(m, "lastModified");
    s.finished = rd::optionalTextFormDate(m, "finished");
    return s;
}

Json Session::toServerUpdate() const {
    Json m = Json::object();
    m["_id"] = wr::optionalText(id);
    m["user"] = wr::text(user);
    m["userName"] = wr::text(userName);
    m["started"] = wr::date(started);
    m["finished"] = wr::optionalDate(finished);
    m["lastModified"] = wr::date(lastModified);
    return m;
}

}  // namespace korvi
