/*
 * A line edit that reports one outcome, committed or cancelled. Return, Escape and focus loss all
 * lead to commit or cancel, and m_didFinish lets the first of them through and silences the rest.
 * Showing the field queues a step that takes the focus and sets the selection or the cursor, so
 * setResumesEdit has to be called before that step runs. makeRenameField builds the field from a
 * node, and bindRenameField carries drafts and the outcome back to it.
 */
#include "ui/explorer/rename/InlineRenameTextField.h"

#include "ui/controls/Typography.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QPointer>

namespace kelvane {

InlineRenameTextField::InlineRenameTextField(const QString& text, bool isDirectory, double fontSize,
                                             QWidget* parent)
    : QLineEdit(text, parent), m_isDirectory(isDirectory) {
    setObjectName(QStringLiteral("inlineRenameField"));
    setAccessibleName(QStringLiteral("Name"));
    setFrame(false);
    setAttribute(Qt::WA_MacShowFocusRect, false);
    // The field paints its own rounded background and accent outline, so it reads as a field
    // on a selected row's blue too.
    m_background = palette().color(QPalette::Base);
    // The base colour is kept in m_background first, then made transparent so that QLineEdit does
    // not paint over the rounded fill.
    QPalette clear = palette();
    clear.setColor(QPalette::Base, Qt::transparent);
    setPalette(clear);
    setTextMargins(2, 0, 2, 0);
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    setFontSize(fontSize);
    connect(this, &QLineEdit::textEdited, this, &InlineRenameTextField::draftChanged);
}

InlineRenameTextField::Selection InlineRenameTextField::baseNameSelection(const QString& name, bool isDirectory) {
    const int whole = int(name.size());
    if (isDirectory)
        return {0, whole};
    // In "photo.tar.gz" the last dot is at 9, so "photo.tar" is selected; in ".bashrc" it is at 0
    // and the whole name is taken.
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot <= 0)
        return {0, whole};
    return {0, int(dot)};
}

void InlineRenameTextField::setFontSize(double size) {
    // A stored size of 0 means no font was set yet, so the constructor's call gets through.
    if (m_fontSize > 0 && std::abs(size - m_fontSize) <= 0.1)
        return;
    m_fontSize = size;
    setFont(uiFont(size));
}

void InlineRenameTextField::setDraft(const QString& text) {
    if (hasFocus() || text == this->text())
        return;
    setText(text);
}

void InlineRenameTextField::showEvent(QShowEvent* event) {
    QLineEdit::showEvent(event);
    if (m_didInitialFocus)
        return;
    m_didInitialFocus = true;
    // Queued so that the focus is taken after the show has been handled; by then the field may be
    // gone, hidden or finished, hence the checks.
    QPointer<InlineRenameTextField> self(this);
    QMetaObject::invokeMethod(
        this,
        [self] {
            if (!self || !self->isVisible() || self->m_didFinish)
                return;
            self->setFocus(Qt::OtherFocusReason);
            if (self->m_resumesEdit) {
                self->end(false);
                return;
            }
            const Selection part = baseNameSelection(self->text(), self->m_isDirectory);
            self->setCursorPosition(0); // the start of the name in view
            self->setSelection(part.start, part.length);
        },
        Qt::QueuedConnection);
}

void InlineRenameTextField::paintEvent(QPaintEvent* event) {
    const QRectF box = QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75);
    {
        // This painter has to end before QLineEdit paints, since a widget takes one active painter
        // at a time.
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_background);
        painter.drawRoundedRect(box, 3, 3);
    }
    QLineEdit::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(palette().color(QPalette::Highlight), 1.5));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(box, 3, 3);
}

void InlineRenameTextField::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        commit();
        event->accept();
        return;
    case Qt::Key_Escape:
        cancel();
        event->accept();
        return;
    default:
        QLineEdit::keyPressEvent(event);
    }
}

void InlineRenameTextField::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    // A menu or the window going to the background leaves the edit open.
    if (event->reason() == Qt::PopupFocusReason || event->reason() == Qt::ActiveWindowFocusReason)
        return;
    commit();
}

void InlineRenameTextField::commit() {
    if (m_didFinish)
        return;
    // Set before the signal: a slot that hides the field makes it lose the focus, and that would
    // come back here.
    m_didFinish = true;
    emit committed(text());
}

void InlineRenameTextField::cancel() {
    if (m_didFinish)
        return;
    m_didFinish = true;
    emit cancelled();
}

void bindRenameField(InlineRenameTextField* field, const TreeFileNodePtr& node) {
    std::weak_ptr<TreeFileNode> weak = node;
    QObject::connect(field, &InlineRenameTextField::draftChanged, field, [weak](const QString& text) {
        if (const TreeFileNodePtr n = weak.lock())
            n->setRenameDraft(text);
    });
    QObject::connect(field, &InlineRenameTextField::committed, field, [weak](const QString& text) {
        if (const TreeFileNodePtr n = weak.lock()) {
            // Text put in by setDraft emits no draftChanged, so the draft is written again before
            // the rename.
            n->setRenameDraft(text);
            n->commitRename();
        }
    });
    QObject::connect(field, &InlineRenameTextField::cancelled, field, [weak] {
        if (const TreeFileNodePtr n = weak.lock())
            n->cancelRename();
    });
}

InlineRenameTextField* makeRenameField(const TreeFileNodePtr& node, double fontSize, QWidget* parent) {
    // An empty draft counts as none, and the name is used; with the name "a.txt" and a draft
    // "ab.txt" the field resumes the edit.
    const QString draft = node->renameDraft().isEmpty() ? node->fileName() : node->renameDraft();
    auto* field = new InlineRenameTextField(draft, node->isDirectory(), fontSize, parent);
    field->setResumesEdit(draft != node->fileName());
    bindRenameField(field, node);
    return field;
}

} // namespace kelvane
