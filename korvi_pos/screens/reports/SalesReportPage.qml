import QtQuick

// Tab 1 of the reports hub.
DocumentReportPage { objectName: "salesReportPage"; kind: "sales" }
