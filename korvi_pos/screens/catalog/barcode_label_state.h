#pragma once
// The barcode label dialog: one of an item's units, a printer, the copies (1–999) and the label
// size (20–100 by 10–50 mm, no smaller than the unit's barcode scans on) with what the label
// shows and what the size leaves out of it. Printing builds the label sheet and hands
// it to print_relay; only a print that ended well stores the printer and the size.
#include "korvi_shared/catalog/item_unit.h"

#include <QDate>
#include "korvi_pos/screens/catalog/catalog_state.h"

#include <QObject>
#include <QVariantList>

#include <functional>
#include <optional>
#include <vector>

namespace korvi {

class AppProvider;
class LocalShared;

class BarcodeLabelState : public CatalogState {
    Q_OBJECT
    Q_PROPERTY(QString itemName READ itemName NOTIFY changed)
    // [{id, name, serialNo, priceText}] in the item's order.
    Q_PROPERTY(QVariantList units READ units NOTIFY changed)
    Q_PROPERTY(int selectedUnit READ selectedUnit WRITE selectUnit NOTIFY changed)
    Q_PROPERTY(QString selectedSerial READ selectedSerial NOTIFY changed)
    Q_PROPERTY(QString selectedPriceText READ selectedPriceText NOTIFY changed)
    // [{address, name}], read once per opening.
    Q_PROPERTY(QVariantList printers READ printers NOTIFY changed)
    Q_PROPERTY(QString printerAddress READ printerAddress WRITE choosePrinter NOTIFY changed)
    // The index of the chosen printer in the list, -1 when it is not installed.
    Q_PROPERTY(int printerIndex READ printerIndex NOTIFY changed)
    Q_PROPERTY(int copies READ copies NOTIFY changed)
    Q_PROPERTY(QString copiesText READ copiesText NOTIFY changed)
    Q_PROPERTY(bool showItemName READ showItemName WRITE setShowItemName NOTIFY changed)
    Q_PROPERTY(bool showPrice READ showPrice WRITE setShowPrice NOTIFY changed)
    Q_PROPERTY(bool showDates READ showDates WRITE setShowDates NOTIFY changed)
    Q_PROPERTY(QString productionDateText READ productionDateText NOTIFY changed)
    Q_PROPERTY(QString expiryDateText READ expiryDateText NOTIFY changed)
    Q_PROPERTY(double widthMm READ widthMm NOTIFY changed)
    Q_PROPERTY(double heightMm READ heightMm NOTIFY changed)
    Q_PROPERTY(QString widthText READ widthText NOTIFY changed)
    Q_PROPERTY(QString heightText READ heightText NOTIFY changed)
    // The smallest size the chosen unit's barcode scans on (at 300 dpi) with its price row.
    Q_PROPERTY(int minWidthMm READ minWidthMm NOTIFY changed)
    Q_PROPERTY(int minHeightMm READ minHeightMm NOTIFY changed)
    // The fields asked for that the size leaves out, said in a sentence; empty when none.
    Q_PROPERTY(QString leftOutText READ leftOutText NOTIFY changed)
    Q_PROPERTY(int previewTextSize READ previewTextSize NOTIFY changed)
    Q_PROPERTY(QString shopName READ shopName NOTIFY changed)
    // What the chosen size prints of the shop name and the item name: the preview shows no more.
    Q_PROPERTY(bool printsShopName READ printsShopName NOTIFY changed)
    Q_PROPERTY(bool printsItemName READ printsItemName NOTIFY changed)
    // The chosen unit has a barcode to print.
    Q_PROPERTY(bool hasBarcode READ hasBarcode NOTIFY changed)
    Q_PROPERTY(bool printing READ printing NOTIFY changed)
    Q_PROPERTY(bool canPrint READ canPrint NOTIFY changed)
public:
    static constexpr int kMaxCopies = 999;
    struct Printer {
        QString address;
        QString name;
    };
    using PrinterSource = std::function<std::vector<Printer>()>;
    // Builds the label sheet and prints it; true when print_relay reported the job printed.
    using PrintJob = std::function<void(const QString& pdfPath, const QString& printer, std::function<void(bool, QString)> done)>;

    explicit BarcodeLabelState(QObject* parent = nullptr);
    BarcodeLabelState(AppProvider& app, LocalShared& settings, QObject* parent = nullptr);

    void setPrinterSource(PrinterSource source) { _printerSource = std::move(source); }
    // The printing step; the default hands the file to AppProvider::printBarcodeFile.
    void setPrintJob(PrintJob job) { _printJob = std::move(job); }

    // Opens for the item's stored units: settings read, first unit chosen, printers listed.
    Q_INVOKABLE void open(const QString& itemId);
    void open(const std::vector<ItemUnit>& units, const QString& itemName);

    QString itemName() const { return _itemName; }
    QVariantList units() const;
    int selectedUnit() const { return _selected; }
    void selectUnit(int index);
    QString selectedSerial() const;
    QString selectedPriceText() const;
    QVariantList printers() const;
    QString printerAddress() const { return _printer.value_or(QString()); }
    void choosePrinter(const QString& address);
    int printerIndex() const;
    int copies() const { return _copies; }
    QString copiesText() const { return _copiesText; }
    bool showItemName() const { return _showItemName; }
    void setShowItemName(bool on);
    bool showPrice() const { return _showPrice; }
    void setShowPrice(bool on);
    bool showDates() const { return _showDates; }
    void setShowDates(bool on);
    QString productionDateText() const;
    QString expiryDateText() const;
    double widthMm() const { return _width; }
    double heightMm() const { return _height; }
    QString widthText() const { return _widthText; }
    QString heightText() const { return _heightText; }
    int minWidthMm() const { return _minWidth; }
    int minHeightMm() const { return _minHeight; }
    QString leftOutText() const { return _leftOut; }
    // height × 0.3 kept within 6 to 12.
    int previewTextSize() const;
    QString shopName() const;
    bool printsShopName() const { return _printsShop; }
    bool printsItemName() const { return _printsName; }
    bool hasBarcode() const { return !selectedSerial().trimmed().isEmpty(); }
    bool printing() const { return _printing; }
    // A unit without a barcode has nothing to print.
    bool canPrint() const { return _selected >= 0 && !_printing && hasBarcode(); }

    Q_INVOKABLE void increment();
    Q_INVOKABLE void decrement();
    Q_INVOKABLE void typeCopies(const QString& text);
    // While typing: a whole number within the bounds applies at once.
    Q_INVOKABLE void typeWidth(const QString& text);
    Q_INVOKABLE void typeHeight(const QString& text);
    // On Enter or leaving the field: clamped, or the lower bound for anything else.
    Q_INVOKABLE void submitWidth(const QString& text);
    Q_INVOKABLE void submitHeight(const QString& text);
    Q_INVOKABLE void slideWidth(double mm);
    Q_INVOKABLE void slideHeight(double mm);
    // Where the date picker opens: the row's date, else today (production) or a year on (expiry).
    Q_INVOKABLE QString pickerStart(bool expiry) const;
    // Dates as "yyyy-MM-dd"; an empty text clears.
    Q_INVOKABLE void setProductionDate(const QString& iso);
    Q_INVOKABLE void setExpiryDate(const QString& iso);
    // Starts a print; false when nothing can start (no unit, no printer, one running).
    Q_INVOKABLE bool print();

Q_SIGNALS:
    // The print ended: `ok` closes the dialog; otherwise `message` says why.
    void printed(bool ok, const QString& message);

private:
    void finishPrint(bool ok, const QString& error);
    // After any change: the size's bounds for the chosen unit, the size held within them, and
    // what that size leaves out.
    void refit();
    void setSize(double width, double height);
    std::vector<Printer> installedPrinters() const;

    LocalShared* _settings = nullptr;
    PrinterSource _printerSource;
    PrintJob _printJob;
    QString _itemName;
    std::vector<ItemUnit> _units;
    int _selected = -1;
    std::vector<Printer> _printers;
    std::optional<QString> _printer;
    int _copies = 1;
    QString _copiesText = QStringLiteral("1");
    bool _showItemName = true;
    bool _showPrice = true;
    bool _showDates = false;
    std::optional<QDate> _productionDate;
    std::optional<QDate> _expiryDate;
    double _width = 50;
    double _height = 25;
    QString _widthText = QStringLiteral("50");
    QString _heightText = QStringLiteral("25");
    bool _printing = false;
    int _minWidth = 20, _minHeight = 10;
    QString _leftOut;
    bool _printsShop = false, _printsName = false;
};

}  // namespace korvi
