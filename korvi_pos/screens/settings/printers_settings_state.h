#pragma once
// The printers page: the printers configured on this device with their actions (primary, test,
// delete) and the printer form for adding and editing.
#include "korvi_pos/screens/settings/settings_page_state.h"
#include "korvi_shared/catalog/category.h"
#include "korvi_shared/device/pos_printer.h"

#include <QCoro/QCoroTask>
#include <QVariantList>

#include <vector>

namespace korvi {

class PrintersSettingsState : public SettingsPageState {
    Q_OBJECT
    // [{id, name, address, type, isPrimary, chips}] in stored order.
    Q_PROPERTY(QVariantList printers READ printers NOTIFY printersChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY printersChanged)
public:
    explicit PrintersSettingsState(QObject* parent = nullptr);

    QVariantList printers() const;
    const std::vector<PosPrinter>& records() const { return _printers; }
    bool loading() const { return _loading; }

    Q_INVOKABLE void load();
    Q_INVOKABLE bool setPrimary(const QString& id);
    Q_INVOKABLE bool deletePrinter(const QString& id);
    Q_INVOKABLE void testPrinter(const QString& id);
    QCoro::Task<bool> runTest(QString id);
    // The form for the printer with `id`, or for a new printer when `id` is empty.
    Q_INVOKABLE QObject* newForm(const QString& id);
    Q_INVOKABLE QString deleteQuestion(const QString& name) const;

Q_SIGNALS:
    void printersChanged();

protected:
    void providerReady() override { load(); }

private:
    QStringList installedPrinters() const;
    const PosPrinter* find(const QString& id) const;

    std::vector<PosPrinter> _printers;
    std::vector<Category> _categories;
    bool _loading = true;
};

}  // namespace korvi
