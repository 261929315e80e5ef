#pragma once

#include "core/explorer/tree/TreeFileNode.h"

#include <QLineEdit>

namespace kelvane {

// The in-place name editor of list rows and icon tiles. It takes the keyboard as soon as it is
// shown with the base name selected, and finishes exactly once: Return commits, Escape cancels,
// losing the focus to another widget commits; a popup taking the focus (a menu, a completer) or
// the window losing activation does not end the edit.
class InlineRenameTextField : public QLineEdit {
    Q_OBJECT
public:
    InlineRenameTextField(const QString& text, bool isDirectory, double fontSize, QWidget* parent = nullptr);

    // The part selected when editing starts: the whole name for a folder or a name without a dot
    // after its first character, else everything before the last dot (UTF-16 offsets).
    struct Selection {
        int start = 0;
        int length = 0;
        friend bool operator==(const Selection&, const Selection&) = default;
    };
    static Selection baseNameSelection(const QString& name, bool isDirectory);

    bool isDirectory() const { return m_isDirectory; }
    void setIsDirectory(bool value) { m_isDirectory = value; }
    // Replaces the font only when the size changes by more than 0.1.
    void setFontSize(double size);
    double fontSize() const { return m_fontSize; }
    // A draft from outside; ignored while the user is editing, so typing always wins.
    void setDraft(const QString& text);
    bool didFinish() const { return m_didFinish; }
    // The field takes over an edit already under way (the list was rebuilt under it): it starts
    // with the cursor after the typed text instead of selecting the name.
    void setResumesEdit(bool value) { m_resumesEdit = value; }

signals:
    // Every change the user makes.
    void draftChanged(const QString& text);
    void committed(const QString& text);
    void cancelled();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void commit();
    void cancel();

    bool m_isDirectory = false;
    bool m_didInitialFocus = false;
    bool m_didFinish = false;
    bool m_resumesEdit = false;
    double m_fontSize = 0;
    QColor m_background;
};

// Ties a field to the node it renames: the draft follows every keystroke, a commit renames the
// item through the node (a refused name keeps the old one and shows why in the status line), a
// cancel ends rename mode with the draft reset. The node is held weakly.
void bindRenameField(InlineRenameTextField* field, const TreeFileNodePtr& node);

// A field for a node in rename mode, already bound; a draft that is no longer the item's name is
// an edit under way.
InlineRenameTextField* makeRenameField(const TreeFileNodePtr& node, double fontSize, QWidget* parent = nullptr);

} // namespace kelvane
