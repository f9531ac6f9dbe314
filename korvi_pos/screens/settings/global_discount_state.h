#pragma once
// The shop-wide category discount: the percentage on the device row and the categories that take
// part. Saving writes the device row and the categories whose flag changed in one transaction.
#include "korvi_pos/screens/settings/settings_page_state.h"
#include "korvi_shared/catalog/category.h"

#include <QVariantList>

#include <vector>

namespace korvi {

class GlobalDiscountState : public SettingsPageState {
    Q_OBJECT
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(bool saving READ saving NOTIFY changed)
    Q_PROPERTY(QString percentText READ percentText NOTIFY changed)
    // [{id, title, subtitle, enabled}] in name order.
    Q_PROPERTY(QVariantList categories READ categories NOTIFY changed)
public:
    explicit GlobalDiscountState(QObject* parent = nullptr);

    bool loading() const { return _loading; }
    bool saving() const { return _saving; }
    QString percentText() const { return _percentText; }
    QVariantList categories() const;

    Q_INVOKABLE void load();
    // Keeps at most three leading digits of what was typed.
    Q_INVOKABLE QString typePercent(const QString& typed);
    static QString percentTextOf(const QString& typed);
    Q_INVOKABLE void toggle(const QString& categoryId);
    // Validates and stores; true when stored.
    Q_INVOKABLE bool save();

Q_SIGNALS:
    void changed();

protected:
    void providerReady() override;

private:
    bool _loading = true;
    bool _saving = false;
    bool _edited = false;
    QString _percentText;
    std::vector<Category> _categories;
    std::vector<bool> _storedFlags;
};

}  // namespace korvi
