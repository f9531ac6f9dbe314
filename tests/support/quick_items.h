#pragma once
#include <QQuickItem>
#include <QString>

namespace korvi::test {

// The first item named `name` in the visual tree under `root` (root included), or null.
inline QQuickItem* findItem(QQuickItem* root, const QString& name) {
    if (!root) return nullptr;
    if (root->objectName() == name) return root;
    for (QQuickItem* child : root->childItems())
        if (QQuickItem* found = findItem(child, name)) return found;
    return nullptr;
}

}  // namespace korvi::test
