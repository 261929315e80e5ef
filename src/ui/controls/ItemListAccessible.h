#pragma once

#include <QAccessible>
#include <QAccessibleWidget>
#include <QHash>
#include <QPointer>
#include <QWidget>
#include <QUuid>

#include <optional>

namespace kelvane {

// A painted list as assistive technology reads it: one child interface per drawn item, known by
// an identifier that survives reordering, made on first use and kept while the list lives.
class ItemListAccessible : public QAccessibleWidget {
public:
    ItemListAccessible(QWidget* widget, QAccessible::Role role);
    ~ItemListAccessible() override;

    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;

protected:
    // The identifier of the item at `index`; none outside the items.
    virtual std::optional<QUuid> itemAt(int index) const = 0;
    // A new interface for that item.
    virtual QAccessibleInterface* makeItem(const QUuid& id) const = 0;

private:
    mutable QHash<QUuid, QAccessible::Id> m_items;
};

// One drawn item of such a list: a leaf under the list's widget, with no object of its own.
class ListItemAccessible : public QAccessibleInterface {
public:
    explicit ListItemAccessible(QWidget* list) : m_list(list) {}

    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return m_list ? m_list->window()->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(m_list); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessible::Role role() const override { return QAccessible::ListItem; }
    void setText(QAccessible::Text, const QString&) override {}

private:
    QPointer<QWidget> m_list;
};

template <typename Interface, typename Widget>
QAccessibleInterface* accessibleFactory(const QString& className, QObject* object) {
    if (object && object->isWidgetType() && className == QLatin1String(Widget::staticMetaObject.className()))
        return new Interface(static_cast<Widget*>(object));
    return nullptr;
}

// From the first call on, every widget of class `Widget` is read through an `Interface` made from
// it; call it before the first such widget is shown.
template <typename Interface, typename Widget> void installAccessible() {
    static const bool installed = [] {
        QAccessible::installFactory(&accessibleFactory<Interface, Widget>);
        return true;
    }();
    (void)installed;
}

} // namespace kelvane
