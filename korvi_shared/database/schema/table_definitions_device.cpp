// The installation itself and its traffic: the device row, the outgoing change queue, the
// acknowledgement queue, and the device-local printer and terminal registries.
#include "korvi_shared/database/schema/table_declaration_builders.h"
#include "korvi_shared/database/schema/table_definitions.h"

namespace korvi {

using namespace schema;

// Declares the tables that describe this installation and track its exchange of data. How a table
// is keyed decides what a repeat does: sync_queue numbers its rows, so one record can be queued
// again, while sync_metadata and ack_queue use the table name or action itself, so a second plain
// insert of the same key fails. The remaining tables use the text id.
DatabaseTable TableDefinitions::_createDeviceTable() {
    const char* t = "device";
    // The columns after lastModified are nullable, some with a constant default, so
    // generateAlterSql can add them to a device row that already exists. currentJournalEntry is
    // text, which keeps the zeros of 000000001; an integer would be 1. The unique uuid does not
    // limit the table to one row.
    return {t,
            {
                idColumn(),
                text("uuid").withNotNull(),
                text("companyName").withNotNull(),
                text("shopName").withNotNull(),
                text("shopNameEn"),
                text("regNo"),
                text("taxNo"),
                text("currentSell").withNotNull(),
                text("currentBuy").withNotNull(),
                text("currentBond").withNotNull(),
                text("currentJournalEntry").withNotNull().withDefault("000000001"),
                real("taxPerc").withNotNull(),
                text("address"),
                text("addressEn"),
                text("note"),
                text("logo"),
                text("contacts"),
                integer("closeEvery").withNotNull().withDefault(3),
                datetime("lastClosing").withNotNull().withDefault("2025-05-12 00:00:00"),
                datetime("createdAt").withNotNull().withDefault("2025-05-12 00:00:00"),
                syncStatusColumn(),
                lastModifiedColumn(),
                text("zatcaUuid"),
                text("zatcaPrivateKey"),
                text("zatcaCertificate"),
                text("zatcaSecurityToken"),
                text("zatcaSecret"),
                text("zatcaPih"),
                text("zatcaTaxNo"),
                text("zatcaTradeName"),
                text("zatcaLinkedAt"),
                text("zatcaCrn"),
                text("zatcaCity"),
                text("zatcaDistrict"),
                text("zatcaStreet"),
                text("zatcaBuilding"),
                text("zatcaPostalCode"),
                text("zatcaAdditionalNo"),
                real("globalDiscountPerc").withDefault(0),
                text("gainOnDisposalAccountId"),
                text("lossOnDisposalAccountId"),
                integer("costAccountingEnabled").withDefault(0),
                integer("socketSyncEnabled").withDefault(0),
                integer("posTerminalMode").withDefault(0),
                text("primaryHost"),
                text("primaryDeviceId"),
                text("primaryDeviceName"),
                real("defaultLaborRate").withDefault(0),
                real("defaultMachineRate").withDefault(0),
            },
            {
                uniqueIndex(t, "idx_device_uuid", {"uuid"}),
            }};
}

// The key must stay an INTEGER PRIMARY KEY, the one form SQLite allows AUTOINCREMENT on. With it,
// the id of a deleted row is not handed out again, even if it was the highest.
DatabaseTable TableDefinitions::_createSyncQueueTable() {
    const char* t = "sync_queue";
    // createdAt sets the upload order, so writers must supply a real time; the default is only the
    // quoted word. The record index is not unique, so it speeds up the check for a queued record
    // but does not replace it.
    return {t,
            {
                integer("id").withPrimaryKey().withAutoIncrement(),
                text("tableName").withNotNull(),
                text("recordId").withNotNull(),
                text("operation").withNotNull(),
                text("syncData"),
                integer("retryCount").withDefault(0),
                datetime("createdAt").withDefault("CURRENT_TIMESTAMP"),
                datetime("lastAttempt"),
            },
            {
                // The upload reads the queue in this order; nothing looks rows up by retryCount.
                index(t, "idx_sync_queue_created", {"createdAt"}),
                // Every queued change first asks whether its record is already queued. The record
                // leads: new ids grow with time, so a sale's rows land on the last page instead of
                // the end of one section per table.
                index(t, "idx_sync_queue_record", {"recordId", "tableName"}),
            }};
}

// withNotNull matters on a text key, since SQLite otherwise accepts NULL in a primary key that is
// not an integer. The key brings its own index, so none is declared. lastSync has no default and
// must be given with the first insert.
DatabaseTable TableDefinitions::_createSyncMetadataTable() {
    return {"sync_metadata",
            {
                text("tableName").withPrimaryKey().withNotNull(),
                datetime("lastSync").withNotNull(),
                text("lastError"),
                integer("errorCount").withDefault(0),
                datetime("lastSuccessfulSync"),
                integer("totalRecordsSynced").withDefault(0),
            },
            {}};
}

// queuedAt is an integer, unlike the datetime columns of the other tables, so compare it with
// numbers and not with date text.
DatabaseTable TableDefinitions::_createAckQueueTable() {
    return {"ack_queue",
            {
                text("actionId").withPrimaryKey().withNotNull(),
                integer("queuedAt").withNotNull(),
            },
            {}};
}

// Cloud records the ledger refused, kept with their reason until someone settles them.
DatabaseTable TableDefinitions::_createRefusedRecordsTable() {
    // Rows are keyed by their own id and not by recordId, so one record can be refused several
    // times and keep each reason. recordId and data may be NULL.
    return {"refused_records",
            {
                idColumn(),
                text("type").withNotNull(),
                text("operation").withNotNull(),
                text("recordId"),
                text("reason").withNotNull(),
                text("data"),
                datetime("refusedAt").withNotNull(),
            },
            {}};
}

// isPrimary is indexed but not unique, so code that makes a printer primary must clear the flag on
// the former one itself. A NULL margin means that none was stored, which differs from a margin of
// 0.
DatabaseTable TableDefinitions::_createPosPrinterTable() {
    const char* t = "pos_printers";
    return {t,
            {
                idColumn(),
                text("name").withNotNull(),
                text("address").withNotNull(),
                text("type").withNotNull(),
                text("kind").withNotNull().withDefault("escpos_bt"),
                integer("isPrimary").withNotNull().withDefault(0),
                text("categories").withNotNull().withDefault(""),
                text("templateId"),
                text("dmMode"),
                text("arabicMode"),
                real("marginTopMm"),
                real("marginRightMm"),
                real("marginBottomMm"),
                real("marginLeftMm"),
            },
            {
                index(t, "idx_pos_printers_name", {"name"}),
                index(t, "idx_pos_printers_type", {"type"}),
                index(t, "idx_pos_printers_kind", {"kind"}),
                index(t, "idx_pos_printers_primary", {"isPrimary"}),
            }};
}

// Many terminals may have a NULL deviceUuid, but a set one can occur once. A row with revokedAt
// filled still holds its token and deviceUuid, so registering that device again must reuse the row
// or free the value first.
DatabaseTable TableDefinitions::_createPosTerminalsTable() {
    const char* t = "pos_terminals";
    return {t,
            {
                idColumn(),
                text("nickname").withNotNull(),
                text("token").withNotNull(),
                text("deviceUuid"),
                datetime("registeredAt").withDefault("CURRENT_TIMESTAMP"),
                datetime("lastSeenAt"),
                datetime("revokedAt"),
                syncStatusColumn(),
                lastModifiedColumn(),
            },
            {
                uniqueIndex(t, "idx_pos_terminals_token", {"token"}),
                uniqueIndex(t, "idx_pos_terminals_device_uuid", {"deviceUuid"}),
            }};
}

}  // namespace korvi
