#pragma once
// The printer form: name, one of the installed printers as the address, the type, A4 margins,
// the primary flag and, for a printer that is not primary, its kitchen categories. It validates
// when saved and stores through the printers' table service.
#include "korvi_pos/screens/settings/settings_page_state.h"
#include "korvi_shared/catalog/category.h"
#include "korvi_shared/device/pos_printer.h"

#include <QCoro/QCoroTask>
#include <QStringList>
#include <QVariantList>

#include <array>
#include <optional>
#include <vector>

namespace korvi {

// The kitchen categories dialog: toggles ids on its own copy of the choice.
class CategorySelectionState : public QObject {
    Q_OBJECT
    // [{id, name, chosen}] in the order given.
    Q_PROPERTY(QVariantList rows READ rows NOTIFY changed)
    Q_PROPERTY(int chosenCount READ chosenCount NOTIFY changed)
public:
    CategorySelectionState(std::vector<Category> categories, QStringList chosen, QObject* parent = nullptr);
    QVariantList rows() const;
    int chosenCount() const { return int(_chosen.size()); }
    const QStringList& chosen() const { return _chosen; }
    // A chosen id is taken out, any other appended at the end.
    Q_INVOKABLE void toggle(const QString& id);

Q_SIGNALS:
    void changed();

private:
    std::vector<Category> _categories;
    QStringList _chosen;
};

class PrinterFormState : public SettingsPageState {
    Q_OBJECT
    Q_PROPERTY(bool editing READ editing CONSTANT)
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY changed)
    Q_PROPERTY(QString address READ address NOTIFY changed)
    Q_PROPERTY(QString type READ type WRITE setType NOTIFY changed)
    Q_PROPERTY(bool primary READ primary WRITE setPrimary NOTIFY changed)
    Q_PROPERTY(QStringList margins READ margins NOTIFY changed)  // top, right, bottom, left
    Q_PROPERTY(QStringList marginErrors READ marginErrors NOTIFY changed)
    Q_PROPERTY(QString nameError READ nameError NOTIFY changed)
    Q_PROPERTY(QString addressError READ addressError NOTIFY changed)
    Q_PROPERTY(QStringList installedPrinters READ installedPrinters NOTIFY changed)
    Q_PROPERTY(int addressIndex READ addressIndex NOTIFY changed)
    Q_PROPERTY(QStringList categories READ categories NOTIFY changed)
    Q_PROPERTY(QStringList categoryChips READ categoryChips NOTIFY changed)
    Q_PROPERTY(QString categoriesSummary READ categoriesSummary NOTIFY changed)
    Q_PROPERTY(bool saving READ saving NOTIFY changed)
public:
    static constexpr const char* kInvalidMargin = "قيمة غير صحيحة / Invalid value";
    static constexpr double kMaxMarginMm = 50;

    PrinterFormState(std::optional<PosPrinter> printer, std::vector<Category> categories, QObject* parent = nullptr);

    bool editing() const { return _original.has_value(); }
    QString name() const { return _name; }
    void setName(const QString& name);
    QString address() const { return _address; }
    QString type() const { return _type; }
    void setType(const QString& type);
    bool primary() const { return _primary; }
    // Either way, the kitchen categories are emptied.
    void setPrimary(bool primary);
    QStringList margins() const;
    QStringList marginErrors() const;
    QString nameError() const { return _nameError; }
    QString addressError() const { return _addressError; }
    QStringList installedPrinters() const { return _installed; }
    // The installed printer the address names; -1 when none does.
    int addressIndex() const { return int(_installed.indexOf(_address)); }
    QStringList categories() const { return _categories; }
    QStringList categoryChips() const;
    QString categoriesSummary() const;
    bool saving() const { return _saving; }

    // The operating system's printers, as the host's printing plugin lists them.
    Q_INVOKABLE void setInstalledPrinters(const QStringList& printers);
    Q_INVOKABLE void chooseAddress(int index);
    Q_INVOKABLE void setMargin(int side, const QString& text);
    Q_INVOKABLE bool validate();
    // Validates and stores; true when stored (then `saved` is emitted).
    Q_INVOKABLE bool save();
    const std::optional<PosPrinter>& stored() const { return _stored; }
    // Prints a test page on the chosen printer; the outcome is the form's message.
    Q_INVOKABLE void test();
    QCoro::Task<bool> runTest();
    Q_INVOKABLE QObject* newCategorySelection();
    Q_INVOKABLE void takeCategorySelection(QObject* selection);

    // A margin text in millimetres, read without regard to the language: none when blank.
    static std::optional<double> parseMm(const QString& text);
    static bool isValidMargin(const QString& text);
    // A stored margin as the form shows it: a whole number with one decimal place.
    static QString mmText(const std::optional<double>& mm);
    // Display names of the first three ids among `categories` (empty for an unknown id).
    static QStringList chipNames(const QStringList& ids, const std::vector<Category>& categories);

Q_SIGNALS:
    void changed();
    void saved();

private:
    PosPrinter record() const;

    std::optional<PosPrinter> _original;
    std::vector<Category> _allCategories;
    QString _name;
    QString _address;
    QString _type = QStringLiteral("80mm");
    bool _primary = false;
    QStringList _categories;
    std::array<QString, 4> _margins;
    std::array<bool, 4> _marginInvalid{};
    QString _nameError;
    QString _addressError;
    QStringList _installed;
    bool _saving = false;
    std::optional<PosPrinter> _stored;
};

}  // namespace korvi
