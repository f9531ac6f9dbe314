#pragma once
// The sidebar shell's selection and entrance arithmetic.
#include <QObject>

namespace korvi {

class SidebarLogic : public QObject {
    Q_OBJECT
public:
    static constexpr double kPanelWidth = 260;
    static constexpr double kContentSlide = 60;
    static constexpr int kEntranceMs = 320;

    using QObject::QObject;
    Q_INVOKABLE static bool isSelected(int row, int selectedIndex) { return row == selectedIndex; }
    // The item the content header names; -1 (no header) for an index outside the items.
    Q_INVOKABLE static int headerIndex(int selectedIndex, int itemCount) {
        return selectedIndex >= 0 && selectedIndex < itemCount ? selectedIndex : -1;
    }
    // How far the panel and the content stand outside their place at entrance value v (0 … 1),
    // towards the start edge.
    Q_INVOKABLE static double panelShift(double v) { return (1 - v) * kPanelWidth; }
    Q_INVOKABLE static double contentShift(double v) { return (1 - v) * kContentSlide; }
};

}  // namespace korvi
