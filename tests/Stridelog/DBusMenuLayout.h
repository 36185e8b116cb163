#pragma once
// A tray item's exported menu (com.canonical.dbusmenu) as a panel that draws
// it reads it: the tree GetLayout answers, and items found by their label.
#include <QDBusArgument>
#include <QDBusVariant>
#include <QString>
#include <QVariantMap>

#include <vector>

namespace stridelog::test {

struct MenuNode {
    int id = 0;
    QVariantMap properties;
    std::vector<MenuNode> children;
    QString label() const { return properties.value(QStringLiteral("label")).toString(); }
};

// One node of GetLayout's answer (id, properties, children), whole.
inline MenuNode readMenuNode(const QDBusArgument& argument)
{
    MenuNode node;
    argument.beginStructure();
    argument >> node.id >> node.properties;
    argument.beginArray();
    while (!argument.atEnd()) {
        QDBusVariant child;
        argument >> child;
        node.children.push_back(readMenuNode(child.variant().value<QDBusArgument>()));
    }
    argument.endArray();
    argument.endStructure();
    return node;
}

// The first node, depth first, whose label is `label` (with the mnemonic
// marks left out when asked).
inline const MenuNode* findMenuNode(const MenuNode& node, const QString& label, bool withoutMnemonics = false)
{
    if ((withoutMnemonics ? QString(node.label()).remove(u'_') : node.label()) == label)
        return &node;
    for (const MenuNode& child : node.children)
        if (const MenuNode* found = findMenuNode(child, label, withoutMnemonics))
            return found;
    return nullptr;
}

} // namespace stridelog::test
