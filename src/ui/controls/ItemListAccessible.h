#pragma once

#include <QAccessible>
#include <QAccessibleWidget>
#include <QHash>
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
