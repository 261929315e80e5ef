#pragma once

#include <QAccessible>
#include <QStringList>
#include <QWidget>

#include <gtest/gtest.h>

namespace kelvane::test {

// The interface an assistive tool reaches the widget through.
inline QAccessibleInterface* accessible(QWidget* widget) {
    return widget ? QAccessible::queryAccessibleInterface(widget) : nullptr;
}

// Invokes a named action the way a screen reader or voice control does over the accessibility
// bus; fails when the interface does not offer it.
inline void invokeAction(QAccessibleInterface* iface, const QString& action) {
    ASSERT_NE(iface, nullptr);
    QAccessibleActionInterface* actions = iface->actionInterface();
    ASSERT_NE(actions, nullptr) << iface->text(QAccessible::Name).toStdString();
    ASSERT_TRUE(actions->actionNames().contains(action))
        << iface->text(QAccessible::Name).toStdString() << " offers "
        << actions->actionNames().join(QStringLiteral(", ")).toStdString();
    actions->doAction(action);
}

inline void invokeAction(QWidget* widget, const QString& action) {
    ASSERT_NE(widget, nullptr);
    invokeAction(accessible(widget), action);
}

// The child of `parent` named `name`, searched depth first.
inline QAccessibleInterface* accessibleNamed(QAccessibleInterface* parent, const QString& name) {
    if (!parent)
        return nullptr;
    for (int i = 0; i < parent->childCount(); ++i) {
        QAccessibleInterface* child = parent->child(i);
        if (!child)
            continue;
        if (child->text(QAccessible::Name) == name)
            return child;
        if (QAccessibleInterface* found = accessibleNamed(child, name))
            return found;
    }
    return nullptr;
}

// Every name, description and value in the tree under `root` that is shown, as a screen reader
// would read it, with the objects that carry them (for failure messages).
struct AccessibleText {
    QString text;
    QString where;
};
inline void collectAccessibleTexts(QAccessibleInterface* iface, QList<AccessibleText>& into, int depth = 0) {
    if (!iface || !iface->isValid() || depth > 40 || iface->state().invisible)
        return;
    const QString where = iface->object() ? iface->object()->objectName() + QLatin1Char('(') +
                                                QString::fromLatin1(iface->object()->metaObject()->className()) +
                                                QLatin1Char(')')
                                          : QStringLiteral("child of ") + iface->parent()->text(QAccessible::Name);
    // A tooltip doubles as the description; tooltips are not what this collects.
    const auto* widget = qobject_cast<const QWidget*>(iface->object());
    const QString tooltip = widget ? widget->toolTip() : QString();
    for (const QAccessible::Text kind : {QAccessible::Name, QAccessible::Description, QAccessible::Value}) {
        const QString text = iface->text(kind);
        if (!text.isEmpty() && !(kind == QAccessible::Description && text == tooltip))
            into.append({text, where});
    }
    if (QAccessibleTextInterface* text = iface->textInterface()) {
        const QString all = text->text(0, text->characterCount());
        if (!all.isEmpty())
            into.append({all, where});
    }
    for (int i = 0; i < iface->childCount(); ++i)
        collectAccessibleTexts(iface->child(i), into, depth + 1);
}

inline QList<AccessibleText> accessibleTexts(QWidget* window) {
    QList<AccessibleText> texts;
    collectAccessibleTexts(accessible(window), texts);
    return texts;
}

} // namespace kelvane::test
