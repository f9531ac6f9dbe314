import QtQuick

// Tab 2 of the reports hub.
DocumentReportPage { objectName: "purchasesReportPage"; kind: "purchases" }
